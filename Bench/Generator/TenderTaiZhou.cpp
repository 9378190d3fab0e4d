// The TaiZhou format, of the HangZhou kind: 项目管理 holds only the project's tender materials
// (with their state, prices and quantity limits) and the buildings; a unit holds its bills (items
// numbered, with their work and the tender materials they use), technical measures, a flat list
// of organisational measures, its other items (sums, estimates, day work and service fees with
// their details) and its fees.

#include "TenderFormats.h"
#include "TenderHangZhouKind.h"

namespace TenderFormats {

using namespace TenderContent;

namespace {

// Writes one tender by filling in the sections that its base class asks for: the materials once at
// project level, then the bills, measures, other items and fees of each unit. Records are tied
// together by ids made from a fixed stem, the unit's prefix and a running number, and bills point
// to materials through the same function that numbers the material table. The sections draw from
// the Random handed to them in the order they are written, so a moved or added draw changes the
// values after it. Some helpers leave an element open for their caller to close.
QString materialId(int index)
{
    // Counts from 1 and pads to five digits, so index 0 gives TZCL-00001 and index 41 gives
    // TZCL-00042. Both writeMaterials and the links in writeBill use it; an id built in another
    // way would no longer match its record.
    return QStringLiteral("TZCL-%1").arg(index + 1, 5, 10, QLatin1Char('0'));
}

class TaiZhouWriter : public HangZhouKindWriter
{
public:
    using HangZhouKindWriter::HangZhouKindWriter;

protected:
    QString codeStem() const override { return QStringLiteral("TZJS"); }
    QString version() const override { return QStringLiteral("2.0"); }
    // This hook and the next return different attribute names, 编号 and 编码, so they cannot be folded
    // into one.
    QString billTitleCodeName() const override { return QStringLiteral("编号"); }
    QString measureTitleCodeName() const override { return QStringLiteral("编码"); }

    void writeProjectSections(Random& random) override { writeMaterials(random); }
    // Overridden to write nothing. It takes no draw either, so the generator passes through
    // unchanged.
    void writeBuildingSections(Random&, const QString&) override { }

    // The prefix goes into the ids of each section, so units need different prefixes for their ids
    // to stay apart. The calls fix both the order of the elements and the order of the draws.
    void writeUnitSections(Random& random, Trade trade, const QString& prefix) override
    {
        writeBills(random, trade, prefix);
        writeTechnicalMeasures(random, m_shape, trade, prefix);
        writeOrganisationalMeasures(random, prefix);
        writeOtherItems(random, prefix);
        writeFees(random, prefix);
    }

    // The item may be null. The remark, both price limits and the provisional price are then blank
    // and the bill is not marked as primary, while the budget price comes from its own parameter
    // in either case.
    void writeBill(const QString& id, const QString& code, const QString& name,
        const QString& feature, const QString& unit, const QString& quantity, const QString& price,
        const BillItem* item, int number, Random& random) override
    {
        m_xml.open(QStringLiteral("清单"),
            {{QStringLiteral("序号"), QString::number(number)}, {QStringLiteral("编号"), code},
                {QStringLiteral("名称"), name}, {QStringLiteral("项目特征"), feature},
                {QStringLiteral("单位"), unit},
                {QStringLiteral("备注"), item ? item->remark : QString()},
                {QStringLiteral("重点清单"), yesNo(item && item->primary)},
                {QStringLiteral("预算价"), price},
                {QStringLiteral("投标单价上限"), item ? item->upperPrice : QString()},
                {QStringLiteral("投标单价下限"), item ? item->lowerPrice : QString()},
                {QStringLiteral("工作内容"), QStringLiteral("详见项目特征及施工图纸")},
                {QStringLiteral("清单ID"), id}, {QStringLiteral("工程量"), quantity},
                {QStringLiteral("暂定价"), item ? item->provisionalPrice : QString()}});
        // One item in four uses a tender material or two.
        if (m_shape.materials > 0 && random.oneIn(4)) {
            // The material count is tested before oneIn, so a project without materials takes no
            // draw here and the range below cannot end at -1. The two links are drawn separately
            // and may name the same material.
            const int links = random.between(1, 2);
            for (int i = 0; i < links; ++i)
                m_xml.empty(QStringLiteral("招标关联材料"),
                    {{QStringLiteral("招标材料ID"),
                        materialId(random.between(0, m_shape.materials - 1))}});
        }
        m_xml.close();
    }

