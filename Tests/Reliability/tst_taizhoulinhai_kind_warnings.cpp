// The regions of the TaiZhouLinHai kind over one tender of their common format: an odd cell costs
// neither the unit nor the project information, tender data the import reads and does not write
// is told once, and a failure deep in a unit gives one error line.

#include "ReliabilitySupport.h"

#include <QMap>

namespace {

// The order counts, because the two lists below are cut from this one by position. They also need
// it to be initialised first, which holds as long as it stands above them in the same file.
const QStringList kindRegions = {QStringLiteral("TaiZhouLinHai"), QStringLiteral("NingBoYinZhou"),
    QStringLiteral("NingBoXiangShan"), QStringLiteral("ShaoXingXinChang"),
    QStringLiteral("ShaoXingKeQiao"), QStringLiteral("ShaoXingShengZhou"), QStringLiteral("YiWu"),
    QStringLiteral("LiShui")};
// The regions that read the format's sections as TaiZhouLinHai does, and those of the ShaoXing
// kind, which read some of them otherwise.
const QStringList linHaiRegions = kindRegions.mid(0, 3);
// Takes everything from the fourth name on, now ShaoXingXinChang to LiShui. A region appended to
// kindRegions joins this group by itself; one for linHaiRegions has to go among the first three,
// with the length of that cut raised.
const QStringList shaoXingRegions = kindRegions.mid(3);

// Every cell or section a case changes is a placeholder; placeholders() gives what stands there
// otherwise.
const char kindTender[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<招标文件>
  <建设项目信息表 项目编号="KC-1" 项目名称="怪值项目" 文件类型="@FILETYPE@"/>
  <建设项目招标信息表 招标人="招标人甲" 投标单价上限浮动率="@UPPER@"/>
  <项目数据信息>
    <整体工程信息表>
      <单位工程信息表 单位工程代码="DW-01" 单位工程名称="1号楼">
        <专业工程信息表 专业工程代码="ZY-01" 专业工程名称="专业" 专业类型="5"/>@UNITS@
      </单位工程信息表>
    </整体工程信息表>
    <人材机汇总表>
      <人材机汇总表记录 人材机ID="M-1" 编码="0201" 名称="水泥" 单位="t" 实际价="@PRICE@" 预算价="430" 人材机类别="11" 主要材料="@PRIMARY@" 招标材料="1"/>
      <人材机汇总表记录 人材机ID="M-2" 编码="0301" 名称="黄砂" 单位="t" 实际价="90" 预算价="85" 人材机类别="11" 主要材料="0" 招标材料="2"/>
      <人材机汇总表记录 人材机ID="M-3" 编码="9901" 名称="挖掘机" 单位="台班" 实际价="1200" 人材机类别="12" 主要材料="0" 招标材料="0"/>@MATERIALS@
    </人材机汇总表>
    <单位工程列表 单位工程代码="DW-01">
      <专业工程列表 专业工程代码="ZY-01">@SECTIONS@
        @BILLS@
        <技术措施项目清单表>
          <技术措施项目清单表标题 名称="脚手架工程">
            <技术措施项目清单表记录 项目编码="011701001001" 项目名称="综合脚手架" 计量单位="m2" 数据类型="1" 工程数量="@TECHQUANTITY@" 综合单价="18"/>
          </技术措施项目清单表标题>
        </技术措施项目清单表>
        @ESTIMATES@
        <计日工表>
          <计日工标题 序号="一" 名称="人工">
            <计日工 序号="1" 名称="普工" 单位="工日" 数量="@QUANTITY@" 单价="@RATE@"/>
            <计日工 序号="2" 名称="技工" 单位="工日" 数量="5" 单价="300"/>
          </计日工标题>
        </计日工表>
        <专业人材机消耗量表>
          <专业人材机消耗量 人材机ID="M-1"/>
          <专业人材机消耗量 人材机ID="M-2"/>
        </专业人材机消耗量表>
      </专业工程列表>
    </单位工程列表>
  </项目数据信息>
</招标文件>
)";

// The values of a tender that imports without a warning. A case names only what it changes, and
// tender() takes the rest from here, so a new placeholder in kindTender needs an entry in this map
// as well.
const QMap<QString, QString>& placeholders()
{
    // @UNITS@, @MATERIALS@ and @SECTIONS@ are empty by default: they only mark where a case may
    // insert further elements. @BILLS@ holds @LIMIT@ and @BUDGET@ inside its own text, which is
    // why tender() has to fill it in before those two.
    static const QMap<QString, QString> defaults = {
        {QStringLiteral("@FILETYPE@"), QStringLiteral("0")},
        {QStringLiteral("@UPPER@"), QStringLiteral("10")},
        {QStringLiteral("@UNITS@"), QString()},
        {QStringLiteral("@PRICE@"), QStringLiteral("480")},
        {QStringLiteral("@PRIMARY@"), QStringLiteral("1")},
        {QStringLiteral("@MATERIALS@"), QString()},
        {QStringLiteral("@SECTIONS@"), QString()},
        {QStringLiteral("@BILLS@"), QStringLiteral(R"(<分部分项工程量清单表>
          <分部分项工程量清单表标题 名称="土石方工程">
            <分部分项工程量清单表记录 项目编码="010101001001" 项目名称="平整场地" 计量单位="m2" 数据类型="2" 工程数量="100" 最高限价="@LIMIT@" 暂定综合单价="10" 综合单价="@BUDGET@"/>
          </分部分项工程量清单表标题>
        </分部分项工程量清单表>)")},
        {QStringLiteral("@LIMIT@"), QStringLiteral("15")},
        {QStringLiteral("@BUDGET@"), QStringLiteral("12")},
        {QStringLiteral("@TECHQUANTITY@"), QStringLiteral("200")},
        {QStringLiteral("@ESTIMATES@"),
            QStringLiteral(
                R"(<暂估价表><专业工程暂估 序号="1" 名称="幕墙工程" 金额="50000" 类别="1"/></暂估价表>)")},
        {QStringLiteral("@QUANTITY@"), QStringLiteral("10")},
        {QStringLiteral("@RATE@"), QStringLiteral("200")},
    };
    return defaults;
}

// Gives the first unit of that name, or null if there is none. The pointer leads into
// result.units, so the caller must keep the result in a variable for as long as it uses the unit.
const TKVUnitRun* unitNamed(const TKVImportRunResult& result, const QString& name)
{
    // The reference matters: with a copy as loop variable the returned address would be dead on
    // return.
    for (const TKVUnitRun& unit : result.units) {
        if (unit.name == name)
            return &unit;
    }
    return nullptr;
}

// The tests call importWith(), which writes the changed tender, imports it and sorts the new log
// lines by level. expectImported() then checks what holds for each import that goes through;
// warnings are left to the test, since their number differs from case to case.
class KindWarnings : public ImportTest
{
protected:
    // The kind's tender with these placeholders changed and the others as they stand otherwise.
    QString tender(const QMap<QString, QString>& changes)
    {
        // kindTender itself stays untouched, so each call starts from the same text.
        QString xml = QString::fromUtf8(kindTender);
        // Sections first: they hold placeholders of their own.
        for (const QString& section : {QStringLiteral("@BILLS@"), QStringLiteral("@SECTIONS@"),
                 QStringLiteral("@ESTIMATES@")})
            xml.replace(section, changes.value(section, placeholders().value(section)));
        // Only keys of the default map are looked up, so a misspelled key in changes has no effect
        // and the default tender is imported. The leading @ keeps similar names apart: replacing
        // @QUANTITY@ does not touch @TECHQUANTITY@. A case that replaces @BILLS@ as a whole
        // usually takes @LIMIT@ and @BUDGET@ out with it, and their replacement then finds
        // nothing.
        for (auto it = placeholders().begin(); it != placeholders().end(); ++it)
            xml.replace(it.key(), changes.value(it.key(), it.value()));
        // Catches a placeholder without a default. It also means that no case may use an @ in its
        // own text. An ASSERT is not possible here, since it returns without a value and this
        // method returns a string.
        EXPECT_FALSE(xml.contains(QLatin1Char('@'))) << qPrintable(xml);
        return writeTender(xml);
    }

    // One import together with what it alone wrote to the log, so that cases in the same process
    // do not see each other's lines.
    struct Imported
    {
        TKVImportRunResult result;
        QStringList warnings; // the log's level-2 lines of the import
        QStringList errors; // its level-3 lines
    };

    // Without changes this imports the tender as it stands, which the tests use as the clean
    // import to compare with.
    Imported importWith(const QString& region, const QMap<QString, QString>& changes = {})
    {
        // Has to be constructed before the import, as the mark from which lines are read is set
        // here; constructed later, it would miss the import's lines.
        const TestLogReader log;
        Imported imported {import(region, tender(changes)), {}, {}};
        // Lines of other levels are passed over and reach neither list, so further logging at
        // those levels does not disturb the counts.
        for (const QString& line : log.linesSinceMark()) {
            if (line.startsWith(QLatin1String("warn - ")))
                imported.warnings.append(line);
            else if (line.startsWith(QLatin1String("error - ")))
                imported.errors.append(line);
        }
        return imported;
    }

    // An import that went through: no step and no unit failed, nothing was left half-written.
    static void expectImported(const Imported& imported)
    {
        // EXPECT throughout, so that one failed import shows its error, its faults and its error
        // lines together. The caller goes on afterwards and has to check for itself whatever it
        // dereferences.
        EXPECT_FALSE(imported.result.failed()) << qPrintable(imported.result.error);
        EXPECT_TRUE(imported.result.failedUnits().isEmpty());
        EXPECT_EQ(imported.result.faults(), QString());
        // Checked apart from the failed units: an error line is wrong here even if no unit is
        // reported as failed.
        EXPECT_TRUE(imported.errors.isEmpty()) << qPrintable(imported.errors.join('\n'));
    }
};

// The tender as it stands imports in every region of the kind without a warning: a resource of
// status "0" is no tender material, and nothing else is odd.
TEST_F(KindWarnings, theTenderAsItStandsImportsWithoutAWarning)
{
    // The later tests count the warnings of a changed tender exactly, so they rest on this one: a
    // warning from the unchanged tender would be added to each of their counts.
    for (const QString& region : kindRegions) {
        SCOPED_TRACE(qPrintable(region));
        const Imported imported = importWith(region);
        expectImported(imported);
        EXPECT_TRUE(imported.warnings.isEmpty()) << qPrintable(imported.warnings.join('\n'));
        const TKVUnitRun* unit = unitNamed(imported.result, QStringLiteral("专业"));
        // Stops before the null pointer would be used in the next line.
        ASSERT_NE(unit, nullptr);
        // The bill section has one title with one record below it, and only the record counts as
        // an item.
        EXPECT_EQ(unit->model[0].findTable(QStringLiteral("FBFX:BQItem")).recordCount(), 1);
    }
}

// One odd cell: the import goes on, the field is NULL with one warning naming table, field and
// text, and every other row of the project and of the unit is where a clean import puts it.
TEST_F(KindWarnings, anOddCellLeavesItsFieldNullWithOneWarningAndEveryOtherRowInPlace)
{
    // Each case changes one cell. Three texts cannot be read as numbers and must leave NULL; the
    // fourth is a valid number near the upper end of a double and must be kept.
    const struct
    {
        const char* what;
        const char* placeholder;
        const char* text;
        const char* table; // in the unit's job model, or the project model for a material
        // Not always the field the warning names: the price case looks at MarketRate, while its
        // warning speaks of MarketTaxRate.
        const char* field;
        bool inProject;
        // The warning; null where the cell stands as written and nothing is to tell.
        const char* warning;
        bool dayWork; // only where the region reads day work
    } cases[] = {
        {"main material", "@PRIMARY@", "是", "TentativeMaterial", "IsPrimary", true,
            "字段【TentativeMaterial.IsPrimary】的值不是数字，已置空：[是]（编码【0201】）", false},
        {"material price", "@PRICE@", "abc", "TentativeMaterial", "MarketRate", true,
            "字段【TentativeMaterial.MarketTaxRate】的值不是数字，已置空：[abc]（编码【0201】）",
            false},
        {"day-work price", "@RATE@", "1项", "DayWorkItem", "Rate", false,
            "字段【DayWorkItem.Rate】的值不是数字，已置空：[1项]", true},
        // No product of a quantity is computed: 1e308 stands as written.
        {"day-work quantity", "@QUANTITY@", "1e308", "DayWorkItem", "Quantity", false, nullptr,
            true},
    };
    // One clean import for each region serves all its cases, since row counts can differ between
    // regions but not through the odd cell.
    for (const QString& region : kindRegions) {
        const Imported clean = importWith(region);
        // Points into clean, which lives until the end of this region's round and so outlasts the
        // inner loop.
        const TKVUnitRun* cleanUnit = unitNamed(clean.result, QStringLiteral("专业"));
        ASSERT_NE(cleanUnit, nullptr) << qPrintable(region);
        // NingBoXiangShan runs only the two material cases; without the exception the day-work
        // cases would look there for a row and a warning that do not come.
        const bool readsDayWork = region != QLatin1String("NingBoXiangShan");
        for (const auto& c : cases) {
            if (c.dayWork && !readsDayWork)
                continue;
            SCOPED_TRACE(qPrintable(region + QLatin1Char(' ') + QLatin1String(c.what)));
            const Imported imported
                = importWith(region, {{QLatin1String(c.placeholder), QString::fromUtf8(c.text)}});
            expectImported(imported);
            if (c.warning) {
                // The exact count rules out a second warning for the same cell, for instance from
                // another step that reads it again. The text is looked for inside the line, which
                // also carries the level's prefix.
                ASSERT_EQ(imported.warnings.size(), 1) << qPrintable(imported.warnings.join('\n'));
                EXPECT_TRUE(imported.warnings[0].contains(QString::fromUtf8(c.warning)))
                    << qPrintable(imported.warnings[0]);
            } else {
                EXPECT_TRUE(imported.warnings.isEmpty())
                    << qPrintable(imported.warnings.join('\n'));
            }
            const TKVUnitRun* unit = unitNamed(imported.result, QStringLiteral("专业"));
            ASSERT_NE(unit, nullptr);
            // The counts of the whole project and unit are compared, not only those of the table
            // concerned, so a row lost elsewhere because of the odd cell shows as well.
            EXPECT_EQ(rowCounts(imported.result.project), rowCounts(clean.result.project));
            EXPECT_EQ(rowCounts(unit->model), rowCounts(cleanUnit->model));
            // Materials are kept for the project as a whole, day work for the unit, so the table
            // has to be looked up in the matching model.
            const NUXModel model = c.inProject ? imported.result.project : unit->model;
            // The first row is the right one because the placeholders stand in the first material,
            // M-1, and in the first day-work line, 普工. In the quantity case 1e308 must come back:
            // it still fits a double, whose limit is about 1.8e308, whereas multiplied by the rate
            // of 200 it would overflow to infinity.
            const NUXRecord row = model[0].findTable(QLatin1String(c.table))[0];
            ASSERT_FALSE(row.isNull());
            if (c.warning)
                EXPECT_TRUE(row.isNull(QLatin1String(c.field)));
            else
                EXPECT_DOUBLE_EQ(row.asFloat(QLatin1String(c.field)), 1e308);
        }
    }
}

// Tender data the import reads and then does not write gives one warning that names the
// element by the tender's own code or name; so does a number a reading takes as its own 0 or
// default. Nothing else is told, and the import goes on.
TEST_F(KindWarnings, whatIsReadAndNotWrittenIsToldOnce)
{
    // The three wrappers give a case's lines their section element. They go in at @SECTIONS@,
    // inside the unit's 专业工程列表, and the default tender has none of these sections, so whatever is
    // told comes from the case's own lines.
    const QString otherItems = QStringLiteral("<其他项目清单表>%1</其他项目清单表>");
    const QString summary = QStringLiteral("<工程项目费用汇总表>%1</工程项目费用汇总表>");
    const QString rates = QStringLiteral("<标准费率表>%1</标准费率表>");
    // Each row changes the tender in one respect and lists all the warnings that may follow, not a
    // selection.
    const struct
    {
        const char* what;
        // The lists follow how a region reads the section, not only the two groups. NingBoYinZhou
        // is one of linHaiRegions, yet it stands with the ShaoXing regions for fee lines and
        // estimates, and it is missing from the measure-rate cases.
        QStringList regions;
        QMap<QString, QString> changes;
        // One text for each dropped line or odd number. The rates in the fragments differ on
        // purpose: 【abc】 with 5, 【】 with 6 and 【77】 with 7 make three texts, each of which fits
        // one log line only.
        QStringList warnings;
    } cases[] = {
        {"a material whose status takes no table", kindRegions,
            {{QStringLiteral("@MATERIALS@"),
                QStringLiteral("<人材机汇总表记录 人材机ID=\"M-9\" 编码=\"0901\" 名称=\"钢筋\" "
                               "单位=\"t\" 实际价=\"4000\" 主要材料=\"0\" 招标材料=\"4\"/>")}},
            {QStringLiteral("人材机【0901 钢筋】的招标材料【4】没有对应的材料表，未导入")}},
        {"a unit without its content list", kindRegions,
            {{QStringLiteral("@UNITS@"),
                QStringLiteral(
                    "<专业工程信息表 专业工程代码=\"ZY-09\" 专业工程名称=\"无内容专业\"/>")}},
            {QStringLiteral("单位工程【无内容专业】在招标文件中没有专业工程列表，未导入内容")}},
        {"an other item whose number repeats", linHaiRegions,
            {{QStringLiteral("@SECTIONS@"),
                otherItems.arg(QStringLiteral(
                    "<其他项目 序号=\"1\" 名称=\"暂列金额\" 金额=\"1000\" 类别=\"1\"/>"
                    "<其他项目 序号=\"1\" 名称=\"又一暂列金额\" 金额=\"2000\" 类别=\"1\"/>"))}},
            {QStringLiteral("其他项目【1 又一暂列金额】的序号重复，未导入")}},
        {"an other item's amount that is no number", linHaiRegions,
            {{QStringLiteral("@SECTIONS@"),
                otherItems.arg(QStringLiteral(
                    "<其他项目 序号=\"1\" 名称=\"暂列金额\" 金额=\"一千\" 类别=\"1\"/>"))}},
            {QStringLiteral("字段【OtherItem.BaseAmount】的值不是数字，按 0 读取：[一千]")}},
        {"a measure rate of a category outside the five", {"TaiZhouLinHai", "NingBoXiangShan"},
            {{QStringLiteral("@SECTIONS@"),
                summary.arg(QStringLiteral("<费用项 费用类别=\"9999\" 费率=\"1\"/>"
                                           "<费用项 费用类别=\"\" 费率=\"2\"/>"))}},
            {QStringLiteral("费用汇总的费用类别【9999】（费率【1】）不是组织措施费用，未导入"),
                QStringLiteral("费用汇总的费用类别【】（费率【2】）不是组织措施费用，未导入")}},
        {"a measure rate that is no number", {"TaiZhouLinHai", "NingBoXiangShan"},
            {{QStringLiteral("@SECTIONS@"),
                summary.arg(QStringLiteral("<费用项 费用类别=\"1212\" 费率=\"约1\"/>"))}},
            {QStringLiteral(
                "字段【CSXM:FormulaEstiItem.CostRatio】的值不是数字，按 0 读取：[约1]")}},
        {"a fee line whose category is none or finds no row",
            QStringList {QStringLiteral("NingBoYinZhou")} + shaoXingRegions,
            {{QStringLiteral("@SECTIONS@"),
                summary.arg(QStringLiteral("<费用项 费用类别=\"abc\" 费率=\"5\"/>"
                                           "<费用项 费用类别=\"\" 费率=\"6\"/>"
                                           "<费用项 费用类别=\"77\" 费率=\"7\"/>"))}},
            {QStringLiteral("费用汇总的费用类别【abc】（费率【5】）没有对应的汇总记录，未导入"),
                QStringLiteral("费用汇总的费用类别【】（费率【6】）没有对应的汇总记录，未导入"),
                QStringLiteral("费用汇总的费用类别【77】（费率【7】）没有对应的汇总记录，未导入")}},
        {"a standard rate whose category is none or unknown", linHaiRegions,
            {{QStringLiteral("@SECTIONS@"),
                rates.arg(QStringLiteral("<费率项 类别=\"abc\" 费率=\"5\"/>"
                                         "<费率项 类别=\"\" 费率=\"6\"/>"
                                         "<费率项 类别=\"99\" 费率=\"7\"/>"))}},
            {QStringLiteral("标准费率的类别【abc】（费率【5】）没有对应的费率记录，未导入"),
                QStringLiteral("标准费率的类别【】（费率【6】）没有对应的费率记录，未导入"),
                QStringLiteral("标准费率的类别【99】（费率【7】）没有对应的费率记录，未导入")}},
        {"a standard rate that is no number", linHaiRegions,
            {{QStringLiteral("@SECTIONS@"),
                rates.arg(QStringLiteral("<费率项 类别=\"0\" 费率=\"九\"/>"))}},
            {QStringLiteral("字段【ZJCostRatios.Value】的值不是数字，按 0 读取：[九]")}},
        {"an estimate of another category",
            QStringList {QStringLiteral("NingBoYinZhou")} + shaoXingRegions,
            {{QStringLiteral("@ESTIMATES@"),
                QStringLiteral(
                    "<暂估价表><专业工程暂估 序号=\"1\" 名称=\"幕墙工程\" 金额=\"50000\" "
                    "类别=\"1\"/><专业工程暂估 序号=\"2\" 名称=\"智能化工程\" "
                    "金额=\"20000\" 类别=\"3\"/></暂估价表>")}},
            {QStringLiteral("暂估价【2 智能化工程】的类别【3】不是 1 或 2，未导入")}},
        {"other items the template has no row for", shaoXingRegions,
            {{QStringLiteral("@SECTIONS@"),
                otherItems.arg(QStringLiteral(
                    "<其他项目标题 序号=\"9\" 名称=\"没有的标题\"><其他项目 序号=\"9.1\" "
                    "类别=\"1\" 名称=\"没有的项目\" 单位=\"元\"/></其他项目标题>"))}},
            {QStringLiteral("其他项目标题【9 没有的标题】在模板中没有对应的记录，未导入"),
                QStringLiteral("其他项目【9.1 没有的项目】在模板中没有对应的记录，未导入")}},
        {"a provisional sum of another category", shaoXingRegions,
            {{QStringLiteral("@SECTIONS@"),
                QStringLiteral("<暂列金额明细表><暂列金额 序号=\"1\" 名称=\"设计变更\" "
                               "计量单位=\"项\" 数量=\"1\" 金额=\"1000\" "
                               "类别=\"9\"/></暂列金额明细表>")}},
            {QStringLiteral("暂列金额【1 设计变更】的类别【9】不是 1、2、3 或 3.1，未设置类型")}},
        {"items beside the titles of a title", {"YiWu"},
            {{QStringLiteral("@BILLS@"),
                QStringLiteral(
                    "<分部分项工程量清单表><分部分项工程量清单表标题 名称=\"主体\">"
                    "<分部分项工程量清单表标题 名称=\"子标题\"><分部分项工程量清单表记录 "
                    "项目编码=\"010101001001\" 项目名称=\"平整场地\" 计量单位=\"m2\" "
                    "工程数量=\"100\"/></分部分项工程量清单表标题><分部分项工程量清单表记录 "
                    "项目编码=\"010101002001\" 项目名称=\"挖土方\" 计量单位=\"m3\" "
                    "工程数量=\"30\"/></分部分项工程量清单表标题></分部分项工程量清单表>")}},
            {QStringLiteral("清单【010101002001 挖土方】所在的标题【主体】含有下级标题，未导入")}},
        {"a budget price that is no number", {"NingBoYinZhou", "ShaoXingKeQiao"},
            {{QStringLiteral("@BUDGET@"), QStringLiteral("abc")}},
            {QStringLiteral("字段【FBFX:BQItem.BidingBudget】的值不是数字，按 0 读取：[abc]"
                            "（编码【010101001001】）")}},
        {"a ceiling price that is no number, read as a number",
            {"ShaoXingXinChang", "ShaoXingShengZhou", "YiWu", "LiShui"},
            {{QStringLiteral("@LIMIT@"), QStringLiteral("abc")}},
            {QStringLiteral("字段【FBFX:BQItem.UpperRate】的值不是数字，按 0 读取：[abc]"
                            "（编码【010101001001】）")}},
        {"a floating rate that is no number", {"TaiZhouLinHai"},
            {{QStringLiteral("@UPPER@"), QStringLiteral("一成")}},
            {QStringLiteral("字段【Option.BQItemRateHyper】的值不是数字，按 100 读取：[一成]")}},
        {"a file type that is no number", {"YiWu"},
            {{QStringLiteral("@FILETYPE@"), QStringLiteral("投标")}},
            {QStringLiteral("字段【建设项目信息表.文件类型】的值不是数字，按 0 读取：[投标]")}},
    };
    for (const auto& c : cases) {
        for (const QString& region : c.regions) {
            SCOPED_TRACE(qPrintable(region + QLatin1Char(' ') + QLatin1String(c.what)));
            // The clean tender is not imported again here; that it gives no warning is a test of
            // its own.
            const Imported imported = importWith(region, c.changes);
            expectImported(imported);
            // Together with the loop below this is an exact match in any order: as many lines as
            // expected texts, and each text found in exactly one line. EXPECT lets the loop still
            // run, which shows the text that is missing.
            EXPECT_EQ(imported.warnings.size(), c.warnings.size())
                << qPrintable(imported.warnings.join('\n'));
            for (const QString& warning : c.warnings) {
                // filter() keeps the lines that contain the text, so 0 means it was not told and 2
                // that it was told twice.
                EXPECT_EQ(imported.warnings.filter(warning).size(), 1) << qPrintable(
                    warning) << "\n" << qPrintable(imported.warnings.join('\n'));
            }
        }
    }
}

// A standard rate whose category is no number is no category 0: the tax rate keeps the value of
// the template.
TEST_F(KindWarnings, aStandardRateWhoseCategoryIsNoNumberLeavesTheTaxRateAlone)
{
    // Only these regions read 标准费率表 by category, as the cases above show with their warnings for
    // it.
    for (const QString& region : linHaiRegions) {
        SCOPED_TRACE(qPrintable(region));
        // Reads the Value of the row with CostID 800. A lambda that returns a value cannot use
        // ASSERT, so a missing unit is reported by EXPECT and answered with an invalid QVariant
        // instead of a null dereference.
        const auto taxRate = [&](const Imported& imported) {
            const TKVUnitRun* unit = unitNamed(imported.result, QStringLiteral("专业"));
            EXPECT_NE(unit, nullptr);
            if (!unit)
                return QVariant();
            return unit->model[0]
                .findTable(QStringLiteral("ZJCostRatios"))
                .locate(QStringLiteral("CostID"), QStringLiteral("800"))
                .asVariant(QStringLiteral("Value"));
        };
        // The default tender has no 标准费率表, so after this import the row still has the rate it had
        // before any standard rate was read.
        const Imported clean = importWith(region);
        // Each of these converts to 0 where a failed conversion is not noticed, and 0 is a
        // category in use: the case with 类别 0 above reaches ZJCostRatios.Value.
        for (const char* category : {"abc", "", " "}) {
            // Taken for category 0, the line would put its 55 into the row, and the comparison
            // below would show it.
            const Imported imported = importWith(region,
                {{QStringLiteral("@SECTIONS@"),
                    QStringLiteral("<标准费率表><费率项 类别=\"%1\" 费率=\"55\"/></标准费率表>")
                        .arg(QLatin1String(category))}});
            expectImported(imported);
            // The brackets in the message make the empty and the blank category visible.
            EXPECT_EQ(taxRate(imported), taxRate(clean)) << "[" << category << "]";
        }
    }
}

// A quantity that is no number fails its unit with one error line, however deep the item lies:
// under a technical title, or under 240 nested bill titles.
TEST_F(KindWarnings, aBadQuantityGivesOneErrorLineAtAnyDepth)
{
    // Starts as the innermost item. The comma makes 12,5 unreadable as a quantity, and unlike the
    // odd cells above, which become NULL, this one has to fail the unit.
    QString nested = QStringLiteral(
        "<分部分项工程量清单表记录 项目编码=\"010101001001\" 计量单位=\"m2\" 工程数量=\"12,5\"/>");
    // Wraps from the inside out: the first round puts 第240层 directly around the item, the last
    // puts 第1层 outermost. Of two chained arg() calls the first fills %1, so the level must come
    // before the nested text, which goes in last and is not searched for markers again.
    for (int level = 240; level > 0; --level)
        nested = QStringLiteral(
            "<分部分项工程量清单表标题 名称=\"第%1层\">%2</分部分项工程量清单表标题>")
                     .arg(level)
                     .arg(nested);
    // The first case checks depth in the bill titles, the second the usual single title of the
    // technical measures, in all regions of the kind.
    const struct
    {
        QStringList regions;
        QMap<QString, QString> changes;
        // The unit's complete error text, compared as a whole, and at the same time the end of
        // what the log line has to contain.
        const char* message;
    } cases[] = {
        {{"YiWu"},
            {{QStringLiteral("@BILLS@"),
                QStringLiteral("<分部分项工程量清单表>%1</分部分项工程量清单表>").arg(nested)}},
            "[010101001001]清单工程量值非法: [12,5]"},
        {kindRegions, {{QStringLiteral("@TECHQUANTITY@"), QStringLiteral("12,5")}},
            "[011701001001]清单工程量值非法: [12,5]"},
    };
    for (const auto& c : cases) {
        for (const QString& region : c.regions) {
            SCOPED_TRACE(qPrintable(region + QLatin1Char(' ') + QLatin1String(c.message)));
            // expectImported() cannot be used on this import, because a failed unit and an error
            // line are just what is wanted.
            const Imported imported = importWith(region, c.changes);
            // A unit that fails must still leave nothing half-written behind.
            EXPECT_EQ(imported.result.faults(), QString());
            const QList<TKVUnitRun> failed = imported.result.failedUnits();
            // Exactly one unit fails, and the index below relies on it.
            ASSERT_EQ(failed.size(), 1);
            // Equality, not containment: a text extended at each title on the way up would be 240
            // additions long by the time it reached the unit.
            EXPECT_EQ(failed[0].error, QString::fromUtf8(c.message));
            // A failure logged again at each level it passes would give a line for each of the 240
            // titles; only the place that gives up the unit may write one.
            ASSERT_EQ(imported.errors.size(), 1) << qPrintable(imported.errors.join('\n'));
            // The log line adds the name of the unit, which the error text itself does not carry.
            EXPECT_TRUE(imported.errors[0].contains(
                QStringLiteral("导入单位工程【专业】异常： ") + QString::fromUtf8(c.message)))
                << qPrintable(imported.errors[0]);
        }
    }
}

} // namespace
