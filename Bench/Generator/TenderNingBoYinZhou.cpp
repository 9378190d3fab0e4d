// The NingBoYinZhou format, of the TaiZhouLinHai kind: bill items with their 综合单价 beside the
// limits and the provisional price, a fee summary by category with names and amounts, other items
// nested under their kinds, estimates by category, and each resource of a unit with its quantity.

#include "TenderFormats.h"
#include "TenderTaiZhouLinHaiKind.h"

namespace TenderFormats {

using namespace TenderContent;

namespace {

// Supplies the parts of a tender that the NingBoYinZhou format writes in its own way, while the
// inherited write() decides when each part is asked for. Some overrides write a whole section and
// must close what they open; the others are const and only return an element's attributes or its
// tag. Sections with random values draw from the Random they are given, so the number and order of
// their draws affect what is generated after them from the same Random.
class NingBoYinZhouWriter : public LinHaiKindWriter
{
public:
    using LinHaiKindWriter::LinHaiKindWriter;

protected:
    // Makes no draws: what varies follows from the seed and the number of units. With the defaults
    // the project number is YZ-2026-318, the area 4 times 6500, or 26000, and 暂列金 4 times 100000,
    // or 400000. The 6500 is the same area that unitInformation gives a unit, so the two should be
    // changed together.
    void writeProjectInformation() override
    {
        m_xml.empty(QStringLiteral("建设项目信息表"),
            {{QStringLiteral("项目编号"), QStringLiteral("YZ-2026-%1").arg(m_shape.seed % 10000)},
                {QStringLiteral("项目名称"), projectName(m_shape)},
                {QStringLiteral("工程县区"), QStringLiteral("鄞州区")},
                {QStringLiteral("工程地市"), QStringLiteral("2")},
                {QStringLiteral("工程地点"), QStringLiteral("鄞州区首南街道日丽中路以东地块")},
                {QStringLiteral("投资类型"), QStringLiteral("0")},
                {QStringLiteral("计价依据"), QStringLiteral("1")},
                {QStringLiteral("工程类别"), QStringLiteral("0")},
                {QStringLiteral("工程类型"), QStringLiteral("1")},
                {QStringLiteral("工程分类"), QStringLiteral("109")},
                {QStringLiteral("结构类型"), QStringLiteral("0")},
                {QStringLiteral("工程特征"), QStringLiteral("框架结构，地下一层，地上十二层")},
                {QStringLiteral("地区级别"), QStringLiteral("1")},
                {QStringLiteral("建筑面积或其他专业指标"), QString::number(m_shape.units * 6500)},
                {QStringLiteral("编制说明"), prefaceBase64()}});
        m_xml.empty(QStringLiteral("建设项目招标信息表"),
            {{QStringLiteral("招标人"), QStringLiteral("宁波市鄞州区某建设投资有限公司")},
                {QStringLiteral("招标人法人或其授权人"), QStringLiteral("郑海波")},
                {QStringLiteral("工程造价咨询人"), QStringLiteral("宁波某工程造价咨询有限公司")},
                {QStringLiteral("工程造价咨询人法人或其授权人"), QStringLiteral("蒋丽君")},
                {QStringLiteral("编制人"), QStringLiteral("俞建国")},
                {QStringLiteral("编制时间"), QStringLiteral("2026-09-08")},
                {QStringLiteral("复核人"), QStringLiteral("应晓燕")},
                {QStringLiteral("复核时间"), QStringLiteral("2026-09-12")},
                {QStringLiteral("暂列金"), QString::number(m_shape.units * 100000)},
                {QStringLiteral("暂定项目金"), QStringLiteral("540000")}});
    }

    // 专业类型 is 1 for the building trade and 2 for any other, where the HangZhou format writes 10
    // and 2. The trade depends on the unit's place in its building alone.
    AttributeList unitInformation(int building, int unit) const override
    {
        const Trade trade = tradeOfUnit(unit);
        return {{QStringLiteral("专业工程代码"), unitCode(building, unit)},
            {QStringLiteral("专业工程名称"), buildingName(building) + tradeName(trade)},
            {QStringLiteral("专业类型"),
                trade == Trade::Building ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("建筑面积或其他专业指标"), QStringLiteral("6500")},
            {QStringLiteral("备注"), QString()}};
    }

    // The id comes from resourceId(index), which writeUnitResources also uses to point at
    // resources, so both must keep the same numbering. One price fills both 实际价 and 预算价.
    AttributeList resource(int index, const Material& material, int status) const override
    {
        // The categories take turns by position: index 0 gives 11, 1 gives 12, 2 gives 14 and 3
        // gives 11 again. The 3 in the modulo has to match the table's length.
        static const char* const categories[] = {"11", "12", "14"};
        return {{QStringLiteral("人材机ID"), resourceId(index)},
            {QStringLiteral("编码"), material.code}, {QStringLiteral("名称"), material.name},
            {QStringLiteral("规格型号"), material.spec}, {QStringLiteral("单位"), material.unit},
            {QStringLiteral("实际价"), material.price}, {QStringLiteral("预算价"), material.price},
            {QStringLiteral("人材机类别"), QLatin1String(categories[index % 3])},
            {QStringLiteral("主要材料"),
                material.primary ? QStringLiteral("True") : QStringLiteral("False")},
            {QStringLiteral("招标材料"), QString::number(status)}};
    }

