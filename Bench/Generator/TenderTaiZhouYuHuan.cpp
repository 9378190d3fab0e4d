// The TaiZhouYuHuan format: 工程信息 over buildings (Dwgc) and their units (Zygc); inside a unit
// every section is one flat list ("<Row>Collector" of "<Row>" elements). In the bills and the
// technical measures a level code tells the rows apart: 1 a chapter, 2 a title, 8 or 9 an item,
// anything else a subtotal or total that the import passes over. A unit's materials name the
// project's, so that units share them.

#include "TenderFormats.h"

namespace TenderFormats {

using namespace TenderContent;

namespace {

// Writes one tender to the XML writer in document order, holding nothing back except the project's
// materials. write() draws those first, then walks the buildings and hands each unit to
// writeUnit(), whose section methods open and close their own elements. The materials list is the
// only data units share. Otherwise a unit depends on the shape, its position and its own random
// stream, so the same seed and shape lead to the same draws.
class TaiZhouYuHuanWriter
{
public:
    TaiZhouYuHuanWriter(Xml& xml, const TenderShape& shape)
        : m_xml(xml)
        , m_shape(shape)
    { }

    void write()
    {
        // The project draws with 0 as the second argument and the units with 1 and up, so a change
        // to what one unit draws leaves the project's materials and the other units as they were.
        Random random(m_shape.seed, 0);
        // Must come before the first unit: writeMaterials() picks from this list and writes
        // nothing while it is empty.
        m_materials = materials(random, m_shape);
        m_xml.start(QStringLiteral("Zbwj"), {});
        // The number keeps the seed's last four digits without padding, so a seed of 120007 gives
        // YHZB-2026-7. Seeds that differ by a multiple of 10000 share a number.
        m_xml.open(QStringLiteral("Gcxx"),
            {{QStringLiteral("Bh"), QStringLiteral("YHZB-2026-%1").arg(m_shape.seed % 10000)},
                {QStringLiteral("Gcmc"), projectName(m_shape)},
                {QStringLiteral("Zbrmc"), QStringLiteral("玉环市某城市建设投资有限公司")}});
        m_xml.open(QStringLiteral("DwgcCollector"));
        // Counts on across buildings and is not reset. If the first building has two units, the
        // first unit of the second gets number 2, and so a stream of its own instead of repeating
        // the first building's draws.
        int unitNumber = 0;
        for (int building = 0; building < m_shape.buildings(); ++building) {
            m_xml.open(QStringLiteral("Dwgc"), {{QStringLiteral("Mc"), buildingName(building)}});
            m_xml.open(QStringLiteral("ZygcCollector"));
            for (int unit = 0; unit < m_shape.unitsOfBuilding(building); ++unit)
                writeUnit(building, unit, unitNumber++);
            // Closes the unit collector, then the building.
            m_xml.close();
            m_xml.close();
        }
        // Closes the building collector, the project information and the root, in that order.
        m_xml.close();
        m_xml.close();
        m_xml.close();
    }

private:
    // One Random is handed through the sections in turn, so their order matters twice: for the
    // file and for the values. Moving a section, or adding a draw to one, changes what every later
    // draw in the same unit returns.
    void writeUnit(int building, int unit, int unitNumber)
    {
        Random random(m_shape.seed, static_cast<quint32>(unitNumber + 1));
        // The trade follows the position within the building, not the running unit number, so
        // units at the same position have the same trade in each building.
        const Trade trade = tradeOfUnit(unit);
        // Starts the ids of the unit's chapters, titles and items, which keeps them apart between
        // units. Building 0, unit 1 gives YH0102. Two digits is a minimum width, so building 99
        // gives 100 and is not cut.
        const QString prefix = QStringLiteral("YH%1%2")
                                   .arg(building + 1, 2, 10, QLatin1Char('0'))
                                   .arg(unit + 1, 2, 10, QLatin1Char('0'));
        m_xml.open(QStringLiteral("Zygc"),
            {{QStringLiteral("Mc"), buildingName(building) + tradeName(trade)},
                {QStringLiteral("Lx"),
                    trade == Trade::Building ? QStringLiteral("Zy_1") : QStringLiteral("Zy_3")}});
        writeBills(random, trade, prefix);
        writeTechnicalMeasures(random, trade, prefix);
        writeStandardFees(random);
        writeProvisionalSums(random);
        writeEstimates(random);
        writeServiceFees(random);
        writeDayWork(random);
        writeMaterials(random);
        writeOtherItems();
        m_xml.close();
    }

