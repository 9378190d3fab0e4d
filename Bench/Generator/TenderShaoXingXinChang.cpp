// The ShaoXingXinChang format, of the TaiZhouLinHai kind: units known by a GUID beside their
// code, resources without a budget price, bill items priced by their 综合单价, other items under
// titles, nested provisional sums, two kinds of estimates, and the fee summary last, before the
// unit's resources.

#include "TenderFormats.h"
#include "TenderTaiZhouLinHaiKind.h"

namespace TenderFormats {

using namespace TenderContent;

namespace {

// Supplies the attribute sets, tags and section order that set this format apart, while the base's
// write() drives the run and calls these overrides. The base keeps the outer elements, the
// resource table and the day work, and hands each unit its own Random. Every section of a unit
// draws from that one generator in turn, so the order of calls decides the values as well as the
// layout. The overrides share m_xml, where each open needs its close, and m_shape, which gives the
// seed and the sizes.
class ShaoXingXinChangWriter : public LinHaiKindWriter
{
public:
    using LinHaiKindWriter::LinHaiKindWriter;

protected:
    void writeProjectInformation() override
    {
        // The seed is cut to its last four digits without padding, so seed 120007 gives XC-2026-7.
        // The area is the unit count times the 6500 that unitInformation states for each unit: 4
        // units give 26000. Change both figures together.
        m_xml.empty(QStringLiteral("建设项目信息表"),
            {{QStringLiteral("项目编号"), QStringLiteral("XC-2026-%1").arg(m_shape.seed % 10000)},
                {QStringLiteral("项目名称"), projectName(m_shape)},
                {QStringLiteral("工程县区"), QStringLiteral("新昌县")},
                {QStringLiteral("工程地市"), QStringLiteral("9")},
                {QStringLiteral("工程地点"), QStringLiteral("新昌县高新园区梅渚路以南地块")},
                {QStringLiteral("投资类型"), QStringLiteral("1")},
                {QStringLiteral("计价依据"), QStringLiteral("1")},
                {QStringLiteral("工程类别"), QStringLiteral("0")},
                {QStringLiteral("工程类型"), QStringLiteral("2")},
                {QStringLiteral("工程分类"), QStringLiteral("201")},
                {QStringLiteral("结构类型"), QStringLiteral("5")},
                {QStringLiteral("工程特征"), QStringLiteral("钢结构排架厂房及配套用房，独立基础")},
                {QStringLiteral("地区级别"), QStringLiteral("0")},
                {QStringLiteral("建筑面积或其他专业指标"), QString::number(m_shape.units * 6500)}});
        m_xml.empty(QStringLiteral("建设项目招标信息表"),
            {{QStringLiteral("招标人"), QStringLiteral("新昌县某机械有限公司")},
                {QStringLiteral("招标人法人或其授权人"), QStringLiteral("俞建国")},
                {QStringLiteral("工程造价咨询人"), QStringLiteral("绍兴某工程造价咨询有限公司")},
                {QStringLiteral("工程造价咨询人法人或其授权人"), QStringLiteral("潘晓燕")},
                {QStringLiteral("编制人"), QStringLiteral("梁文斌")},
                {QStringLiteral("编制时间"), QStringLiteral("2026-09-08")},
                {QStringLiteral("复核人"), QStringLiteral("吕红梅")},
                {QStringLiteral("复核时间"), QStringLiteral("2026-09-12")}});
    }

    // The trade depends on the unit's place within its building. The base passes tradeOfUnit(unit)
    // to writeUnitContent too, which keeps the name given here in step with the bills written
    // later.
    AttributeList unitInformation(int building, int unit) const override
    {
        const Trade trade = tradeOfUnit(unit);
        // The GUID is built from the seed and the unit's place. Building 1, unit 2 gives 102; the
        // numbers stay distinct as long as a building has at most 100 units, since unit 100 of
        // building 0 would share its number with unit 0 of building 1.
        return {{QStringLiteral("专业工程ID"), stableGuid(m_shape.seed, 1, building * 100 + unit)},
            {QStringLiteral("专业工程代码"), unitCode(building, unit)},
            {QStringLiteral("专业工程名称"), buildingName(building) + tradeName(trade)},
            {QStringLiteral("专业类型"),
                trade == Trade::Building ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("建筑面积或其他专业指标"), QStringLiteral("6500")}};
    }

    // Called by the base's writeResources for each row. The id must come from resourceId(index),
    // because writeUnitResources refers to resources by that same id. The category cycles through
    // 10, 11 and 12 by index, so index 4 gets 11. The status arrives ready made: 0, or 1 to 3.
    AttributeList resource(int index, const Material& material, int status) const override
    {
        return {{QStringLiteral("人材机ID"), resourceId(index)},
            {QStringLiteral("编码"), material.code}, {QStringLiteral("名称"), material.name},
            {QStringLiteral("规格型号"), material.spec}, {QStringLiteral("单位"), material.unit},
            {QStringLiteral("实际价"), material.price},
            {QStringLiteral("人材机类别"), QString::number(10 + index % 3)},
            {QStringLiteral("主要材料"),
                material.primary ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("招标材料"), QString::number(status)}};
    }