    // The list position gives each material its id, so the records must be written in list order.
    // writeBill draws positions up to m_shape.materials - 1 and counts on materials() returning
    // that many entries.
    void writeMaterials(Random& random) override
    {
        m_xml.open(QStringLiteral("招标要求材料"));
        const QList<Material> all = materials(random, m_shape);
        for (int i = 0; i < all.size(); ++i) {
            const Material& material = all.at(i);
            // 1 assigned, 2 tentative, 3 a rate the bidder quotes.
            const int state = 1 + i % 3;
            // Text that is not a number would give 0 and with it limits of 0, so the price has to
            // be plain decimal text.
            const double price = material.price.toDouble();
            // State 2 is tested first and takes no draw; it gets quantity limits instead of price
            // limits. Of the others about half are limited. For a price of 100 the upper limit
            // falls between 100 and 110 and the lower between 85 and 100. The draws sit in a
            // braced list, which C++ evaluates from left to right, so their order is fixed. In
            // state 2 the quantity limits meet at 500 at most, which keeps the lower from passing
            // the upper.
            const bool limited = state != 2 && random.oneIn(2);
            m_xml.empty(QStringLiteral("招标材料记录"),
                {{QStringLiteral("招标材料状态"), QString::number(state)},
                    {QStringLiteral("招标材料ID"), materialId(i)},
                    {QStringLiteral("编号"), material.code},
                    {QStringLiteral("名称"), material.name},
                    {QStringLiteral("规格型号"), material.spec},
                    {QStringLiteral("品牌产地"), material.brand},
                    {QStringLiteral("单位"), material.unit},
                    {QStringLiteral("预算价"), material.price},
                    {QStringLiteral("单价"),
                        state == 3 ? QString() : random.number(price * 0.9, price, 2)},
                    {QStringLiteral("投标单价上限"),
                        limited ? random.number(price, price * 1.1, 2) : QString()},
                    {QStringLiteral("投标单价下限"),
                        limited ? random.number(price * 0.85, price, 2) : QString()},
                    {QStringLiteral("投标数量上限"),
                        state == 2 ? QString::number(random.between(500, 2000)) : QString()},
                    {QStringLiteral("投标数量下限"),
                        state == 2 ? QString::number(random.between(100, 500)) : QString()},
                    {QStringLiteral("工料机类型"), QStringLiteral("2")},
                    {QStringLiteral("备注"), material.remark},
                    {QStringLiteral("重点工料机"), yesNo(material.primary)}});
        }
        m_xml.close();
    }

    void writeOrganisationalMeasures(Random&, const QString& prefix) override
    {
        // The group takes this id and each row adds its number to it: with the prefix A the group
        // is ZZCS-A and its third row ZZCS-A-3.
        const QString id = QStringLiteral("ZZCS-") + prefix;
        struct Entry
        {
            // The element name is part of the data, because a title is written as an empty element
            // beside the records and does not enclose them. It holds Chinese text and so goes
            // through fromUtf8.
            const char* tag;
            const char* name;
            const char* type;
        };
        static const Entry entries[] = {
            {"组措记录", "安全文明施工费", "11"},
            {"组措标题", "其他组织措施费", "16"},
            {"组措记录", "提前竣工增加费", "113"},
            {"组措记录", "二次搬运费", "111"},
            {"组措记录", "冬雨季施工增加费", "112"},
        };
        m_xml.open(QStringLiteral("组织措施"), {{QStringLiteral("组措ID"), id}});
        // Titles and records share one count. The title in second place takes number 2, and the
        // record after it 3.
        int number = 0;
        for (const Entry& entry : entries) {
            ++number;
            m_xml.empty(QString::fromUtf8(entry.tag),
                {{QStringLiteral("编号"), QString::number(number)},
                    {QStringLiteral("名称"), QString::fromUtf8(entry.name)},
                    {QStringLiteral("单位"), QStringLiteral("项")},
                    {QStringLiteral("备注"), QString()},
                    {QStringLiteral("组措类型"), QLatin1String(entry.type)},
                    {QStringLiteral("组措ID"), id + QStringLiteral("-%1").arg(number)}});
        }
        m_xml.close();
    }