    // Writes a bill item or, with a null `item`, a technical measure. `parent` is the id of the
    // title row above it; since the list is flat, this attribute is what ties the row to its
    // title.
    void writeItem(const QString& tag, const QString& id, const QString& parent,
        const QString& code, const QString& name, const QString& feature, const QString& unit,
        const QString& quantity, const BillItem* item, Random& random)
    {
        // An item counts as provisional when it has a provisional price; the null test has to come
        // first because measures pass no item.
        const bool provisional = item && !item->provisionalPrice.isEmpty();
        // The level code takes one draw per row, for measures too. Both 8 and 9 mark an item, so
        // the mix exercises either code without changing what the row means.
        AttributeList attributes {
            {QStringLiteral("Lx"), random.oneIn(10) ? QStringLiteral("8") : QStringLiteral("9")},
            {QStringLiteral("Wybm"), id}, {QStringLiteral("Gsbm"), parent},
            {QStringLiteral("Xmbm"), code}, {QStringLiteral("Xmmc"), name},
            {QStringLiteral("Xmtz"), feature}, {QStringLiteral("Dw"), unit},
            {QStringLiteral("Bz"), item ? item->remark : QString()}};
        // Measures leave these two attributes out altogether instead of writing them empty.
        if (item) {
            // The flag decides how the next attribute reads: with -1 it holds the provisional
            // price, with 0 the upper price.
            attributes.append(
                {QStringLiteral("Bj"), provisional ? QStringLiteral("-1") : QStringLiteral("0")});
            attributes.append({QStringLiteral("Zdzhdj"),
                provisional ? item->provisionalPrice : item->upperPrice});
        }
        attributes.append({QStringLiteral("Gcl"), quantity});
        m_xml.empty(tag, attributes);
    }

    // Writes a chapter (level 1) or a title (level 2). The row names no parent, so a title's
    // chapter shows only in the row order, the number and the id.
    void writeTitle(const QString& tag, int level, const QString& id, const QString& number,
        const QString& code, const QString& name)
    {
        m_xml.empty(tag,
            {{QStringLiteral("Lx"), QString::number(level)}, {QStringLiteral("Wybm"), id},
                {QStringLiteral("Xh"), number}, {QStringLiteral("Xmbm"), code},
                {QStringLiteral("Xmmc"), name}, {QStringLiteral("Bz"), QString()}});
    }

    // Flattens chapters, titles and items into sibling rows, each heading before what it holds.
    // Chapter and item numbers run through the whole unit, while title numbers restart in each
    // chapter. In unit YH0102 the first title of chapter 2 has the id YH0102-FB2-1 and the number
    // 2.1, and its items carry on from the last QD number of chapter 1.
    void writeBills(Random& random, Trade trade, const QString& prefix)
    {
        const QString tag = QStringLiteral("Fbfx");
        m_xml.open(QStringLiteral("FbfxCollector"));
        int chapterNumber = 0;
        int itemNumber = 0;
        for (const BillChapter& chapter : billChapters(random, m_shape, trade)) {
            const QString chapterId = QStringLiteral("%1-FB%2").arg(prefix).arg(++chapterNumber);
            // The chapter's code is the first four characters of its first item's code, and a
            // title's the first six: 010101001001 gives 0101 and 010101. Only the first title is
            // looked at, so a chapter whose first title is empty gets no code even if later titles
            // have items. The tests also keep first() off an empty list.
            const QString chapterCode
                = chapter.titles.isEmpty() || chapter.titles.first().items.isEmpty()
                ? QString()
                : chapter.titles.first().items.first().code.left(4);
            writeTitle(
                tag, 1, chapterId, QString::number(chapterNumber), chapterCode, chapter.name);
            int titleNumber = 0;
            for (const BillTitle& title : chapter.titles) {
                const QString titleId = chapterId + QStringLiteral("-%1").arg(++titleNumber);
                writeTitle(tag, 2, titleId,
                    QStringLiteral("%1.%2").arg(chapterNumber).arg(titleNumber),
                    title.items.isEmpty() ? QString() : title.items.first().code.left(6),
                    title.name);
                for (const BillItem& item : title.items)
                    writeItem(tag, QStringLiteral("%1-QD%2").arg(prefix).arg(++itemNumber), titleId,
                        item.code, item.name, item.feature, item.unit, item.quantity, &item,
                        random);
            }
            // Closes each chapter with a subtotal. It has no id, because no row refers to it.
            m_xml.empty(tag,
                {{QStringLiteral("Lx"), QStringLiteral("6")},
                    {QStringLiteral("Xmmc"), QStringLiteral("分部小计")}});
        }
        // The grand total has no level code at all, which also puts it among the rows that are
        // neither heading nor item.
        m_xml.empty(tag, {{QStringLiteral("Xmmc"), QStringLiteral("合计")}});
        m_xml.close();
    }