    // item may be null, so it is tested before each use; without one, the remark, the limits and
    // the provisional price are empty and 数据类型 is 1.
    AttributeList item(const QString& code, const QString& name, const QString& feature,
        const QString& unit, const QString& quantity, const QString& price,
        const BillItem* item) const override
    {
        // A provisional item shows its price only in 暂定综合单价, and 综合单价 becomes 0. With a price of
        // 420 and a provisional price of 350 the element holds 0 and 350; without the provisional
        // price it holds 420 and an empty value.
        const bool provisional = item && !item->provisionalPrice.isEmpty();
        return {{QStringLiteral("项目编码"), code}, {QStringLiteral("项目名称"), name},
            {QStringLiteral("项目特征"), feature}, {QStringLiteral("计量单位"), unit},
            {QStringLiteral("数据类型"),
                item && item->primary ? QStringLiteral("2") : QStringLiteral("1")},
            {QStringLiteral("备注"), item ? item->remark : QString()},
            {QStringLiteral("综合单价"), provisional ? QStringLiteral("0") : price},
            {QStringLiteral("最高限价"), item ? item->upperPrice : QString()},
            {QStringLiteral("最低限价"), item ? item->lowerPrice : QString()},
            {QStringLiteral("工程数量"), quantity},
            {QStringLiteral("暂定综合单价"), item ? item->provisionalPrice : QString()}};
    }

    // Writes one line for each table entry, in table order. Rate and amount are drawn for each
    // line by itself, so no line is added up from the others.
    void writeFeeSummary(Random& random) override
    {
        struct Entry
        {
            int category;
            const char* name;
        };
        // The names are narrow literals read back with fromUtf8, so the compiler must keep them in
        // UTF-8. An entry put in the middle shifts the draws of those after it.
        static const Entry entries[] = {
            {16, "分部分项工程费"},
            {12, "措施项目费"},
            {121, "安全文明施工基本费"},
            {13, "其他项目费"},
            {1322, "建筑渣土处置费"},
            {15, "规费"},
            {14, "税金"},
            {11, "工程造价"},
        };
        m_xml.open(QStringLiteral("工程项目费用汇总表"));
        // The rate is drawn before the amount: values within braces are evaluated from left to
        // right. Amounts are multiples of 100, so a draw of 250 gives 25000.
        for (const Entry& entry : entries)
            m_xml.empty(QStringLiteral("费用项"),
                {{QStringLiteral("费用类别"), QString::number(entry.category)},
                    {QStringLiteral("费用名称"), QString::fromUtf8(entry.name)},
                    {QStringLiteral("费率"), random.number(0, 9, 2)},
                    {QStringLiteral("金额"), QString::number(random.between(10, 9000) * 100)},
                    {QStringLiteral("备注"), QString()}});
        m_xml.close();
    }

    void writeOrganisationalMeasures(Random& random) override
    {
        // The columns are number, name, code and category. A sub-item follows its parent and
        // extends the parent's code by three digits, as 041109001001 under 041109001.
        writeOrganisationalList(random, QStringLiteral("组织措施项"),
            {
                {"1", "安全文明施工费", "041109001", "5"},
                {"1.1", "安全文明施工基本费", "041109001001", "0"},
                {"1.2", "标化工地增加费", "041109001002", "11"},
                {"2", "提前竣工增加费", "041109002", "2"},
                {"3", "二次搬运费", "041109003", "3"},
            },
            8.5, 2);
    }

    // Nests the items by number: 1.1 lies inside 1, and 2.2 and 2.3 lie inside 2. The amounts are
    // those passed in, and nothing is drawn.
    void writeOtherItemList(qint64 total, const QString& estimate) override
    {
        m_xml.open(QStringLiteral("其他项目清单表"));
        // Only opens the element, so each call needs its own close(). Where that close stands
        // decides the nesting: before the next call it makes siblings, after it parent and child.
        const auto open = [this](const QString& number, const QString& name, const QString& amount,
                              const QString& category) {
            m_xml.open(QStringLiteral("其他项目"),
                {{QStringLiteral("序号"), number}, {QStringLiteral("名称"), name},
                    {QStringLiteral("单位"), QStringLiteral("项")},
                    {QStringLiteral("金额"), amount}, {QStringLiteral("类别"), category},
                    {QStringLiteral("备注"), QString()}});
        };
        open(QStringLiteral("1"), QStringLiteral("暂列金额"), QString::number(total),
            QStringLiteral("1"));
        open(QStringLiteral("1.1"), QStringLiteral("暂列金额明细"), QStringLiteral("0"),
            QStringLiteral("1.1"));
        // Ends 1.1 and then 1, so that item 2 starts at the top level of the table.
        m_xml.close();
        m_xml.close();
        // The estimate stands on 2 and again on 2.2. As 2.3 is 0, the parent equals the sum of its
        // children, and an amount given to 2.3 would have to be added to 2.
        open(QStringLiteral("2"), QStringLiteral("暂估价"), estimate, QStringLiteral("2"));
        open(QStringLiteral("2.2"), QStringLiteral("专业工程暂估价"), estimate,
            QStringLiteral("2.2"));
        m_xml.close();
        open(QStringLiteral("2.3"), QStringLiteral("专项技术措施暂估价"), QStringLiteral("0"),
            QStringLiteral("2.3"));
        m_xml.close();
        m_xml.close();
        open(QStringLiteral("3"), QStringLiteral("计日工"), QString(), QStringLiteral("3"));
        m_xml.close();
        open(QStringLiteral("4"), QStringLiteral("总承包服务费"), QString(), QStringLiteral("4"));
        m_xml.close();
        m_xml.close();
    }

