// The HangZhou format, the kind's own: 项目管理 holds the project's materials, measures, other
// items and fees, then each 单位工程 (building) with its other items, fees and 专业工程 (units); a
// unit holds 分部分项 (nested 分部 titles over 清单 items), 技术措施, 组织措施 and 其他费用.

#include "TenderFormats.h"
#include "TenderHangZhouKind.h"

namespace TenderFormats {

using namespace TenderContent;

// Writes a tender of the HangZhou kind as one stream of nested elements, asking TenderContent for
// the invented values as it goes. write() opens the root and 项目管理, writes the project's sections
// and then walks the buildings and their units. The sections of each level go through virtual
// methods, so a region replaces a part and keeps the walk. Xml writer and shape are held by
// reference and must outlive this object. An element left open takes in whatever is written next,
// so opens and closes have to balance within a section. Values come from seeded Randoms, which
// makes the order of draws part of the output.
HangZhouKindWriter::HangZhouKindWriter(Xml& xml, const TenderShape& shape)
    : m_xml(xml)
    , m_shape(shape)
{ }

// The codes are taken from the seed: the default 20260318 leaves 318 after the modulo, so the
// project number is HZJS-2026-318, without zero padding. codeStem() and version() are virtual and
// are called here, not in the constructor, where an override would not be reached yet.
void HangZhouKindWriter::write()
{
    // Number 0 is the project's own Random. Units take 1 and up and buildings 0x10000 and up, so a
    // change to what the project sections draw leaves the buildings and units as they were.
    Random random(m_shape.seed, 0);
    m_xml.start(QStringLiteral("招标文件"),
        {{QStringLiteral("项目ID"), stableGuid(m_shape.seed, 0, 0)},
            {QStringLiteral("招标版本"), version()},
            {QStringLiteral("项目编号"),
                QStringLiteral("%1-2026-%2").arg(codeStem()).arg(m_shape.seed % 10000)},
            {QStringLiteral("项目名称"), projectName(m_shape)},
            {QStringLiteral("招标人"), QStringLiteral("杭州市某城市建设发展有限公司")},
            {QStringLiteral("招标法人"), QStringLiteral("王建国")},
            {QStringLiteral("招标代理人"), QStringLiteral("浙江某工程咨询有限公司")},
            {QStringLiteral("招标代理人法人"), QStringLiteral("陈立")},
            {QStringLiteral("工期要求"), QStringLiteral("720日历天")},
            {QStringLiteral("质量要求"), QStringLiteral("合格，争创省级优质工程")},
            {QStringLiteral("编制说明"), prefaceBase64()}});
    m_xml.open(QStringLiteral("项目管理"),
        {{QStringLiteral("名称"), projectName(m_shape)},
            {QStringLiteral("整体工程ID"),
                QStringLiteral("%1-PRJ-%2").arg(codeStem()).arg(m_shape.seed % 10000)}});
    writeProjectSections(random);

    int unitNumber = 0;
    for (int building = 0; building < m_shape.buildings(); ++building) {
        // The first building gets DX01. The letters keep its ids apart from those of units, whose
        // prefixes are digits alone, and from the project's BID.
        const QString prefix = QStringLiteral("DX%1").arg(building + 1, 2, 10, QLatin1Char('0'));
        m_xml.open(QStringLiteral("单位工程"),
            {{QStringLiteral("名称"), buildingName(building)},
                {QStringLiteral("单位工程ID"), QStringLiteral("HZ-") + prefix}});
        // Buildings count from 65536 and units from 1, so the two ranges stay apart for up to
        // 65535 units.
        Random buildingRandom(m_shape.seed, static_cast<quint32>(0x10000 + building));
        writeBuildingSections(buildingRandom, prefix);
        // unit restarts at 0 in each building, while unitNumber runs on through the project and
        // picks the unit's Random. With 4 units, 3 to a building, the second building's only unit
        // has unit 0 and unitNumber 3.
        for (int unit = 0; unit < m_shape.unitsOfBuilding(building); ++unit)
            writeUnit(building, unit, unitNumber++);
        m_xml.close();
    }
    // Two closes are due here: this one ends 项目管理 and the next ends the root 招标文件.
    m_xml.close();
    m_xml.close();
}

// The sections share one Random, so an extra draw in one of them changes the values of those after
// it. The suffix BID stands where buildings and units put their prefix, which keeps ids such as
// QTXM-BID apart from QTXM-DX01.
void HangZhouKindWriter::writeProjectSections(Random& random)
{
    writeMaterials(random);
    // This short list is written in place and does not go through writeOrganisationalMeasures. A
    // region that overrides that method still gets this list unless it overrides
    // writeProjectSections too.
    m_xml.open(
        QStringLiteral("组织措施"), {{QStringLiteral("组措ID"), QStringLiteral("ZZCS-BID")}});
    writeMeasureRecord(QStringLiteral("ZZCS-BID-1"), QStringLiteral("1"),
        QStringLiteral("标化工地增加费"), QStringLiteral("113"));
    m_xml.close();
    // Only this copy asks for 2 measures; the units go on using measuresPerUnit from m_shape, 24
    // by default. This is why writeTechnicalMeasures takes the shape as an argument.
    TenderShape projectMeasures = m_shape;
    projectMeasures.measuresPerUnit = 2;
    writeTechnicalMeasures(random, projectMeasures, Trade::Building, QStringLiteral("BID"));
    writeOtherItems(random, QStringLiteral("BID"));
    writeFees(random, QStringLiteral("BID"));
}

// Other items are written here and for the project, but not in writeUnitSections, so
// otherItemsPerUnit counts for a whole building in this format.
void HangZhouKindWriter::writeBuildingSections(Random& random, const QString& prefix)
{
    writeOtherItems(random, prefix);
    writeFees(random, prefix);
}

// The trade follows from the unit's place in its building, so units at the same place in different
// buildings share a trade. The Random follows from the number in the project instead, which lets
// their contents differ. The 1 added to it keeps 0 for the project.
void HangZhouKindWriter::writeUnit(int building, int unit, int unitNumber)
{
    Random random(m_shape.seed, static_cast<quint32>(unitNumber + 1));
    const Trade trade = tradeOfUnit(unit);
    // Building index 1 and unit index 2 give 0203. The padding keeps prefixes unique while both
    // numbers are below 100; without it the pairs 1, 11 and 11, 1 would both read 111.
    const QString prefix = QStringLiteral("%1%2")
                               .arg(building + 1, 2, 10, QLatin1Char('0'))
                               .arg(unit + 1, 2, 10, QLatin1Char('0'));
    m_xml.open(QStringLiteral("专业工程"),
        {{QStringLiteral("名称"), buildingName(building) + tradeName(trade)},
            {QStringLiteral("编号"), QStringLiteral("%1").arg(unit + 1, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("专业类型"),
                trade == Trade::Building ? QStringLiteral("10") : QStringLiteral("2")},
            {QStringLiteral("专业工程ID"), QStringLiteral("HZ-DW-") + prefix}});
    writeUnitSections(random, trade, prefix);
    m_xml.close();
}

// One Random passes through the four sections in this order, so swapping two calls changes the
// generated values as well as the order in the file. An override may add sections, but should
// leave no element open, as writeUnit closes the unit right after.
void HangZhouKindWriter::writeUnitSections(Random& random, Trade trade, const QString& prefix)
{
    writeBills(random, trade, prefix);
    writeTechnicalMeasures(random, m_shape, trade, prefix);
    writeOrganisationalMeasures(random, prefix);
    writeFees(random, prefix);
}

// A technical measure comes with a null item: its remark, both price limits and the provisional
// price are then written as empty attributes, not left out, and 重点清单 is 0. 预算价 takes the price as
// given, whether or not 暂定价 is filled. Nothing is drawn here; an override that draws from the
// Random changes what the rest of the unit gets.
void HangZhouKindWriter::writeBill(const QString& id, const QString& code, const QString& name,
    const QString& feature, const QString& unit, const QString& quantity, const QString& price,
    const BillItem* item, int, Random&)
{
    m_xml.empty(QStringLiteral("清单"),
        {{QStringLiteral("编号"), code}, {QStringLiteral("名称"), name},
            {QStringLiteral("项目特征"), feature}, {QStringLiteral("单位"), unit},
            {QStringLiteral("备注"), item ? item->remark : QString()},
            {QStringLiteral("重点清单"), yesNo(item && item->primary)},
            {QStringLiteral("预算价"), price},
            {QStringLiteral("投标单价上限"), item ? item->upperPrice : QString()},
            {QStringLiteral("投标单价下限"), item ? item->lowerPrice : QString()},
            {QStringLiteral("清单ID"), id}, {QStringLiteral("工程量"), quantity},
            {QStringLiteral("暂定价"), item ? item->provisionalPrice : QString()}});
}

namespace {

// A 分部's attributes: its id, its code where the format gives one, its name.
AttributeList titleAttributes(
    const QString& id, const QString& codeName, const QString& code, const QString& name)
{
    // An empty codeName drops the code attribute altogether, where an empty code under a given
    // name is written as an empty value. HangZhou's own titles therefore carry just id, name and
    // remark.
    AttributeList attributes {{QStringLiteral("分部ID"), id}};
    if (!codeName.isEmpty())
        attributes.append({codeName, code});
    attributes.append({QStringLiteral("名称"), name});
    attributes.append({QStringLiteral("备注"), QString()});
    return attributes;
}

} // namespace

// Titles nest two deep, chapter over title, and their ids show it: the second title in the first
// chapter of unit 0101 is FBFX-0101-1-2. Items are numbered through the whole section and do not
// restart at a title, so QD-0101-21 is the unit's 21st bill item wherever it stands.
void HangZhouKindWriter::writeBills(Random& random, Trade trade, const QString& prefix)
{
    m_xml.open(QStringLiteral("分部分项"));
    int chapterNumber = 0;
    int itemNumber = 0;
    for (const BillChapter& chapter : billChapters(random, m_shape, trade)) {
        const QString chapterId = QStringLiteral("FBFX-%1-%2").arg(prefix).arg(++chapterNumber);
        // A chapter's code is the first 4 digits of its first bill item's code, and a title's the
        // first 6: 010101001001 gives 0101 and 010101. The checks come first because first() must
        // not be called on an empty list; a chapter whose first title has no items gets an empty
        // code.
        const QString chapterCode
            = chapter.titles.isEmpty() || chapter.titles.first().items.isEmpty()
            ? QString()
            : chapter.titles.first().items.first().code.left(4);
        m_xml.open(QStringLiteral("分部"),
            titleAttributes(chapterId, billTitleCodeName(), chapterCode, chapter.name));
        int titleNumber = 0;
        for (const BillTitle& title : chapter.titles) {
            m_xml.open(QStringLiteral("分部"),
                titleAttributes(chapterId + QStringLiteral("-%1").arg(++titleNumber),
                    billTitleCodeName(),
                    title.items.isEmpty() ? QString() : title.items.first().code.left(6),
                    title.name));
            for (const BillItem& item : title.items) {
                ++itemNumber;
                // The item's address is good only for the duration of the call, so an override
                // must not keep it.
                writeBill(QStringLiteral("QD-%1-%2").arg(prefix).arg(itemNumber), item.code,
                    item.name, item.feature, item.unit, item.quantity, item.budgetPrice, &item,
                    itemNumber, random);
            }
            m_xml.close();
        }
        m_xml.close();
    }
    m_xml.close();
}

// Measures have one level of titles and share writeBill with the bill items. FB and QD in the ids
// keep titles and items apart, as in JSCS-0101-FB1 and JSCS-0101-QD1. Item numbers run on across
// the groups, which keeps them unique within the section. Use the shape passed in, not m_shape, as
// the project hands over a smaller one.
void HangZhouKindWriter::writeTechnicalMeasures(
    Random& random, const TenderShape& shape, Trade trade, const QString& prefix)
{
    m_xml.open(
        QStringLiteral("技术措施"), {{QStringLiteral("技措ID"), QStringLiteral("JSCS-") + prefix}});
    int groupNumber = 0;
    int itemNumber = 0;
    for (const MeasureGroup& group : technicalMeasures(random, shape, trade)) {
        m_xml.open(QStringLiteral("分部"),
            titleAttributes(QStringLiteral("JSCS-%1-FB%2").arg(prefix).arg(++groupNumber),
                measureTitleCodeName(),
                group.items.isEmpty() ? QString() : group.items.first().code.left(6), group.name));
        for (const Measure& measure : group.items) {
            ++itemNumber;
            // The null pointer is what tells writeBill, and an override of it, that this is a
            // measure and not a bill item.
            writeBill(QStringLiteral("JSCS-%1-QD%2").arg(prefix).arg(itemNumber), measure.code,
                measure.name, measure.feature, measure.unit, measure.quantity, measure.budgetPrice,
                nullptr, itemNumber, random);
        }
        m_xml.close();
    }
    m_xml.close();
}

// Unit and quantity are fixed at one 项, so callers choose only id, code, name and type. The record
// is written without children; one that holds others has to be opened by hand, as the safety fee
// is.
void HangZhouKindWriter::writeMeasureRecord(
    const QString& id, const QString& code, const QString& name, const QString& type)
{
    m_xml.empty(QStringLiteral("组措记录"),
        {{QStringLiteral("名称"), name}, {QStringLiteral("编号"), code},
            {QStringLiteral("单位"), QStringLiteral("项")}, {QStringLiteral("备注"), QString()},
            {QStringLiteral("组措类型"), type}, {QStringLiteral("组措ID"), id},
            {QStringLiteral("数量"), QStringLiteral("1")}});
}

// Has to be called while 安全文明施工措施 or a 安全文明施工措施分组 is open, since it writes a leaf and no parent of
// its own.
void HangZhouKindWriter::writeSafetyDetail(const QString& id, const QString& code,
    const QString& name, const QString& unit, const QString& quantity, const QString& type)
{
    m_xml.empty(QStringLiteral("安全文明施工措施记录"),
        {{QStringLiteral("编号"), code}, {QStringLiteral("名称"), name},
            {QStringLiteral("单位"), unit}, {QStringLiteral("数量"), quantity},
            {QStringLiteral("备注"), QString()}, {QStringLiteral("安文类型"), type},
            {QStringLiteral("安文ID"), id}});
}

// Holds two branches: the safety fee record with its details, then a heading with three plain
// records. Ids grow from the section's id along the tree, so in unit 0101 the heading is
// ZZCS-0101-02 and its first record ZZCS-0101-02-01.
void HangZhouKindWriter::writeOrganisationalMeasures(Random& random, const QString& prefix)
{
    const QString id = QStringLiteral("ZZCS-") + prefix;
    m_xml.open(QStringLiteral("组织措施"), {{QStringLiteral("组措ID"), id}});
    // Opened instead of written by writeMeasureRecord because the safety details go inside it and
    // it carries 费率下限 as well.
    m_xml.open(QStringLiteral("组措记录"),
        {{QStringLiteral("名称"), QStringLiteral("安全文明施工费")},
            {QStringLiteral("编号"), QStringLiteral("1")},
            {QStringLiteral("单位"), QStringLiteral("项")}, {QStringLiteral("备注"), QString()},
            {QStringLiteral("组措类型"), QStringLiteral("11")},
            {QStringLiteral("费率下限"), random.number(3.5, 7, 2)},
            {QStringLiteral("组措ID"), id + QStringLiteral("-01")},
            {QStringLiteral("数量"), QStringLiteral("1")}});
    m_xml.open(QStringLiteral("安全文明施工措施"));
    writeSafetyDetail(id + QStringLiteral("-AW1"), QStringLiteral("1"), QStringLiteral("环境保护"),
        QStringLiteral("项"), QStringLiteral("1"), QStringLiteral("11"));
    m_xml.open(QStringLiteral("安全文明施工措施分组"),
        {{QStringLiteral("编号"), QStringLiteral("2")},
            {QStringLiteral("名称"), QStringLiteral("安全施工")},
            {QStringLiteral("单位"), QString()}, {QStringLiteral("数量"), QString()},
            {QStringLiteral("备注"), QString()},
            {QStringLiteral("安文ID"), id + QStringLiteral("-AW2")}});
    // The two quantities are drawn in separate statements, so their order is fixed. Detail 2.1 has
    // the id ending AW21, under the group AW2.
    writeSafetyDetail(id + QStringLiteral("-AW21"), QStringLiteral("2.1"),
        QStringLiteral("临边防护"), QStringLiteral("m"), QString::number(random.between(50, 900)),
        QStringLiteral("12"));
    writeSafetyDetail(id + QStringLiteral("-AW22"), QStringLiteral("2.2"),
        QStringLiteral("洞口防护"), QStringLiteral("处"), QString::number(random.between(5, 80)),
        QStringLiteral("12"));
    // Closes the group, then 安全文明施工措施, then the safety fee record, so that the heading below
    // becomes a sibling of the record and not its child.
    m_xml.close();
    m_xml.close();
    m_xml.close();
    m_xml.open(QStringLiteral("组措标题"),
        {{QStringLiteral("名称"), QStringLiteral("其他组织措施费")},
            {QStringLiteral("编号"), QStringLiteral("2")},
            {QStringLiteral("单位"), QStringLiteral("项")}, {QStringLiteral("备注"), QString()},
            {QStringLiteral("组措类型"), QStringLiteral("16")},
            {QStringLiteral("组措ID"), id + QStringLiteral("-02")},
            {QStringLiteral("数量"), QStringLiteral("1")}});
    writeMeasureRecord(id + QStringLiteral("-02-01"), QStringLiteral("2.1"),
        QStringLiteral("提前竣工增加费"), QStringLiteral("113"));
    writeMeasureRecord(id + QStringLiteral("-02-02"), QStringLiteral("2.2"),
        QStringLiteral("二次搬运费"), QStringLiteral("111"));
    writeMeasureRecord(id + QStringLiteral("-02-03"), QStringLiteral("2.3"),
        QStringLiteral("冬雨季施工增加费"), QStringLiteral("112"));
    m_xml.close();
    m_xml.close();
}

// Serves project, building and unit alike, with only the prefix telling the ids apart: QTFY-BID-1,
// QTFY-DX01-1, QTFY-0101-1. It makes one draw, for 规费; the rate of 增值税 is fixed at 9.
void HangZhouKindWriter::writeFees(Random& random, const QString& prefix)
{
    m_xml.open(QStringLiteral("其他费用"));
    m_xml.empty(QStringLiteral("费用记录"),
        {{QStringLiteral("费用类型"), QStringLiteral("4")},
            {QStringLiteral("费用ID"), QStringLiteral("QTFY-%1-1").arg(prefix)},
            {QStringLiteral("名称"), QStringLiteral("规费")},
            {QStringLiteral("费率"), random.number(25, 32, 2)}});
    m_xml.empty(QStringLiteral("费用记录"),
        {{QStringLiteral("费用类型"), QStringLiteral("5")},
            {QStringLiteral("费用ID"), QStringLiteral("QTFY-%1-2").arg(prefix)},
            {QStringLiteral("名称"), QStringLiteral("增值税")},
            {QStringLiteral("费率"), QStringLiteral("9")}});
    m_xml.close();
}

// The flag picks the attribute's name and its value together, so a line has either 合价 with the
// amount or 单价 with the price, and not both.
void HangZhouKindWriter::writeOtherLine(const QString& tag, const QString& id, const QString& code,
    const OtherLine& line, bool withAmount)
{
    m_xml.empty(tag,
        {{QStringLiteral("其他项目ID"), id}, {QStringLiteral("编号"), code},
            {QStringLiteral("名称"), line.name}, {QStringLiteral("单位"), line.unit},
            {QStringLiteral("数量"), line.quantity},
            {withAmount ? QStringLiteral("合价") : QStringLiteral("单价"),
                withAmount ? line.amount : line.price},
            {QStringLiteral("备注"), line.remark}});
}

// Leaves the element open for the item's lines; the caller must close it, even when there are
// none.
void HangZhouKindWriter::openOtherItem(const QString& id, const QString& code, const QString& name,
    const QString& amount, const QString& type)
{
    m_xml.open(QStringLiteral("其他项目记录"),
        {{QStringLiteral("其他项目ID"), id}, {QStringLiteral("编号"), code},
            {QStringLiteral("名称"), name}, {QStringLiteral("单位"), QStringLiteral("项")},
            {QStringLiteral("单价"), QString()}, {QStringLiteral("合价"), amount},
            {QStringLiteral("其他项目类型"), type}, {QStringLiteral("备注"), QString()}});
}

void HangZhouKindWriter::writeOtherItems(Random& random, const QString& prefix)
{
    const QString id = QStringLiteral("QTXM-") + prefix;
    m_xml.open(QStringLiteral("其他项目"));

    const QList<OtherLine> sums = provisionalSums(random, m_shape);
    // The heading stands before its lines and carries their total, so the lines are generated and
    // added up first: 50000 and 30000 give 80000. toLongLong() answers 0 for text that is not a
    // whole number, so a line with decimals in its amount would drop out of the total.
    qint64 total = 0;
    for (const OtherLine& line : sums)
        total += line.amount.toLongLong();
    openOtherItem(id + QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("暂列金额"),
        QString::number(total), QStringLiteral("2"));
    for (int i = 0; i < sums.size(); ++i)
        writeOtherLine(QStringLiteral("暂列金额记录"), id + QStringLiteral("-1-%1").arg(i + 1),
            QStringLiteral("1.%1").arg(i + 1), sums.at(i), true);
    m_xml.close();

    // The amount is a multiple of 10000: a draw of 12 gives 120000. The item has no lines and is
    // closed at once.
    openOtherItem(id + QStringLiteral("-2"), QStringLiteral("2"), QStringLiteral("专业工程暂估价"),
        QString::number(random.between(5, 90) * 10000), QStringLiteral("3"));
    m_xml.close();

    openOtherItem(id + QStringLiteral("-3"), QStringLiteral("3"), QStringLiteral("计日工"),
        QString(), QStringLiteral("1"));
    // groups, numerals and the index handed to dayWork go together, so a new group needs a numeral
    // as well. The type is 11 plus the index: 11, 12 and 13.
    const QStringList groups
        = {QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("施工机械")};
    const QStringList numerals = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    for (int group = 0; group < groups.size(); ++group) {
        const QString groupId = id + QStringLiteral("-3-%1").arg(group + 1);
        m_xml.open(QStringLiteral("计日工标题"),
            {{QStringLiteral("其他项目ID"), groupId}, {QStringLiteral("编号"), numerals.at(group)},
                {QStringLiteral("名称"), groups.at(group)}, {QStringLiteral("单位"), QString()},
                {QStringLiteral("数量"), QString()},
                {QStringLiteral("其他项目类型"), QString::number(11 + group)},
                {QStringLiteral("备注"), QString()}});
        const QList<OtherLine> lines = dayWork(random, m_shape, group);
        // Numbers restart at 1 under each heading, and the group's part of the id keeps the lines
        // unique: QTXM-DX01-3-2-1 is the first line of 材料. No price attribute is written for day
        // work.
        for (int i = 0; i < lines.size(); ++i)
            m_xml.empty(QStringLiteral("计日工记录"),
                {{QStringLiteral("其他项目ID"), groupId + QStringLiteral("-%1").arg(i + 1)},
                    {QStringLiteral("编号"), QString::number(i + 1)},
                    {QStringLiteral("名称"), lines.at(i).name},
                    {QStringLiteral("单位"), lines.at(i).unit},
                    {QStringLiteral("数量"), lines.at(i).quantity},
                    {QStringLiteral("备注"), QString()}});
        m_xml.close();
    }
    m_xml.close();

    openOtherItem(id + QStringLiteral("-4"), QStringLiteral("4"), QStringLiteral("总承包服务费"),
        QString(), QStringLiteral("7"));
    const QList<OtherLine> fees = serviceFees(random, m_shape);
    // The line's remark goes into 工作服务内容, and 备注 stays empty. The quantity is put together as
    // text, a draw of 3 giving 0.03, which works because the draws have a single digit.
    for (int i = 0; i < fees.size(); ++i)
        m_xml.empty(QStringLiteral("总承包服务费记录"),
            {{QStringLiteral("其他项目ID"), id + QStringLiteral("-4-%1").arg(i + 1)},
                {QStringLiteral("编号"), QStringLiteral("4.%1").arg(i + 1)},
                {QStringLiteral("名称"), fees.at(i).name},
                {QStringLiteral("单位"), fees.at(i).unit},
                {QStringLiteral("数量"), QStringLiteral("0.0%1").arg(random.between(1, 5))},
                {QStringLiteral("工作服务内容"), fees.at(i).remark},
                {QStringLiteral("备注"), QString()}, {QStringLiteral("单价"), fees.at(i).price}});
    m_xml.close();

    m_xml.close();
}

// Ids come from the position in the list, counted from 1 and padded to five digits: ZBCL-00001.
// The materials are the first to draw from the project's Random, so a change here can alter the
// project's later sections, but not the buildings or units, which have their own.
void HangZhouKindWriter::writeMaterials(Random& random)
{
    m_xml.open(QStringLiteral("招标要求材料"));
    const QList<Material> all = materials(random, m_shape);
    for (int i = 0; i < all.size(); ++i) {
        const Material& material = all.at(i);
        m_xml.empty(QStringLiteral("招标材料记录"),
            {{QStringLiteral("招标材料ID"),
                 QStringLiteral("ZBCL-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                {QStringLiteral("编号"), material.code}, {QStringLiteral("名称"), material.name},
                {QStringLiteral("规格型号"), material.spec},
                {QStringLiteral("品牌产地"), material.brand},
                {QStringLiteral("单位"), material.unit}, {QStringLiteral("预算价"), material.price},
                {QStringLiteral("工料机类型"), QStringLiteral("2")},
                {QStringLiteral("备注"), material.remark},
                {QStringLiteral("重点工料机"), yesNo(material.primary)}});
    }
    m_xml.close();
}

// The base class is used as it is, since its defaults are the HangZhou format. The temporary
// writer lives until write() returns, so the references it holds stay valid.
void writeHangZhou(Xml& xml, const TenderShape& shape) { HangZhouKindWriter(xml, shape).write(); }

} // namespace TenderFormats
