// The WenZhouRuiAn format: the project's information on the root, then buildings (Dwgcxx) and
// their units (Zygcxx); a unit holds its tentative-price materials, its measures (Csxm1 the
// organisational rates, Csxm2 the technical measures under their titles), its bills (Qdxm, titles
// over items, without prices), service fees, day work, estimates, provisional sums, the materials
// the owner supplies and its fee rates. Units name the project's materials, so that they share
// them.

#include "TenderFormats.h"

namespace TenderFormats {

using namespace TenderContent;

namespace {

// Streams one tender into an Xml writer as it goes, from the root through the buildings to their
// units, and keeps nothing of what it wrote. write() first draws the project's materials into
// m_materials, which every unit's material lists then pick from. Each unit makes its own Random
// from the shape's seed and passes it by reference through its section writers, so the order of
// those calls settles both the order of the elements and the values drawn. Every element that is
// opened must be closed by the method that opened it, since closing goes by nesting and not by
// name.
class WenZhouRuiAnWriter
{
public:
    // Keeps references only and writes nothing yet; the Xml and the shape must both outlive the
    // writer.
    WenZhouRuiAnWriter(Xml& xml, const TenderShape& shape)
        : m_xml(xml)
        , m_shape(shape)
    { }

    void write()
    {
        // Number 0 is kept for the project's materials; the units take the numbers from 1 on, so
        // the materials do not share a unit's sequence.
        Random random(m_shape.seed, 0);
        // Must come before the first unit: with an empty list the material sections would be left
        // out.
        m_materials = materials(random, m_shape);
        // Xmbh takes the seed's last four digits without padding: seed 123456 gives
        // RAZB-2026-3456, seed 7 gives RAZB-2026-7. Seeds that differ by 10000 therefore share a
        // number.
        m_xml.start(QStringLiteral("Zbwj"),
            {{QStringLiteral("InterfaceVersion"), QStringLiteral("3.2")},
                {QStringLiteral("Xmbh"), QStringLiteral("RAZB-2026-%1").arg(m_shape.seed % 10000)},
                {QStringLiteral("Xmmc"), projectName(m_shape)},
                {QStringLiteral("Zbr"), QStringLiteral("瑞安市某城市建设投资有限公司")},
                {QStringLiteral("Zxr"), QStringLiteral("温州某工程造价咨询有限公司")},
                {QStringLiteral("Tbr"), QString()},
                {QStringLiteral("ZbrDb"), QStringLiteral("陈建国")},
                {QStringLiteral("ZxrDb"), QStringLiteral("林晓燕")},
                {QStringLiteral("TbrDb"), QString()},
                {QStringLiteral("Bzr"), QStringLiteral("黄志明")},
                {QStringLiteral("Fhr"), QStringLiteral("郑丽华")},
                {QStringLiteral("BzTime"), QStringLiteral("2026-03-10")},
                {QStringLiteral("FhTime"), QStringLiteral("2026-03-15")}});
        // Runs on across the buildings, whereas `unit` restarts in each. With three units in the
        // first building, the second building's first unit has unit 0 but unitNumber 3.
        int unitNumber = 0;
        for (int building = 0; building < m_shape.buildings(); ++building) {
            // The number counts from 1 and is padded to two digits, so building 0 becomes 01; a
            // number above 99 simply grows wider.
            m_xml.open(QStringLiteral("Dwgcxx"),
                {{QStringLiteral("Dwgcmc"), buildingName(building)},
                    {QStringLiteral("Dwgcbh"),
                        QStringLiteral("%1").arg(building + 1, 2, 10, QLatin1Char('0'))}});
            for (int unit = 0; unit < m_shape.unitsOfBuilding(building); ++unit)
                writeUnit(building, unit, unitNumber++);
            m_xml.close();
        }
        m_xml.close();
    }

private:
    // Writes one Zygcxx with its sections in a fixed order, all fed from one Random. An additional
    // draw in one section shifts the values of the later sections of this unit, but leaves the
    // other units as they were.
    void writeUnit(int building, int unit, int unitNumber)
    {
        // The 1 added keeps the first unit off number 0, which write() uses for the materials.
        Random random(m_shape.seed, static_cast<quint32>(unitNumber + 1));
        // Chosen by the position within the building, not by the running number, so units at the
        // same position in different buildings are asked for alike.
        const Trade trade = tradeOfUnit(unit);
        // Two digits each for building and unit, both from 1: building 1, unit 4 gives 0205. It is
        // the unit's own number and also goes into the identifiers of its materials and technical
        // measures, which keeps them apart from those of other units.
        const QString prefix = QStringLiteral("%1%2")
                                   .arg(building + 1, 2, 10, QLatin1Char('0'))
                                   .arg(unit + 1, 2, 10, QLatin1Char('0'));
        m_xml.open(QStringLiteral("Zygcxx"),
            {{QStringLiteral("Zygcmc"), buildingName(building) + tradeName(trade)},
                {QStringLiteral("Zygcbh"), prefix},
                {QStringLiteral("Zylb"),
                    trade == Trade::Building ? QStringLiteral("1") : QStringLiteral("2")}});
        // Four rows without the supply attributes; the two lists further down have two rows each
        // and carry them.
        writeMaterialList(
            random, QStringLiteral("Clzg"), QStringLiteral("ClzgMx"), 4, prefix, false);
        writeMeasures(random, trade, prefix);
        writeBills(random, trade);
        writeServiceFees(random);
        writeDayWork(random);
        writeEstimates(random);
        writeProvisionalSums(random);
        writeMaterialList(
            random, QStringLiteral("Fbrgycl"), QStringLiteral("FbrgyclMx"), 2, prefix, true);
        writeMaterialList(
            random, QStringLiteral("FbrZyCl"), QStringLiteral("FbrZyClMx"), 2, prefix, true);
        writeFeeRates(random);
        m_xml.close();
    }