    // Writes four items in a row, each opened by openItem and closed here after its records. The
    // ids grow by one part per level: with the prefix A, QTXM-A-1 is the first item, QTXM-A-1-2
    // its second record and QTXM-A-1-1-1 a detail of its first.
    void writeOtherItems(Random& random, const QString& prefix) override
    {
        const QString id = QStringLiteral("QTXM-") + prefix;
        m_xml.open(QStringLiteral("其他项目"));

        const QList<OtherLine> sums = provisionalSums(random, m_shape);
        // The total stands in an attribute of the enclosing item, so it has to be known before
        // that element is opened. Amounts are read as whole numbers, and text that is not one
        // would count as 0.
        qint64 total = 0;
        for (const OtherLine& line : sums)
            total += line.amount.toLongLong();
        // The first argument is the type and the third the number shown; they follow separate
        // orders. The numbers run 1, 2, 3, 4 while the types run 2, 3, 1, 7.
        openItem(QStringLiteral("2"), id + QStringLiteral("-1"), QStringLiteral("1"),
            QStringLiteral("暂列金额"), QString::number(total));
        for (int i = 0; i < sums.size(); ++i) {
            const OtherLine& line = sums.at(i);
            const QString lineId = id + QStringLiteral("-1-%1").arg(i + 1);
            m_xml.open(QStringLiteral("暂列金额记录"),
                {{QStringLiteral("其他项目类型"), QStringLiteral("9")},
                    {QStringLiteral("其他项目ID"), lineId},
                    {QStringLiteral("编号"), QString::number(i + 1)},
                    {QStringLiteral("名称"), line.name}, {QStringLiteral("单位"), line.unit},
                    {QStringLiteral("数量"), line.quantity}, {QStringLiteral("合价"), line.amount},
                    {QStringLiteral("备注"), line.remark}});
            // The first sum is spread over two details.
            if (i == 0) {
                // The second part is what remains after the first, not another half, so the parts
                // add up for odd amounts too: 50001 splits into 25000 and 25001.
                const qint64 amount = line.amount.toLongLong();
                for (int part = 0; part < 2; ++part)
                    m_xml.empty(QStringLiteral("暂列金额明细"),
                        {{QStringLiteral("其他项目ID"),
                             lineId + QStringLiteral("-%1").arg(part + 1)},
                            {QStringLiteral("编号"), QStringLiteral("1.%1").arg(part + 1)},
                            {QStringLiteral("名称"),
                                part == 0 ? QStringLiteral("设计变更")
                                          : QStringLiteral("工程量偏差")},
                            {QStringLiteral("单位"), QStringLiteral("项")},
                            {QStringLiteral("数量"), QStringLiteral("1")},
                            {QStringLiteral("合价"),
                                QString::number(part == 0 ? amount / 2 : amount - amount / 2)},
                            {QStringLiteral("备注"), QString()}});
            }
            m_xml.close();
        }
        // Closes the item that openItem left open.
        m_xml.close();

        // Drawn ahead of the item because its amount is their sum: 12 and 3 give 120000 and 30000,
        // and the item shows 150000. Two statements also fix which is drawn first; within a single
        // addition C++ would leave that open.
        const int works = random.between(5, 40) * 10000;
        const int measures = random.between(2, 20) * 10000;
        openItem(QStringLiteral("3"), id + QStringLiteral("-2"), QStringLiteral("2"),
            QStringLiteral("暂估价"), QString::number(works + measures));
        writeEstimate(id + QStringLiteral("-2-1"), QStringLiteral("31"), QStringLiteral("2.1"),
            QStringLiteral("专业工程暂估价"), works, QStringLiteral("专业工程暂估价明细"),
            QStringLiteral("玻璃幕墙工程"));
        // The material estimate is 0 and has no detail. It therefore adds nothing to the item's
        // amount, which covers just the other two.
        writeEstimate(id + QStringLiteral("-2-2"), QStringLiteral("32"), QStringLiteral("2.2"),
            QStringLiteral("材料暂估价"), 0, QString(), QString());
        writeEstimate(id + QStringLiteral("-2-3"), QStringLiteral("33"), QStringLiteral("2.3"),
            QStringLiteral("专项技术措施暂估价"), measures,
            QStringLiteral("专项技术措施暂估价明细"), QStringLiteral("深基坑支护"));
        m_xml.close();

        // The amount stays blank, as day work is priced line by line below.
        openItem(QStringLiteral("1"), id + QStringLiteral("-3"), QStringLiteral("3"),
            QStringLiteral("计日工"), QString());
        const QStringList groups
            = {QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("施工机械")};
        // Indexed together with groups, so both lists need the same length.
        const QStringList numerals
            = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
        for (int group = 0; group < groups.size(); ++group) {
            const QString groupId = id + QStringLiteral("-3-%1").arg(group + 1);
            // The type follows the position: 11, 12 and 13 for the three groups.
            m_xml.open(QStringLiteral("计日工标题"),
                {{QStringLiteral("其他项目类型"), QString::number(11 + group)},
                    {QStringLiteral("其他项目ID"), groupId},
                    {QStringLiteral("编号"), numerals.at(group)},
                    {QStringLiteral("名称"), groups.at(group)}, {QStringLiteral("单位"), QString()},
                    {QStringLiteral("数量"), QString()}, {QStringLiteral("备注"), QString()}});
            // dayWork is given the position and not the name, so reordering groups would put a
            // title above the lines of another group.
            const QList<OtherLine> lines = dayWork(random, m_shape, group);
            for (int i = 0; i < lines.size(); ++i)
                m_xml.empty(QStringLiteral("计日工记录"),
                    {{QStringLiteral("其他项目ID"), groupId + QStringLiteral("-%1").arg(i + 1)},
                        {QStringLiteral("编号"), QString::number(i + 1)},
                        {QStringLiteral("名称"), lines.at(i).name},
                        {QStringLiteral("单位"), lines.at(i).unit},
                        {QStringLiteral("数量"), lines.at(i).quantity},
                        {QStringLiteral("单价"), lines.at(i).price},
                        {QStringLiteral("备注"), QString()}});
            m_xml.close();
        }
        m_xml.close();

        openItem(QStringLiteral("7"), id + QStringLiteral("-4"), QStringLiteral("4"),
            QStringLiteral("总承包服务费"), QString());
        const QList<OtherLine> fees = serviceFees(random, m_shape);
        for (int i = 0; i < fees.size(); ++i) {
            const QString feeId = id + QStringLiteral("-4-%1").arg(i + 1);
            // Fees alternate between two shapes, beginning with the plain one. The fee at index 0
            // carries its rate and price itself; the one at index 1 shows quantity 1 and a blank
            // price and leaves both to a detail numbered 2.1.
            const bool detailed = i % 2 == 1;
            // The rate is a single digit set behind 0.0, so a draw of 3 gives 0.03. A range
            // reaching 10 would give 0.010 instead of 0.10. Either shape takes one such draw, here
            // or in the detail.
            m_xml.open(QStringLiteral("总承包服务费记录"),
                {{QStringLiteral("其他项目ID"), feeId},
                    {QStringLiteral("编号"), QString::number(i + 1)},
                    {QStringLiteral("名称"), fees.at(i).name},
                    {QStringLiteral("单位"), fees.at(i).unit},
                    {QStringLiteral("数量"),
                        detailed ? QStringLiteral("1")
                                 : QStringLiteral("0.0%1").arg(random.between(1, 5))},
                    {QStringLiteral("单价"), detailed ? QString() : fees.at(i).price},
                    {QStringLiteral("备注"), QString()},
                    {QStringLiteral("工作服务内容"), fees.at(i).remark}});
            if (detailed)
                m_xml.empty(QStringLiteral("总承包服务费明细"),
                    {{QStringLiteral("其他项目ID"), feeId + QStringLiteral("-1")},
                        {QStringLiteral("编号"), QStringLiteral("%1.1").arg(i + 1)},
                        {QStringLiteral("名称"), fees.at(i).name},
                        {QStringLiteral("单位"), QStringLiteral("项")},
                        {QStringLiteral("数量"), QStringLiteral("0.0%1").arg(random.between(1, 5))},
                        {QStringLiteral("单价"), fees.at(i).price},
                        {QStringLiteral("备注"), QString()},
                        {QStringLiteral("工作服务内容"), fees.at(i).remark}});
            m_xml.close();
        }
        m_xml.close();

        // Closes 其他项目, after the four items inside it.
        m_xml.close();
    }

private:
    // Leaves the element open so that the caller can nest records in it, and each call needs a
    // matching close. The amount is text, which lets the caller pass a blank one for items without
    // a total.
    void openItem(const QString& type, const QString& id, const QString& code, const QString& name,
        const QString& amount)
    {
        m_xml.open(QStringLiteral("其他项目记录"),
            {{QStringLiteral("其他项目类型"), type}, {QStringLiteral("其他项目ID"), id},
                {QStringLiteral("编号"), code}, {QStringLiteral("名称"), name},
                {QStringLiteral("单位"), QStringLiteral("项")},
                {QStringLiteral("数量"), QStringLiteral("1")}, {QStringLiteral("合价"), amount},
                {QStringLiteral("备注"), QString()}, {QStringLiteral("工作服务内容"), QString()}});
    }