    // Replaces the base's order instead of extending it, so the standard rates are left out and
    // the fee summary draws its rates after the other items. Moving a call changes the values of
    // the sections behind it, even where their own code is untouched.
    void writeUnitContent(Random& random, Trade trade) override
    {
        writeBills(random, trade);
        writeTechnicalMeasures(random, trade);
        writeOrganisationalMeasures(random);
        writeOtherItems(random);
        writeFeeSummary(random);
        // With no resources the whole table is left out, rather than written empty.
        if (m_shape.materials > 0)
            writeUnitResources(random);
    }

    // Called from the base's writeBills with the bill, and from writeTechnicalMeasures with null.
    // For a measure the remark and the upper price are therefore blank and the price passed in is
    // used.
    AttributeList item(const QString& code, const QString& name, const QString& feature,
        const QString& unit, const QString& quantity, const QString& price,
        const BillItem* item) const override
    {
        // The null check has to come first, as measures have no bill item. A provisional price
        // takes the place of the budget price: with a budget of 120.50 and a provisional 100, 综合单价
        // is 100, and dataType marks the same item as 4.
        const bool provisional = item && !item->provisionalPrice.isEmpty();
        return {{QStringLiteral("项目编码"), code}, {QStringLiteral("项目名称"), name},
            {QStringLiteral("项目特征"), feature}, {QStringLiteral("计量单位"), unit},
            {QStringLiteral("数据类型"), dataType(item)},
            {QStringLiteral("备注"), item ? item->remark : QString()},
            {QStringLiteral("最高限价"), item ? item->upperPrice : QString()},
            {QStringLiteral("综合单价"), provisional ? item->provisionalPrice : price},
            {QStringLiteral("工程数量"), quantity}};
    }

    // The dotted numbers alone show that 1.1 and 1.2 belong to 1; the rows are written side by
    // side. The closing arguments are the highest rate and the decimals, so each row draws a rate
    // between 0.1 and 4.5 with three decimals.
    void writeOrganisationalMeasures(Random& random) override
    {
        writeOrganisationalList(random, QStringLiteral("组织措施项目"),
            {
                {"1", "安全文明施工费", "041109001", "11"},
                {"1.1", "安全文明施工基本费", "041109001001", "0"},
                {"1.2", "标化工地增加费", "041109001002", "5"},
                {"2", "提前竣工增加费", "041109002", "2"},
                {"3", "二次搬运费", "041109004", "3"},
                {"4", "冬雨季施工增加费", "041109005", "6"},
            },
            4.5, 3);
    }

    // Both parameters stay unnamed because this list carries no amounts. The estimate still
    // reaches the document through writeEstimates, and the sums through writeProvisionalSums.
    void writeOtherItemList(qint64, const QString&) override
    {
        struct Entry
        {
            const char* number;
            const char* category;
            const char* name;
            const char* unit;
        };
        struct Title
        {
            const char* number;
            const char* name;
            // An initializer_list does not own its elements. They live as long as the titles array
            // because that array is static and filled directly from braces; building a Title in
            // another way could leave this member pointing at entries that are gone.
            std::initializer_list<Entry> entries;
        };
        // Number and category are separate values and part ways at the end: day work is number 3
        // with category 4, the service fee number 4 with category 3.
        static const Title titles[] = {
            {"1", "暂列金额", {{"1", "1", "暂列金额", "元"}}},
            {"2", "暂估价",
                {{"2.1", "2.1", "材料（工程设备）暂估价", "元"},
                    {"2.2", "2.2", "专业工程暂估价", "元"},
                    {"2.3", "2.3", "专项技术措施暂估价", "元"}}},
            {"3", "计日工", {{"3", "4", "计日工", "项"}}},
            {"4", "总承包服务费", {{"4", "3", "施工总承包服务费", "项"}}},
        };
        m_xml.open(QStringLiteral("其他项目清单表"));
        for (const Title& title : titles) {
            // The numbers are plain ASCII, so QLatin1String will do. The names hold Chinese text
            // and need fromUtf8, as reading their bytes as Latin-1 would garble them.
            m_xml.open(QStringLiteral("其他项目标题"),
                {{QStringLiteral("序号"), QLatin1String(title.number)},
                    {QStringLiteral("名称"), QString::fromUtf8(title.name)}});
            for (const Entry& entry : title.entries)
                m_xml.empty(QStringLiteral("其他项目"),
                    {{QStringLiteral("序号"), QLatin1String(entry.number)},
                        {QStringLiteral("类别"), QLatin1String(entry.category)},
                        {QStringLiteral("名称"), QString::fromUtf8(entry.name)},
                        {QStringLiteral("单位"), QString::fromUtf8(entry.unit)}});
            m_xml.close();
        }
        m_xml.close();
    }