    // Fills Csxm with two parts of different origin: a fixed table of rates, for which only Fl is
    // drawn, and then the generated measure groups with their items.
    void writeMeasures(Random& random, Trade trade, const QString& prefix)
    {
        // The numbers are text because a row can be a sub-number such as 1.1. The kind is a code
        // of its own and does not follow the row: row 4 has kind 5.
        struct Entry
        {
            const char* number;
            const char* name;
            const char* kind;
        };
        static const Entry rates[] = {
            {"1", "安全文明施工基本费", "1"},
            {"1.1", "标化工地增加费", "11"},
            {"2", "提前竣工增加费", "2"},
            {"3", "二次搬运费", "3"},
            {"4", "冬雨季施工增加费", "5"},
            {"5", "行车、行人干扰增加费", "6"},
            {"6", "其他施工组织措施费", "10"},
        };
        m_xml.open(QStringLiteral("Csxm"));
        m_xml.open(QStringLiteral("Csxm1"));
        // Number and kind are plain ASCII and can go through QLatin1String; the Chinese name needs
        // decoding as UTF-8, or it would come out garbled. Each row makes one draw, before the
        // technical measures make theirs.
        for (const Entry& entry : rates)
            m_xml.empty(QStringLiteral("Csxm1Mx"),
                {{QStringLiteral("Xh"), QLatin1String(entry.number)},
                    {QStringLiteral("Mc"), QString::fromUtf8(entry.name)},
                    {QStringLiteral("Xmlb"), QLatin1String(entry.kind)},
                    {QStringLiteral("Fl"), random.number(0.1, 7.5, 2)}});
        m_xml.close();
        m_xml.open(QStringLiteral("Csxm2"));
        int groupNumber = 0;
        // Not reset per group, because it ends the Qdbm and has to stay unique within the unit.
        // After a group of two items, the next group of unit 0102 starts with JS-0102-3.
        int itemNumber = 0;
        for (const MeasureGroup& group : technicalMeasures(random, m_shape, trade)) {
            m_xml.open(QStringLiteral("Csxm2Bt"),
                {{QStringLiteral("Xh"), QString::number(++groupNumber)},
                    {QStringLiteral("Mc"), group.name}, {QStringLiteral("Bz"), QString()}});
            for (const Measure& measure : group.items) {
                // Counted up in a statement of its own, since both Xh and Qdbm below use the same
                // value.
                ++itemNumber;
                m_xml.empty(QStringLiteral("Csxm2Mx"),
                    {{QStringLiteral("Xh"), QString::number(itemNumber)},
                        {QStringLiteral("Qdbm"),
                            QStringLiteral("JS-%1-%2").arg(prefix).arg(itemNumber)},
                        {QStringLiteral("Xmbm"), measure.code},
                        {QStringLiteral("Mc"), measure.name},
                        {QStringLiteral("Xmtz"), measure.feature},
                        {QStringLiteral("Gcnr"),
                            QStringLiteral("1.搭设、拆除 2.场内、场外材料搬运")},
                        {QStringLiteral("Jsgz"), QStringLiteral("按设计图示尺寸计算")},
                        {QStringLiteral("Dw"), measure.unit}, {QStringLiteral("Bz"), QString()},
                        {QStringLiteral("Sl"), measure.quantity}});
            }
            m_xml.close();
        }
        m_xml.close();
        m_xml.close();
    }