    // Same flat layout as the bills, but under a single fixed chapter, with each measure group as
    // a title. Items are numbered through the unit with JQ where bills use QD, so YH0102-JQ1 and
    // YH0102-QD1 stay distinct.
    void writeTechnicalMeasures(Random& random, Trade trade, const QString& prefix)
    {
        const QString tag = QStringLiteral("Jscs");
        m_xml.open(QStringLiteral("JscsCollector"));
        const QString rootId = prefix + QStringLiteral("-JS");
        writeTitle(tag, 1, rootId, QStringLiteral("1"), QStringLiteral("0117"),
            QStringLiteral("单价措施项目"));
        int groupNumber = 0;
        int itemNumber = 0;
        for (const MeasureGroup& group : technicalMeasures(random, m_shape, trade)) {
            const QString groupId = rootId + QStringLiteral("-%1").arg(++groupNumber);
            writeTitle(tag, 2, groupId, QStringLiteral("1.%1").arg(groupNumber),
                group.items.isEmpty() ? QString() : group.items.first().code.left(6), group.name);
            for (const Measure& measure : group.items)
                writeItem(tag, QStringLiteral("%1-JQ%2").arg(prefix).arg(++itemNumber), groupId,
                    measure.code, measure.name, measure.feature, measure.unit, measure.quantity,
                    nullptr, random);
        }
        m_xml.empty(tag,
            {{QStringLiteral("Lx"), QStringLiteral("7")},
                {QStringLiteral("Xmmc"), QStringLiteral("措施小计")}});
        m_xml.close();
    }

    void writeStandardFees(Random& random)
    {
        m_xml.open(QStringLiteral("StdFeeCollector"));
        // One row for each category from 0 to 3, each with its own drawn rate.
        for (int category = 0; category <= 3; ++category)
            m_xml.empty(QStringLiteral("StdFee"),
                {{QStringLiteral("Fylb"), QString::number(category)},
                    {QStringLiteral("Fl"), random.number(0.5, 9.5, 4)}});
        m_xml.close();
    }

    // The sum of the lines goes into row 1, ahead of the lines themselves, so it is added up
    // first. Amounts of 50000 and 30000 give row 1 with 80000, then rows 1.1 and 1.2. Without
    // lines, row 1 remains with 0.
    void writeProvisionalSums(Random& random)
    {
        const QList<OtherLine> sums = provisionalSums(random, m_shape);
        qint64 total = 0;
        // Amounts must be whole numbers in text form: toLongLong() returns 0 for anything else,
        // including a decimal fraction.
        for (const OtherLine& line : sums)
            total += line.amount.toLongLong();
        m_xml.open(QStringLiteral("ZljeCollector"));
        m_xml.empty(QStringLiteral("Zlje"),
            {{QStringLiteral("Xh"), QStringLiteral("1")},
                {QStringLiteral("Xmmc"), QStringLiteral("暂列金额")},
                {QStringLiteral("Je"), QString::number(total)},
                {QStringLiteral("Dw"), QStringLiteral("项")}, {QStringLiteral("Bz"), QString()}});
        for (int i = 0; i < sums.size(); ++i)
            m_xml.empty(QStringLiteral("Zlje"),
                {{QStringLiteral("Xh"), QStringLiteral("1.%1").arg(i + 1)},
                    {QStringLiteral("Xmmc"), sums.at(i).name},
                    {QStringLiteral("Je"), sums.at(i).amount},
                    {QStringLiteral("Dw"), sums.at(i).unit},
                    {QStringLiteral("Bz"), sums.at(i).remark}});
        m_xml.close();
    }