    // Each sum with one detail of half its amount.
    void writeProvisionalSums(const QList<OtherLine>& sums) override
    {
        // An empty list still yields the table element, with nothing inside.
        m_xml.open(QStringLiteral("暂列金额明细表"));
        for (int i = 0; i < sums.size(); ++i) {
            const OtherLine& sum = sums.at(i);
            const QString number = QString::number(i + 1);
            m_xml.open(QStringLiteral("暂列金额"),
                {{QStringLiteral("序号"), number}, {QStringLiteral("名称"), sum.name},
                    {QStringLiteral("计量单位"), sum.unit}, {QStringLiteral("数量"), sum.quantity},
                    {QStringLiteral("金额"), sum.amount},
                    {QStringLiteral("类别"), QString::number(i % 3 + 1)},
                    {QStringLiteral("备注"), sum.remark}});
            // The detail uses the same tag as its sum and is told apart by nesting and by its
            // number: sum 2 holds detail 2.1. The amount is halved in whole numbers, so 50001
            // gives 25000. toLongLong returns 0 for text that is not a whole number, so the
            // amounts must come without decimals.
            m_xml.empty(QStringLiteral("暂列金额"),
                {{QStringLiteral("序号"), number + QStringLiteral(".1")},
                    {QStringLiteral("名称"), sum.name + QStringLiteral("明细")},
                    {QStringLiteral("计量单位"), sum.unit}, {QStringLiteral("数量"), sum.quantity},
                    {QStringLiteral("金额"), QString::number(sum.amount.toLongLong() / 2)},
                    {QStringLiteral("类别"), QStringLiteral("%1.1").arg(i % 3 + 1)},
                    {QStringLiteral("备注"), QString()}});
            m_xml.close();
        }
        m_xml.close();
    }

    // The estimate is the text drawn in the base's writeOtherItems and goes to the first record.
    // The second record has a fixed amount that is not part of it.
    void writeEstimates(const QString& estimate) override
    {
        m_xml.open(QStringLiteral("暂估价表"));
        m_xml.empty(QStringLiteral("专业工程暂估价"),
            {{QStringLiteral("序号"), QStringLiteral("1")},
                {QStringLiteral("名称"), QStringLiteral("屋面及墙面彩钢板")},
                {QStringLiteral("金额"), estimate},
                {QStringLiteral("工程内容"), QStringLiteral("彩钢板供应及安装")},
                {QStringLiteral("备注"), QStringLiteral("专业分包")},
                {QStringLiteral("类别"), QStringLiteral("1")}});
        m_xml.empty(QStringLiteral("专项技术措施暂估价"),
            {{QStringLiteral("序号"), QStringLiteral("1")},
                {QStringLiteral("名称"), QStringLiteral("深基础降水")},
                {QStringLiteral("金额"), QStringLiteral("85000")},
                {QStringLiteral("工程内容"), QStringLiteral("轻型井点降水")},
                {QStringLiteral("备注"), QString()},
                {QStringLiteral("类别"), QStringLiteral("2")}});
        m_xml.close();
    }

    QString serviceFeeTag() const override { return QStringLiteral("总承包服务费"); }

    // The fields of OtherLine are used in a special sense here: quantity holds the rate and price
    // holds the value of the project. The category alternates, so index 0 gets 1 and index 1 gets
    // 2.
    AttributeList serviceFee(int index, const OtherLine& fee) const override
    {
        return {{QStringLiteral("序号"), QString::number(index + 1)},
            {QStringLiteral("名称"), fee.name}, {QStringLiteral("项目价值"), fee.price},
            {QStringLiteral("服务内容"), fee.remark}, {QStringLiteral("费率"), fee.quantity},
            {QStringLiteral("备注"), QString()},
            {QStringLiteral("类别"), index % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2")}};
    }

    // Category 15 has the fixed rate 100 and takes no draw, so the eight rows use seven numbers
    // from the generator. Giving it a drawn rate would shift the later ones.
    void writeFeeSummary(Random& random) override
    {
        static const int categories[] = {11, 12, 13, 14, 15, 16, 121, 122};
        m_xml.open(QStringLiteral("工程项目费用汇总表"));
        for (int category : categories)
            m_xml.empty(QStringLiteral("费用"),
                {{QStringLiteral("费用类别"), QString::number(category)},
                    {QStringLiteral("费率"),
                        category == 15 ? QStringLiteral("100") : random.number(0.5, 16, 2)},
                    {QStringLiteral("备注"), QString()}});
        m_xml.close();
    }

    void writeUnitResources(Random& random) override
    {
        m_xml.open(QStringLiteral("专业人材机消耗量表"));
        // At most 60 rows, however large the project is. Each row draws its index on its own, so
        // an id may come up more than once.
        const int count = qMin(m_shape.materials, 60);
        for (int i = 0; i < count; ++i)
            m_xml.empty(QStringLiteral("人材机"),
                {{QStringLiteral("人材机ID"),
                    resourceId(random.between(0, m_shape.materials - 1))}});
        m_xml.close();
    }
};

} // namespace

void writeShaoXingXinChang(Xml& xml, const TenderShape& shape)
{
    ShaoXingXinChangWriter(xml, shape).write();
}

} // namespace TenderFormats
