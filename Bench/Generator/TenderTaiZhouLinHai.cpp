// The TaiZhouLinHai format: the project's information and tender parties, then 项目数据信息 with
// the bid structure (整体工程信息表: buildings and their units by code), the project's resources
// (人材机汇总表) and, per building and unit code, the unit's content lists: fee summary, bill of
// quantities and technical measures (one level of titles over items), organisational measures,
// other items, provisional sums, estimates, day work, service fees, standard fee rates and the
// unit's resources.

#include "TenderFormats.h"

namespace TenderFormats {

namespace {

using namespace TenderContent;

QString buildingCode(int building)
{
    return QStringLiteral("DW-%1").arg(building + 1, 2, 10, QLatin1Char('0'));
}

QString unitCode(int building, int unit)
{
    return QStringLiteral("ZY-%1-%2")
        .arg(building + 1, 2, 10, QLatin1Char('0'))
        .arg(unit + 1, 2, 10, QLatin1Char('0'));
}

QString resourceId(int index)
{
    return QStringLiteral("RCJ-%1").arg(index + 1, 5, 10, QLatin1Char('0'));
}

QString tradeCode(Trade trade)
{
    return trade == Trade::Building ? QStringLiteral("5") : QStringLiteral("2");
}

void writeItem(Xml& xml, const QString& tag, const QString& code, const QString& name,
    const QString& feature, const QString& unit, const QString& quantity, const BillItem* item)
{
    QString dataType = QStringLiteral("1");
    if (item && !item->provisionalPrice.isEmpty())
        dataType = QStringLiteral("4");
    else if (item && item->primary)
        dataType = QStringLiteral("2");
    xml.empty(tag,
        {{QStringLiteral("项目编码"), code}, {QStringLiteral("项目名称"), name},
            {QStringLiteral("项目特征"), feature}, {QStringLiteral("计量单位"), unit},
            {QStringLiteral("数据类型"), dataType},
            {QStringLiteral("备注"), item ? item->remark : QString()},
            {QStringLiteral("最高限价"), item ? item->upperPrice : QString()},
            {QStringLiteral("最低限价"), item ? item->lowerPrice : QString()},
            {QStringLiteral("工程数量"), quantity},
            {QStringLiteral("暂定综合单价"), item ? item->provisionalPrice : QString()}});
}

void writeBills(Xml& xml, Random& random, const TenderShape& shape, Trade trade)
{
    xml.open(QStringLiteral("分部分项工程量清单表"));
    for (const BillChapter& chapter : billChapters(random, shape, trade)) {
        for (const BillTitle& title : chapter.titles) {
            xml.open(QStringLiteral("分部分项工程量清单表标题"),
                {{QStringLiteral("名称"), title.name}, {QStringLiteral("备注"), chapter.name}});
            for (const BillItem& item : title.items)
                writeItem(xml, QStringLiteral("分部分项工程量清单表记录"), item.code, item.name,
                    item.feature, item.unit, item.quantity, &item);
            xml.close();
        }
    }
    xml.close();
}

void writeTechnicalMeasures(Xml& xml, Random& random, const TenderShape& shape, Trade trade)
{
    xml.open(QStringLiteral("技术措施项目清单表"));
    for (const MeasureGroup& group : technicalMeasures(random, shape, trade)) {
        xml.open(QStringLiteral("技术措施项目清单表标题"),
            {{QStringLiteral("名称"), group.name}, {QStringLiteral("备注"), QString()}});
        for (const Measure& measure : group.items)
            writeItem(xml, QStringLiteral("技术措施项目清单表记录"), measure.code, measure.name,
                measure.feature, measure.unit, measure.quantity, nullptr);
        xml.close();
    }
    xml.close();
}

void writeOrganisationalMeasures(Xml& xml, Random& random)
{
    struct Entry
    {
        const char* number;
        const char* name;
        const char* code;
        const char* type;
    };
    static const Entry entries[] = {
        {"1", "安全文明施工费", "041109001", "5"},
        {"1.1", "安全文明施工基本费", "041109001001", "0"},
        {"1.2", "标化工地增加费", "041109001002", "0"},
        {"2", "提前竣工增加费", "041109002", "2"},
        {"3", "二次搬运费", "041109004", "3"},
        {"4", "冬雨季施工增加费", "041109005", "6"},
        {"5", "行车、行人干扰增加费", "041109006", "11"},
        {"6", "其他组织措施费", "", "9"},
    };
    xml.open(QStringLiteral("组织措施项目清单表"));
    for (const Entry& entry : entries)
        xml.empty(QStringLiteral("组织措施"),
            {{QStringLiteral("序号"), QLatin1String(entry.number)},
                {QStringLiteral("名称"), QString::fromUtf8(entry.name)},
                {QStringLiteral("编码"), QLatin1String(entry.code)},
                {QStringLiteral("数据类型"), QLatin1String(entry.type)},
                {QStringLiteral("费率"), random.number(0.1, 4.5, 3)}});
    xml.close();
}

void writeFeeSummary(Xml& xml, Random& random)
{
    xml.open(QStringLiteral("工程项目费用汇总表"));
    for (int category = 1212; category <= 1216; ++category)
        xml.empty(QStringLiteral("费用"),
            {{QStringLiteral("费用类别"), QString::number(category)},
                {QStringLiteral("费率"), random.number(0.5, 12, 2)}});
    xml.close();
}

void writeOtherItems(Xml& xml, Random& random, const TenderShape& shape)
{
    const QList<OtherLine> sums = provisionalSums(random, shape);
    qint64 total = 0;
    for (const OtherLine& line : sums)
        total += line.amount.toLongLong();
    const QString estimate = QString::number(random.between(5, 90) * 10000);

    xml.open(QStringLiteral("其他项目清单表"));
    const auto item = [&xml](const QString& number, const QString& name, const QString& amount,
                          const QString& category) {
        xml.empty(QStringLiteral("其他项目"),
            {{QStringLiteral("序号"), number}, {QStringLiteral("名称"), name},
                {QStringLiteral("单位"), QStringLiteral("项")}, {QStringLiteral("金额"), amount},
                {QStringLiteral("类别"), category}, {QStringLiteral("备注"), QString()}});
    };
    item(QStringLiteral("1"), QStringLiteral("暂列金额"), QString::number(total),
        QStringLiteral("1"));
    item(QStringLiteral("2"), QStringLiteral("暂估价"), estimate, QStringLiteral("2"));
    item(QStringLiteral("2.1"), QStringLiteral("材料及工程设备暂估价"), QString(),
        QStringLiteral("2.1"));
    item(QStringLiteral("2.2"), QStringLiteral("专业工程暂估价"), estimate, QStringLiteral("2.2"));
    item(QStringLiteral("3"), QStringLiteral("计日工"), QString(), QStringLiteral("3"));
    item(QStringLiteral("4"), QStringLiteral("总承包服务费"), QString(), QStringLiteral("4"));
    xml.close();

    xml.open(QStringLiteral("暂列金额明细表"));
    for (int i = 0; i < sums.size(); ++i)
        xml.empty(QStringLiteral("暂列金额"),
            {{QStringLiteral("序号"), QString::number(i + 1)},
                {QStringLiteral("名称"), sums.at(i).name},
                {QStringLiteral("计量单位"), sums.at(i).unit},
                {QStringLiteral("金额"), sums.at(i).amount},
                {QStringLiteral("类别"), QString::number(i % 3 + 1)},
                {QStringLiteral("备注"), sums.at(i).remark}});
    xml.close();

    xml.open(QStringLiteral("暂估价表"));
    xml.empty(QStringLiteral("专业工程暂估"),
        {{QStringLiteral("序号"), QStringLiteral("1")},
            {QStringLiteral("名称"), QStringLiteral("幕墙工程")},
            {QStringLiteral("金额"), estimate},
            {QStringLiteral("备注"), QStringLiteral("专业分包")},
            {QStringLiteral("工程内容"),
                QStringLiteral("玻璃幕墙及石材幕墙的深化设计、制作、安装")}});
    xml.close();

    xml.open(QStringLiteral("计日工表"));
    const QStringList groups
        = {QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("施工机械")};
    const QStringList numerals = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    for (int group = 0; group < groups.size(); ++group) {
        xml.open(QStringLiteral("计日工标题"),
            {{QStringLiteral("序号"), numerals.at(group)},
                {QStringLiteral("名称"), groups.at(group)}});
        const QList<OtherLine> lines = dayWork(random, shape, group);
        for (int i = 0; i < lines.size(); ++i)
            xml.empty(QStringLiteral("计日工"),
                {{QStringLiteral("序号"), QString::number(i + 1)},
                    {QStringLiteral("名称"), lines.at(i).name},
                    {QStringLiteral("单位"), lines.at(i).unit},
                    {QStringLiteral("数量"), lines.at(i).quantity},
                    {QStringLiteral("单价"), lines.at(i).price},
                    {QStringLiteral("备注"), QString()}});
        xml.close();
    }
    xml.close();

    xml.open(QStringLiteral("总承包服务费项目表"));
    const QList<OtherLine> fees = serviceFees(random, shape);
    for (int i = 0; i < fees.size(); ++i)
        xml.empty(QStringLiteral("服务费"),
            {{QStringLiteral("序号"), QString::number(i + 1)},
                {QStringLiteral("名称"), fees.at(i).name},
                {QStringLiteral("单位"), fees.at(i).unit},
                {QStringLiteral("数量"), QStringLiteral("1")},
                {QStringLiteral("服务内容"), fees.at(i).remark},
                {QStringLiteral("费率"), fees.at(i).quantity},
                {QStringLiteral("项目价值"), fees.at(i).price},
                {QStringLiteral("类别"), i % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2")}});
    xml.close();
}

void writeStandardRates(Xml& xml, Random& random)
{
    xml.open(QStringLiteral("标准费率表"));
    for (int category = 0; category <= 9; ++category)
        xml.empty(QStringLiteral("费率"),
            {{QStringLiteral("类别"), QString::number(category)},
                {QStringLiteral("费率"), random.number(0.1, 12, 3)}});
    xml.close();
}

void writeUnitResources(Xml& xml, Random& random, const TenderShape& shape)
{
    xml.open(QStringLiteral("专业人材机消耗量表"));
    const int count = qMin(shape.materials, 60);
    for (int i = 0; i < count; ++i)
        xml.empty(QStringLiteral("消耗"),
            {{QStringLiteral("人材机ID"), resourceId(random.between(0, shape.materials - 1))}});
    xml.close();
}

void writeUnitContent(Xml& xml, const TenderShape& shape, int building, int unit, int unitNumber)
{
    Random random(shape.seed, static_cast<quint32>(unitNumber + 1));
    const Trade trade = tradeOfUnit(unit);
    xml.open(QStringLiteral("专业工程列表"),
        {{QStringLiteral("专业工程代码"), unitCode(building, unit)}});
    writeFeeSummary(xml, random);
    writeBills(xml, random, shape, trade);
    writeTechnicalMeasures(xml, random, shape, trade);
    writeOrganisationalMeasures(xml, random);
    writeOtherItems(xml, random, shape);
    writeStandardRates(xml, random);
    if (shape.materials > 0)
        writeUnitResources(xml, random, shape);
    xml.close();
}

void writeResources(Xml& xml, Random& random, const TenderShape& shape)
{
    xml.open(QStringLiteral("人材机汇总表"));
    const QList<Material> all = materials(random, shape);
    for (int i = 0; i < all.size(); ++i) {
        const Material& material = all.at(i);
        // Most resources of a project are not tender materials.
        const int status = random.between(0, 9);
        xml.empty(QStringLiteral("人材机汇总表记录"),
            {{QStringLiteral("人材机ID"), resourceId(i)}, {QStringLiteral("编码"), material.code},
                {QStringLiteral("名称"), material.name},
                {QStringLiteral("规格型号"), material.spec},
                {QStringLiteral("单位"), material.unit}, {QStringLiteral("实际价"), material.price},
                {QStringLiteral("预算价"), material.price},
                {QStringLiteral("人材机类别"), QString::number(11 + i % 4)},
                {QStringLiteral("主要材料"),
                    material.primary ? QStringLiteral("1") : QStringLiteral("0")},
                {QStringLiteral("招标材料"),
                    status <= 2 ? QString::number(status + 1) : QStringLiteral("0")}});
    }
    xml.close();
}

} // namespace

void writeTaiZhouLinHai(Xml& xml, const TenderShape& shape)
{
    Random random(shape.seed, 0);
    xml.start(QStringLiteral("招标文件"), {});
    xml.empty(QStringLiteral("建设项目信息表"),
        {{QStringLiteral("项目编号"), QStringLiteral("LH-2026-%1").arg(shape.seed % 10000)},
            {QStringLiteral("项目名称"), projectName(shape)},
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
            {QStringLiteral("建筑面积或其他专业指标"), QString::number(shape.units * 6500)},
            {QStringLiteral("编制说明"), prefaceBase64()}});
    xml.empty(QStringLiteral("建设项目招标信息表"),
        {{QStringLiteral("招标人"), QStringLiteral("临海市城市发展投资集团有限公司")},
            {QStringLiteral("招标人法人或其授权人"), QStringLiteral("张三")},
            {QStringLiteral("工程造价咨询人"), QStringLiteral("浙江某工程造价咨询有限公司")},
            {QStringLiteral("工程造价咨询人法人或其授权人"), QStringLiteral("李四")},
            {QStringLiteral("编制人"), QStringLiteral("王五")},
            {QStringLiteral("编制时间"), QStringLiteral("2026-11-01")},
            {QStringLiteral("复核人"), QStringLiteral("赵六")},
            {QStringLiteral("复核时间"), QStringLiteral("2026-11-02")},
            {QStringLiteral("暂列金"), QString::number(shape.units * 100000)},
            {QStringLiteral("暂定项目金"), QStringLiteral("50000.00")},
            {QStringLiteral("投标单价下限浮动率"), QStringLiteral("8")},
            {QStringLiteral("投标单价上限浮动率"), QStringLiteral("5")}});
    xml.open(QStringLiteral("项目数据信息"));

    xml.open(QStringLiteral("整体工程信息表"));
    for (int building = 0; building < shape.buildings(); ++building) {
        xml.open(QStringLiteral("单位工程信息表"),
            {{QStringLiteral("单位工程代码"), buildingCode(building)},
                {QStringLiteral("单位工程名称"), buildingName(building)},
                {QStringLiteral("建筑面积或其他专业指标"), QString::number(6500 + building * 10)}});
        for (int unit = 0; unit < shape.unitsOfBuilding(building); ++unit) {
            const Trade trade = tradeOfUnit(unit);
            xml.empty(QStringLiteral("专业工程信息表"),
                {{QStringLiteral("专业工程代码"), unitCode(building, unit)},
                    {QStringLiteral("专业工程名称"), buildingName(building) + tradeName(trade)},
                    {QStringLiteral("专业类型"), tradeCode(trade)},
                    {QStringLiteral("建筑面积或其他专业指标"), QStringLiteral("6500")},
                    {QStringLiteral("备注"), QString()}});
        }
        xml.close();
    }
    xml.close();

    writeResources(xml, random, shape);

    int unitNumber = 0;
    for (int building = 0; building < shape.buildings(); ++building) {
        xml.open(QStringLiteral("单位工程列表"),
            {{QStringLiteral("单位工程代码"), buildingCode(building)}});
        for (int unit = 0; unit < shape.unitsOfBuilding(building); ++unit)
            writeUnitContent(xml, shape, building, unit, unitNumber++);
        xml.close();
    }
    xml.close();
    xml.close();
}

} // namespace TenderFormats
