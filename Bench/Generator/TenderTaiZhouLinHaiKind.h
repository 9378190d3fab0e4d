#pragma once

// The TaiZhouLinHai kind's tenders: the project's information and tender parties, then 项目数据信息
// with the bid structure (整体工程信息表: buildings and their units by code), the project's
// resources (人材机汇总表) and, per building and unit code, the unit's content lists.
// TaiZhouLinHai's format is written as it is; a region of the kind overrides the parts its format
// writes otherwise.

#include "TenderContent.h"

#include <initializer_list>

namespace TenderFormats {

class LinHaiKindWriter
{
public:
    LinHaiKindWriter(TenderContent::Xml& xml, const TenderShape& shape);
    virtual ~LinHaiKindWriter() = default;
    LinHaiKindWriter(const LinHaiKindWriter&) = delete;
    LinHaiKindWriter& operator=(const LinHaiKindWriter&) = delete;

    void write();

protected:
    using Random = TenderContent::Random;
    using Trade = TenderContent::Trade;
    using AttributeList = TenderContent::AttributeList;

    // 建设项目信息表 and 建设项目招标信息表.
    virtual void writeProjectInformation();
    // The attributes of a unit's 专业工程信息表.
    virtual AttributeList unitInformation(int building, int unit) const;
    // One record of the 人材机汇总表; `status` is its tender-material state (0 none, 1 to 3).
    virtual AttributeList resource(
        int index, const TenderContent::Material& material, int status) const;
    // The lists of a unit, in the format's order.
    virtual void writeUnitContent(Random& random, Trade trade);
    // The attributes of a bill item (`item` set) or of a technical measure.
    virtual AttributeList item(const QString& code, const QString& name, const QString& feature,
        const QString& unit, const QString& quantity, const QString& price,
        const TenderContent::BillItem* item) const;
    virtual void writeFeeSummary(Random& random);
    virtual void writeOrganisationalMeasures(Random& random);
    // One organisational measure: its 序号, 名称, 编码 and 数据类型.
    struct OrganisationalMeasure
    {
        const char* number;
        const char* name;
        const char* code;
        const char* type;
    };
    // The 组织措施项目清单表 of the measures, each an `element` with a random 费率 up to
    // `highestRate`.
    void writeOrganisationalList(Random& random, const QString& element,
        std::initializer_list<OrganisationalMeasure> measures, double highestRate, int decimals);
    // The other items, provisional sums, estimates, day work and service fees, each a list.
    void writeOtherItems(Random& random);
    virtual void writeOtherItemList(qint64 total, const QString& estimate);
    virtual void writeProvisionalSums(const QList<TenderContent::OtherLine>& sums);
    virtual void writeEstimates(const QString& estimate);
    virtual QString provisionalSumTag() const { return QStringLiteral("暂列金额"); }
    virtual QString dayWorkTag() const { return QStringLiteral("计日工"); }
    virtual QString serviceFeeTag() const { return QStringLiteral("服务费"); }
    virtual AttributeList serviceFee(int index, const TenderContent::OtherLine& fee) const;
    virtual void writeStandardRates(Random& random);
    virtual void writeUnitResources(Random& random);

    void writeBills(Random& random, Trade trade);
    void writeTechnicalMeasures(Random& random, Trade trade);
    // The data type of a bill item: 4 provisional, 2 primary, 1 otherwise.
    static QString dataType(const TenderContent::BillItem* item);
    static QString resourceId(int index);
    static QString buildingCode(int building);
    static QString unitCode(int building, int unit);

    TenderContent::Xml& m_xml;
    const TenderShape& m_shape;

private:
    void writeResources(Random& random);
    void writeDayWork(Random& random);
    void writeServiceFees(Random& random);
};

} // namespace TenderFormats
