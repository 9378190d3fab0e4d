/*
 * Builds the invented content of a construction tender from fixed tables and a seeded random
 * source, and wraps the XML stream that carries it. The tables hold UTF-8 literals, price ranges
 * and alternative wordings; the builder functions walk them, draw from the caller's Random and
 * return lists of finished strings. That Random is shared state: a draw moves its engine on, so
 * the order of calls, and of draws inside them, decides the result for a given seed. An Xml object
 * is driven from start() through open(), empty() and close() to finish().
 */
#include "TenderContent.h"

#include "GTextCodecs.h"

#include <QHash>
#include <QTextCodec>

#include <cmath>

namespace TenderContent {

namespace {

// A kind of bill item: its 9-digit code stem, name, unit, price range and the lines of its
// feature text, each with alternatives.
struct ItemKind
{
    // ASCII digits, to which code() adds a three-digit sequence. Sequences are counted per stem,
    // so two kinds with the same stem would share one count instead of colliding.
    const char* stem;
    const char* name;
    const char* unit;
    // Both ends go to Random::number as they are for the budget price, and billItem stretches them
    // outwards for the price limits, so lowPrice must not exceed highPrice.
    double lowPrice;
    double highPrice;
    // The outer list gives the lines in the order they are numbered, the inner one the wordings
    // from which features() picks one. An inner list needs at least one text, because pick() must
    // have a valid index.
    QList<QStringList> featureLines;
};

// A chapter, its titles and the pool its bill items come from. The pool belongs to the whole
// chapter: billChapters walks the titles in order but picks from all the items for each of them,
// so a title's name does not narrow what appears under it.
struct ChapterKind
{
    const char* name;
    // Items are placed only under titles. If no chapter of a trade had any, billChapters would
    // never use up its item count and would not end.
    QStringList titles;
    QList<ItemKind> items;
};

// Decodes the narrow literals of the tables, so the compiler must store them as UTF-8. Stems and
// unit comparisons are plain ASCII and go through QLatin1String instead.
QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

// Keeps the order of the texts, which matters to callers that walk the result by index or cycle
// through it with a modulo.
QStringList list(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result.append(fromUtf8(text));
    return result;
}

// The table is built on the first call and lives as long as the program, so billChapters can hold
// references to its chapters and kinds while it draws.
const QList<ChapterKind>& buildingChapters()
{
    // An entry is a chapter name, its titles, then its kinds as stem, name, unit, low price, high
    // price and feature lines. Adding, removing or moving a kind changes what a drawn index points
    // to, so the same seed then yields a different bill.
    static const QList<ChapterKind> chapters = {
        {"土石方工程", list({"土方工程", "回填", "土方运输"}),
            {{"010101001", "平整场地", "m2", 1.2, 4.5,
                 {list({"土壤类别：一、二类土", "土壤类别：三类土", "土壤类别：综合考虑"}),
                     list({"弃土运距：投标人自行考虑", "取土运距：5km以内"})}},
                {"010101002", "挖一般土方", "m3", 12, 38,
                    {list({"土壤类别：三类土", "土壤类别：四类土"}),
                        list({"挖土深度：2m以内", "挖土深度：4m以内", "挖土深度：6m以内"}),
                        list({"弃土运距：投标人自行考虑，含场内驳运"})}},
                {"010101004", "挖基坑土方", "m3", 18, 45,
                    {list({"土壤类别：三类土"}), list({"挖土深度：2m以内", "挖土深度：3m以内"}),
                        list({"基底钎探：综合考虑", "含基坑排水及边坡支护"})}},
                {"010103001", "回填方", "m3", 15, 32,
                    {list({"密实度要求：压实系数不小于0.94", "密实度要求：压实系数不小于0.97"}),
                        list({"填方材料品种：素土", "填方材料品种：级配砂石"}),
                        list({"分层夯实，每层厚度不大于300mm"})}}}},
        {"砌筑工程", list({"砖砌体", "砌块砌体", "垫层"}),
            {{"010401001", "砖基础", "m3", 420, 560,
                 {list({"砖品种、规格、强度等级：MU15蒸压灰砂砖"}), list({"基础类型：条形基础"}),
                     list({"砂浆强度等级：M10水泥砂浆"})}},
                {"010401003", "实心砖墙", "m3", 430, 580,
                    {list({"砖品种、规格、强度等级：MU10烧结页岩砖 240×115×53"}),
                        list({"墙体类型：外墙", "墙体类型：内墙"}),
                        list(
                            {"砂浆强度等级、配合比：M7.5混合砂浆", "砂浆强度等级：M5.0混合砂浆"})}},
                {"010402001", "砌块墙", "m3", 380, 520,
                    {list({"砌块品种、规格、强度等级：B06级蒸压加气混凝土砌块 600×240×200",
                         "砌块品种：MU5.0混凝土空心砌块"}),
                        list({"墙体类型：填充墙，厚200mm", "墙体类型：填充墙，厚100mm"}),
                        list({"砂浆强度等级：Ma5.0专用砌筑砂浆"})}}}},
        {"混凝土及钢筋混凝土工程",
            list({"现浇混凝土基础", "现浇混凝土柱", "现浇混凝土梁", "现浇混凝土板", "钢筋工程"}),
            {{"010501001", "垫层", "m3", 420, 520,
                 {list({"混凝土种类：商品混凝土"}),
                     list({"混凝土强度等级：C15", "混凝土强度等级：C20"})}},
                {"010501003", "独立基础", "m3", 520, 640,
                    {list({"混凝土种类：商品混凝土，泵送"}),
                        list({"混凝土强度等级：C30", "混凝土强度等级：C35"})}},
                {"010502001", "矩形柱", "m3", 560, 690,
                    {list({"混凝土种类：商品混凝土，泵送"}),
                        list({"混凝土强度等级：C30", "混凝土强度等级：C35", "混凝土强度等级：C40"}),
                        list({"柱截面周长：1.8m以内", "柱截面周长：2.4m以上"})}},
                {"010502002", "构造柱", "m3", 600, 760,
                    {list({"混凝土种类：商品混凝土，非泵送"}), list({"混凝土强度等级：C25"})}},
                {"010503002", "矩形梁", "m3", 540, 660,
                    {list({"混凝土种类：商品混凝土，泵送"}),
                        list({"混凝土强度等级：C30", "混凝土强度等级：C35"})}},
                {"010505001", "有梁板", "m3", 530, 650,
                    {list({"混凝土种类：商品混凝土，泵送"}), list({"混凝土强度等级：C30"}),
                        list({"板厚：120mm", "板厚：150mm", "板厚：180mm"})}},
                {"010506001", "直形楼梯", "m2", 150, 230,
                    {list({"混凝土强度等级：C30"}), list({"按水平投影面积计算，含梯梁及平台"})}},
                {"010515001", "现浇构件钢筋", "t", 4800, 5600,
                    {list({"钢筋种类、规格：HRB400 Φ10以内", "钢筋种类、规格：HRB400 Φ12~Φ25",
                         "钢筋种类、规格：HPB300 Φ8"}),
                        list({"含钢筋制作、运输、安装及损耗"})}},
                {"010516003", "机械连接", "个", 8, 22,
                    {list({"连接方式：直螺纹套筒连接"}),
                        list({"螺纹套筒种类、规格：Φ25", "规格：Φ28"})}}}},
        {"门窗工程", list({"木门", "金属门窗", "防火门窗"}),
            {{"010801001", "木质门", "m2", 380, 620,
                 {list({"门代号及洞口尺寸：M1021", "门代号及洞口尺寸：M0921"}),
                     list({"门框、扇材质：实木复合门，含五金"})}},
                {"010807001", "金属窗", "m2", 560, 820,
                    {list({"窗代号及洞口尺寸：C1518", "窗代号及洞口尺寸：C2118"}),
                        list({"框、扇材质：断桥铝合金型材"}),
                        list(
                            {"玻璃品种、厚度：6+12A+6中空钢化玻璃", "玻璃：6+9A+6Low-E中空玻璃"})}},
                {"010802003", "钢质防火门", "m2", 620, 880,
                    {list({"门代号及洞口尺寸：FM甲1022", "门代号及洞口尺寸：FM乙1522"}),
                        list({"含闭门器、顺序器及防火五金"})}}}},
        {"屋面及防水工程", list({"屋面防水", "楼地面防水", "保温隔热"}),
            {{"010902001", "屋面卷材防水", "m2", 48, 86,
                 {list({"卷材品种、规格、厚度：3mm厚SBS改性沥青防水卷材",
                      "4mm厚APP改性沥青防水卷材"}),
                     list({"防水层数：两道"}), list({"含找平层及附加层"})}},
                {"010904002", "楼（地）面涂膜防水", "m2", 32, 58,
                    {list({"防水膜品种：1.5mm厚聚氨酯防水涂料",
                         "防水膜品种：JS聚合物水泥基防水涂料"}),
                        list({"反边高度：300mm"})}},
                {"011001001", "保温隔热屋面", "m2", 56, 98,
                    {list({"保温隔热材料品种、规格、厚度：60mm厚挤塑聚苯板", "80mm厚岩棉板"}),
                        list({"粘结材料种类：专用粘结砂浆"})}}}},
        {"楼地面装饰工程", list({"整体面层", "块料面层", "踢脚线"}),
            {{"011101001", "水泥砂浆楼地面", "m2", 28, 46,
                 {list({"找平层厚度、砂浆配合比：20mm厚1:3水泥砂浆"}),
                     list({"面层厚度、砂浆配合比：20mm厚1:2水泥砂浆抹面压光"})}},
                {"011102003", "块料楼地面", "m2", 120, 210,
                    {list({"结合层：30mm厚1:3干硬性水泥砂浆"}),
                        list({"面层材料品种、规格：800×800防滑地砖", "面层：600×600抛光砖"}),
                        list({"嵌缝材料种类：专用填缝剂"})}},
                {"011105003", "块料踢脚线", "m2", 110, 180,
                    {list({"踢脚线高度：120mm"}), list({"面层材料品种：同地面砖"})}}}},
        {"墙、柱面装饰与隔断、幕墙工程", list({"墙面抹灰", "墙面块料面层", "柱面抹灰"}),
            {{"011201001", "墙面一般抹灰", "m2", 24, 42,
                 {list({"墙体类型：砌块墙", "墙体类型：混凝土墙"}),
                     list({"底层厚度、砂浆配合比：15mm厚1:1:6混合砂浆"}),
                     list({"面层厚度、砂浆配合比：5mm厚1:0.3:2.5混合砂浆"})}},
                {"011204003", "块料墙面", "m2", 110, 190,
                    {list({"安装方式：粘贴"}), list({"面层材料品种、规格：300×600釉面砖"}),
                        list({"缝宽、嵌缝材料种类：密缝，白水泥擦缝"})}}}},
        {"天棚工程", list({"天棚抹灰", "天棚吊顶"}),
            {{"011301001", "天棚抹灰", "m2", 22, 36,
                 {list({"基层类型：现浇混凝土板"}),
                     list({"抹灰厚度、材料种类：10mm厚1:1:4混合砂浆"})}},
                {"011302001", "吊顶天棚", "m2", 120, 220,
                    {list({"吊顶形式、吊杆规格、高度：轻钢龙骨吊顶，Φ8吊杆"}),
                        list({"面层材料品种、规格：600×600矿棉吸音板",
                            "面层：9.5mm厚纸面石膏板"})}}}},
        {"油漆、涂料、裱糊工程", list({"抹灰面油漆", "喷刷涂料"}),
            {{"011406001", "抹灰面油漆", "m2", 18, 32,
                 {list({"基层类型：抹灰面"}), list({"腻子种类：耐水腻子，满刮两遍"}),
                     list({"油漆品种、刷漆遍数：乳胶漆一底两面"})}},
                {"011407001", "墙面喷刷涂料", "m2", 26, 48,
                    {list({"喷刷涂料部位：外墙面"}),
                        list({"涂料品种、喷刷遍数：真石漆，一底一主一面"})}}}},
    };
    return chapters;
}

// Same layout and lifetime as the building table. The stems here begin with 03 and those of the
// building table with 01, so bill codes of the two trades cannot coincide.
const QList<ChapterKind>& installationChapters()
{
    static const QList<ChapterKind> chapters = {
        {"电气设备安装工程", list({"配电装置", "配管配线", "照明器具", "防雷接地"}),
            {{"030404017", "配电箱", "台", 680, 3200,
                 {list({"名称：照明配电箱", "名称：动力配电箱"}),
                     list({"型号：PZ30-12", "型号：XL-21", "规格：600×800×200"}),
                     list({"安装方式：暗装，底边距地1.5m", "安装方式：落地安装，含基础槽钢"})}},
                {"030411001", "配管", "m", 9, 26,
                    {list({"名称：刚性阻燃管", "名称：焊接钢管"}),
                        list({"规格：PC20", "规格：PC25", "规格：SC32"}),
                        list({"配置形式：暗配，含接线盒及开槽修补"})}},
                {"030411004", "配线", "m", 2.5, 9.8,
                    {list({"名称：管内穿线"}),
                        list({"型号、规格：BV-2.5mm2", "型号、规格：BV-4mm2", "WDZN-BYJ-2.5mm2"})}},
                {"030412001", "普通灯具", "套", 48, 160,
                    {list({"名称：LED吸顶灯", "名称：防水防尘灯"}),
                        list({"规格：18W", "规格：24W"}), list({"安装方式：吸顶安装"})}},
                {"030404034", "照明开关", "个", 16, 38,
                    {list({"名称：单联单控开关", "名称：双联双控开关"}),
                        list({"安装方式：暗装，底边距地1.3m"})}},
                {"030409002", "接地母线", "m", 18, 42,
                    {list({"材质：镀锌扁钢"}), list({"规格：-40×4"}),
                        list({"安装部位：沿墙明敷"})}}}},
        {"给排水、采暖、燃气工程", list({"给水管道", "排水管道", "管道附件", "卫生器具"}),
            {{"031001006", "塑料管", "m", 22, 68,
                 {list({"安装部位：室内", "安装部位：管井内"}), list({"介质：给水", "介质：排水"}),
                     list({"材质、规格：PP-R De25", "材质、规格：PVC-U De110", "PP-R De32"}),
                     list({"连接形式：热熔连接", "连接形式：粘接"}),
                     list({"压力试验及吹、洗设计要求：水压试验，消毒冲洗"})}},
                {"031003001", "螺纹阀门", "个", 38, 120,
                    {list({"类型：截止阀", "类型：闸阀"}), list({"材质：铜", "材质：铸铁"}),
                        list({"规格、压力等级：DN25 1.0MPa", "规格：DN20 1.6MPa"})}},
                {"031004014", "给、排水附（配）件", "个", 26, 96,
                    {list({"材质：不锈钢", "材质：铜镀铬"}),
                        list({"型号、规格：地漏DN50", "型号、规格：水龙头DN15"})}},
                {"031004006", "大便器", "组", 680, 1480,
                    {list({"材质：陶瓷"}), list({"规格、类型：坐式，连体", "规格：蹲式，脚踏阀"}),
                        list({"组装形式：含给水管及配件"})}}}},
        {"消防工程", list({"水灭火系统", "火灾自动报警系统"}),
            {{"030901001", "水喷淋钢管", "m", 48, 110,
                 {list({"安装部位：室内"}), list({"材质、规格：内外热镀锌钢管 DN25", "DN50"}),
                     list({"连接形式：螺纹连接", "连接形式：沟槽连接"})}},
                {"030901003", "水喷淋（雾）喷头", "个", 28, 62,
                    {list({"安装部位：吊顶下"}),
                        list({"材质、型号、规格：玻璃球闭式喷头 ZSTX-15/68℃"})}},
                {"030904001", "点型探测器", "个", 88, 180,
                    {list({"名称：感烟探测器", "名称：感温探测器"}), list({"线制：总线制"})}}}},
        {"通风空调工程", list({"通风管道", "通风设备"}),
            {{"030702001", "碳钢通风管道", "m2", 120, 210,
                 {list({"材质：镀锌钢板"}), list({"形状：矩形"}),
                     list({"规格：周长2000mm以内", "规格：周长4000mm以内"}),
                     list({"板材厚度：δ=0.75mm", "板材厚度：δ=1.0mm"})}},
                {"030703001", "碳钢阀门", "个", 220, 680,
                    {list({"名称：70℃防火阀", "名称：对开多叶调节阀"}),
                        list({"规格：1000×320", "规格：630×250"})}}}},
    };
    return chapters;
}

// The kinds are taken by position, not at random, so their order decides which ones a small unit
// gets. Their stems (0117 and 0313 onwards) occur in neither chapter table; that keeps measure
// codes apart from bill codes although technicalMeasures counts its sequences separately.
const QList<ItemKind>& measureKinds(Trade trade)
{
    static const QList<ItemKind> building = {
        {"011701001", "综合脚手架", "m2", 22, 48,
            {list({"建筑结构形式：框架结构", "建筑结构形式：框剪结构"}),
                list({"檐口高度：20m以内", "檐口高度：50m以内"})}},
        {"011702001", "基础模板", "m2", 48, 72,
            {list({"基础类型：独立基础", "基础类型：筏板基础"})}},
        {"011702002", "矩形柱模板", "m2", 56, 82,
            {list({"模板材质：复合木模板"}), list({"支撑高度：3.6m以内"})}},
        {"011702006", "矩形梁模板", "m2", 62, 88,
            {list({"支撑高度：3.6m以内", "支撑高度：5m以内"})}},
        {"011702014", "有梁板模板", "m2", 58, 86,
            {list({"支撑高度：3.6m以内"}), list({"含支撑体系"})}},
        {"011703001", "垂直运输", "m2", 18, 42,
            {list({"建筑物建筑类型及结构形式：框架结构"}), list({"檐口高度、层数：20m以内，6层"})}},
        {"011705001", "大型机械设备进出场及安拆", "台次", 12000, 36000,
            {list({"机械设备名称：塔式起重机 QTZ80", "机械设备名称：施工电梯 SC200"})}},
        {"011706002", "排水、降水", "昼夜", 180, 420, {list({"机械规格型号：Φ100潜水泵"})}},
    };
    static const QList<ItemKind> installation = {
        {"031301017", "脚手架搭拆", "项", 6000, 18000, {list({"安装工程脚手架，综合考虑"})}},
        {"031301010", "安装与生产同时进行施工增加", "项", 2000, 8000, {list({"按实际发生考虑"})}},
        {"031302007", "高层施工增加", "项", 3000, 12000, {list({"建筑物高度：50m以内"})}},
    };
    return trade == Trade::Building ? building : installation;
}

// Picks one wording per line and numbers the lines from 1. A kind with three lines gives "1.",
// "2." and "3.", and in about half of the cases the closing reminder as "4.". Newlines go between
// lines only, so the text neither starts nor ends with one.
QString features(Random& random, const ItemKind& kind)
{
    QString text;
    int number = 0;
    for (const QStringList& alternatives : kind.featureLines) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::number(++number) + QLatin1Char('.') + random.pick(alternatives);
    }
    // Most items close with the usual reminder that the drawings and the rules rule.
    if (random.oneIn(2))
        text += QLatin1Char('\n') + QString::number(++number)
            + QStringLiteral(".其他：详见设计图纸及相关规范、图集要求，满足验收标准");
    return text;
}

// Pads the sequence with zeros: stem 010101002 with sequence 7 gives 010101002007. The modulo
// holds the suffix to three digits, which keeps the code at 12 characters.
QString code(const char* stem, int sequence)
{
    return QLatin1String(stem) + QStringLiteral("%1").arg(sequence % 1000, 3, 10, QLatin1Char('0'));
}

// Fills one item by a chain of draws in a fixed order. An extra draw, or one moved, shifts
// everything generated after it from the same Random. The sequence comes from the caller, which
// counts per stem.
BillItem billItem(Random& random, const TenderShape& shape, const ItemKind& kind, int sequence)
{
    BillItem item;
    item.code = code(kind.stem, sequence);
    item.name = fromUtf8(kind.name);
    item.feature = features(random, kind);
    item.unit = fromUtf8(kind.unit);
    // Starting at 1 keeps the quantity above zero even when it is rounded to a whole number.
    item.quantity = random.number(1, 6000, 3);
    item.budgetPrice = random.number(kind.lowPrice, kind.highPrice, 2);
    item.primary = random.oneIn(5);
    // About one item in eight gets both limits; the others keep them empty. They are drawn from
    // outside the budget range: a kind priced 12 to 38 gets an upper limit from 38 to 45.6 and a
    // lower one from 9.6 to 12.
    if (random.oneIn(8)) {
        item.upperPrice = random.number(kind.highPrice, kind.highPrice * 1.2, 2);
        item.lowerPrice = random.number(kind.lowPrice * 0.8, kind.lowPrice, 2);
    }
    // Zero or a negative value switches provisional prices off without using a draw, while 1 makes
    // every item provisional. Being first in the chain, this case also keeps the general remarks
    // below from replacing the provisional one.
    if (shape.provisionalEvery > 0 && random.oneIn(shape.provisionalEvery)) {
        item.provisionalPrice = random.number(kind.lowPrice, kind.highPrice, 2);
        item.remark = QStringLiteral("暂估单价，结算时按实调整");
    } else if (random.oneIn(12)) {
        // pick() returns a reference into the temporary list, so the text has to be copied within
        // this same statement.
        item.remark = random.pick(list({"详见图纸", "甲供材料", "含运输及损耗", "按实计量"}));
    }
    return item;
}

} // namespace

