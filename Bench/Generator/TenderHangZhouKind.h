#pragma once

// The HangZhou kind's tenders: 招标文件 over 项目管理, which holds the project's sections, then
// each 单位工程 (building) with its sections and its 专业工程 (units); a unit holds 分部分项
// (nested 分部 titles over 清单 items), 技术措施, 组织措施 and the fees. HangZhou's format is
// written as it is; a region of the kind overrides the parts its format writes otherwise.

#include "TenderContent.h"

namespace TenderFormats {

class HangZhouKindWriter
{
public:
    HangZhouKindWriter(TenderContent::Xml& xml, const TenderShape& shape);
    virtual ~HangZhouKindWriter() = default;
    HangZhouKindWriter(const HangZhouKindWriter&) = delete;
    HangZhouKindWriter& operator=(const HangZhouKindWriter&) = delete;

    void write();

protected:
    using Random = TenderContent::Random;
    using Trade = TenderContent::Trade;

    // The project's code stem ("HZJS") and the format's version.
    virtual QString codeStem() const { return QStringLiteral("HZJS"); }
    virtual QString version() const { return QStringLiteral("3.0"); }
    // What 项目管理 holds before its buildings, and a 单位工程 before its units.
    virtual void writeProjectSections(Random& random);
    virtual void writeBuildingSections(Random& random, const QString& prefix);
    // The sections of a unit, in the format's order.
    virtual void writeUnitSections(Random& random, Trade trade, const QString& prefix);
    // One 清单: a bill item (`item` set) or a technical measure; `number` counts them in their
    // section from 1.
    virtual void writeBill(const QString& id, const QString& code, const QString& name,
        const QString& feature, const QString& unit, const QString& quantity, const QString& price,
        const TenderContent::BillItem* item, int number, Random& random);
    // The name of a 分部's code attribute in the bills and in the technical measures; none in
    // HangZhou.
    virtual QString billTitleCodeName() const { return QString(); }
    virtual QString measureTitleCodeName() const { return QString(); }
    virtual void writeMaterials(Random& random);
    virtual void writeOrganisationalMeasures(Random& random, const QString& prefix);
    virtual void writeOtherItems(Random& random, const QString& prefix);

    void writeBills(Random& random, Trade trade, const QString& prefix);
    void writeTechnicalMeasures(
        Random& random, const TenderShape& shape, Trade trade, const QString& prefix);
    void writeMeasureRecord(
        const QString& id, const QString& code, const QString& name, const QString& type);
    void writeFees(Random& random, const QString& prefix);

    static QString yesNo(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

    TenderContent::Xml& m_xml;
    const TenderShape& m_shape;

private:
    void writeUnit(int building, int unit, int unitNumber);
    void writeSafetyDetail(const QString& id, const QString& code, const QString& name,
        const QString& unit, const QString& quantity, const QString& type);
    void writeOtherLine(const QString& tag, const QString& id, const QString& code,
        const TenderContent::OtherLine& line, bool withAmount);
    void openOtherItem(const QString& id, const QString& code, const QString& name,
        const QString& amount, const QString& type);
};

} // namespace TenderFormats