    // Flattens three levels into two: a chapter gets no element, and its name is put before that
    // of each of its titles. A chapter without titles thus leaves no trace, while a title without
    // items still gets its QdBt.
    void writeBills(Random& random, Trade trade)
    {
        m_xml.open(QStringLiteral("Qdxm"));
        // Both counters run through the whole unit. If the first chapter has two titles, the
        // second chapter's first title is number 3.
        int titleNumber = 0;
        int itemNumber = 0;
        for (const BillChapter& chapter : billChapters(random, m_shape, trade)) {
            for (const BillTitle& title : chapter.titles) {
                m_xml.open(QStringLiteral("QdBt"),
                    {{QStringLiteral("Xh"), QString::number(++titleNumber)},
                        {QStringLiteral("Mc"), chapter.name + QStringLiteral("：") + title.name},
                        {QStringLiteral("Bz"), QString()}});
                for (const BillItem& item : title.items)
                    m_xml.empty(QStringLiteral("Qdmx"),
                        {{QStringLiteral("Xh"), QString::number(++itemNumber)},
                            {QStringLiteral("Qdbm"), item.code}, {QStringLiteral("Mc"), item.name},
                            {QStringLiteral("Xmtz"), item.feature},
                            {QStringLiteral("Gcnr"), QStringLiteral("详见项目特征及施工图纸")},
                            {QStringLiteral("Jsgz"), QStringLiteral("按设计图示尺寸以数量计算")},
                            {QStringLiteral("Dw"), item.unit}, {QStringLiteral("Bz"), item.remark},
                            {QStringLiteral("Sl"), item.quantity}});
                m_xml.close();
            }
        }
        m_xml.close();
    }