// Mixes the stream number into the seed so that one seed can feed several independent sequences.
// The product wraps at 32 bits; as the factor is odd, different streams still give different
// engine seeds. Stream 0 leaves the seed as it is.
Random::Random(quint32 seed, quint32 stream)
    : m_engine(seed ^ (stream * 2654435761u))
{ }

// low must not exceed high, as the distribution requires it; for pick() this means that the list
// may not be empty. The standard fixes the output of the engine but not that of the distributions,
// so another standard library may give other content for the same seed.
int Random::between(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

// True with a chance of 1 in n. For n of 1 or less it is true at once and no draw is used, so such
// a value also changes what the later draws return.
bool Random::oneIn(int n) { return n <= 1 || between(1, n) == 1; }

// Draws the value first and then how many decimals to show, from none up to `decimals`, so that
// figures vary in precision as well as in size.
QString Random::number(double low, double high, int decimals)
{
    const double value = std::uniform_real_distribution<double>(low, high)(m_engine);
    QString text = QString::number(value, 'f', between(0, decimals));
    if (text.contains(QLatin1Char('.'))) {
        // Runs only when there is a decimal point: 12.50 becomes 12.5 and 5.00 becomes 5, but the
        // zero of a whole 40 has to stay.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

Xml::Xml(QIODevice* device, TenderEncoding encoding)
    : m_writer(device)
{
    // The codec must be set before start(), because the XML declaration is written there and names
    // the encoding of the bytes that follow.
    m_writer.setCodec(encoding == TenderEncoding::Gb18030 ? "GB18030" : "UTF-8");
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(1);
}

// Call it once, before anything else. The root element stays open for the content; finish() can
// close it.
void Xml::start(const QString& rootTag, Attributes attributes)
{
    m_writer.writeStartDocument();
    open(rootTag, attributes);
}

// Attributes have to follow the start tag directly, before any child is written, so tag and
// attributes are written in one call. Each open() needs a matching close(), except for elements
// left for finish() to end.
void Xml::open(const QString& tag, Attributes attributes)
{
    m_writer.writeStartElement(tag);
    writeAttributes(attributes);
}

void Xml::open(const QString& tag, const AttributeList& attributes)
{
    m_writer.writeStartElement(tag);
    writeAttributes(attributes);
}

// The element ends itself. A close() after it would end the surrounding element instead.
void Xml::empty(const QString& tag, Attributes attributes)
{
    m_writer.writeEmptyElement(tag);
    writeAttributes(attributes);
}

void Xml::empty(const QString& tag, const AttributeList& attributes)
{
    m_writer.writeEmptyElement(tag);
    writeAttributes(attributes);
}

void Xml::close() { m_writer.writeEndElement(); }

// writeEndDocument() closes whatever elements are still open. The writer remembers an earlier
// error, so this one check covers the whole document and the format writers need not test each
// call.
bool Xml::finish()
{
    m_writer.writeEndDocument();
    return !m_writer.hasError();
}

// The index counts from zero within the building: 0 and 2 are building works, 1 and 3 installation
// works.
Trade tradeOfUnit(int unitInBuilding)
{
    return unitInBuilding % 2 == 0 ? Trade::Building : Trade::Installation;
}

QString tradeName(Trade trade)
{
    return trade == Trade::Building ? QStringLiteral("建筑工程") : QStringLiteral("安装工程");
}

// Spreads exactly billItemsPerUnit items over the chapters and titles of the trade, in table
// order, and stops in the middle of a chapter when they run out. A count of zero or less gives an
// empty list and uses no draws.
QList<BillChapter> billChapters(Random& random, const TenderShape& shape, Trade trade)
{
    const QList<ChapterKind>& kinds
        = trade == Trade::Building ? buildingChapters() : installationChapters();
    const int perTitle = qMax(1, shape.billItemsPerTitle);
    QList<BillChapter> chapters;
    QHash<QString, int> sequences; // per code stem, so that codes stay unique in the unit
    int left = shape.billItemsPerUnit;
    // One round goes through all the chapters. If items are left, the chapters come again with a
    // number after the name, the second round showing 2. The sequences live outside this loop, so
    // repeated chapters continue the codes instead of starting over.
    for (int round = 0; left > 0; ++round) {
        for (const ChapterKind& kind : kinds) {
            if (left <= 0)
                break;
            BillChapter chapter;
            chapter.name = fromUtf8(kind.name);
            if (round > 0)
                chapter.name += QStringLiteral("（%1）").arg(round + 1);
            // The count is tested before each title as well as before each chapter, so neither is
            // ever added without items.
            for (const QString& titleName : kind.titles) {
                if (left <= 0)
                    break;
                BillTitle title;
                title.name = titleName;
                // Varies the size around perTitle: 10 gives 6 to 15 items, and 1 gives exactly 1.
                // The lower bound is at least 1, so `left` falls with every title and the outer
                // loop ends; qMin keeps the last title within the total.
                const int count = qMin(left, random.between(perTitle / 2 + 1, perTitle * 3 / 2));
                for (int i = 0; i < count; ++i) {
                    const ItemKind& itemKind = random.pick(kind.items);
                    // A stem seen for the first time enters the hash as 0, so its first item gets
                    // sequence 1.
                    const int sequence = ++sequences[QLatin1String(itemKind.stem)];
                    title.items.append(billItem(random, shape, itemKind, sequence));
                }
                left -= count;
                chapter.titles.append(title);
            }
            chapters.append(chapter);
        }
    }
    return chapters;
}

// Deals measuresPerUnit measures out in turn over the groups of the trade. Kinds and groups follow
// from the index alone; only feature texts, quantities and prices are drawn.
QList<MeasureGroup> technicalMeasures(Random& random, const TenderShape& shape, Trade trade)
{
    const QList<ItemKind>& kinds = measureKinds(trade);
    QList<MeasureGroup> groups;
    QHash<QString, int> sequences;
    const QStringList groupNames = trade == Trade::Building
        ? list({"脚手架工程", "混凝土模板及支架（撑）", "垂直运输", "大型机械设备进出场及安拆",
            "施工排水、降水"})
        : list({"专业措施项目"});
    for (int i = 0; i < shape.measuresPerUnit; ++i) {
        // Groups and kinds cycle separately. With five groups and eight kinds for building works,
        // measure 5 returns to group 0 but takes the sixth kind.
        const int group = i % groupNames.size();
        // A group is created when its first measure arrives, so three measures give three groups
        // and none stays empty. As the index rises by one, a new group is always the next to
        // append, which makes groups[group] valid below.
        if (groups.size() <= group)
            groups.append(MeasureGroup {groupNames.at(group), {}});
        const ItemKind& kind = kinds.at(i % kinds.size());
        Measure measure;
        measure.code = code(kind.stem, ++sequences[QLatin1String(kind.stem)]);
        measure.name = fromUtf8(kind.name);
        measure.feature = features(random, kind);
        measure.unit = fromUtf8(kind.unit);
        // Compares the text, not the pointers. Kinds measured in m2 get an area from 200 to 20000,
        // the others a whole count from 1 to 6.
        measure.quantity = QLatin1String(kind.unit) == QLatin1String("m2")
            ? random.number(200, 20000, 2)
            : QString::number(random.between(1, 6));
        measure.budgetPrice = random.number(kind.lowPrice, kind.highPrice, 2);
        groups[group].items.append(measure);
    }
    return groups;
}

// Returns a third of otherItemsPerUnit, rounded down but at least one line: 10 gives 3 and 0 gives
// 1. Names repeat after the fifth line.
QList<OtherLine> provisionalSums(Random& random, const TenderShape& shape)
{
    const QStringList names = list({"工程量清单漏项及设计变更", "政策性调整及材料价格风险",
        "不可预见费", "现场签证", "索赔费用"});
    QList<OtherLine> lines;
    for (int i = 0; i < qMax(1, shape.otherItemsPerUnit / 3); ++i) {
        // A multiple of 1000 from 10000 to 300000. The quantity is 1, so the same text serves as
        // price and as amount.
        const QString amount = QString::number(random.between(10, 300) * 1000);
        lines.append({names.at(i % names.size()), QStringLiteral("项"), QStringLiteral("1"), amount,
            amount, i == 0 ? QStringLiteral("由招标人掌握使用") : QString()});
    }
    return lines;
}

// `group` chooses labour (0), materials (1) or machines (2), and higher values start again from 0;
// it must not be negative. Price and quantity are filled in, while the amount stays empty.
QList<OtherLine> dayWork(Random& random, const TenderShape& shape, int group)
{
    static const QList<QList<std::pair<const char*, const char*>>> kinds = {
        {{"普工", "工日"}, {"技工", "工日"}, {"木工", "工日"}, {"钢筋工", "工日"}},
        {{"黄砂（中粗）", "t"}, {"碎石 5~40mm", "t"}, {"水泥 P.O42.5", "t"}, {"标准砖", "千块"}},
        {{"汽车起重机 8t", "台班"}, {"履带式单斗挖掘机 1m3", "台班"}, {"自卸汽车 15t", "台班"}},
    };
    const auto& kind = kinds.at(group % kinds.size());
    QList<OtherLine> lines;
    for (int i = 0; i < qMax(1, shape.otherItemsPerUnit / 6); ++i) {
        // The modulo uses the size of the chosen group, as machines have three entries and the
        // other two groups four.
        const auto& entry = kind.at(i % kind.size());
        lines.append(
            {fromUtf8(entry.first), fromUtf8(entry.second), QString::number(random.between(2, 60)),
                random.number(80, 1800, 2), QString(), QString()});
    }
    return lines;
}

// Gives a quarter of otherItemsPerUnit, at least one line. The quantity lies between 0.5 and 3 and
// the price is a multiple of 10000 from 50000 to 800000; the amount stays empty.
QList<OtherLine> serviceFees(Random& random, const TenderShape& shape)
{
    const QStringList names = list({"发包人发包专业工程管理协调", "发包人供应材料保管",
        "专业分包工程配合服务", "甲供设备现场配合"});
    QList<OtherLine> lines;
    for (int i = 0; i < qMax(1, shape.otherItemsPerUnit / 4); ++i)
        lines.append({names.at(i % names.size()), QStringLiteral("项"), random.number(0.5, 3, 2),
            QString::number(random.between(5, 80) * 10000), QString(),
            QStringLiteral("现场协调、竣工资料汇总")});
    return lines;
}

// Cycles through the kinds in order, so any run of eleven materials has each kind once;
// specification, brand, price and flags are drawn.
QList<Material> materials(Random& random, const TenderShape& shape)
{
    struct MaterialKind
    {
        const char* stem;
        const char* name;
        const char* unit;
        double low;
        double high;
        QStringList specs;
    };
    static const QList<MaterialKind> kinds = {
        {"0101", "热轧带肋钢筋 HRB400", "t", 3900, 4600, list({"Φ8~Φ10", "Φ12~Φ25", "Φ28以上"})},
        {"0103", "热轧光圆钢筋 HPB300", "t", 3800, 4400, list({"Φ6", "Φ8"})},
        {"0401", "普通硅酸盐水泥", "t", 420, 520, list({"P.O 42.5", "P.O 52.5"})},
        {"0403", "中粗砂", "t", 120, 180, list({"天然砂", "机制砂"})},
        {"8021", "商品混凝土", "m3", 480, 640, list({"C15 非泵送", "C30 泵送", "C35 泵送 P6"})},
        {"0413", "蒸压加气混凝土砌块", "m3", 280, 360, list({"600×240×200 B06"})},
        {"1101", "SBS改性沥青防水卷材", "m2", 28, 46, list({"3mm 聚酯胎", "4mm 聚酯胎"})},
        {"0901", "断桥铝合金型材", "kg", 26, 38, list({"60系列", "70系列"})},
        {"2901", "配电箱", "台", 600, 3200, list({"PZ30-12", "XL-21"})},
        {"1709", "PP-R给水管", "m", 8, 42, list({"De25 S4", "De32 S4"})},
        {"2701", "LED吸顶灯", "套", 45, 150, list({"18W", "24W"})},
    };
    const QStringList brands = list({"", "", "杭钢", "海螺", "东方雨虹", "正泰", "伟星"});
    QList<Material> result;
    for (int i = 0; i < shape.materials; ++i) {
        const MaterialKind& kind = kinds.at(i % kinds.size());
        Material material;
        // The running number covers all kinds, so codes differ even where a stem returns: the
        // first material is 01010001 and the twelfth, of the same kind, 01010012. Four is a
        // minimum width, which gives 8 digits up to 9999 materials.
        material.code
            = QLatin1String(kind.stem) + QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        material.name = fromUtf8(kind.name);
        material.spec = random.pick(kind.specs);
        material.brand = random.pick(brands);
        material.unit = fromUtf8(kind.unit);
        material.price = random.number(kind.low, kind.high, 2);
        material.primary = random.oneIn(3);
        if (random.oneIn(10))
            material.remark = QStringLiteral("甲供");
        result.append(material);
    }
    return result;
}

QString projectName(const TenderShape& shape)
{
    return QStringLiteral("浙江省某市城市更新片区安置房及配套设施工程（%1个单位工程）")
        .arg(shape.units);
}

// Takes an index from zero and shows it from one, so building 0 is number 1.
QString buildingName(int building) { return QStringLiteral("%1号楼").arg(building + 1); }

// Uses a Random of its own, so asking for an identifier does not disturb the content draws, and
// the same arguments give the same text again in any order of calls.
QString stableGuid(quint32 seed, int kind, int index)
{
    // Kind and index are folded into one stream number: kind 2 with index 5 gives 2000011. Indexes
    // from 0 to 1000002 keep the kinds apart, and the sum has to fit an int.
    Random random(seed, static_cast<quint32>(kind * 1000003 + index));
    const auto hex = [&random](int digits) {
        QString text;
        for (int i = 0; i < digits; ++i)
            text += QLatin1Char("0123456789ABCDEF"[random.between(0, 15)]);
        return text;
    };
    return hex(8) + QLatin1Char('-') + hex(4) + QLatin1Char('-') + hex(4) + QLatin1Char('-')
        + hex(4) + QLatin1Char('-') + hex(12);
}

// The text is encoded as GB18030 whatever the encoding of the XML file, so a reader must undo the
// Base64 and then decode GB18030 even in a UTF-8 file. Base64 is pure ASCII, which makes
// fromLatin1() lossless.
QString prefaceBase64()
{
    const QString preface = QStringLiteral(
        "一、工程概况：本工程为城市更新片区安置房及配套设施，框架剪力墙结构，地下一层，地上十八层。"
        "\n"
        "二、编制依据：《建设工程工程量清单计价规范》、浙江省建设工程计价规则及施工图纸。\n"
        "三、其他说明：工程量清单中的材料暂估价仅作为投标报价依据，结算时按实调整。");
    return QString::fromLatin1(gb18030Codec()->fromUnicode(preface).toBase64());
}

} // namespace TenderContent