    // Two fixed works with drawn prices in steps of 10000, so a draw of 12 becomes 120000.
    void writeEstimates(Random& random)
    {
        m_xml.open(QStringLiteral("GczgCollector"));
        m_xml.empty(QStringLiteral("Gczg"),
            {{QStringLiteral("Xh"), QStringLiteral("1")},
                {QStringLiteral("Mc"), QStringLiteral("消防工程")},
                {QStringLiteral("Nr"), QStringLiteral("消防喷淋及火灾报警系统")},
                {QStringLiteral("Bz"), QString()},
                {QStringLiteral("Dj"), QString::number(random.between(5, 90) * 10000)}});
        m_xml.empty(QStringLiteral("Gczg"),
            {{QStringLiteral("Xh"), QStringLiteral("2")},
                {QStringLiteral("Mc"), QStringLiteral("智能化工程")},
                {QStringLiteral("Nr"), QStringLiteral("广播及安防监控系统")},
                {QStringLiteral("Bz"), QStringLiteral("暂定")},
                {QStringLiteral("Dj"), QString::number(random.between(5, 60) * 10000)}});
        m_xml.close();
    }

    void writeServiceFees(Random& random)
    {
        const QList<OtherLine> fees = serviceFees(random, m_shape);
        m_xml.open(QStringLiteral("ZcbCollector"));
        m_xml.empty(QStringLiteral("Zcb"),
            {{QStringLiteral("Xh"), QStringLiteral("1")},
                {QStringLiteral("Mc"), QStringLiteral("发包人发包专业工程")},
                {QStringLiteral("Fwnr"), QString()}, {QStringLiteral("Bz"), QString()},
                {QStringLiteral("Fl"), QString()}, {QStringLiteral("Xmjz"), QString()}});
        // The fee line's general fields are mapped here: its remark becomes the service content,
        // its quantity the rate and its price the base value, while the remark attribute stays
        // empty.
        for (int i = 0; i < fees.size(); ++i)
            m_xml.empty(QStringLiteral("Zcb"),
                {{QStringLiteral("Xh"), QStringLiteral("1.%1").arg(i + 1)},
                    {QStringLiteral("Mc"), fees.at(i).name},
                    {QStringLiteral("Fwnr"), fees.at(i).remark}, {QStringLiteral("Bz"), QString()},
                    {QStringLiteral("Fl"), fees.at(i).quantity},
                    {QStringLiteral("Xmjz"), fees.at(i).price}});
        m_xml.close();
    }

    // Day work uses text markers instead of numeric level codes: each group is a begin row, its
    // item rows and a total row, all siblings in one list.
    void writeDayWork(Random& random)
    {
        struct Group
        {
            const char* begin;
            const char* item;
            const char* total;
            const char* name;
        };
        // The order is significant: the index is passed to dayWork() to choose the lines and, plus
        // one, numbers the group. The third line of the second group is 2.3.
        static const Group groups[] = {
            {"Unit_WorkFeeBegin", "Rg", "Unit_WorkFeeTotal", "人工"},
            {"Unit_MaterialFeeBegin", "Cl", "Unit_MaterialFeeTotal", "材料"},
            {"Unit_MachineFeeBegin", "Jx", "Unit_MachineFeeTotal", "施工机械"},
        };
        m_xml.open(QStringLiteral("JrgCollector"));
        m_xml.empty(QStringLiteral("Jrg"),
            {{QStringLiteral("Lx"), QString()}, {QStringLiteral("Xh"), QStringLiteral("0")},
                {QStringLiteral("Mc"), QStringLiteral("计日工说明")},
                {QStringLiteral("Dw"), QString()}, {QStringLiteral("Sl"), QString()}});
        // The bound is written out, so it has to change along with the table above.
        for (int group = 0; group < 3; ++group) {
            const Group& kind = groups[group];
            m_xml.empty(QStringLiteral("Jrg"),
                {{QStringLiteral("Lx"), QLatin1String(kind.begin)},
                    {QStringLiteral("Xh"), QString::number(group + 1)},
                    {QStringLiteral("Mc"), QString::fromUtf8(kind.name)},
                    {QStringLiteral("Dw"), QString()}, {QStringLiteral("Sl"), QString()}});
            const QList<OtherLine> lines = dayWork(random, m_shape, group);
            for (int i = 0; i < lines.size(); ++i)
                m_xml.empty(QStringLiteral("Jrg"),
                    {{QStringLiteral("Lx"), QLatin1String(kind.item)},
                        {QStringLiteral("Xh"), QStringLiteral("%1.%2").arg(group + 1).arg(i + 1)},
                        {QStringLiteral("Mc"), lines.at(i).name},
                        {QStringLiteral("Dw"), lines.at(i).unit},
                        {QStringLiteral("Sl"), lines.at(i).quantity}});
            m_xml.empty(QStringLiteral("Jrg"),
                {{QStringLiteral("Lx"), QLatin1String(kind.total)},
                    {QStringLiteral("Mc"), QString::fromUtf8(kind.name) + QStringLiteral("小计")}});
        }
        m_xml.empty(QStringLiteral("Jrg"),
            {{QStringLiteral("Lx"), QStringLiteral("Unit_Sum_Total")},
                {QStringLiteral("Mc"), QStringLiteral("计日工合计")}});
        m_xml.close();
    }