    // The fixed row 1 heads the generated fees, but they are its siblings in the XML; only the
    // numbers 1.1, 1.2 and so on show that they belong under it. Without generated fees the
    // heading row stands alone.
    void writeServiceFees(Random& random)
    {
        const QList<OtherLine> fees = serviceFees(random, m_shape);
        m_xml.open(QStringLiteral("Zcbfwf"));
        m_xml.empty(QStringLiteral("ZcbfwfMx"),
            {{QStringLiteral("Xh"), QStringLiteral("1")},
                {QStringLiteral("Mc"), QStringLiteral("发包人发包专业工程")},
                {QStringLiteral("Fwnr"), QStringLiteral("对分包的专业工程进行总承包管理和协调")},
                {QStringLiteral("Xmjz"), QString()}, {QStringLiteral("Fl"), QString()},
                {QStringLiteral("Lb"), QStringLiteral("1")}});
        // Lb is the constant 1.1 for all these rows and matches Xh only in the first. The generic
        // line's price is written as Xmjz and its quantity as Fl.
        for (int i = 0; i < fees.size(); ++i)
            m_xml.empty(QStringLiteral("ZcbfwfMx"),
                {{QStringLiteral("Xh"), QStringLiteral("1.%1").arg(i + 1)},
                    {QStringLiteral("Mc"), fees.at(i).name},
                    {QStringLiteral("Fwnr"), fees.at(i).remark},
                    {QStringLiteral("Xmjz"), fees.at(i).price},
                    {QStringLiteral("Fl"), fees.at(i).quantity},
                    {QStringLiteral("Lb"), QStringLiteral("1.1")}});
        m_xml.close();
    }

    void writeDayWork(Random& random)
    {
        static const char* const groups[] = {"人工", "材料", "施工机械"};
        m_xml.open(QStringLiteral("Jrg"));
        // The bound must match the length of `groups`. dayWork() is given the index from 0, while
        // Xh and Lb count from 1, so the second line of group 1 is numbered 2.2.
        for (int group = 0; group < 3; ++group) {
            m_xml.open(QStringLiteral("JrgBt"),
                {{QStringLiteral("Xh"), QString::number(group + 1)},
                    {QStringLiteral("Mc"), QString::fromUtf8(groups[group])},
                    {QStringLiteral("Lb"), QString::number(group + 1)}});
            const QList<OtherLine> lines = dayWork(random, m_shape, group);
            for (int i = 0; i < lines.size(); ++i)
                m_xml.empty(QStringLiteral("JrgMx"),
                    {{QStringLiteral("Xh"), QStringLiteral("%1.%2").arg(group + 1).arg(i + 1)},
                        {QStringLiteral("Mc"), lines.at(i).name},
                        {QStringLiteral("Dw"), lines.at(i).unit},
                        {QStringLiteral("Zdsl"), lines.at(i).quantity},
                        {QStringLiteral("Zhdj"), lines.at(i).price}});
            m_xml.close();
        }
        // A fourth heading without any rows, hence written as an empty element outside the loop;
        // its Lb is 0 and does not continue the count.
        m_xml.empty(QStringLiteral("JrgBt"),
            {{QStringLiteral("Xh"), QStringLiteral("4")},
                {QStringLiteral("Mc"), QStringLiteral("企业管理费和利润")},
                {QStringLiteral("Lb"), QStringLiteral("0")}});
        m_xml.close();
    }

    // The works are fixed and only their amounts are drawn, in whole multiples of 10000: a draw of
    // 37 gives 370000. The loop bound must match the number of rows in `works`.
    void writeEstimates(Random& random)
    {
        static const char* const works[][2] = {
            {"玻璃幕墙工程", "玻璃幕墙的深化设计、制作、安装"},
            {"深基坑支护", "基坑支护及降水"},
            {"智能化系统工程", "弱电及安防系统"},
        };
        m_xml.open(QStringLiteral("Zygczg"));
        for (int i = 0; i < 3; ++i)
            m_xml.empty(QStringLiteral("ZygczgMx"),
                {{QStringLiteral("Xh"), QString::number(i + 1)},
                    {QStringLiteral("Mc"), QString::fromUtf8(works[i][0])},
                    {QStringLiteral("Gcnr"), QString::fromUtf8(works[i][1])},
                    {QStringLiteral("Je"), QString::number(random.between(5, 90) * 10000)},
                    {QStringLiteral("Bz"), QString()},
                    {QStringLiteral("Lb"), QString::number(i + 1)}});
        m_xml.close();
    }

