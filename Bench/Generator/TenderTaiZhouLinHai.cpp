// The TaiZhouLinHai format, the kind's own: per unit its fee summary, bill of quantities and
// technical measures (one level of titles over items), organisational measures, other items,
// provisional sums, estimates, day work, service fees, standard fee rates and the unit's
// resources.

#include "TenderFormats.h"
#include "TenderTaiZhouLinHaiKind.h"

namespace TenderFormats {

using namespace TenderContent;

// Writes a whole tender in one pass: project information, an outline of buildings and units, the
// resource table, then the content of each unit. write() fixes this frame and calls smaller
// methods for attribute sets, tags and sections, which a derived format can replace one by one.
// Buildings, units and resources are referred to by codes computed from their positions, so the
// outline, the table and the unit lists agree without any stored lookup. The generators are passed
// along by reference, which makes the order of calls part of the result.
LinHaiKindWriter::LinHaiKindWriter(Xml& xml, const TenderShape& shape)
    : m_xml(xml)
    , m_shape(shape)
{ }

QString LinHaiKindWriter::buildingCode(int building)
{
    // Two digits are a minimum width: building 0 is DW-01 and building 99 is DW-100. The outline
    // and the unit lists in write() both call this, which is how a reader can match them.
    return QStringLiteral("DW-%1").arg(building + 1, 2, 10, QLatin1Char('0'));
}

QString LinHaiKindWriter::unitCode(int building, int unit)
{
    // Building 0, unit 2 gives ZY-01-03. The first arg fills %1 and the second %2, so swapping
    // them would swap building and unit.
    return QStringLiteral("ZY-%1-%2")
        .arg(building + 1, 2, 10, QLatin1Char('0'))
        .arg(unit + 1, 2, 10, QLatin1Char('0'));
}

QString LinHaiKindWriter::resourceId(int index)
{
    // Index 0 gives RCJ-00001. The resource table and the lists of the units have to share this
    // function, since the id is their one link.
    return QStringLiteral("RCJ-%1").arg(index + 1, 5, 10, QLatin1Char('0'));
}

// The order of the tests matters: an item that is both provisionally priced and primary gets 4,
// not 2. A null item, as passed for technical measures, gets 1.
QString LinHaiKindWriter::dataType(const BillItem* item)
{
    if (item && !item->provisionalPrice.isEmpty())
        return QStringLiteral("4");
    if (item && item->primary)
        return QStringLiteral("2");
    return QStringLiteral("1");
}

void LinHaiKindWriter::write()
{
    // Stream 0 belongs to the project level, where the resource table draws from it. The units
    // take the streams from 1 on.
    Random random(m_shape.seed, 0);
    m_xml.start(QStringLiteral("招标文件"), {});
    writeProjectInformation();
    // Opened after the project information, which therefore stands beside this element and not
    // inside it.
    m_xml.open(QStringLiteral("项目数据信息"));

    m_xml.open(QStringLiteral("整体工程信息表"));
    for (int building = 0; building < m_shape.buildings(); ++building) {
        m_xml.open(QStringLiteral("单位工程信息表"),
            {{QStringLiteral("单位工程代码"), buildingCode(building)},
                {QStringLiteral("单位工程名称"), buildingName(building)},
                {QStringLiteral("建筑面积或其他专业指标"), QString::number(6500 + building * 10)}});
        // The outline takes just the attributes of each unit; the content follows under 单位工程列表,
        // matched by code.
        for (int unit = 0; unit < m_shape.unitsOfBuilding(building); ++unit)
            m_xml.empty(QStringLiteral("专业工程信息表"), unitInformation(building, unit));
        m_xml.close();
    }
    m_xml.close();

    // Written before the units, so each resource id has been defined by the time a unit refers to
    // it.
    writeResources(random);

    // Runs on across buildings and is not reset for each. With three units per building, unit 0 of
    // building 1 has number 3 and so stream 4; restarting the count would give units of different
    // buildings the same draws.
    int unitNumber = 0;
    for (int building = 0; building < m_shape.buildings(); ++building) {
        m_xml.open(QStringLiteral("单位工程列表"),
            {{QStringLiteral("单位工程代码"), buildingCode(building)}});
        for (int unit = 0; unit < m_shape.unitsOfBuilding(building); ++unit) {
            // A fresh generator for each unit keeps units independent: an added draw in one
            // changes nothing in the next.
            Random unitRandom(m_shape.seed, static_cast<quint32>(unitNumber + 1));
            m_xml.open(QStringLiteral("专业工程列表"),
                {{QStringLiteral("专业工程代码"), unitCode(building, unit)}});
            // The trade comes from the same call as in unitInformation, so the unit's content fits
            // the name in the outline.
            writeUnitContent(unitRandom, tradeOfUnit(unit));
            m_xml.close();
            ++unitNumber;
        }
        m_xml.close();
    }
    // These two closes end 项目数据信息 and then the root element.
    m_xml.close();
    m_xml.close();
}

void LinHaiKindWriter::writeProjectInformation()
{
    // The number keeps the last four digits of the seed without padding, so seed 50042 gives
    // LH-2026-42. The area takes 6500 per unit, the figure that unitInformation gives as well.
    m_xml.empty(QStringLiteral("建设项目信息表"),
        {{QStringLiteral("项目编号"), QStringLiteral("LH-2026-%1").arg(m_shape.seed % 10000)},
            {QStringLiteral("项目名称"), projectName(m_shape)},
            {QStringLiteral("工程县区"), QStringLiteral("临海市")},
            {QStringLiteral("工程地市"), QStringLiteral("3")},
            {QStringLiteral("工程地点"), QStringLiteral("古城街道靖江路以东、东湖路以南地块")},
            {QStringLiteral("投资类型"), QStringLiteral("1")},
            {QStringLiteral("计价依据"), QStringLiteral("0")},
            {QStringLiteral("工程类别"), QStringLiteral("2")},
            {QStringLiteral("工程类型"), QStringLiteral("1")},
            {QStringLiteral("工程分类"), QStringLiteral("102")},
            {QStringLiteral("结构类型"), QStringLiteral("3")},
            {QStringLiteral("工程特征"), QStringLiteral("框架剪力墙结构，地下一层，地上十八层")},
            {QStringLiteral("地区级别"), QStringLiteral("1")},
            {QStringLiteral("建筑面积或其他专业指标"), QString::number(m_shape.units * 6500)},
            {QStringLiteral("编制说明"), prefaceBase64()}});
    // The provisional sum here is 100000 per unit, so 4 units give 400000. It is not the total of
    // the sums that writeOtherItems draws later, which are not known at this point.
    m_xml.empty(QStringLiteral("建设项目招标信息表"),
        {{QStringLiteral("招标人"), QStringLiteral("临海市城市发展投资集团有限公司")},
            {QStringLiteral("招标人法人或其授权人"), QStringLiteral("张三")},
            {QStringLiteral("工程造价咨询人"), QStringLiteral("浙江某工程造价咨询有限公司")},
            {QStringLiteral("工程造价咨询人法人或其授权人"), QStringLiteral("李四")},
            {QStringLiteral("编制人"), QStringLiteral("王五")},
            {QStringLiteral("编制时间"), QStringLiteral("2026-11-01")},
            {QStringLiteral("复核人"), QStringLiteral("赵六")},
            {QStringLiteral("复核时间"), QStringLiteral("2026-11-02")},
            {QStringLiteral("暂列金"), QString::number(m_shape.units * 100000)},
            {QStringLiteral("暂定项目金"), QStringLiteral("50000.00")},
            {QStringLiteral("投标单价下限浮动率"), QStringLiteral("8")},
            {QStringLiteral("投标单价上限浮动率"), QStringLiteral("5")}});
}

AttributeList LinHaiKindWriter::unitInformation(int building, int unit) const
{
    const Trade trade = tradeOfUnit(unit);
    return {{QStringLiteral("专业工程代码"), unitCode(building, unit)},
        {QStringLiteral("专业工程名称"), buildingName(building) + tradeName(trade)},
        {QStringLiteral("专业类型"),
            trade == Trade::Building ? QStringLiteral("5") : QStringLiteral("2")},
        {QStringLiteral("建筑面积或其他专业指标"), QStringLiteral("6500")},
        {QStringLiteral("备注"), QString()}};
}

// The actual and the budget price are the same value here. The category cycles through 11 to 14,
// so index 5 gets 12.
AttributeList LinHaiKindWriter::resource(int index, const Material& material, int status) const
{
    return {{QStringLiteral("人材机ID"), resourceId(index)},
        {QStringLiteral("编码"), material.code}, {QStringLiteral("名称"), material.name},
        {QStringLiteral("规格型号"), material.spec}, {QStringLiteral("单位"), material.unit},
        {QStringLiteral("实际价"), material.price}, {QStringLiteral("预算价"), material.price},
        {QStringLiteral("人材机类别"), QString::number(11 + index % 4)},
        {QStringLiteral("主要材料"), material.primary ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("招标材料"), QString::number(status)}};
}

void LinHaiKindWriter::writeResources(Random& random)
{
    m_xml.open(QStringLiteral("人材机汇总表"));
    // The list is built before the loop takes its first draw, so a change in how materials are
    // made also shifts the statuses below.
    const QList<Material> all = materials(random, m_shape);
    for (int i = 0; i < all.size(); ++i) {
        // Most resources of a project are not tender materials.
        const int status = random.between(0, 9);
        // Draws of 0, 1 and 2 become the statuses 1, 2 and 3, and the other seven become 0, so
        // about three resources in ten are tender materials.
        m_xml.empty(QStringLiteral("人材机汇总表记录"),
            resource(i, all.at(i), status <= 2 ? status + 1 : 0));
    }
    m_xml.close();
}

// A derived format can override this to reorder or drop sections. All of them draw from the unit's
// one generator, so the fee summary in front affects the values of each later section.
void LinHaiKindWriter::writeUnitContent(Random& random, Trade trade)
{
    writeFeeSummary(random);
    writeBills(random, trade);
    writeTechnicalMeasures(random, trade);
    writeOrganisationalMeasures(random);
    writeOtherItems(random);
    writeStandardRates(random);
    if (m_shape.materials > 0)
        writeUnitResources(random);
}

// The price parameter is unnamed because this format does not write the budget price; it is there
// for overrides that do. A provisional price has an attribute of its own. Without a bill item the
// remark, the limits and the provisional price are blank.
AttributeList LinHaiKindWriter::item(const QString& code, const QString& name,
    const QString& feature, const QString& unit, const QString& quantity, const QString&,
    const BillItem* item) const
{
    return {{QStringLiteral("项目编码"), code}, {QStringLiteral("项目名称"), name},
        {QStringLiteral("项目特征"), feature}, {QStringLiteral("计量单位"), unit},
        {QStringLiteral("数据类型"), dataType(item)},
        {QStringLiteral("备注"), item ? item->remark : QString()},
        {QStringLiteral("最高限价"), item ? item->upperPrice : QString()},
        {QStringLiteral("最低限价"), item ? item->lowerPrice : QString()},
        {QStringLiteral("工程数量"), quantity},
        {QStringLiteral("暂定综合单价"), item ? item->provisionalPrice : QString()}};
}

void LinHaiKindWriter::writeBills(Random& random, Trade trade)
{
    m_xml.open(QStringLiteral("分部分项工程量清单表"));
    // The table has titles over items and no level for chapters. The chapter is therefore kept as
    // the remark of its titles, and two titles of one chapter repeat its name.
    for (const BillChapter& chapter : billChapters(random, m_shape, trade)) {
        for (const BillTitle& title : chapter.titles) {
            m_xml.open(QStringLiteral("分部分项工程量清单表标题"),
                {{QStringLiteral("名称"), title.name}, {QStringLiteral("备注"), chapter.name}});
            // The address of the bill is lent for the duration of the call, giving item() the
            // remark, limits and provisional price that are not among the other arguments.
            for (const BillItem& bill : title.items)
                m_xml.empty(QStringLiteral("分部分项工程量清单表记录"),
                    item(bill.code, bill.name, bill.feature, bill.unit, bill.quantity,
                        bill.budgetPrice, &bill));
            m_xml.close();
        }
    }
    m_xml.close();
}

void LinHaiKindWriter::writeTechnicalMeasures(Random& random, Trade trade)
{
    m_xml.open(QStringLiteral("技术措施项目清单表"));
    for (const MeasureGroup& group : technicalMeasures(random, m_shape, trade)) {
        m_xml.open(QStringLiteral("技术措施项目清单表标题"),
            {{QStringLiteral("名称"), group.name}, {QStringLiteral("备注"), QString()}});
        // Measures are not bill items, hence the null pointer: the data type becomes 1 and the
        // fields taken from a bill stay blank.
        for (const Measure& measure : group.items)
            m_xml.empty(QStringLiteral("技术措施项目清单表记录"),
                item(measure.code, measure.name, measure.feature, measure.unit, measure.quantity,
                    measure.budgetPrice, nullptr));
        m_xml.close();
    }
    m_xml.close();
}

// Rows 1.1 and 1.2 belong to 1 by their numbers alone, as the list is flat. The last row has no
// code and is written with a blank one.
void LinHaiKindWriter::writeOrganisationalMeasures(Random& random)
{
    writeOrganisationalList(random, QStringLiteral("组织措施"),
        {
            {"1", "安全文明施工费", "041109001", "5"},
            {"1.1", "安全文明施工基本费", "041109001001", "0"},
            {"1.2", "标化工地增加费", "041109001002", "0"},
            {"2", "提前竣工增加费", "041109002", "2"},
            {"3", "二次搬运费", "041109004", "3"},
            {"4", "冬雨季施工增加费", "041109005", "6"},
            {"5", "行车、行人干扰增加费", "041109006", "11"},
            {"6", "其他组织措施费", "", "9"},
        },
        4.5, 3);
}

// Shared with derived formats, which pass their own element name and rows while the table's name
// stays fixed. The rows are used up within the call; keeping the initializer_list for later would
// leave it without its elements. Each row takes one draw, from 0.1 to the highest rate, so adding
// a row shifts the draws after it.
void LinHaiKindWriter::writeOrganisationalList(Random& random, const QString& element,
    std::initializer_list<OrganisationalMeasure> measures, double highestRate, int decimals)
{
    m_xml.open(QStringLiteral("组织措施项目清单表"));
    for (const OrganisationalMeasure& measure : measures)
        m_xml.empty(element,
            {{QStringLiteral("序号"), QLatin1String(measure.number)},
                {QStringLiteral("名称"), QString::fromUtf8(measure.name)},
                {QStringLiteral("编码"), QLatin1String(measure.code)},
                {QStringLiteral("数据类型"), QLatin1String(measure.type)},
                {QStringLiteral("费率"), random.number(0.1, highestRate, decimals)}});
    m_xml.close();
}

void LinHaiKindWriter::writeFeeSummary(Random& random)
{
    m_xml.open(QStringLiteral("工程项目费用汇总表"));
    // Both ends are included, which makes five categories with one drawn rate each.
    for (int category = 1212; category <= 1216; ++category)
        m_xml.empty(QStringLiteral("费用"),
            {{QStringLiteral("费用类别"), QString::number(category)},
                {QStringLiteral("费率"), random.number(0.5, 12, 2)}});
    m_xml.close();
}

// The sums and the estimate are drawn before anything is written, because the list in front shows
// their amounts and the tables behind it show the details. Passing the same values to both keeps
// them equal: sums of 30000 and 20000 appear as 50000 in the list and singly in their table.
void LinHaiKindWriter::writeOtherItems(Random& random)
{
    const QList<OtherLine> sums = provisionalSums(random, m_shape);
    qint64 total = 0;
    for (const OtherLine& line : sums)
        total += line.amount.toLongLong();
    // A multiple of 10000 between 50000 and 900000. It is turned into text once, so each place
    // that writes it shows the same digits.
    const QString estimate = QString::number(random.between(5, 90) * 10000);
    writeOtherItemList(total, estimate);
    writeProvisionalSums(sums);
    writeEstimates(estimate);
    writeDayWork(random);
    writeServiceFees(random);
}

void LinHaiKindWriter::writeOtherItemList(qint64 total, const QString& estimate)
{
    m_xml.open(QStringLiteral("其他项目清单表"));
    const auto entry = [this](const QString& number, const QString& name, const QString& amount,
                           const QString& category) {
        m_xml.empty(QStringLiteral("其他项目"),
            {{QStringLiteral("序号"), number}, {QStringLiteral("名称"), name},
                {QStringLiteral("单位"), QStringLiteral("项")}, {QStringLiteral("金额"), amount},
                {QStringLiteral("类别"), category}, {QStringLiteral("备注"), QString()}});
    };
    entry(QStringLiteral("1"), QStringLiteral("暂列金额"), QString::number(total),
        QStringLiteral("1"));
    // The parent and 2.2 carry the same amount because 2.1 is left blank. If 2.1 were given an
    // amount, this line would have to show the sum.
    entry(QStringLiteral("2"), QStringLiteral("暂估价"), estimate, QStringLiteral("2"));
    entry(QStringLiteral("2.1"), QStringLiteral("材料及工程设备暂估价"), QString(),
        QStringLiteral("2.1"));
    entry(QStringLiteral("2.2"), QStringLiteral("专业工程暂估价"), estimate, QStringLiteral("2.2"));
    entry(QStringLiteral("3"), QStringLiteral("计日工"), QString(), QStringLiteral("3"));
    entry(QStringLiteral("4"), QStringLiteral("总承包服务费"), QString(), QStringLiteral("4"));
    m_xml.close();
}

void LinHaiKindWriter::writeProvisionalSums(const QList<OtherLine>& sums)
{
    m_xml.open(QStringLiteral("暂列金额明细表"));
    // The tag comes from a hook, so a derived format can rename the rows without copying the loop.
    // The category runs 1, 2, 3 and starts again, so the fourth sum has 1.
    for (int i = 0; i < sums.size(); ++i)
        m_xml.empty(provisionalSumTag(),
            {{QStringLiteral("序号"), QString::number(i + 1)},
                {QStringLiteral("名称"), sums.at(i).name},
                {QStringLiteral("计量单位"), sums.at(i).unit},
                {QStringLiteral("金额"), sums.at(i).amount},
                {QStringLiteral("类别"), QString::number(i % 3 + 1)},
                {QStringLiteral("备注"), sums.at(i).remark}});
    m_xml.close();
}

// Writes the estimate as a single record, which is why its amount equals entry 2.2 of the list.
void LinHaiKindWriter::writeEstimates(const QString& estimate)
{
    m_xml.open(QStringLiteral("暂估价表"));
    m_xml.empty(QStringLiteral("专业工程暂估"),
        {{QStringLiteral("序号"), QStringLiteral("1")},
            {QStringLiteral("名称"), QStringLiteral("幕墙工程")},
            {QStringLiteral("金额"), estimate},
            {QStringLiteral("备注"), QStringLiteral("专业分包")},
            {QStringLiteral("工程内容"),
                QStringLiteral("玻璃幕墙及石材幕墙的深化设计、制作、安装")}});
    m_xml.close();
}

void LinHaiKindWriter::writeDayWork(Random& random)
{
    m_xml.open(QStringLiteral("计日工表"));
    const QStringList groups
        = {QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("施工机械")};
    // Must stay as long as groups, as both are read at the same index.
    const QStringList numerals = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    for (int group = 0; group < groups.size(); ++group) {
        m_xml.open(QStringLiteral("计日工标题"),
            {{QStringLiteral("序号"), numerals.at(group)},
                {QStringLiteral("名称"), groups.at(group)}});
        // The lines are chosen by the group's index, so the order of the names above has to match
        // what dayWork returns for 0, 1 and 2. A group without lines still gets its title.
        const QList<OtherLine> lines = dayWork(random, m_shape, group);
        for (int i = 0; i < lines.size(); ++i)
            m_xml.empty(dayWorkTag(),
                {{QStringLiteral("序号"), QString::number(i + 1)},
                    {QStringLiteral("名称"), lines.at(i).name},
                    {QStringLiteral("单位"), lines.at(i).unit},
                    {QStringLiteral("数量"), lines.at(i).quantity},
                    {QStringLiteral("单价"), lines.at(i).price},
                    {QStringLiteral("备注"), QString()}});
        m_xml.close();
    }
    m_xml.close();
}

void LinHaiKindWriter::writeServiceFees(Random& random)
{
    m_xml.open(QStringLiteral("总承包服务费项目表"));
    const QList<OtherLine> fees = serviceFees(random, m_shape);
    // The hooks give the tag and the attributes, while the numbering by position and the draws
    // stay the same for derived formats.
    for (int i = 0; i < fees.size(); ++i)
        m_xml.empty(serviceFeeTag(), serviceFee(i, fees.at(i)));
    m_xml.close();
}

AttributeList LinHaiKindWriter::serviceFee(int index, const OtherLine& fee) const
{
    // The rate is read from quantity and the project value from price, while the written quantity
    // is fixed at 1. The categories 1 and 2 alternate by index.
    return {{QStringLiteral("序号"), QString::number(index + 1)},
        {QStringLiteral("名称"), fee.name}, {QStringLiteral("单位"), fee.unit},
        {QStringLiteral("数量"), QStringLiteral("1")}, {QStringLiteral("服务内容"), fee.remark},
        {QStringLiteral("费率"), fee.quantity}, {QStringLiteral("项目价值"), fee.price},
        {QStringLiteral("类别"), index % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2")}};
}

void LinHaiKindWriter::writeStandardRates(Random& random)
{
    m_xml.open(QStringLiteral("标准费率表"));
    // Ten rows, categories 0 to 9, each with its own draw to three decimals.
    for (int category = 0; category <= 9; ++category)
        m_xml.empty(QStringLiteral("费率"),
            {{QStringLiteral("类别"), QString::number(category)},
                {QStringLiteral("费率"), random.number(0.1, 12, 3)}});
    m_xml.close();
}

void LinHaiKindWriter::writeUnitResources(Random& random)
{
    m_xml.open(QStringLiteral("专业人材机消耗量表"));
    // Capped at 60 rows. The indexes are drawn independently from the whole table, so one resource
    // can appear twice and others not at all. With no materials the loop does not run, so the
    // range is not used with an upper end of -1.
    const int count = qMin(m_shape.materials, 60);
    for (int i = 0; i < count; ++i)
        m_xml.empty(QStringLiteral("消耗"),
            {{QStringLiteral("人材机ID"), resourceId(random.between(0, m_shape.materials - 1))}});
    m_xml.close();
}

void writeTaiZhouLinHai(Xml& xml, const TenderShape& shape)
{
    // The base class is used directly, so each hook runs in its default form.
    LinHaiKindWriter(xml, shape).write();
}

} // namespace TenderFormats