    QString provisionalSumTag() const override { return QStringLiteral("暂列金额项"); }

    // Item 1 is opened, not written empty, because 1.1 goes inside it; item 2 follows as its
    // sibling. Only the first amount is passed in, the other two are fixed.
    void writeEstimates(const QString& estimate) override
    {
        m_xml.open(QStringLiteral("暂估价表"));
        m_xml.open(QStringLiteral("暂估项"),
            {{QStringLiteral("类别"), QStringLiteral("1")},
                {QStringLiteral("序号"), QStringLiteral("1")},
                {QStringLiteral("名称"), QStringLiteral("幕墙工程")},
                {QStringLiteral("金额"), estimate},
                {QStringLiteral("备注"), QStringLiteral("专业分包")},
                {QStringLiteral("工程内容"), QStringLiteral("玻璃幕墙的深化设计、制作、安装")}});
        m_xml.empty(QStringLiteral("暂估项"),
            {{QStringLiteral("类别"), QStringLiteral("1")},
                {QStringLiteral("序号"), QStringLiteral("1.1")},
                {QStringLiteral("名称"), QStringLiteral("幕墙预埋件")},
                {QStringLiteral("金额"), QStringLiteral("20000")},
                {QStringLiteral("备注"), QString()},
                {QStringLiteral("工程内容"), QStringLiteral("预埋件制作安装")}});
        m_xml.close();
        m_xml.empty(QStringLiteral("暂估项"),
            {{QStringLiteral("类别"), QStringLiteral("2")},
                {QStringLiteral("序号"), QStringLiteral("2")},
                {QStringLiteral("名称"), QStringLiteral("深基坑支护")},
                {QStringLiteral("金额"), QStringLiteral("120000")},
                {QStringLiteral("备注"), QStringLiteral("专项方案")},
                {QStringLiteral("工程内容"), QStringLiteral("钢板桩支护")}});
        m_xml.close();
    }

    QString dayWorkTag() const override { return QStringLiteral("计日工项"); }
    QString serviceFeeTag() const override { return QStringLiteral("服务费项"); }

    AttributeList serviceFee(int index, const OtherLine& fee) const override
    {
        // The base's attributes are kept and 备注 goes after them, so changes in the base carry
        // over. The class name in the call is needed: without it the method would call itself
        // without end.
        AttributeList attributes = LinHaiKindWriter::serviceFee(index, fee);
        attributes.append({QStringLiteral("备注"), QString()});
        return attributes;
    }

    // Writes categories 0, 1 and 2 with one draw for each, three in all.
    void writeStandardRates(Random& random) override
    {
        m_xml.open(QStringLiteral("标准费率表"));
        for (int category = 0; category <= 2; ++category)
            m_xml.empty(QStringLiteral("费率项"),
                {{QStringLiteral("类别"), QString::number(category)},
                    {QStringLiteral("费率"), random.number(0.5, 9, 2)}});
        m_xml.close();
    }

    void writeUnitResources(Random& random) override
    {
        m_xml.open(QStringLiteral("专业人材机消耗量表"));
        // At most 60 lines to a unit: 300 materials give 60, while 20 give 20. With no materials
        // the loop does not run, so the range from 0 to -1 is never asked for.
        const int count = qMin(m_shape.materials, 60);
        // The upper bound is the last valid index, so an id refers to one of the project's
        // resources. The draws are independent of each other, so a resource can come up more than
        // once. The index is drawn before the quantity.
        for (int i = 0; i < count; ++i)
            m_xml.empty(QStringLiteral("人材机消耗"),
                {{QStringLiteral("人材机ID"), resourceId(random.between(0, m_shape.materials - 1))},
                    {QStringLiteral("消耗量"), random.number(1, 2000, 2)}});
        m_xml.close();
    }
};

} // namespace

// Goes in through the inherited write(), which reaches the overrides above by virtual calls. The
// writer is a temporary that lasts until that call returns.
void writeNingBoYinZhou(Xml& xml, const TenderShape& shape)
{
    NingBoYinZhouWriter(xml, shape).write();
}

} // namespace TenderFormats