    void writeProvisionalSums(Random& random)
    {
        const QList<OtherLine> sums = provisionalSums(random, m_shape);
        m_xml.open(QStringLiteral("Zlje"));
        // Lb cycles through 1, 2, 3 while Xh keeps counting: the fourth sum has Xh 4 and Lb 1.
        // Without sums an empty Zlje is still written.
        for (int i = 0; i < sums.size(); ++i)
            m_xml.empty(QStringLiteral("ZljeMx"),
                {{QStringLiteral("Xh"), QString::number(i + 1)},
                    {QStringLiteral("Mc"), sums.at(i).name},
                    {QStringLiteral("Dw"), sums.at(i).unit},
                    {QStringLiteral("Zdje"), sums.at(i).amount},
                    {QStringLiteral("Bz"), sums.at(i).remark},
                    {QStringLiteral("Lb"), QString::number(i % 3 + 1)}});
        m_xml.close();
    }

    // Materials among the project's; those the owner supplies say how and where.
    void writeMaterialList(Random& random, const QString& tag, const QString& rowTag, int count,
        const QString& prefix, bool supplied)
    {
        // Returns before the element is opened, so the whole section is missing rather than empty.
        // It also keeps the index below from being drawn from 0 to -1.
        if (m_materials.isEmpty())
            return;
        m_xml.open(tag);
        for (int i = 0; i < count; ++i) {
            // Drawn with replacement: one list may name the same material twice, and then only
            // RcjId and Xh tell the rows apart.
            const int index = random.between(0, m_materials.size() - 1);
            const Material& material = m_materials.at(index);
            // The tag is part of RcjId because one unit calls this for several lists, whose rows
            // all count from 1: the third row of Clzg in unit 0102 is RA-Clzg-0102-3.
            AttributeList attributes {
                {QStringLiteral("RcjId"),
                    QStringLiteral("RA-%1-%2-%3").arg(tag, prefix).arg(i + 1)},
                {QStringLiteral("Clbh"), material.code}, {QStringLiteral("Mc"), material.name},
                {QStringLiteral("Ggxh"), material.spec}, {QStringLiteral("Dw"), material.unit},
                {QStringLiteral("Dj"), material.price},
                {QStringLiteral("Xh"), QString::number(i + 1)},
                {QStringLiteral("Bz"), material.remark}};
            if (supplied) {
                attributes.append({QStringLiteral("Jhfs"), QStringLiteral("送货到场")});
                attributes.append({QStringLiteral("Sddd"), QStringLiteral("施工现场仓库")});
            }
            m_xml.empty(rowTag, attributes);
        }
        m_xml.close();
    }

    // Only the rate of row 4 is drawn, between 25 and 32; the other two are constants. As the
    // unit's last section, its draw depends on all those made before it.
    void writeFeeRates(Random& random)
    {
        m_xml.open(QStringLiteral("Zyfywj"));
        m_xml.empty(QStringLiteral("ZyfywjMx"),
            {{QStringLiteral("Fyxlb"), QStringLiteral("1")},
                {QStringLiteral("Fl"), QStringLiteral("0")}});
        m_xml.empty(QStringLiteral("ZyfywjMx"),
            {{QStringLiteral("Fyxlb"), QStringLiteral("4")},
                {QStringLiteral("Fl"), random.number(25, 32, 2)}});
        m_xml.empty(QStringLiteral("ZyfywjMx"),
            {{QStringLiteral("Fyxlb"), QStringLiteral("5")},
                {QStringLiteral("Fl"), QStringLiteral("9")}});
        m_xml.close();
    }

    Xml& m_xml;
    const TenderShape& m_shape;
    // Filled once by write() and not changed afterwards, so references into it stay valid while
    // the units are written.
    QList<Material> m_materials;
};

} // namespace

// The temporary writer lives until the end of the statement, so the references it holds need to
// last only for this call, and no state carries over to the next tender.
void writeWenZhouRuiAn(Xml& xml, const TenderShape& shape)
{
    WenZhouRuiAnWriter(xml, shape).write();
}

} // namespace TenderFormats