    // The unit's tentative-price materials and the materials it uses, both among the project's.
    void writeMaterials(Random& random)
    {
        // Without materials there is no valid index to draw. Both collectors are then absent from
        // the unit, not merely empty.
        if (m_materials.isEmpty())
            return;
        m_xml.open(QStringLiteral("ClzgCollector"));
        // Each draw is independent, so the same material can appear more than once.
        for (int i = 0; i < 4; ++i) {
            const Material& material = m_materials.at(random.between(0, m_materials.size() - 1));
            m_xml.empty(QStringLiteral("Clzg"),
                {{QStringLiteral("Mc"), material.name}, {QStringLiteral("Ggxx"), material.spec},
                    {QStringLiteral("Dw"), material.unit}, {QStringLiteral("Dj"), material.price},
                    {QStringLiteral("Bz"), material.remark}});
        }
        m_xml.close();
        m_xml.open(QStringLiteral("ClCollector"));
        // At most 40 rows, and no more than the project has materials. These draws can repeat too,
        // so a project of 10 materials gives 10 rows that need not cover all 10.
        const int count = qMin(m_materials.size(), 40);
        for (int i = 0; i < count; ++i) {
            const Material& material = m_materials.at(random.between(0, m_materials.size() - 1));
            // The code comes from the project's list, so a material drawn in two units carries the
            // same code in both. Prices appear only in the tentative-price rows above.
            m_xml.empty(QStringLiteral("Cl"),
                {{QStringLiteral("Bm"), material.code}, {QStringLiteral("Mc"), material.name},
                    {QStringLiteral("Ggxx"), material.spec},
                    {QStringLiteral("Dw"), material.unit}});
        }
        m_xml.close();
    }

    // A fixed list of the four kinds of other items, without amounts. It takes no draws, so its
    // place among the sections does not affect the random values.
    void writeOtherItems()
    {
        static const char* const entries[][3] = {
            {"暂列金额", "项", ""},
            {"专业工程暂估价", "元", ""},
            {"计日工", "项", ""},
            {"总承包服务费", "项", "按分包工程造价计"},
        };
        m_xml.open(QStringLiteral("QtxmCollector"));
        for (const auto& entry : entries)
            m_xml.empty(QStringLiteral("Qtxm"),
                {{QStringLiteral("Xmmc"), QString::fromUtf8(entry[0])},
                    {QStringLiteral("Dw"), QString::fromUtf8(entry[1])},
                    {QStringLiteral("Bz"), QString::fromUtf8(entry[2])}});
        m_xml.close();
    }

    // Both references are only borrowed: the XML writer and the shape must outlive this object.
    Xml& m_xml;
    const TenderShape& m_shape;
    // Filled once by write() and only read after that; units pick from it by index.
    QList<Material> m_materials;
};

} // namespace

// The writer lives just for this call, so the borrowed references stay valid and no materials
// carry over to the next tender.
void writeTaiZhouYuHuan(Xml& xml, const TenderShape& shape)
{
    TaiZhouYuHuanWriter(xml, shape).write();
}

} // namespace TenderFormats