    // An estimate of the 暂估价 item with its one detail, or without any.
    void writeEstimate(const QString& id, const QString& type, const QString& code,
        const QString& name, int amount, const QString& detailTag, const QString& detailName)
    {
        // Unlike openItem, this closes what it opens, so calls can simply follow one another.
        m_xml.open(QStringLiteral("暂估价记录"),
            {{QStringLiteral("其他项目类型"), type}, {QStringLiteral("其他项目ID"), id},
                {QStringLiteral("编号"), code}, {QStringLiteral("名称"), name},
                {QStringLiteral("单位"), QStringLiteral("项")},
                {QStringLiteral("数量"), QStringLiteral("1")},
                {QStringLiteral("合价"), QString::number(amount)},
                {QStringLiteral("备注"), QString()}, {QStringLiteral("工作服务内容"), QString()}});
        // An empty tag means that there is no detail, and the detail's name is then ignored.
        // Otherwise the one detail has quantity 1 and the full amount as its unit price, so it
        // agrees with the record.
        if (!detailTag.isEmpty())
            m_xml.empty(detailTag,
                {{QStringLiteral("其他项目ID"), id + QStringLiteral("-1")},
                    {QStringLiteral("编号"), QStringLiteral("1")},
                    {QStringLiteral("名称"), detailName},
                    {QStringLiteral("单位"), QStringLiteral("项")},
                    {QStringLiteral("数量"), QStringLiteral("1")},
                    {QStringLiteral("单价"), QString::number(amount)},
                    {QStringLiteral("备注"), QString()},
                    {QStringLiteral("工作服务内容"), QStringLiteral("设计、制作、安装")}});
        m_xml.close();
    }
};

} // namespace

void writeTaiZhou(Xml& xml, const TenderShape& shape) { TaiZhouWriter(xml, shape).write(); }

} // namespace TenderFormats
