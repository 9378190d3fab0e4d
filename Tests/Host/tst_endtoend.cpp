// tender-intake run as a process: every example and the failures a user meets.

#include "HostTestSupport.h"
#include "ModelsEqualIdsAside.h"

#include "Com/TKVEbiddingFactory.h"
#include "NUXTemplate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// What an example's import must give. Files are named as the output folder names them:
// "project.NUX" and "unit-<BidNodeID>.NUX".
struct ExpectedUnit
{
    // The kind of bid node the unit stands for, compared with "nodeType" in the report. In the
    // table below, 3 goes with the bid as a whole, 4 with a building and 2 with a unit inside a
    // building, so the HangZhou entry reads 3, 4, 2, 2, 4: the bid, a building, its two units,
    // then a building that has no unit.
    int nodeType;
    // UTF-8 text, because most names are Chinese. The test decodes it with QString::fromUtf8
    // before comparing; QLatin1String would turn each byte of a Chinese character into a character
    // of its own and no name would match.
    const char* name;
    // The name alone, without a folder, as "file" in the report gives it. The number in it is the
    // node's BidNodeID and not its place in the list, so gaps are normal: HangZhou goes from
    // unit-2 to unit-4 and from unit-6 to unit-8.
    const char* file;
};

// How many rows a table of one written model must have. A count of 0 still demands that the table
// is there: rowsOf answers -1 for a missing table, so {"unit-2.NUX", "FBFX:BQItem", 0} passes with
// an empty table and fails without one.
struct ExpectedRows
{
    // Joined to the output folder of the run, and loaded afresh for each expectation, so the
    // entries may name the files in whatever order reads best.
    const char* file;
    // The table's full name within the BusinessDB database. A prefix such as "FBFX:" or "CSXM:"
    // belongs to the name: both "FBFX:NormItem" and "CSXM:NormItem" are counted for the same unit,
    // with different results.
    const char* table;
    // The count takes in the rows the template brings, not just those the import adds. That is why
    // an editor unit whose file keeps the template, such as WenZhouRuiAn's unit-2.NUX, is expected
    // to have one FBFX:BQItemTitle and no FBFX:BQItem. A changed template can therefore change
    // these numbers without a change in the importer.
    int rows;
};

// The row that the filter finds has the value (compared as text).
struct ExpectedValue
{
    // As in ExpectedRows, a file name inside the run's output folder. The same fact is often
    // checked in "project.NUX" and again in a unit's file, because materials are held in both.
    const char* file;
    // A table of BusinessDB. If the model does not have it, the test stops there, and the values
    // listed after this one are not compared in that run.
    const char* table;
    // A condition for NUXTable::locateEx. Besides plain fields it can go through a reference:
    // "~MeasureItemID.Code = '2.1'" picks a formula row by the code of the measure item it belongs
    // to. One row is compared, so a filter should single out its row; where a plain code would not
    // do, conditions are joined, as in "NodeName = '门卫室' and NodeType = 4".
    const char* filter;
    // The column that is read from the row found. Names are matched as the model spells them,
    // lower-case ones such as "content" and underscored ones such as "_BudgetRate" included.
    const char* field;
    // The whole text that asString must give, with no tolerance for numbers: "4.4" is not matched
    // by "4.40". This shows in NingBoXiangShan, where one rate reads "12.3" in the project and
    // "12.300000190734863" in a unit, which is 12.3 after a pass through single precision. An
    // empty string is expected where the field must have been left without a value.
    const char* value;
};

// One import of an example tender and what must come of it. The entries are written as plain brace
// lists in the order of these members, in exampleTable and again in exampleCases, so a member
// added or moved in the middle shifts every entry. Each list may be empty, which drops that check
// and leaves the comparison with the report.
struct ExampleCase
{
    // Becomes the last part of the test's name, so it may hold ASCII letters, digits and
    // underscores and must differ from every other case's. It is a std::string, where the other
    // case types hold a const char*, because exampleCases builds some of the names while it runs.
    std::string name;
    // Also the key by which exampleCases sees that a tender has an entry. It has to be spelled as
    // QDir::relativeFilePath gives it, with forward slashes and from "examples/" on; spelled
    // otherwise, the tender would be imported a second time as a case without expectations.
    QString tender; // relative to the source folder
    // Appended to the import's fixed arguments. Every entry names its region here, since the
    // command refuses to run with neither a region nor a template; "--enable" with a function id
    // turns on a host function whose effect the entry's values then show.
    QStringList arguments;
    // When it is filled in, it must be complete: the test compares its length with the report's
    // list and then goes through both with the same index.
    std::vector<ExpectedUnit> units; // in import order; empty: not checked
    // A selection, which may leave tables out. The counts of the tables the report names are
    // checked for every case against the report itself; the numbers here guard against a report
    // and a model that agree on a wrong count.
    std::vector<ExpectedRows> rows;
    // Checked one after the other, in the order given. They cover what counts cannot: the right
    // value in the right row, links between rows such as "PID", and fields that must stay empty.
    std::vector<ExpectedValue> values;
    // The check goes one way: each text must be found, but a warning that is not listed here does
    // not fail the case. An entry with an empty list therefore says nothing about whether its
    // import warned.
    QStringList warnings; // each one is part of some warning line of the plug-in's log
};

// One entry per example tender. A region's example gets its entry with the expectations of its
// import; an example without an entry is still imported and checked against its report.
std::vector<ExampleCase> exampleTable()
{
    // Several entries may share a tender when the option is what they test. ShaoXingKeQiao's is
    // imported three times: with function 335 on, the item with the limiting rate 4 gets the
    // limits 4.4 and 3.6, ten per cent either side; without it the rate stays 4 and both limits
    // are empty; with 322 on, the cost ratios are looked at. The second and third leave units and
    // rows empty, as the first entry covers them.
    return {
        // HangZhou: the bid editor, each building editor after its building, the units in tree
        // order; every table the HangZhou importer writes, by counts and a few values.
        {"HangZhou", QStringLiteral("examples/HangZhou/dormitory.xml"),
            {QStringLiteral("--region"), QStringLiteral("HangZhou")},
            {{3, "杭州市某学院学生宿舍新建工程", "unit-2.NUX"}, {4, "学生宿舍楼", "unit-4.NUX"},
                {2, "宿舍楼建筑工程", "unit-5.NUX"}, {2, "宿舍楼安装工程", "unit-6.NUX"},
                {4, "门卫室", "unit-8.NUX"}},
            {{"project.NUX", "BidNode", 8}, {"project.NUX", "ProjectInfo", 8},
                {"project.NUX", "ProvideRateMaterial", 3}, {"unit-2.NUX", "CSXM:MeasureItem", 2},
                {"unit-2.NUX", "CSXM:MeasureItemTitle", 3}, {"unit-2.NUX", "OtherItem", 4},
                {"unit-2.NUX", "ProvisionalAmountDetail", 5},
                {"unit-2.NUX", "OverallServiceCost", 3}, {"unit-2.NUX", "DayWorkItemTitle", 4},
                {"unit-2.NUX", "DayWorkItem", 4}, {"unit-4.NUX", "OtherItem", 2},
                {"unit-4.NUX", "ProvisionalAmountDetail", 2}, {"unit-5.NUX", "FBFX:BQItemTitle", 6},
                {"unit-5.NUX", "FBFX:BQItem", 6}, {"unit-5.NUX", "FBFX:NormItem", 6},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 4}, {"unit-5.NUX", "CSXM:MeasureItem", 7},
                {"unit-5.NUX", "CSXM:NormItem", 2}, {"unit-5.NUX", "AWHLDetail", 5},
                {"unit-5.NUX", "Summary", 5}, {"unit-6.NUX", "FBFX:BQItem", 4},
                {"unit-8.NUX", "OtherItem", 4}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "杭州市某学院学生宿舍新建工程"},
                {"project.NUX", "BidNode", "NodeType = 3", "NodeName",
                    "杭州市某学院学生宿舍新建工程"},
                {"project.NUX", "BidNode", "NodeCode = '02'", "Trade", "3"},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'ZBCL-0002'", "LimitingRate", "560"},
                {"project.NUX", "Preface", "ID = 1", "Content",
                    "本招标工程量清单依据《建设工程工程量清单计价规范》编制。\n工程范围："
                    "宿舍楼土建及安装工程。\n暂列金额按分部分项工程费的5%计取。"},
                {"unit-2.NUX", "OverallServiceCost", "OwnerGUID = 'QTXM-04-01'", "CostRatio",
                    "1.5"},
                {"unit-2.NUX", "DayWorkItemTitle", "OwnerGUID = 'QTXM-03-03'", "CostTypeID", "3"},
                {"unit-2.NUX", "ZJCostRatios", "Description = '综合单价上浮率'", "Value", "15"},
                {"unit-4.NUX", "Summary", "GrossRateTypeID = 900", "CostRatio", "9"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010505001001'", "Quantity", "642.15"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "UpperRate", "750"},
                {"unit-5.NUX", "AWHLLimit", "MeasureItemTypeID = 1", "LowerCostRatio", "6.5"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 800", "CostRatio", "30.63"},
                {"unit-6.NUX", "FBFX:BQItem", "Code = '030411001001'", "Quantity", "86.45"},
                // The host makes the formula rows; the import fills them from the template.
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '2.1'", "CostRatio",
                    "0.5"}},
            {}},
        // TaiZhouYuHuan: no editor unit imports anything; the bid structure, project information
        // and every unit's lists: bills and technical measures rebuilt into their title trees,
        // fee rates, provisional sums and estimates, service fees, day work, materials (merged
        // into the project's, shared by the two units of the teaching building) and other items.
        {"TaiZhouYuHuan", QStringLiteral("examples/TaiZhouYuHuan/primary-school.xml"),
            {QStringLiteral("--region"), QStringLiteral("TaiZhouYuHuan")},
            {{3, "玉环市某小学改扩建工程", "unit-2.NUX"}, {4, "教学楼", "unit-4.NUX"},
                {2, "教学楼建筑工程", "unit-5.NUX"}, {2, "教学楼安装工程", "unit-6.NUX"},
                {4, "门卫室", "unit-8.NUX"}, {2, "门卫室建筑工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 3},
                {"unit-2.NUX", "FBFX:BQItemTitle", 1}, {"unit-2.NUX", "FBFX:BQItem", 0},
                {"unit-5.NUX", "FBFX:BQItemTitle", 8}, {"unit-5.NUX", "FBFX:BQItem", 5},
                {"unit-5.NUX", "FBFX:NormItem", 4}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 5},
                {"unit-5.NUX", "CSXM:MeasureItem", 2}, {"unit-5.NUX", "CSXM:NormItem", 1},
                {"unit-6.NUX", "FBFX:BQItemTitle", 2}, {"unit-6.NUX", "FBFX:BQItem", 2},
                {"unit-6.NUX", "CSXM:MeasureItemTitle", 2}, {"unit-6.NUX", "CSXM:MeasureItem", 1},
                {"unit-9.NUX", "FBFX:BQItem", 1}, {"project.NUX", "TentativeMaterial", 3},
                {"project.NUX", "ProvideRateMaterial", 3}, {"unit-5.NUX", "ZJCostRatios", 4},
                {"unit-5.NUX", "ProvisionalAmountDetail", 6},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 3},
                {"unit-5.NUX", "OverallServiceCost", 6}, {"unit-5.NUX", "DayWorkItemTitle", 4},
                {"unit-5.NUX", "DayWorkItem", 4}, {"unit-5.NUX", "TentativeMaterial", 2},
                {"unit-5.NUX", "ProvideRateMaterial", 2}, {"unit-5.NUX", "OtherItem", 4},
                {"unit-6.NUX", "TentativeMaterial", 2}, {"unit-6.NUX", "ProvideRateMaterial", 2},
                {"unit-6.NUX", "DayWorkItemTitle", 1}, {"unit-9.NUX", "TentativeMaterial", 0}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidCode'", "Content", "YHZB-2026-0315"},
                {"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                    "玉环市某小学改扩建工程"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderPerson'", "Content", "玉环市教育局"},
                {"project.NUX", "BidOption", "ID = 1", "BidStruLocked", "true"},
                {"project.NUX", "BidNode", "NodeType = 3", "NodeName", "玉环市某小学改扩建工程"},
                {"project.NUX", "BidNode", "NodeName = '教学楼安装工程'", "Trade", "3"},
                {"project.NUX", "BidNode", "NodeName = '门卫室建筑工程'", "Trade", "8"},
                {"project.NUX", "BidNode", "NodeName = '门卫室' and NodeType = 4", "TradeTypeID",
                    "1"},
                {"project.NUX", "Option", "ID = 1", "IsOwner", "true"},
                {"unit-5.NUX", "FBFX:BQItemTitle", "~PID.Code = '0105020101'", "Description",
                    "一层框架柱"},
                {"unit-5.NUX", "FBFX:BQItemTitle", "Code = '0105'", "OwnerGUID", "YH-FB-02"},
                {"unit-5.NUX", "FBFX:BQItem", "~BQItemTitleID.Code = '010502010101'", "Code",
                    "010502001001"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101004001'", "Quantity", "386.2"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010502001001'", "LowerRate", "434"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "BQRateLocked", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010802001001'", "BQEstiLocked", "true"},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", "Code = '011701'", "Description",
                    "脚手架工程"},
                {"unit-5.NUX", "CSXM:MeasureItem", "~MeasureItemTitleID.Code = '011702'", "Code",
                    "011702002001"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701001001'", "EstiStyle", "2"},
                {"unit-5.NUX", "Option", "ID = 1", "BQLocked", "true"},
                {"unit-6.NUX", "CSXM:MeasureItem", "Code = '031301017001'", "MeasureItemTitleID",
                    "1"},
                {"unit-9.NUX", "FBFX:BQItem", "Code = '010401003001'", "UpperRate", "560"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '800'", "Value", "9.03"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "OrignalValue", "1.46"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '9'", "Value", "0.82"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "~PID.Description = '其他暂列金额'",
                    "Description", "设计变更预留"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "Description = '优质工程增加费'",
                    "BaseAmount", "FBFXHJ*0.02"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1'", "content",
                    "消防喷淋及火灾报警系统"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1'", "Rate", "280000"},
                {"unit-5.NUX", "OverallServiceCost", "~PID.SequenceNo = '2'", "Description",
                    "甲供钢筋保管"},
                {"unit-5.NUX", "OverallServiceCost", "SequenceNo = '' and ~PID.SequenceNo = '1'",
                    "Description", "智能化工程配合"},
                {"unit-5.NUX", "OverallServiceCost", "SequenceNo = '1.1'", "BaseAmount", "280000"},
                {"unit-5.NUX", "DayWorkItemTitle", "CostTypeID = 3", "Description", "施工机械"},
                {"unit-5.NUX", "DayWorkItem", "~DayWorkItemTitleID.CostTypeID = 2", "Description",
                    "水泥 P.O42.5"},
                {"unit-5.NUX", "TentativeMaterial", "Description = '铝合金型材'", "Code",
                    "暂估材料002"},
                {"unit-5.NUX", "TentativeMaterial", "Description = '地砖'", "MarketTaxRate",
                    "85.5"},
                {"unit-5.NUX", "OtherItem", "Description = '专业工程暂估价'", "Unit", "元"},
                {"unit-5.NUX", "OtherItem", "Description = '总承包服务费'", "Remark",
                    "按分包工程造价计"},
                {"unit-6.NUX", "TentativeMaterial", "Description = '成套配电箱'", "Code",
                    "暂估材料003"},
                {"unit-6.NUX", "ProvideRateMaterial", "Code = '29010101'", "CostTypeID", "2"},
                {"project.NUX", "TentativeMaterial", "Code = '暂估材料001'", "Description",
                    "地砖"}},
            {QStringLiteral("计日工【计日工说明】不在人工、材料或机械之下，未导入"),
                QStringLiteral("其他项目【材料检验试验费】在模板中没有对应的记录，未导入")}},
        // ShaoXingKeQiao, with the bill-item limits (335) on: ShaoXingXinChang's reading with the
        // project's description, the materials' budget prices (in the units' copies too), bill
        // items priced by their 综合单价 and organisational items without budget or remark. The
        // host's bill library gives the items their limiting rates, and every item that is not
        // provisional its limits 10 per cent above and below (the project's rate options).
        {"ShaoXingKeQiao", QStringLiteral("examples/ShaoXingKeQiao/office-complex.xml"),
            {QStringLiteral("--region"), QStringLiteral("ShaoXingKeQiao"),
                QStringLiteral("--enable"), QStringLiteral("335")},
            {{3, "柯桥区某纺织公司综合楼新建工程", "unit-2.NUX"}, {4, "综合楼", "unit-4.NUX"},
                {2, "综合楼建筑工程", "unit-5.NUX"}, {2, "综合楼安装工程", "unit-6.NUX"}},
            {{"project.NUX", "BidNode", 6}, {"project.NUX", "ProjectInfo", 26},
                {"project.NUX", "Preface", 1}, {"project.NUX", "TentativeMaterial", 2},
                {"project.NUX", "AssignMaterial", 1}, {"project.NUX", "ProvideRateMaterial", 1},
                {"unit-5.NUX", "TentativeMaterial", 2}, {"unit-5.NUX", "AssignMaterial", 1},
                {"unit-5.NUX", "FBFX:BQItemTitle", 3}, {"unit-5.NUX", "FBFX:BQItem", 4},
                {"unit-5.NUX", "FBFX:NormItem", 4}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 4},
                {"unit-5.NUX", "CSXM:MeasureItem", 8}, {"unit-5.NUX", "CSXM:FormulaEstiItem", 5},
                {"unit-5.NUX", "OtherItem", 7}, {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 2},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 4},
                {"unit-5.NUX", "OverallServiceCost", 5}, {"unit-5.NUX", "Summary", 8},
                {"unit-6.NUX", "ProvideRateMaterial", 1}, {"unit-6.NUX", "FBFX:BQItem", 3},
                {"unit-6.NUX", "CSXM:MeasureItem", 2}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "柯桥区某纺织公司综合楼新建工程"},
                {"project.NUX", "ProjectInfo", "Description = '工程分类'", "Content", "办公建筑"},
                {"project.NUX", "BidNode", "NodeCode = 'KQ-ZY-02'", "OwnerGUID", "5B7E9D20-0002"},
                {"project.NUX", "Preface", "ID = 1", "PreviewContent",
                    "一、工程概况：柯桥区某纺织公司综合楼新建工程，框架结构，地上六层，地下一层。\n"
                    "二、编制依据：本工程招标文件、施工图纸及浙江省现行计价依据。\n"
                    "三、其他说明：暂列金额按分部分项工程费的5%计取。"},
                {"project.NUX", "TentativeMaterial", "GUID = 'KQ-RCJ-0001'", "_BudgetRate", "4150"},
                {"project.NUX", "TentativeMaterial", "GUID = 'KQ-RCJ-0004'", "_BudgetRate", ""},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'KQ-RCJ-0003'", "_BudgetRate", ""},
                {"unit-5.NUX", "AssignMaterial", "GUID = 'KQ-RCJ-0002'", "_BudgetRate", "560"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101002001'", "BidingBudget", "32.8"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101002001'", "PrimaryBQItem", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "LimitingRate", "4"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "UpperRate", "4.4"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "LowerRate", "3.6"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "LimitingRate", "760"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "UpperRate", ""},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "LockedBQRate", "780"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011703001001'", "UpperRate", "24.2"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "BQRateLocked", "true"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011703001001'", "BidingBudget", "21.6"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '4'", "BidingBudget", "0"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '4'", "Remark", ""},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '4'", "CostRatio",
                    "0.12"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '8'", "Value", "0.12"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "Value", "9"},
                {"unit-5.NUX", "OtherItem", "SequenceNo = '4'", "Description", "施工总承包服务费"},
                {"unit-5.NUX", "OtherItem", "SequenceNo = '4'", "OtherItemTypeID", "4"},
                {"unit-5.NUX", "OtherItem", "SequenceNo = '3'", "Description",
                    "计日工（零星工作）"},
                {"unit-5.NUX", "OtherItem", "SequenceNo = '3'", "OtherItemTypeID", "5"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1'", "Rate", "960000"},
                {"unit-5.NUX", "DayWorkItem", "Description = '木工'", "Rate", "255"},
                {"unit-5.NUX", "OverallServiceCost", "SequenceNo = '2.1'", "PID", "4"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 1100", "CostRatio", "16.2"},
                {"unit-6.NUX", "FBFX:BQItem", "Code = '030411001001'", "BidingBudget", "0"}},
            {}},
        // ShaoXingKeQiao without the bill-item limits: the items keep the bill library's limiting
        // rates and get no limits.
        {"ShaoXingKeQiaoWithoutBillItemLimits",
            QStringLiteral("examples/ShaoXingKeQiao/office-complex.xml"),
            {QStringLiteral("--region"), QStringLiteral("ShaoXingKeQiao")}, {}, {},
            {{"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "LimitingRate", "4"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "UpperRate", ""},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "LowerRate", ""},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011703001001'", "UpperRate", ""}},
            {}},
        // ShaoXingKeQiao with the cost-ratio write-back (322) on: the write-back writes the
        // organisational items' rates the section gave, so the cost ratios are the same.
        {"ShaoXingKeQiaoWithCostRatioWriteBack",
            QStringLiteral("examples/ShaoXingKeQiao/office-complex.xml"),
            {QStringLiteral("--region"), QStringLiteral("ShaoXingKeQiao"),
                QStringLiteral("--enable"), QStringLiteral("322")},
            {}, {},
            {{"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "3.1"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '2'", "Value", "1.1"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '6'", "Value", "0.3"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '8'", "Value", "0.12"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '9'", "Value", ""}},
            {}},
        // ShaoXingXinChang: the bid structure with its codes, the project information and the
        // tender materials, and every section of the building works; the installation works with
        // a few.
        {"ShaoXingXinChang", QStringLiteral("examples/ShaoXingXinChang/factory-building.xml"),
            {QStringLiteral("--region"), QStringLiteral("ShaoXingXinChang")},
            {{3, "新昌县某机械公司新建厂房工程", "unit-2.NUX"}, {4, "1号厂房", "unit-4.NUX"},
                {2, "1号厂房建筑工程", "unit-5.NUX"}, {2, "1号厂房安装工程", "unit-6.NUX"}},
            {{"project.NUX", "BidNode", 6}, {"project.NUX", "ProjectInfo", 26},
                {"project.NUX", "TentativeMaterial", 2}, {"project.NUX", "AssignMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 1}, {"unit-5.NUX", "TentativeMaterial", 2},
                {"unit-5.NUX", "AssignMaterial", 1}, {"unit-5.NUX", "ProvideRateMaterial", 0},
                {"unit-5.NUX", "FBFX:BQItemTitle", 3}, {"unit-5.NUX", "FBFX:BQItem", 4},
                {"unit-5.NUX", "FBFX:NormItem", 4}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 4},
                {"unit-5.NUX", "CSXM:MeasureItem", 8}, {"unit-5.NUX", "CSXM:FormulaEstiItem", 5},
                {"unit-5.NUX", "OtherItem", 7}, {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 2},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 4},
                {"unit-5.NUX", "OverallServiceCost", 5}, {"unit-5.NUX", "Summary", 8},
                {"unit-6.NUX", "ProvideRateMaterial", 1}, {"unit-6.NUX", "TentativeMaterial", 0},
                {"unit-6.NUX", "FBFX:BQItem", 3}, {"unit-6.NUX", "CSXM:MeasureItem", 2},
                {"unit-6.NUX", "CSXM:FormulaEstiItem", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "新昌县某机械公司新建厂房工程"},
                {"project.NUX", "ProjectInfo", "Description = '工程分类'", "Content", "厂房"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderCheckPerson'", "Content", "吕红梅"},
                {"project.NUX", "BidNode", "NodeType = 0", "NodeCode", "XCZB-2026-0318"},
                {"project.NUX", "BidNode", "NodeType = 1", "OwnerGUID", "XC-DX-01"},
                {"project.NUX", "BidNode", "NodeCode = 'XC-ZY-01'", "OwnerGUID", "8F3C2A10-0001"},
                {"project.NUX", "BidNode", "NodeCode = 'XC-ZY-02'", "Trade", "3"},
                {"project.NUX", "BidNode", "NodeType = 3", "NodeName",
                    "新昌县某机械公司新建厂房工程"},
                {"project.NUX", "TentativeMaterial", "GUID = 'XC-RCJ-0004'", "CostTypeID", "3"},
                {"project.NUX", "AssignMaterial", "GUID = 'XC-RCJ-0002'", "MarketRate", "560"},
                {"unit-5.NUX", "Option", "ID = 1", "BQLocked", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101004001'", "UpperRate", "42"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101004001'", "PrimaryBQItem", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010606008001'", "LockedBQRate", "9200"},
                {"unit-5.NUX", "FBFX:BQItemTitle", "Description = '金属结构工程'", "Remark",
                    "钢结构主体"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011705001001'", "EstiStyle", "2"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.2'", "Remark", "参考费率：1.3"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "EstiStyle", "5"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '2'", "CostRatio",
                    "0.25"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '6'", "Value", "0.25"},
                {"unit-5.NUX", "OtherItem", "SequenceNo = '4'", "Description", "施工总承包服务费"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "SequenceNo = '1.1'", "OtherItemTypeID",
                    "12"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1'", "Rate", "680000"},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", "SequenceNo = '1'", "PID", "1"},
                {"unit-5.NUX", "DayWorkItemTitle", "Description = '材料'", "CostTypeID", "2"},
                {"unit-5.NUX", "DayWorkItem", "Description = '焊工'", "Rate", "260"},
                {"unit-5.NUX", "OverallServiceCost", "SequenceNo = '2.1'", "PID", "4"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 1100", "CostRatio", "15.6"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "Value", "9"},
                {"unit-6.NUX", "ProvideRateMaterial", "GUID = 'XC-RCJ-0003'", "Spec", "DN80"}},
            {}},
        // ShaoXingShengZhou: ShaoXingXinChang's reading, with organisational items of types other
        // than 1 and 5 that carry no reference-rate remark.
        {"ShaoXingShengZhou", QStringLiteral("examples/ShaoXingShengZhou/kindergarten.xml"),
            {QStringLiteral("--region"), QStringLiteral("ShaoXingShengZhou")},
            {{3, "嵊州市某镇中心幼儿园新建工程", "unit-2.NUX"}, {4, "幼儿园教学楼", "unit-4.NUX"},
                {2, "幼儿园教学楼建筑工程", "unit-5.NUX"}},
            {{"project.NUX", "BidNode", 5}, {"project.NUX", "ProjectInfo", 26},
                {"project.NUX", "TentativeMaterial", 1}, {"project.NUX", "AssignMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 1}, {"unit-5.NUX", "TentativeMaterial", 1},
                {"unit-5.NUX", "AssignMaterial", 1}, {"unit-5.NUX", "ProvideRateMaterial", 1},
                {"unit-5.NUX", "FBFX:BQItemTitle", 3}, {"unit-5.NUX", "FBFX:BQItem", 3},
                {"unit-5.NUX", "FBFX:NormItem", 3}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 3},
                {"unit-5.NUX", "CSXM:MeasureItem", 6}, {"unit-5.NUX", "CSXM:FormulaEstiItem", 4},
                {"unit-5.NUX", "OtherItem", 7}, {"unit-5.NUX", "ProvisionalAmountDetail", 3},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 2},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 3},
                {"unit-5.NUX", "OverallServiceCost", 3}, {"unit-5.NUX", "Summary", 8}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "嵊州市某镇中心幼儿园新建工程"},
                {"project.NUX", "ProjectInfo", "Description = '工程分类'", "Content", "教育建筑"},
                {"project.NUX", "BidNode", "NodeCode = 'SZ-ZY-01'", "OwnerGUID", "5D21B7E0-0001"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010502001001'", "UpperRate", "690"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "LockedBQRate", "420"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2'", "MeasureItemTypeID", "6"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2'", "Remark", ""},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '4'", "Remark", ""},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '3'", "CostRatio",
                    "0.45"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '8'", "Value", "0.12"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1'", "Rate", "260000"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 1100", "CostRatio", "14.8"}},
            {}},
        // YiWu: a tender of file type 1, whose bill and technical items in both units take their
        // 综合单价 as their limit price, with bill titles two levels and technical titles three
        // levels deep; the installation works have no technical measures.
        {"YiWu", QStringLiteral("examples/YiWu/market-warehouse.xml"),
            {QStringLiteral("--region"), QStringLiteral("YiWu")},
            {{3, "义乌市某市场配套仓储用房工程", "unit-2.NUX"}, {4, "仓储用房", "unit-4.NUX"},
                {2, "仓储用房建筑工程", "unit-5.NUX"}, {2, "仓储用房安装工程", "unit-6.NUX"}},
            {{"project.NUX", "BidNode", 6}, {"project.NUX", "ProjectInfo", 26},
                {"unit-5.NUX", "FBFX:BQItemTitle", 5}, {"unit-5.NUX", "FBFX:BQItem", 4},
                {"unit-5.NUX", "FBFX:NormItem", 4}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 5},
                {"unit-5.NUX", "CSXM:MeasureItem", 6}, {"unit-5.NUX", "CSXM:FormulaEstiItem", 3},
                {"unit-5.NUX", "OtherItem", 7}, {"unit-5.NUX", "ProvisionalAmountDetail", 3},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 2},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItem", 3}, {"unit-5.NUX", "OverallServiceCost", 3},
                {"unit-5.NUX", "TentativeMaterial", 1}, {"unit-5.NUX", "AssignMaterial", 1},
                {"unit-6.NUX", "FBFX:BQItem", 2}, {"unit-6.NUX", "CSXM:MeasureItem", 1},
                {"unit-6.NUX", "ProvideRateMaterial", 1}},
            {{"project.NUX", "ProjectInfo", "Description = '文件类型'", "Content", "投标报价"},
                {"project.NUX", "ProjectInfo", "Description = '工程地市'", "Content", "金华市"},
                {"project.NUX", "BidNode", "NodeCode = 'YW-ZY-02'", "Trade", "3"},
                {"unit-5.NUX", "FBFX:BQItemTitle", "Description = '桩基础'", "PID", "2"},
                {"unit-5.NUX", "FBFX:BQItemTitle", "Description = '上部结构'", "Remark", "框剪"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010302001001'", "LimitingRate", "1265.5"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010302001001'", "UpperRate", "1380"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010302001001'", "BQItemTitleID", "3"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010515001001'", "LockedBQRate", "5260"},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", "Description = '脚手架工程'", "PID", "4"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701008001'", "LimitingRate", "1850"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701008001'", "MeasureItemTitleID",
                    "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2'", "Remark", ""},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '7'", "Value", "0.55"},
                {"unit-6.NUX", "FBFX:BQItem", "Code = '030408001001'", "LimitingRate", "268"},
                // A price that is no number gives none: the bill library's stays.
                {"unit-6.NUX", "FBFX:BQItem", "Code = '030404017001'", "LimitingRate", "4500"}},
            {QStringLiteral("技术措施 节点为空")}},
        // LiShui: organisational items typed by LiShui's own table, the type-1 items of codes 12
        // and 4 among them (the last one's rate in the civil cost ratio); no reference-rate
        // remark.
        {"LiShui", QStringLiteral("examples/LiShui/village-clinic.xml"),
            {QStringLiteral("--region"), QStringLiteral("LiShui")},
            {{3, "丽水市某乡卫生院新建工程", "unit-2.NUX"}, {4, "卫生院门诊楼", "unit-4.NUX"},
                {2, "门诊楼建筑工程", "unit-5.NUX"}},
            {{"project.NUX", "BidNode", 5}, {"project.NUX", "ProjectInfo", 26},
                {"unit-5.NUX", "FBFX:BQItemTitle", 3}, {"unit-5.NUX", "FBFX:BQItem", 3},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 3}, {"unit-5.NUX", "CSXM:MeasureItem", 8},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", 6}, {"unit-5.NUX", "OtherItem", 7},
                {"unit-5.NUX", "ProvisionalAmountDetail", 3},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 2},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 3},
                {"unit-5.NUX", "OverallServiceCost", 3}, {"unit-5.NUX", "Summary", 8},
                {"unit-5.NUX", "TentativeMaterial", 1}, {"unit-5.NUX", "AssignMaterial", 1},
                {"unit-5.NUX", "ProvideRateMaterial", 1}},
            {{"project.NUX", "ProjectInfo", "Description = '工程地市'", "Content", "丽水市"},
                {"project.NUX", "ProjectInfo", "Description = '清单类型'", "Content", "08清单"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "MeasureItemTypeID", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.1'", "MeasureItemTypeID", "1"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '4'", "MeasureItemTypeID", "9"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '5'", "MeasureItemTypeID", "1"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '6'", "MeasureItemTypeID", "1"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '4'", "Remark", ""},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '6'", "CostRatio",
                    "0.6"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "0.6"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '9'", "Value", "0.08"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '011407001001'", "LockedBQRate", "58"},
                {"unit-5.NUX", "DayWorkItemTitle", "Description = '施工机械'", "CostTypeID", "3"}},
            {}},
        // TaiZhou: the bid editor, each building editor after its building, the units in tree
        // order; the bid structure, project information, tender materials and every table the
        // units write.
        {"TaiZhou", QStringLiteral("examples/TaiZhou/office-building.xml"),
            {QStringLiteral("--region"), QStringLiteral("TaiZhou")},
            {{3, "台州市某街道办公楼新建工程", "unit-2.NUX"}, {4, "办公楼", "unit-4.NUX"},
                {2, "办公楼建筑工程", "unit-5.NUX"}, {2, "办公楼安装工程", "unit-6.NUX"},
                {4, "自行车棚", "unit-8.NUX"}, {2, "自行车棚建筑工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 8},
                {"project.NUX", "AssignMaterial", 1}, {"project.NUX", "TentativeMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 1}, {"project.NUX", "BQZBMaterial", 3},
                {"unit-2.NUX", "FBFX:BQItem", 0}, {"unit-5.NUX", "FBFX:BQItemTitle", 6},
                {"unit-5.NUX", "FBFX:BQItem", 5}, {"unit-5.NUX", "FBFX:NormItem", 5},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 4}, {"unit-5.NUX", "CSXM:MeasureItem", 6},
                {"unit-5.NUX", "CSXM:NormItem", 2}, {"unit-5.NUX", "Summary", 5},
                {"unit-5.NUX", "BQZBMaterial", 3}, {"unit-5.NUX", "MeasureZBMaterial", 1},
                {"unit-5.NUX", "AssignMaterial", 1}, {"unit-5.NUX", "TentativeMaterial", 1},
                {"unit-5.NUX", "ProvideRateMaterial", 1}, {"unit-5.NUX", "OtherItem", 7},
                {"unit-5.NUX", "ProvisionalAmountDetail", 6},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 3},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 4},
                {"unit-5.NUX", "OverallServiceCost", 4}, {"unit-6.NUX", "FBFX:BQItem", 2},
                {"unit-6.NUX", "CSXM:MeasureItem", 1}, {"unit-6.NUX", "BQZBMaterial", 0},
                {"unit-6.NUX", "OverallServiceCost", 1}, {"unit-9.NUX", "FBFX:BQItem", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "台州市某街道办公楼新建工程"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderAgentLegal'", "Content", "何静"},
                {"project.NUX", "BidNode", "NodeType = 3", "BQLocked", "true"},
                {"project.NUX", "BidNode", "NodeCode = '02'", "Trade", "5"},
                {"project.NUX", "BidNode", "NodeCode = '02'", "SequenceNo", "02"},
                {"project.NUX", "BidNode", "NodeType = 4", "TradeTypeID", "1"},
                {"project.NUX", "Preface", "ID = 1", "Content",
                    "一、工程概况：台州市某街道办公楼新建工程，框架结构，地上六层。\n二、编制依据："
                    "本工程招标文件、施工图纸及浙江省现行计价依据。\n三、其他说明：暂列金额按分部分"
                    "项工程费的5%计取。"},
                {"unit-2.NUX", "Option", "ID = 1", "IsOwner", "true"},
                {"unit-5.NUX", "FBFX:BQItemTitle", "Code = '010502'", "Description",
                    "现浇混凝土柱"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "Order", "1"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "WorkScope",
                    "厚度在±30cm以内的挖、填、找平"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "IsProvisional", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "BQRateLocked", "true"},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", "Code = '011701'", "Description",
                    "脚手架工程"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701001001'", "EstiStyle", "2"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "MeasureItemTypeID", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2'", "EstiStyle", "5"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '3'", "CostRatio",
                    "0.5"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 800", "CostRatio", "30.63"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "Value", "9"},
                {"unit-6.NUX", "FBFX:BQItem", "Code = '030411001001'", "Quantity", "18.6"},
                {"unit-6.NUX", "ZJCostRatios", "CostID = '800'", "OldValue", "28.5"},
                {"project.NUX", "AssignMaterial", "GUID = 'TZCL-0001'", "MarketTaxRate", "4080"},
                {"project.NUX", "TentativeMaterial", "GUID = 'TZCL-0002'", "QuantityHyder", "1500"},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'TZCL-0003'", "RateUnder", "32"},
                {"project.NUX", "BQZBMaterial", "GUID = 'TZCL-0001'", "BidNodeID", "5"},
                {"project.NUX", "BQZBMaterial", "GUID = 'TZCL-0001'", "ZBMaterialType", "2"},
                {"unit-5.NUX", "BQZBMaterial", "GUID = 'TZCL-0002'", "ZBMaterialType", "1"},
                {"unit-5.NUX", "BQZBMaterial", "GUID = 'TZCL-0002'", "ResDescription",
                    "商品混凝土 C30"},
                {"unit-5.NUX", "MeasureZBMaterial", "GUID = 'TZCL-0003'", "ZBMaterialType", "3"},
                {"unit-5.NUX", "AssignMaterial", "GUID = 'TZCL-0001'", "MarketRate", "4080"},
                {"unit-5.NUX", "OtherItem", "OtherItemTypeID = 2", "OwnerGUID", "TZJS-QT-01"},
                {"unit-5.NUX", "OtherItem", "OtherItemTypeID = 9", "OwnerGUID", "TZJS-QT-02-02"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "OwnerGUID = 'TZJS-QT-01-01'",
                    "OtherItemTypeID", "11"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "OwnerGUID = 'TZJS-QT-01-01-02'",
                    "BaseAmount", "50000"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "OwnerGUID = 'TZJS-QT-02-01-01'",
                    "content", "幕墙设计、制作、安装"},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", "OwnerGUID = 'TZJS-QT-02-03-01'",
                    "Rate", "80000"},
                {"unit-5.NUX", "DayWorkItemTitle", "OwnerGUID = 'TZJS-QT-03-3'",
                    "DayWorkGrossRateTempletID", "2"},
                {"unit-5.NUX", "DayWorkItem", "OwnerGUID = 'TZJS-QT-03-1-2'", "Rate", "220"},
                {"unit-5.NUX", "OverallServiceCost", "OwnerGUID = 'TZJS-QT-04-01'", "CostRatio",
                    "1.5"},
                {"unit-5.NUX", "OverallServiceCost", "OwnerGUID = 'TZJS-QT-04-02'",
                    "OtherItemTypeID", "16"}},
            {QStringLiteral("技术措施 节点为空"),
                QStringLiteral("招标材料【TZCL-0004】的状态【4】不是 1、2 或 3，未导入")}},
        // QuZhouXE: read as TaiZhou, but for the emptied project code and the preface left as it
        // is, editor units without the template options, materials without their quantity
        // limits or the price of the one the bidders quote, and nested organisational items.
        {"QuZhouXE", QStringLiteral("examples/QuZhouXE/school-canteen.xml"),
            {QStringLiteral("--region"), QStringLiteral("QuZhouXE")},
            {{3, "衢州市某小学食堂新建工程", "unit-2.NUX"}, {4, "食堂", "unit-4.NUX"},
                {2, "食堂建筑工程", "unit-5.NUX"}, {2, "食堂安装工程", "unit-6.NUX"},
                {4, "水泵房", "unit-8.NUX"}, {2, "水泵房建筑工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 8},
                {"project.NUX", "AssignMaterial", 1}, {"project.NUX", "TentativeMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 1}, {"project.NUX", "BQZBMaterial", 3},
                {"unit-2.NUX", "FBFX:BQItem", 0}, {"unit-5.NUX", "FBFX:BQItemTitle", 5},
                {"unit-5.NUX", "FBFX:BQItem", 5}, {"unit-5.NUX", "FBFX:NormItem", 5},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 3}, {"unit-5.NUX", "CSXM:MeasureItem", 8},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", 7}, {"unit-5.NUX", "CSXM:NormItem", 1},
                {"unit-5.NUX", "Summary", 5}, {"unit-5.NUX", "BQZBMaterial", 3},
                {"unit-5.NUX", "MeasureZBMaterial", 1}, {"unit-5.NUX", "AssignMaterial", 1},
                {"unit-5.NUX", "TentativeMaterial", 1}, {"unit-5.NUX", "ProvideRateMaterial", 1},
                {"unit-5.NUX", "OtherItem", 7}, {"unit-5.NUX", "ProvisionalAmountDetail", 3},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 2},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 1},
                {"unit-5.NUX", "DayWorkItemTitle", 3}, {"unit-5.NUX", "DayWorkItem", 2},
                {"unit-5.NUX", "OverallServiceCost", 2}, {"unit-6.NUX", "FBFX:BQItem", 1},
                {"unit-6.NUX", "CSXM:MeasureItem", 1}, {"unit-9.NUX", "FBFX:BQItem", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "衢州市某小学食堂新建工程"},
                {"project.NUX", "ProjectInfo", "Code = 'BidCode'", "Content", ""},
                {"project.NUX", "ProjectInfo", "Code = 'TenderAgentLegal'", "Content", "毛丽娟"},
                {"project.NUX", "Preface", "ID = 1", "Content", ""},
                {"project.NUX", "BidNode", "NodeCode = '02'", "Trade", "5"},
                {"project.NUX", "BidNode", "NodeType = 3", "BQLocked", "true"},
                {"project.NUX", "AssignMaterial", "GUID = 'QZCL-0001'", "MarketTaxRate", "4060"},
                {"project.NUX", "AssignMaterial", "GUID = 'QZCL-0001'", "QuantityHyder", ""},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'QZCL-0003'", "MarketRate", ""},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'QZCL-0003'", "RateHyder", "48"},
                {"project.NUX", "BQZBMaterial", "GUID = 'QZCL-0003'", "ZBMaterialType", "3"},
                // A material the bidders price has no price yet: none in its copy and links.
                {"project.NUX", "BQZBMaterial", "GUID = 'QZCL-0003'", "MarketRate", ""},
                {"unit-5.NUX", "BQZBMaterial", "GUID = 'QZCL-0003'", "MarketRate", ""},
                {"unit-2.NUX", "Option", "ID = 1", "BQLocked", "false"},
                {"unit-5.NUX", "Option", "ID = 1", "BQLocked", "true"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "MeasureItemTypeID", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.1'", "PID", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.1.1'", "PID", "6"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.1.1'", "MeasureItemTypeID", "1"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2'", "EstiStyle", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2.1'", "EstiStyle", "1"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '1.1'", "CostRatio",
                    "0.5"},
                {"unit-5.NUX", "ProvideRateMaterial", "GUID = 'QZCL-0003'", "MarketRate", ""},
                {"unit-5.NUX", "OtherItem", "OtherItemTypeID = 3", "OwnerGUID", "QZXE-QT-02-01"},
                {"unit-5.NUX", "DayWorkItemTitle", "OwnerGUID = 'QZXE-QT-03-3'", "CostTypeID", "3"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 800", "CostRatio", "29.8"}},
            {QStringLiteral("技术措施 节点为空")}},
        // JinHuaHengDian: read as TaiZhou, but for the agent in the cost consultant's rows and the
        // preface left as it is, editor units without the template options, materials as
        // QuZhouXE's, nested organisational items whose title items carry type 1, the fee types 4
        // and 5 alone and other items of dotted kinds.
        {"JinHuaHengDian", QStringLiteral("examples/JinHuaHengDian/studio-support-building.xml"),
            {QStringLiteral("--region"), QStringLiteral("JinHuaHengDian")},
            {{3, "横店某影视基地配套用房工程", "unit-2.NUX"}, {4, "配套用房", "unit-4.NUX"},
                {2, "配套用房建筑工程", "unit-5.NUX"}, {2, "配套用房安装工程", "unit-6.NUX"},
                {4, "门卫室", "unit-8.NUX"}, {2, "门卫室建筑工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 10},
                {"project.NUX", "AssignMaterial", 1}, {"project.NUX", "TentativeMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 1}, {"project.NUX", "BQZBMaterial", 3},
                {"unit-2.NUX", "FBFX:BQItem", 0}, {"unit-5.NUX", "FBFX:BQItemTitle", 5},
                {"unit-5.NUX", "FBFX:BQItem", 3}, {"unit-5.NUX", "FBFX:NormItem", 3},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 3}, {"unit-5.NUX", "CSXM:MeasureItem", 7},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", 6}, {"unit-5.NUX", "CSXM:NormItem", 1},
                {"unit-5.NUX", "Summary", 5}, {"unit-5.NUX", "BQZBMaterial", 3},
                {"unit-5.NUX", "MeasureZBMaterial", 1}, {"unit-5.NUX", "AssignMaterial", 1},
                {"unit-5.NUX", "TentativeMaterial", 1}, {"unit-5.NUX", "ProvideRateMaterial", 1},
                {"unit-5.NUX", "Resource", 1}, {"unit-5.NUX", "OtherItem", 7},
                {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 2},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 3},
                {"unit-5.NUX", "OverallServiceCost", 4}, {"unit-6.NUX", "FBFX:BQItem", 1},
                {"unit-6.NUX", "Summary", 5}, {"unit-9.NUX", "FBFX:BQItem", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidCode'", "Content", "HDYS-2026-0307"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderCostConsultant'", "Content",
                    "金华某工程造价咨询有限公司"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderCostfictitiousPerson'", "Content",
                    "楼敏"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderAgent'", "Content", ""},
                {"project.NUX", "Preface", "ID = 1", "Content", ""},
                {"project.NUX", "BidNode", "NodeCode = '01'", "Trade", "2"},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'HDCL-0003'", "MarketRate", ""},
                {"project.NUX", "TentativeMaterial", "GUID = 'HDCL-0002'", "QuantityHyder", ""},
                {"project.NUX", "TentativeMaterial", "GUID = 'HDCL-0002'", "MarketRate", "570"},
                {"unit-2.NUX", "Option", "ID = 1", "IsOwner", "false"},
                {"unit-5.NUX", "Option", "ID = 1", "IsOwner", "true"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "MeasureItemTypeID", "1"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "EstiStyle", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.1'", "MeasureItemTypeID", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.2.1'", "PID", "7"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010807001001'", "IsProvisional", "true"},
                {"unit-5.NUX", "OtherItem", "OtherItemTypeID = 3", "OwnerGUID", "HDYS-QT-02-02"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "OwnerGUID = 'HDYS-QT-01-02'",
                    "OtherItemTypeID", "12"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "OwnerGUID = 'HDYS-QT-01-03'",
                    "OtherItemTypeID", "14"},
                {"unit-5.NUX", "DayWorkItemTitle", "OwnerGUID = 'HDYS-QT-03-3'",
                    "DayWorkGrossRateTempletID", "2"},
                {"unit-5.NUX", "OverallServiceCost", "OwnerGUID = 'HDYS-QT-04-01'", "CostRatio",
                    "1.5"},
                {"unit-5.NUX", "Resource", "ID = 1", "MarketRateLocked", "true"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 800", "CostRatio", "30.2"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "Value", "9"}},
            {QStringLiteral("技术措施 节点为空"),
                QStringLiteral("费用【HDYS-FY-0101-3】的费用类型【6】没有对应的汇总记录，未导入")}},
        // HangZhouYuanLin: TaiZhou's units and materials (read as QuZhouXE's) with HangZhou's bid
        // rows, organisational items, fee items and other items; its editor units run the unit's
        // after-import steps and write nothing into their models.
        {"HangZhouYuanLin", QStringLiteral("examples/HangZhouYuanLin/park-landscape.xml"),
            {QStringLiteral("--region"), QStringLiteral("HangZhouYuanLin")},
            {{3, "杭州市某公园景观提升工程", "unit-2.NUX"}, {4, "公园主园区", "unit-4.NUX"},
                {2, "主园区绿化工程", "unit-5.NUX"}, {2, "主园区园建工程", "unit-6.NUX"},
                {4, "滨水步道", "unit-8.NUX"}, {2, "滨水步道景观照明工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 8},
                {"project.NUX", "AssignMaterial", 1}, {"project.NUX", "TentativeMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 1}, {"project.NUX", "BQZBMaterial", 3},
                {"unit-2.NUX", "OtherItem", 4}, {"unit-2.NUX", "CSXM:MeasureItem", 3},
                {"unit-5.NUX", "FBFX:BQItemTitle", 5}, {"unit-5.NUX", "FBFX:BQItem", 4},
                {"unit-5.NUX", "FBFX:NormItem", 4}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 3},
                {"unit-5.NUX", "CSXM:MeasureItem", 7}, {"unit-5.NUX", "CSXM:FormulaEstiItem", 6},
                {"unit-5.NUX", "CSXM:NormItem", 1}, {"unit-5.NUX", "Summary", 5},
                {"unit-5.NUX", "BQZBMaterial", 2}, {"unit-5.NUX", "MeasureZBMaterial", 1},
                {"unit-5.NUX", "AssignMaterial", 1}, {"unit-5.NUX", "TentativeMaterial", 1},
                {"unit-5.NUX", "ProvideRateMaterial", 1}, {"unit-5.NUX", "OtherItem", 10},
                {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "OverallServiceCost", 3}, {"unit-5.NUX", "DayWorkItemTitle", 5},
                {"unit-5.NUX", "DayWorkItem", 4}, {"unit-6.NUX", "FBFX:BQItem", 2},
                {"unit-6.NUX", "CSXM:MeasureItem", 1}, {"unit-6.NUX", "BQZBMaterial", 1},
                {"unit-9.NUX", "FBFX:BQItem", 1}, {"unit-9.NUX", "OtherItem", 1},
                {"unit-9.NUX", "OverallServiceCost", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "杭州市某公园景观提升工程"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderAgentLegal'", "Content", "吴佳"},
                {"project.NUX", "Preface", "ID = 1", "Content",
                    "一、工程概况：杭州市某公园景观提升工程，含主园区绿化、园建及滨水步道景观照明。"
                    "\n二、编制依据：本工程招标文件、设计图纸及浙江省园林绿化工程现行计价依据。\n三"
                    "、"
                    "其他说明：苗木规格以胸径、冠幅为准，暂列金额按分部分项工程费的5%计取。"},
                {"project.NUX", "BidNode", "NodeType = 3", "BQLocked", "false"},
                {"project.NUX", "BidNode", "NodeType = 3", "Trade", "1"},
                {"project.NUX", "BidNode", "BidNodeID = 4", "Trade", ""},
                {"project.NUX", "BidNode", "SequenceNo = '01'", "Trade", "11"},
                {"project.NUX", "BidNode", "SequenceNo = '01'", "NodeCode", ""},
                {"project.NUX", "BidNode", "SequenceNo = '02'", "Trade", "12"},
                {"project.NUX", "BidNode", "SequenceNo = '03'", "Trade", "13"},
                {"project.NUX", "AssignMaterial", "GUID = 'YLCL-0001'", "MarketTaxRate", "1550"},
                {"project.NUX", "AssignMaterial", "GUID = 'YLCL-0001'", "QuantityHyder", ""},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'YLCL-0003'", "MarketRate", ""},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'YLCL-0003'", "RateHyder", "70"},
                {"project.NUX", "BQZBMaterial", "GUID = 'YLCL-0002'", "BidNodeID", "6"},
                {"unit-2.NUX", "Option", "ID = 1", "BQLocked", "false"},
                {"unit-5.NUX", "Option", "ID = 1", "BQLocked", "true"},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", "MeasureItemTitleTypeID = 1", "IsOwnerNode",
                    "true"},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", "Description = '树木支撑'", "Code",
                    "050403"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '050101009001'", "Order", ""},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '050101009001'", "WorkScope",
                    "取土、运土、回填、找平"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '050102001002'", "IsProvisional", "true"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "MeasureItemTypeID", "1"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "EstiStyle", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "MeasureItemTitleID", "2"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.2.1'", "PID", "7"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.2.1'", "QuantityExpr", "2"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.1'", "OrgCostRatioHyper", "1.2"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '1'", "CostRatio",
                    "7.04"},
                {"unit-5.NUX", "OtherItem", "OwnerGUID = 'HZYL-QT-02'", "OtherItemTypeID", "8"},
                {"unit-5.NUX", "OtherItem", "OwnerGUID = 'HZYL-QT-02'", "BaseAmount", "0"},
                {"unit-5.NUX", "OtherItem", "OwnerGUID = 'HZYL-QT-02-03'", "BaseAmount", ""},
                {"unit-5.NUX", "OtherItem", "OwnerGUID = 'HZYL-QT-07'", "OtherItemTypeID", "13"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "OwnerGUID = 'HZYL-QT-01-01-02'", "PID",
                    "2"},
                {"unit-5.NUX", "OverallServiceCost", "OwnerGUID = 'HZYL-QT-04-01'", "CostRatio",
                    "1.5"},
                {"unit-5.NUX", "DayWorkItemTitle", "OwnerGUID = 'HZYL-QT-03-4'", "CostTypeID",
                    "13"},
                {"unit-5.NUX", "DayWorkItem", "OwnerGUID = 'HZYL-QT-03-3-1'", "Rate", "1050"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 800", "Description",
                    "社会保险费及住房公积金"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '800'", "Value", "11.96"},
                {"unit-6.NUX", "Summary", "GrossRateTypeID = 800", "CostRatio", "10.2"}},
            {QStringLiteral("技术措施 节点为空"),
                QStringLiteral("招标材料【YLCL-0004】的状态【4】不是 1、2 或 3，未导入")}},
        // WenZhouRuiAn: no editor units (their files keep the template), the units in tree
        // order; the bid structure, project information, every section of the building works
        // and the units' materials merged into the project's.
        {"WenZhouRuiAn", QStringLiteral("examples/WenZhouRuiAn/community-centre.xml"),
            {QStringLiteral("--region"), QStringLiteral("WenZhouRuiAn")},
            {{3, "瑞安市某社区服务中心新建工程", "unit-2.NUX"}, {4, "社区服务中心", "unit-4.NUX"},
                {2, "社区服务中心建筑工程", "unit-5.NUX"},
                {2, "社区服务中心安装工程", "unit-6.NUX"}, {4, "室外配套工程", "unit-8.NUX"},
                {2, "室外道路工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 12},
                {"project.NUX", "TentativeMaterial", 2}, {"project.NUX", "ZJOSMMaterial", 2},
                {"unit-2.NUX", "FBFX:BQItemTitle", 1}, {"unit-2.NUX", "FBFX:BQItem", 0},
                {"unit-5.NUX", "FBFX:BQItemTitle", 3}, {"unit-5.NUX", "FBFX:BQItem", 4},
                {"unit-5.NUX", "FBFX:NormItem", 4}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 4},
                {"unit-5.NUX", "CSXM:MeasureItem", 10}, {"unit-5.NUX", "CSXM:FormulaEstiItem", 7},
                {"unit-5.NUX", "CSXM:NormItem", 3}, {"unit-5.NUX", "Summary", 2},
                {"unit-5.NUX", "ZJCostRatios", 10}, {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 3},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 3},
                {"unit-5.NUX", "DayWorkItemTitle", 5}, {"unit-5.NUX", "DayWorkItem", 4},
                {"unit-5.NUX", "OverallServiceCost", 6}, {"unit-5.NUX", "TentativeMaterial", 2},
                {"unit-5.NUX", "ZJOSMMaterial", 2}, {"unit-6.NUX", "FBFX:BQItem", 2},
                {"unit-6.NUX", "CSXM:MeasureItemTitle", 2}, {"unit-6.NUX", "CSXM:MeasureItem", 7},
                {"unit-6.NUX", "ProvisionalAmountDetail", 2},
                {"unit-6.NUX", "TentativeMaterial", 1}, {"unit-9.NUX", "FBFX:BQItem", 1},
                {"unit-9.NUX", "OverallServiceCost", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidPerson'", "Content",
                 "瑞安某建设集团有限公司"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderCheckDate'", "Content", "2026-03-15"},
                {"project.NUX", "BidNode", "NodeType = 0", "NodeCode", "RAZB-2026-0318"},
                {"project.NUX", "BidNode", "NodeType = 3", "NodeName",
                    "瑞安市某社区服务中心新建工程"},
                {"project.NUX", "BidNode", "NodeCode = '0102'", "Trade", "3"},
                {"project.NUX", "BidNode", "NodeCode = '0201'", "Trade", "5"},
                {"project.NUX", "BidNode", "NodeType = 4", "BQLocked", "false"},
                {"project.NUX", "BidOption", "ID = 1", "Version", "3.2"},
                {"project.NUX", "Option", "ID = 1", "InTJFactor", "false"},
                {"project.NUX", "ZJOSMMaterial", "Code = '0109001'", "GUID", "RA-GY-0001"},
                {"unit-5.NUX", "Option", "ID = 1", "SyncQuantityCalcRule", "3"},
                {"unit-5.NUX", "FBFX:BQItemTitle", "SequenceNo = '2'", "Description",
                    "混凝土及钢筋混凝土工程"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010515001001'", "Quantity", "86.512"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "QuantityCalcRule",
                    "按设计图示尺寸以建筑物首层建筑面积计算"},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", "SequenceNo = '2'", "Remark", "复合模板"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011702014001'", "EstiStyle", "2"},
                {"unit-5.NUX", "CSXM:MeasureItem", "~PID.Code = '1'", "MeasureItemTypeID", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "EstiStyle", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '6'", "MeasureItemTypeID", "9"},
                // Type 9 reads the regional rate "0"; the item wrote its own into "9".
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '6'", "CostRatio",
                    "0.3"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '2'", "CostRatio",
                    "0.6"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '2'",
                    "_BaseAmountRemark", "人工费+机械费"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '9'", "Value", "0.35"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '7'", "OldValue", "100"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 800", "CostRatio", "30.63"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "Value", "9"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "SequenceNo = '2'", "OtherItemTypeID",
                    "12"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "~PID.SequenceNo = '3'", "Description",
                    "室外景观小品"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1'", "content",
                    "玻璃幕墙的深化设计、制作、安装"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '3'", "Quantity", "1"},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", "SequenceNo = '2'", "Rate",
                    "420000"},
                {"unit-5.NUX", "DayWorkItemTitle", "Description = '施工机械'", "CostTypeID", "3"},
                {"unit-5.NUX", "DayWorkItem", "SequenceNo = '1.2'", "Rate", "260"},
                {"unit-5.NUX", "OverallServiceCost", "SequenceNo = '2'", "OtherItemTypeID", "16"},
                {"unit-5.NUX", "OverallServiceCost", "SequenceNo = '1.1'", "CostRatio", "1.5"},
                {"unit-5.NUX", "OverallServiceCost", "~PID.SequenceNo = '2'", "BaseAmount",
                    "365000"},
                {"unit-5.NUX", "ZJOSMMaterial", "Code = '8021905'", "ServiceLocations", "施工现场"},
                {"unit-5.NUX", "ZJOSMMaterial", "Code = '0109001'", "DeliveryMode", "送货到场"},
                {"unit-6.NUX", "TentativeMaterial", "Code = '0401031@2'", "GUID", "RA-ZG-0001"},
                // A fee rate of 100 is none: the regional rate keeps the template's.
                {"unit-6.NUX", "Summary", "GrossRateTypeID = 900", "CostRatio", ""},
                {"unit-6.NUX", "ZJCostRatios", "CostID = '900'", "Value", "0"},
                {"unit-6.NUX", "ZJCostRatios", "CostID = '800'", "Value", "28.5"}},
            {QStringLiteral("技术措施 节点为空")}},
        // NingBoYinZhou, with the removal of the summary row 685 (340) on: the bid structure with
        // a unit the tender gives no content (it takes the template options alone), project
        // information and materials, and every section of the two other units.
        {"NingBoYinZhou", QStringLiteral("examples/NingBoYinZhou/health-centre.xml"),
            {QStringLiteral("--region"), QStringLiteral("NingBoYinZhou"),
                QStringLiteral("--enable"), QStringLiteral("340")},
            {{3, "宁波市鄞州区某社区卫生服务中心新建工程", "unit-2.NUX"},
                {4, "卫生服务中心", "unit-4.NUX"}, {2, "卫生服务中心建筑工程", "unit-5.NUX"},
                {2, "卫生服务中心安装工程", "unit-6.NUX"}, {2, "室外附属工程", "unit-7.NUX"}},
            {{"project.NUX", "BidNode", 7}, {"project.NUX", "ProjectInfo", 26},
                {"project.NUX", "TentativeMaterial", 2}, {"project.NUX", "AssignMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 2}, {"unit-5.NUX", "FBFX:BQItemTitle", 3},
                {"unit-5.NUX", "FBFX:BQItem", 4}, {"unit-5.NUX", "FBFX:NormItem", 4},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 4}, {"unit-5.NUX", "CSXM:MeasureItem", 7},
                {"unit-5.NUX", "OtherItem", 7}, {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 3},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", 2},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 4},
                {"unit-5.NUX", "OverallServiceCost", 4}, {"unit-5.NUX", "Summary", 8},
                {"unit-5.NUX", "ProvideRateMaterial", 1}, {"unit-5.NUX", "AssignMaterial", 1},
                {"unit-5.NUX", "TentativeMaterial", 1}, {"unit-6.NUX", "FBFX:BQItem", 3},
                {"unit-6.NUX", "CSXM:MeasureItem", 4}, {"unit-6.NUX", "Summary", 8},
                {"unit-6.NUX", "TentativeMaterial", 1}, {"unit-7.NUX", "FBFX:BQItem", 0},
                {"unit-7.NUX", "Summary", 9}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "宁波市鄞州区某社区卫生服务中心新建工程"},
                {"project.NUX", "ProjectInfo", "Description = '暂定项目金'", "Content", "540000"},
                {"project.NUX", "BidNode", "OwnerGUID = 'YZ-ZY-03'", "Trade", "2"},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'YZ-RCJ-0003'", "IsPrimary", "true"},
                {"project.NUX", "Preface", "ID = 1", "Content",
                    "一、工程概况：宁波市鄞州区某社区卫生服务中心新建工程，框架结构，地上四层。\n"
                    "二、编制依据：本工程招标文件、施工图纸及浙江省现行计价依据。\n三、其他说明："
                    "暂列金额按分部分项工程费的5%计取，建筑渣土处置费按实计列。"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "BidingBudget", "3.3"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "UpperRate", "3.6"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010516003001'", "IsProvisional", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010516003001'", "LockedBQRate", "820"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701001001'", "BidingBudget", "26.5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "EstiStyle", "5"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 1308", "BaseAmount", "36000"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 900", "Remark", "增值税"},
                {"unit-5.NUX", "Summary", "GrossRateTypeID = 900", "BaseAmount",
                    "FBFX+CSXM+QTXM+GF"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "7.1"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '800'", "OldValue", "1.42"},
                // A tentative main material is in both the unit's tables, with its prices where
                // they belong.
                {"unit-5.NUX", "TentativeMaterial", "GUID = 'YZ-RCJ-0001'", "MarketRate", "4150"},
                {"unit-5.NUX", "TentativeMaterial", "GUID = 'YZ-RCJ-0001'", "_BudgetRate", "3960"},
                {"unit-5.NUX", "ProvideRateMaterial", "GUID = 'YZ-RCJ-0001'", "MarketRate", ""},
                {"unit-5.NUX", "SpecialTechnicalMeasuresDetail", "SequenceNo = '2'", "Content",
                    "钢板桩支护"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1.1'", "content",
                    "预埋件制作安装"},
                {"unit-7.NUX", "Option", "ID = 1", "BQLocked", "true"}},
            {}},
        // TaiZhouLinHai, with the provisional items (266) and the measure limits (262) on: the
        // bid structure, project information and materials, and every section of both units.
        {"TaiZhouLinHai", QStringLiteral("examples/TaiZhouLinHai/teaching-building.xml"),
            {QStringLiteral("--region"), QStringLiteral("TaiZhouLinHai"),
                QStringLiteral("--enable"), QStringLiteral("266"), QStringLiteral("--enable"),
                QStringLiteral("262")},
            {{3, "临海市某中学新建教学楼工程", "unit-2.NUX"}, {4, "教学楼", "unit-4.NUX"},
                {2, "教学楼建筑工程", "unit-5.NUX"}, {2, "教学楼安装工程", "unit-6.NUX"}},
            {{"project.NUX", "BidNode", 6}, {"project.NUX", "ProjectInfo", 26},
                {"project.NUX", "TentativeMaterial", 2}, {"project.NUX", "AssignMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 1}, {"unit-2.NUX", "FBFX:BQItem", 0},
                {"unit-4.NUX", "OtherItem", 4}, {"unit-5.NUX", "FBFX:BQItemTitle", 3},
                {"unit-5.NUX", "FBFX:BQItem", 4}, {"unit-5.NUX", "FBFX:NormItem", 4},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 4}, {"unit-5.NUX", "CSXM:MeasureItem", 8},
                {"unit-5.NUX", "OtherItem", 7}, {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 4},
                {"unit-5.NUX", "DayWorkItemTitle", 4}, {"unit-5.NUX", "DayWorkItem", 4},
                {"unit-5.NUX", "OverallServiceCost", 4}, {"unit-5.NUX", "TentativeMaterial", 1},
                {"unit-5.NUX", "AssignMaterial", 1}, {"unit-6.NUX", "FBFX:BQItem", 3},
                {"unit-6.NUX", "CSXM:MeasureItem", 4}, {"unit-6.NUX", "ProvideRateMaterial", 1},
                {"unit-6.NUX", "TentativeMaterial", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "临海市某中学新建教学楼工程"},
                {"project.NUX", "ProjectInfo", "Description = '工程分类'", "Content", "教育建筑"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderCheckPerson'", "Content", "周敏"},
                {"project.NUX", "BidNode", "NodeType = 3", "NodeName",
                    "临海市某中学新建教学楼工程"},
                {"project.NUX", "BidNode", "OwnerGUID = 'LH-ZY-02'", "Trade", "3"},
                {"project.NUX", "Option", "ID = 1", "BQItemRateLower", "10"},
                {"project.NUX", "Preface", "ID = 1", "Content",
                    "一、工程概况：临海市某中学新建教学楼工程，框架结构，地上五层。\n二、编制依据："
                    "本工程招标文件、施工图纸及浙江省现行计价依据。\n三、其他说明：暂列金额按分部分"
                    "项"
                    "工程费的5%计取。"},
                {"unit-5.NUX", "Option", "ID = 1", "BQItemRateLower", "10"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101002001'", "PrimaryBQItem", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010516003001'", "IsProvisional", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "UpperRate", "3.5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701001001'", "EstiStyle", "2"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.2'", "MeasureItemTypeID", "5"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1.2'", "OrgCostRatioHyper", "1.5"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '1.2'", "CostRatio",
                    "1.22"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '1'", "EstiStyle", "5"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '801'", "Value", "1.42"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "Value", "9"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "7.1"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '7'", "Value", ""},
                {"unit-5.NUX", "OtherItem", "SequenceNo = '2.2'", "OtherItemTypeID", "3"},
                {"unit-5.NUX", "ProvisionalAmountDetail", "SequenceNo = '2'", "OtherItemTypeID",
                    "12"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '1'", "content",
                    "玻璃幕墙及铝板幕墙"},
                {"unit-5.NUX", "DayWorkItemTitle", "Description = '施工机械'", "CostTypeID", "3"},
                {"unit-5.NUX", "OverallServiceCost", "SequenceNo = '2'", "OtherItemTypeID", "16"},
                {"unit-6.NUX", "TentativeMaterial", "GUID = 'LH-RCJ-0005'", "CostTypeID", "4"},
                {"unit-6.NUX", "CSXM:MeasureItem", "Code = '1.1'", "MeasureItemTypeID", "1"}},
            {}},
        // TaiZhouLinHai with the cost-ratio write-back (322) on: after the unit the organisational
        // items' rates go into the cost ratios of their types, the later item of a type winning
        // (1.2, of type 5, after 1.1 of type 1: both cost id 5), over what 标准费率表 gave.
        {"TaiZhouLinHaiWithCostRatioWriteBack",
            QStringLiteral("examples/TaiZhouLinHai/teaching-building.xml"),
            {QStringLiteral("--region"), QStringLiteral("TaiZhouLinHai"),
                QStringLiteral("--enable"), QStringLiteral("322")},
            {}, {},
            {{"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "1.22"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '6'", "Value", "0"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '7'", "Value", "0.18"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '8'", "Value", "0.12"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '9'", "Value", "7.1"}},
            {}},
        // NingBoXiangShan, with the provisional items (266) and the measure limits (262) on: read
        // as TaiZhouLinHai, but for its trades, one material row per record, bill items priced
        // from 暂定单价, no day work or service fees, sections only with their element and the
        // standard fee category 10. The annex's unit lists no organisational items: its fee
        // summary's rates (1214, 1216) land on the template's items of types 2 and 9.
        {"NingBoXiangShan", QStringLiteral("examples/NingBoXiangShan/fishing-port-centre.xml"),
            {QStringLiteral("--region"), QStringLiteral("NingBoXiangShan"),
                QStringLiteral("--enable"), QStringLiteral("266"), QStringLiteral("--enable"),
                QStringLiteral("262")},
            {{3, "象山县某渔港综合服务中心工程", "unit-2.NUX"}, {4, "综合服务楼", "unit-4.NUX"},
                {2, "综合服务楼建筑工程", "unit-5.NUX"}, {2, "综合服务楼安装工程", "unit-6.NUX"},
                {4, "附属用房", "unit-8.NUX"}, {2, "附属用房装饰工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 26},
                {"project.NUX", "TentativeMaterial", 2}, {"project.NUX", "AssignMaterial", 1},
                {"project.NUX", "ProvideRateMaterial", 2}, {"unit-2.NUX", "FBFX:BQItem", 0},
                {"unit-5.NUX", "FBFX:BQItemTitle", 3}, {"unit-5.NUX", "FBFX:BQItem", 4},
                {"unit-5.NUX", "FBFX:NormItem", 4}, {"unit-5.NUX", "CSXM:MeasureItemTitle", 4},
                {"unit-5.NUX", "CSXM:MeasureItem", 8}, {"unit-5.NUX", "OtherItem", 7},
                {"unit-5.NUX", "ProvisionalAmountDetail", 5},
                {"unit-5.NUX", "ProjectProvisionalResDetail", 4},
                {"unit-5.NUX", "DayWorkItemTitle", 1}, {"unit-5.NUX", "DayWorkItem", 0},
                {"unit-5.NUX", "OverallServiceCost", 1}, {"unit-5.NUX", "TentativeMaterial", 1},
                {"unit-5.NUX", "AssignMaterial", 1}, {"unit-6.NUX", "FBFX:BQItem", 3},
                {"unit-6.NUX", "CSXM:MeasureItemTitle", 2}, {"unit-6.NUX", "CSXM:MeasureItem", 3},
                {"unit-6.NUX", "ProvideRateMaterial", 2}, {"unit-6.NUX", "DayWorkItem", 0},
                {"unit-9.NUX", "FBFX:BQItem", 1}, {"unit-9.NUX", "CSXM:MeasureItem", 7},
                {"unit-9.NUX", "OtherItem", 4}, {"unit-9.NUX", "TentativeMaterial", 1}},
            {{"project.NUX", "ProjectInfo", "Code = 'BidName'", "Content",
                 "象山县某渔港综合服务中心工程"},
                {"project.NUX", "ProjectInfo", "Description = '工程地市'", "Content", "宁波市"},
                {"project.NUX", "ProjectInfo", "Code = 'TenderPerson'", "Content",
                    "象山县渔港建设有限公司"},
                {"project.NUX", "BidNode", "OwnerGUID = 'XS-ZY-01'", "Trade", "8"},
                {"project.NUX", "BidNode", "OwnerGUID = 'XS-ZY-02'", "Trade", "13"},
                {"project.NUX", "BidNode", "OwnerGUID = 'XS-ZY-03'", "Trade", "2"},
                {"project.NUX", "Option", "ID = 1", "BQItemRateLower", "12.3"},
                {"project.NUX", "ProvideRateMaterial", "GUID = 'XS-RCJ-0004'", "IsPrimary", "true"},
                {"project.NUX", "Preface", "ID = 1", "Content",
                    "一、工程概况：象山县某渔港综合服务中心工程，框架结构，地上四层。\n二、编制依据"
                    "："
                    "本工程招标文件、施工图纸及浙江省现行计价依据。\n三、其他说明：暂列金额按分部分"
                    "项工程费的5%计取。"},
                {"unit-4.NUX", "Option", "ID = 1", "BQItemRateLower", "12.300000190734863"},
                {"unit-5.NUX", "Option", "ID = 1", "BQItemRateHyper", "8"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101002001'", "LimitingRate", "29.5"},
                // Without an 暂定单价 the bill library's limiting rate stays.
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "LimitingRate", "4"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "BidingBudget", ""},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010516003001'", "IsProvisional", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010502001001'", "IsProvisional", "false"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701001001'", "LimitingRate", "26"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2'", "OrgCostRatioLower", "0.2"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '1.2'", "CostRatio",
                    "1.2"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '601'", "Value", "0.45"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "6.9"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '801'", "Value", "1.38"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '900'", "Value", "9"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '2'", "content",
                    "钢结构防腐"},
                {"unit-6.NUX", "FBFX:BQItem", "Code = '030404017001'", "LockedBQRate", "3800"},
                {"unit-6.NUX", "ZJCostRatios", "CostID = '601'", "Value", "0.3"},
                {"unit-9.NUX", "FBFX:BQItem", "Code = '011102003001'", "LimitingRate", "115"},
                {"unit-9.NUX", "CSXM:MeasureItem", "Code = '1'", "MeasureItemTypeID", "2"},
                {"unit-9.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '1'", "CostRatio",
                    "1.2"},
                {"unit-9.NUX", "CSXM:MeasureItem", "Code = '7'", "MeasureItemTypeID", "9"},
                {"unit-9.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '7'", "CostRatio",
                    "0.05"}},
            {}},
    };
}

// Joins the table above with whatever tenders lie under examples/, so that an example added to the
// folder is tested at once, before anyone writes expectations for it. The list is the argument of
// the test instantiation below and is made before the first test runs; a case that should exist
// has to be found here, as none can be added later.
std::vector<ExampleCase> exampleCases()
{
    // The table's cases come first, in the order they are written; those found on disk alone are
    // added behind them.
    std::vector<ExampleCase> cases = exampleTable();
    // The tenders that have an entry. A tender with several entries is in here several times,
    // which does no harm as the list is only asked whether it contains a path.
    QStringList listed;
    // Every entry counts as covering its tender, also one that checks a few values and neither
    // units nor rows.
    for (const ExampleCase& c : cases)
        listed.append(c.tender);
    // A string literal the build defines. It makes the examples findable from whatever folder the
    // test program is started in, and being a literal it can be joined to further text at compile
    // time, as the tests below do.
    const QString source = QStringLiteral(TENDERINTAKE_SOURCE_DIR);
    // Looks through all the region folders below examples/. If the folder is missing the iterator
    // finds nothing and no error is raised; the cases of the table are then still made, and fail
    // when they import their files.
    QDirIterator it(source + QStringLiteral("/examples"), {QStringLiteral("*.xml")}, QDir::Files,
        QDirIterator::Subdirectories);
    // Gathered before they are turned into cases, because they have to be sorted first.
    QStringList found;
    // Paths are made relative to the source folder, the form the table uses. An absolute path
    // would match no entry, and every listed example would be imported again.
    while (it.hasNext())
        found.append(QDir(source).relativeFilePath(it.next()));
    // QDirIterator promises no order. Sorting gives the added cases the same order on every
    // machine, so that runs and their logs can be compared.
    found.sort();
    // Adds a case for each file the table does not name. When every example has an entry, the loop
    // adds nothing and the result is the table itself.
    for (const QString& tender : found) {
        // Its entry already gives it the checks against the report, and gives it the options it
        // needs as well.
        if (listed.contains(tender))
            continue;
        // examples/<Region>/... is imported as that region.
        const QString region = tender.section(QLatin1Char('/'), 1, 1);
        // Test names take letters, digits and underscores alone, so every other character becomes
        // an underscore: "examples/YiWu/market-warehouse.xml" would give
        // "examples_YiWu_market_warehouse_xml". The path is copied first because replace() edits
        // the string it is called on. Two paths that differ only in such characters would give the
        // same name, which gtest does not accept.
        const std::string name
            = QString(tender)
                  .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"))
                  .toStdString();
        // The region is the second part of the path, "YiWu" in examples/YiWu/market-warehouse.xml,
        // so a new example must lie in a folder named as --region expects it. The four empty lists
        // are units, rows, values and warnings: the case is checked against its own report and
        // nothing else.
        cases.push_back({name, tender, {QStringLiteral("--region"), region}, {}, {}, {}, {}});
    }
    // Returned by value. testing::ValuesIn copies the cases out of it, so nothing refers to the
    // vector once the tests are set up.
    return cases;
}

// Test names say enough; gtest would print the cases' bytes.
void PrintTo(const ExampleCase& example, std::ostream* out) { *out << example.name; }

// The number of rows of a table of BusinessDB, or -1 when the model does not have the table. The
// -1 keeps "no such table" apart from "empty table", so an expected count of 0 cannot pass by
// accident on a misspelled name.
int rowsOf(const NUXModel& model, const QString& table)
{
    // Business data is looked for in this one database; a table in another database of the model
    // would count as missing.
    const NUXTable found = model.findTable(QStringLiteral("BusinessDB"), table);
    // The null check has to come first, since there is no table to ask for its count otherwise.
    return found.isNull() ? -1 : found.recordCount();
}

// Holds nothing itself. It ties the tests below to the list of cases: each TEST_P on it runs once
// for every ExampleCase, so a further test here adds as many imports as there are examples.
class ExampleImport : public testing::TestWithParam<ExampleCase>
{ };

// Checks an import in three steps that build on each other: the JSON report says the import
// succeeded, the output folder and its models agree with the report, and the models hold what the
// case expects. The second step needs no entry in the table, which is what makes the examples
// without one worth running. ASSERT is used where the following checks would have nothing to work
// on, EXPECT elsewhere, so one run shows as many differences as it can.
TEST_P(ExampleImport, writesEveryModelItsReportNames)
{
    // Refers to the case gtest holds for the length of the test; copying it would copy its long
    // lists of expectations.
    const ExampleCase& example = GetParam();
    // Made anew for each test, so the warnings read at the end come from this import's log and the
    // scratch folder starts out empty, as the check for leftovers needs.
    HostSandbox sandbox;
    // Without the linked executable and the copied region data every later check would fail for
    // the same reason, so the test ends here.
    ASSERT_TRUE(sandbox.isValid());
    // Not created beforehand: the import has to make it. The check that the scratch folder holds
    // just "out" depends on the test putting nothing else in there.
    const QString out = sandbox.scratch() + QStringLiteral("/out");
    // With --json, standard output is one JSON document, which run.report() reads. The case's own
    // arguments come last, after the fixed ones.
    const HostSandbox::Run run
        = sandbox.run(QStringList {QStringLiteral("import"),
                          QStringLiteral(TENDERINTAKE_SOURCE_DIR "/") + example.tender,
                          QStringLiteral("--out"), out, QStringLiteral("--json")}
            + example.arguments);
    // A failed import leaves neither a full report nor files to compare. Its error text is printed
    // instead, as that is what tells the cause.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Parsed once and used for all that follows. Text on standard output that is not part of the
    // report would spoil it, and the status check just below would then fail.
    const QJsonObject report = run.report();
    // The word for success; the failure tests further down expect "failed", and a bad command line
    // gives "usage".
    EXPECT_EQ(report.value("status").toString(), "imported");
    // The default of -1 matters: toInt() answers 0 for a missing field, which here would look like
    // the success that is expected.
    EXPECT_EQ(report.value("exitCode").toInt(-1), 0);
    // Both sides are cleaned, so that a doubled slash or a "." in a path makes no difference; what
    // counts is that they name the same folder.
    EXPECT_EQ(QDir::cleanPath(report.value("output").toString()), QDir::cleanPath(out));
    // Absent, not merely empty: a script may take the presence of this field as the sign of a
    // failed import.
    EXPECT_FALSE(report.contains("failure"));
    // The sandbox's own log lies next to its linked executable. Another path here would mean that
    // the plug-in wrote into a log shared with other runs.
    EXPECT_EQ(report.value("log").toObject().value("file").toString(),
        QDir::cleanPath(sandbox.logFile()));

    // The folder holds exactly the files of the report, each with the rows the report counts.
    QStringList files {report.value("project").toObject().value("file").toString()};
    // Kept in step with files: parts.at(i) is the report's entry for files.at(i), the project at
    // index 0 and the units after it in the order of the report. The loop that counts the rows
    // relies on this, so whatever is added to one list must be added to the other.
    QList<QJsonObject> parts {report.value("project").toObject()};
    // Used three times: for the expected file names, for the row counts and for the units the case
    // lists.
    const QJsonArray units = report.value("units").toArray();
    // Appends to both lists in the same pass, which is what keeps their indexes equal.
    for (const QJsonValue& unit : units) {
        files.append(unit.toObject().value("file").toString());
        parts.append(unit.toObject());
    }
    // With the note of the region, which an import into the output checks.
    QStringList sorted = files + QStringList {".tender-intake-output"};
    // folderEntries gives its names in sorted order, while the report lists units as they were
    // imported. A copy is sorted because files itself must keep its order to match parts. The
    // hidden note comes first, as "." sorts before letters.
    sorted.sort();
    // Equality in both directions: a file the report does not name fails the test as much as a
    // reported file that was not written.
    EXPECT_EQ(folderEntries(out), sorted);
    // A note that cannot be read as JSON becomes an empty object, and the two comparisons that
    // follow then fail.
    const QJsonObject note
        = QJsonDocument::fromJson(fileBytes(out + "/.tender-intake-output")).object();
    // The note holds the region's plain name, whereas the report has an object for the region with
    // the name inside it.
    EXPECT_EQ(note.value("region"), report.value("region").toObject().value("name"));
    // Compared as JSON values, so the type has to agree too: a number in one and the same digits
    // as text in the other are not equal.
    EXPECT_EQ(note.value("templateId"), report.value("templateId"));
    // The import first writes into a hidden folder beside the output. After a success that folder
    // must be gone, so "out" is the one entry left.
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"}) << "no staging folder is left";
    // Goes by index because each file is checked against the report's entry at the same place in
    // parts.
    for (int i = 0; i < files.size(); ++i) {
        // Loaded from the file on disk, so the counts are compared with what was really saved and
        // not with what the import held in memory.
        const NUXModel model = loadModelFile(out + QLatin1Char('/') + files.at(i));
        // Maps each table's name to its number of rows.
        const QJsonObject tables = parts.at(i).value("tables").toObject();
        // Guards the loop below: with no tables in the report it would run zero times and the test
        // would pass without comparing anything.
        EXPECT_FALSE(tables.isEmpty());
        // Goes through the tables the report names. A table that the model lacks gives -1 and
        // fails; a table that is in the model but not in the report is not noticed here.
        for (auto it = tables.begin(); it != tables.end(); ++it)
            EXPECT_EQ(rowsOf(model, it.key()), it.value().toInt())
                << files.at(i).toStdString() << " " << it.key().toStdString();
    }

    // The cases found on disk alone, and the entries that look at one option, give no units and
    // skip this part.
    if (!example.units.empty()) {
        // Has to end the test on a difference, since the loop indexes both lists with the same i
        // and would run past the end of the shorter one.
        ASSERT_EQ(units.size(), int(example.units.size()));
        // Comparing place by place checks the order of the import as well: the same units in
        // another order fail.
        for (int i = 0; i < units.size(); ++i) {
            // Each mismatch below prints i, the unit's place in the list, as the name or file may
            // be the very thing that is wrong.
            const QJsonObject unit = units.at(i).toObject();
            // A missing field reads as 0, a type no case expects, so it cannot pass unseen.
            EXPECT_EQ(unit.value("nodeType").toInt(), example.units[i].nodeType) << i;
            // Decoded as UTF-8, since the expected name is kept as bytes. The report's text went
            // through JSON and standard output, so a wrong encoding on that way shows here too.
            EXPECT_EQ(unit.value("name").toString(), QString::fromUtf8(example.units[i].name)) << i;
            // Plain ASCII, so Latin-1 is enough and spares a conversion.
            EXPECT_EQ(unit.value("file").toString(), QLatin1String(example.units[i].file)) << i;
        }
    }
    // Counts fixed in the table, independent of the report. They catch an import that loses rows
    // and then reports the smaller number faithfully.
    for (const ExpectedRows& expected : example.rows) {
        // The file is opened again for each expectation. That costs a little time and keeps the
        // entries free of any order or grouping by file.
        const NUXModel model = loadModelFile(out + QLatin1Char('/') + expected.file);
        // The failure message names file and table, because the same table is counted in several
        // files of one case.
        EXPECT_EQ(rowsOf(model, expected.table), expected.rows)
            << expected.file << " " << expected.table;
    }
    // Each value goes through three steps: the table must exist, a row must match the filter, and
    // the field's text must be equal. The first two use ASSERT, so a null table or row ends the
    // test and the rest of the values stay unchecked until that one is put right.
    for (const ExpectedValue& expected : example.values) {
        // Reopened for each value, as for the counts; an entry thus depends on no other entry.
        const NUXModel model = loadModelFile(out + QLatin1Char('/') + expected.file);
        // The same database as in rowsOf. The table object itself is needed here, in order to
        // search it.
        const NUXTable table = model.findTable(QStringLiteral("BusinessDB"), expected.table);
        // A null table cannot be searched. A failure at this point usually means a misspelled name
        // in the entry or a table the template no longer has.
        ASSERT_FALSE(table.isNull()) << expected.file << " " << expected.table;
        // The filter holds Chinese text in many entries, for example "Description = '铝合金型材'", so
        // it has to be decoded as UTF-8 to match the stored text.
        const NUXRecord row = table.locateEx(QString::fromUtf8(expected.filter));
        // Separates "no such row" from "wrong value". The filter is printed because it is the only
        // thing that tells which of the many entries failed.
        ASSERT_FALSE(row.isNull()) << expected.table << " " << expected.filter;
        // Compares text with text, so 386.2 must read exactly "386.2". The field's name is printed
        // with the filter, as several entries often look at different fields of the same row.
        EXPECT_EQ(row.asString(expected.field), QString::fromUtf8(expected.value))
            << expected.table << " " << expected.filter << " " << expected.field;
    }
    // Taken from the report and not from the log file, so this also shows that the report passes
    // the plug-in's warnings on.
    const QJsonArray warnings = report.value("log").toObject().value("warnings").toArray();
    // The order of the warnings is left open: each text is looked for in the whole list.
    for (const QString& text : example.warnings) {
        // Set anew for each text; kept from one to the next, the first hit would cover for all
        // that follow.
        bool found = false;
        // A part of the line is enough, because a log line may carry more around the message, such
        // as a time.
        for (const QJsonValue& line : warnings)
            found = found || line.toString().contains(text);
        // Prints the text that was not found; the warnings that did come are not shown, so look
        // for them in the report.
        EXPECT_TRUE(found) << text.toStdString();
    }
}

// The same tender in GB18030 (its declaration saying so) gives the same models, file by file.
TEST_P(ExampleImport, givesTheSameModelsWrittenInGb18030)
{
    // Cases that exist for the sake of an option are compared here as well, each with its own
    // arguments for both imports.
    const ExampleCase& example = GetParam();
    // Both imports share this sandbox, and with it the region data and the settings, so the
    // encoding of the tender is the one thing that differs between them.
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    // Read as raw bytes, because the conversion has to start from exactly what is in the file.
    const QByteArray utf8 = fileBytes(QStringLiteral(TENDERINTAKE_SOURCE_DIR "/") + example.tender);
    // Makes the example's encoding a rule: each one must begin with this exact declaration.
    // Otherwise the conversion below would start from bytes that are not UTF-8, and the comparison
    // would mean nothing. A new example with another first line fails here and not somewhere in
    // the import.
    ASSERT_TRUE(utf8.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Lies in the scratch folder, as the examples in the source folder must stay untouched.
    const QString gbTender = sandbox.scratch() + QStringLiteral("/tender-gb18030.xml");
    // The encoding name is passed on because bytes and declaration have to change together.
    // GB18030 bytes under the old UTF-8 declaration are a failure that is tested elsewhere.
    ASSERT_TRUE(writeBytes(gbTender, inGb18030(utf8, QStringLiteral("GB18030"))));
    // Index 0 becomes the output of the original tender, index 1 that of the converted one.
    QStringList outputs;
    // The original goes first and serves as the reference for the second.
    for (const QString& tender :
        {QStringLiteral(TENDERINTAKE_SOURCE_DIR "/") + example.tender, gbTender}) {
        // The size is read before the new path is appended, so the folders are out0 and out1. Each
        // import needs its own, as the second would otherwise replace the first.
        outputs.append(sandbox.scratch() + QStringLiteral("/out%1").arg(outputs.size()));
        // Run without --json, since the files alone are compared here.
        const HostSandbox::Run run = sandbox.run(
            QStringList {QStringLiteral("import"), tender, QStringLiteral("--out"), outputs.last()}
            + example.arguments);
        // If either import fails there is nothing to compare with, so the test ends with that
        // import's error text.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // Names and number of files come from the first output; the second has to match them.
    const QStringList files = folderEntries(outputs.at(0));
    // Two empty folders would be equal as well, and the loop below would then compare nothing.
    ASSERT_FALSE(files.isEmpty());
    // Only reported, so the loop still runs and shows how the files that do exist differ.
    EXPECT_EQ(folderEntries(outputs.at(1)), files);
    // File by file and not both folders at once, so that a failure names the model it is in.
    for (const QString& file : files) {
        // The region's note is JSON and no model, so the model comparison cannot read it.
        if (file == QLatin1String(".tender-intake-output")) {
            // Equal byte for byte, which also means that nothing particular to one run, such as
            // the tender's path or a time, may go into the note.
            EXPECT_EQ(fileBytes(outputs.at(1) + "/" + file), fileBytes(outputs.at(0) + "/" + file));
            // The rest of the loop is for model files.
            continue;
        }
        // Each import draws its own GUIDs.
        QString difference;
        // A comparison of bytes would fail for every file, so the models are compared with their
        // ids left aside. Each list holds one model, the reference first. The difference is filled
        // in by the call and printed on failure, as "not equal" alone would say little about a
        // model of many tables.
        EXPECT_TRUE(nuxModelsEqualIdsAside({loadModelFile(outputs.at(0) + QLatin1Char('/') + file)},
            {loadModelFile(outputs.at(1) + QLatin1Char('/') + file)}, &difference))
            << file.toStdString() << ": " << difference.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleImport, testing::ValuesIn(exampleCases()),
    [](const testing::TestParamInfo<ExampleCase>& info) { return info.param.name; });

// Failures of the import itself: exit status 1, the cause named, and no output folder.
struct FailureCase
{
    // The last part of the test's name, under the same rules as the examples' names: letters,
    // digits, underscores, and each one once.
    const char* name;
    // Handed to fixturePath, and the path that gives must appear in the error message. A missing
    // file is a case of its own, so a mistyped fixture name in another case shows as an unexpected
    // cause.
    const char* tender; // a fixture, or a name no file has
    // Appended after the tender, the output and, in the second round, --json. The case for a
    // missing plug-in uses it to name a library that does not exist.
    QStringList arguments;
    // Where the import gave up, as the report's failure names it: "plugin" before a tender is
    // read, "init" for a tender that cannot be opened or parsed, "importJobModelInfo" for content
    // that is refused later. It is compared in the JSON round alone, as the plain message does not
    // have to name it.
    const char* stage;
    // Parts, so the wording around them may change. Those for a bad quantity hold the item's code
    // and the text as the tender has it, "[12,5]" for example, which is what a user needs to find
    // the place. In the JSON round the same parts must be in the report too.
    QStringList causeParts; // each appears in the message on standard error
};

// gtest finds this by the type of its argument, so it has to stay in the same namespace as
// FailureCase.
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

// Carries no state. Each case makes its own sandbox in the test.
class ImportFailure : public testing::TestWithParam<FailureCase>
{ };

// Runs every failure twice, without and with --json, since both must tell the user the same on
// standard error and both must leave the folder empty. The second round then compares the report
// with the same expectations.
TEST_P(ImportFailure, exitsWithOneAndWritesNothing)
{
    // Each case is a tender or an option with one thing wrong, so the cause named can be tied to
    // it.
    const FailureCase& failure = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    // The full path, since it is also what the message must quote.
    const QString tender = fixturePath(QLatin1String(failure.tender));
    // The same path serves both rounds. As the first must leave nothing behind, the second starts
    // from the same state.
    const QString out = sandbox.scratch() + QStringLiteral("/out");
    // The plain round comes first. It is the one a person at a terminal sees, and its standard
    // output must stay empty.
    for (bool json : {false, true}) {
        // Built anew in each round, so that the --json of the second does not depend on what the
        // first did.
        QStringList arguments {QStringLiteral("import"), tender, QStringLiteral("--out"), out};
        if (json)
            arguments.append(QStringLiteral("--json"));
        // The case's arguments go last and complete the command with its region.
        const HostSandbox::Run run = sandbox.run(arguments + failure.arguments);
        // Status 1 is an import that was tried and failed; a command line that cannot run gives 2.
        // EXPECT lets the checks go on, so the message and the folder are looked at in the same
        // run.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        // The first line a user reads, with the tender's path in quotes. It goes to standard error
        // in the JSON round too, which leaves standard output to the report.
        EXPECT_TRUE(run.err.contains(QStringLiteral("error: cannot import \"%1\"").arg(tender)))
            << run.err.toStdString();
        // All parts must be there, and the whole error text is printed when one is missing.
        for (const QString& part : failure.causeParts)
            EXPECT_TRUE(run.err.contains(part)) << run.err.toStdString();
        // The tender is a fixture outside this folder, so whatever is found here was left by the
        // import: an output that should not exist or a staging folder that was not cleared away.
        EXPECT_TRUE(folderEntries(sandbox.scratch()).isEmpty()) << "no output, no staging folder";
        // A plain run has no report, so this round ends here, after checking that it printed
        // nothing to standard output.
        if (!json) {
            EXPECT_TRUE(run.out.isEmpty());
            continue;
        }
        // From here on it is the JSON round: the report must exist for a failure as well, not just
        // for a success.
        const QJsonObject report = run.report();
        // Tells an import that failed from a command line that could not run, which is reported as
        // "usage".
        EXPECT_EQ(report.value("status").toString(), "failed");
        // A missing field would read as 0 and fail, so the default needs no care here, unlike in
        // the test for success.
        EXPECT_EQ(report.value("exitCode").toInt(), 1);
        // The field must be there and hold null. For a field that is missing QJsonValue is
        // undefined, and isNull() answers false for that.
        EXPECT_TRUE(report.value("output").isNull());
        // Holds the stage and the message. If it is missing the object is empty and both
        // comparisons below fail.
        const QJsonObject cause = report.value("failure").toObject();
        // The one check that pins down where the import stopped. Two causes with similar messages
        // are told apart by it.
        EXPECT_EQ(cause.value("stage").toString(), QLatin1String(failure.stage));
        // The message in the report must hold the same parts as the text on standard error, so
        // that a program reading the JSON learns no less than a person.
        for (const QString& part : failure.causeParts)
            EXPECT_TRUE(cause.value("message").toString().contains(part));
    }
}

// The cases run from a missing file through broken XML to values that are refused inside a unit,
// and end with encodings. The bad quantities come once per importer that words its own message,
// among them "12,5" with a decimal comma and "十二" in Chinese numerals; where a unit's name is
// listed, the message must name the unit too. The name is turned into a std::string because gtest
// asks for that type.
INSTANTIATE_TEST_SUITE_P(Failures, ImportFailure,
    testing::Values(FailureCase {"MissingFile", "no-such-tender.xml", {"--region", "LiShui"},
                        "init", {"导入的招标文件不存在!"}},
        FailureCase {
            "NotXml", "not-xml.xml", {"--region", "LiShui"}, "init", {"not-xml.xml", "line 1"}},
        FailureCase {"TruncatedFile", "truncated.xml", {"--region", "LiShui"}, "init",
            {"truncated.xml", "Premature end of document"}},
        FailureCase {"HangZhouBadQuantity", "hangzhou-bad-quantity.xml", {"--region", "HangZhou"},
            "importJobModelInfo", {"[010101001001]清单工程量值非法: [12,5]"}},
        FailureCase {"TaiZhouYuHuanBadQuantity", "taizhouyuhuan-bad-quantity.xml",
            {"--region", "TaiZhouYuHuan"}, "importJobModelInfo",
            {"[010101001001]清单工程量值非法: [十二]", "玉环单位"}},
        FailureCase {"TaiZhouBadQuantity", "taizhou-bad-quantity.xml", {"--region", "TaiZhou"},
            "importJobModelInfo", {"[010101001001]清单工程量值非法: [12,5]", "台州单位"}},
        FailureCase {"WenZhouRuiAnBadQuantity", "wenzhouruian-bad-quantity.xml",
            {"--region", "WenZhouRuiAn"}, "importJobModelInfo",
            {"[010101001001]清单工程量值非法: [12,5]", "瑞安单位"}},
        FailureCase {"TaiZhouLinHaiBadQuantity", "taizhoulinhai-bad-quantity.xml",
            {"--region", "TaiZhouLinHai"}, "importJobModelInfo",
            {"[010101001001]清单工程量值非法: [1,5]", "建筑工程"}},
        FailureCase {"PluginMissing", "tender.xml",
            {"--region", "LiShui", "--plugin", "/nonexistent/libTenderIntake.so"}, "plugin",
            {"the plug-in /nonexistent/libTenderIntake.so does not exist"}},
        // GB18030 bytes under a UTF-8 declaration: the place is the first character that is not
        // UTF-8, not where the XML reader gave up.
        FailureCase {"EncodingMismatch", "gb18030-declared-utf8.xml", {"--region", "HangZhou"},
            "init",
            {"the tender declares the encoding \"UTF-8\", but its bytes are not UTF-8",
                "line 2, column 2", "encoding=\"GB18030\"?>) and import it again"}},
        FailureCase {"EncodingMixed", "mixed-encoding.xml", {"--region", "HangZhou"}, "init",
            {"line 3, column 15 is the first place that does not read as UTF-8"}},
        FailureCase {"EncodingUndeclared", "gb18030-undeclared.xml", {"--region", "HangZhou"},
            "init",
            {"the tender declares no encoding, which makes it UTF-8, but its bytes are not UTF-8",
                "line 1, column 2", "the file reads as GB18030"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Command lines that cannot run: exit status 2, a message that says why, nothing written.
struct UsageCase
{
    // Says what is wrong with the command line, as the arguments alone do not show which of them
    // is meant.
    const char* name;
    // Replaced when the test runs, because the scratch folder has a new path in each test. The
    // placeholder may be part of a longer argument: "{scratch}/a/b" names a folder whose parent
    // does not exist.
    QStringList arguments; // "{tender}" and "{scratch}" stand for the fixture and a folder
    // A part of the text on standard error, decoded from UTF-8. Where the message lists choices,
    // the start of the list is enough, so a region added later does not break the case.
    const char* message;
};

// In this namespace for the same reason as the others: gtest looks for it beside the type.
void PrintTo(const UsageCase& usage, std::ostream* out) { *out << usage.name; }

// Kept apart from ImportFailure because these commands must be refused with status 2, and before
// anything is written.
class BadUsage : public testing::TestWithParam<UsageCase>
{ };

// The three signs of a refused command are checked together: status 2, a message on standard
// error, and nothing on standard output or in the scratch folder. Since the folder must stay
// empty, placeholders may point into it, but the test may create nothing there.
TEST_P(BadUsage, exitsWithTwo)
{
    // Needed even for commands that never reach an import, as the executable is run from it.
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    // Filled with the arguments as the process gets them, with the placeholders replaced.
    QStringList arguments;
    // Each argument is taken by value, since replace() changes the string in place and the case
    // itself must stay as it is. replace() returns the same string, which is why the two calls can
    // follow each other.
    for (QString argument : GetParam().arguments)
        arguments.append(argument.replace(QLatin1String("{tender}"), fixturePath("tender.xml"))
                             .replace(QLatin1String("{scratch}"), sandbox.scratch()));
    // The arguments are the whole command line here; no command is added, because some cases are
    // about a missing or an unknown one.
    const HostSandbox::Run run = sandbox.run(arguments);
    // 2 stands for a command that cannot run as given, so a script can tell a wrong call from a
    // tender that fails.
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    // The message must say which argument is at fault; the full text is shown when it does not.
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
    // Help or results on standard output could be taken for the answer by a program that reads it,
    // so the refusal goes to standard error alone.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // An output folder made before the arguments were checked would be found here.
    EXPECT_TRUE(folderEntries(sandbox.scratch()).isEmpty());
}

// Grouped by what is wrong: the command, the number of tenders, the choice of region or template,
// options and their values, folders, and files of the wrong kind. Some mark a border: "0" is a
// number but not a number of units, and "262a" begins with a valid id and must still be refused as
// a whole.
INSTANTIATE_TEST_SUITE_P(Usage, BadUsage,
    testing::Values(UsageCase {"NoCommand", {}, "no command given"},
        UsageCase {"UnknownCommand", {"export"}, "unknown command \"export\""},
        UsageCase {"NoTender", {"import", "--region", "HangZhou"}, "no tender file given"},
        UsageCase {"TwoTenders", {"import", "{tender}", "{tender}", "--region", "HangZhou"},
            "one tender file at a time"},
        UsageCase {"NeitherRegionNorTemplate", {"import", "{tender}"},
            "give either --region or --template"},
        UsageCase {"BothRegionAndTemplate",
            {"import", "{tender}", "--region", "HangZhou", "--template", "1004"},
            "give either --region or --template"},
        UsageCase {"UnknownRegionListsTheChoices", {"import", "{tender}", "--region", "Hangzhou2"},
            "no region is named \"Hangzhou2\"; the regions: HangZhou, TaiZhouYuHuan"},
        UsageCase {"UnknownOption", {"import", "{tender}", "--region", "HangZhou", "--fast"},
            "Unknown option 'fast'"},
        UsageCase {"MissingValue", {"import", "{tender}", "--region"}, "Missing value after"},
        UsageCase {"EnableNotANumber",
            {"import", "{tender}", "--region", "HangZhou", "--enable", "262a"},
            "--enable: \"262a\" is not a function id"},
        UsageCase {"MaxUnitsNotANumber",
            {"import", "{tender}", "--region", "HangZhou", "--max-units", "0"},
            "--max-units: \"0\" is not a number of units"},
        UsageCase {"OutUnderMissingFolder",
            {"import", "{tender}", "--region", "HangZhou", "--out", "{scratch}/a/b"},
            "does not exist"},
        UsageCase {"WorkFolderMissing",
            {"import", "{tender}", "--region", "HangZhou", "--work", "{scratch}/none"},
            "--work: the folder"},
        UsageCase {"RegionDataMissing",
            {"import", "{tender}", "--region", "HangZhou", "--region-data", "{scratch}/x"},
            "--region-data: the folder"},
        UsageCase {"RegionsTakesNoArguments", {"regions", "HangZhou"}, "takes no arguments"},
        UsageCase {"HelpOnNoCommand", {"help", "export"},
            "no help on \"export\": the commands are import, regions and show"},
        UsageCase {"ShowWithoutFile", {"show"}, "give a model file"},
        UsageCase {"TemplateNoRegionServes", {"import", "{tender}", "--template", "9999"},
            "no region serves the template id \"9999\""},
        UsageCase {"FolderAsTender", {"import", "{scratch}", "--region", "HangZhou"},
            "is a folder; give the tender's XML file"},
        UsageCase {"ShowFolder", {"show", "{scratch}"}, "is a folder; give a model file"},
        UsageCase {
            "ShowTextFile", {"show", "{tender}"}, "is not a model file (it is no SQLite database)"},
        // Commands that take no --json print no JSON report either.
        UsageCase {"RegionsTakesNoJson", {"regions", "--json"}, "Unknown option 'json'"},
        UsageCase {"ShowTakesNoJson", {"show", "{tender}", "--json"}, "Unknown option 'json'"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// A program that asked for --json reads standard output, so a refused command has to answer there
// too. It complements BadUsage, where standard output must stay empty because no report was asked
// for or the command has none.
TEST(BadUsageReport, isJsonWhenTheReportWasAskedFor)
{
    // No output folder is given and none is looked for; the report is what this test is about.
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    // The unknown region is the fault and --json is valid, so the report can be asked for although
    // the command cannot run.
    const HostSandbox::Run run
        = sandbox.run({"import", fixturePath("tender.xml"), "--region", "Nowhere", "--json"});
    // The same status as without --json: asking for a report does not change the outcome.
    EXPECT_EQ(run.exitCode, 2);
    // Reading it as JSON is itself a check, since an empty or broken output gives an empty object
    // and the comparisons fail.
    const QJsonObject report = run.report();
    // A status of its own, beside "imported" and "failed".
    EXPECT_EQ(report.value("status").toString(), "usage");
    // The report repeats the exit status of the process, so both have to be 2.
    EXPECT_EQ(report.value("exitCode").toInt(), 2);
    // The message lies under "failure", in the same place as for a failed import, so a reader of
    // the report needs one way of finding it.
    EXPECT_TRUE(report.value("failure").toObject().value("message").toString().contains(
        "no region is named \"Nowhere\""));
}

// The small HangZhou tender the command tests import: one building with one unit, and the
// files its import writes.
QString smallTender() { return fixturePath(QStringLiteral("hangzhou-index.xml")); }
// The output of the small tender: its model files and the note of its region.
QStringList smallTenderFiles()
{
    // In sorted order, as folderEntries gives its names, so the two lists can be compared
    // directly. There are four models, the project and the units of the nodes 2, 4 and 5, and the
    // progress test expects the same number in "writing 4 model files". Several tests use this
    // list, so a change to the fixture's structure has to be made here too.
    return {".tender-intake-output", "project.NUX", "unit-2.NUX", "unit-4.NUX", "unit-5.NUX"};
}

// Shared by the tests of single commands and of what an import does to folders around it. gtest
// makes a new object for each test, so every one of them has a fresh sandbox and no test sees the
// files of another.
class HostCommands : public testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test's body, so the tests below may
    // use the sandbox without checking it again.
    void SetUp() override { ASSERT_TRUE(sandbox.isValid()); }

    // Imports a tender as HangZhou and gives back the finished run, whatever its outcome; the
    // caller checks the exit status. With an empty out the option is left away, which is how the
    // default place of the output is tested.
    HostSandbox::Run import(const QString& tender, const QString& out)
    {
        // The region is fixed since the fixtures used with this helper are read as HangZhou. Tests
        // that need other options call sandbox.run themselves.
        QStringList arguments {QStringLiteral("import"), tender, QStringLiteral("--region"),
            QStringLiteral("HangZhou")};
        // Passing an empty string after --out would be a different command from one without the
        // option.
        if (!out.isEmpty())
            arguments << QStringLiteral("--out") << out;
        // Waits until the process has ended, so the folders can be looked at as soon as it
        // returns.
        return sandbox.run(arguments);
    }

    // A member, so it lives until the test is over; its folders are there for every check in the
    // body.
    HostSandbox sandbox;
};

// Help has two spellings, "help import" and "import --help", and both have to give the same text,
// with status 0 and on standard output, so that it can be piped into a pager.
TEST_F(HostCommands, helpOnEveryCommand)
{
    // The program alone and each of its three commands. A new command has to be added here and in
    // the loop further down.
    for (const QStringList& arguments : {QStringList {"--help"}, QStringList {"import", "--help"},
             QStringList {"regions", "--help"}, QStringList {"show", "--help"}}) {
        // None of these gives the arguments the command normally needs, such as a tender, so help
        // must be answered before the arguments are checked.
        const HostSandbox::Run run = sandbox.run(arguments);
        // Asking for help is not a wrong call, hence 0 and not the 2 of a bad command line.
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString();
        // The start is checked and not the whole, so the descriptions can be reworded freely.
        EXPECT_TRUE(run.out.startsWith("Usage: tender-intake")) << run.out.toStdString();
    }
    // Shows that the help of import is its own and lists its options, and not the general text
    // under another name.
    EXPECT_TRUE(sandbox.run({"import", "--help"}).out.contains("--enable FUNCTION_ID"));
    // "help COMMAND" says what "COMMAND --help" says.
    for (const char* command : {"import", "regions", "show"}) {
        // The first spelling; its output is compared with that of the second just below.
        const HostSandbox::Run help = sandbox.run({"help", command});
        EXPECT_EQ(help.exitCode, 0) << command;
        // Compared in full, so the two ways cannot drift apart.
        EXPECT_EQ(help.out, sandbox.run({command, "--help"}).out) << command;
    }
    // The same holds without a command.
    EXPECT_EQ(sandbox.run({"help"}).out, sandbox.run({"--help"}).out);
}

// An --enable id that changes nothing for the region is named, with the ids that do something.
TEST_F(HostCommands, enableOfAFunctionNoImporterAsksAboutIsWarnedOf)
{
    // Two ids with different reasons to warn: 335 is asked about by another region's importer but
    // not by HangZhou's, 99999 by none at all. Each gets its own wording.
    const HostSandbox::Run run = sandbox.run({"import", smallTender(), "--region", "HangZhou",
        "--out", sandbox.scratch() + "/out", "--enable", "99999", "--enable", "335", "--json"});
    // The import must succeed all the same: an option without effect is worth a warning, not a
    // failure.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The regions of the TaiZhouLinHai kind, which ask which templates 204 and 322 serve.
    const QString kind = "ShaoXingKeQiao, ShaoXingXinChang, ShaoXingShengZhou, YiWu, LiShui, "
                         "NingBoYinZhou, TaiZhouLinHai, NingBoXiangShan";
    // Collects the messages of this kind in the order of the report.
    QStringList warnings;
    // The report may list problems of other kinds as well, so they are sorted out by their code
    // and not counted.
    for (const QJsonValue& problem : run.report().value("problems").toArray()) {
        // The code is what a program would look for; the message is text for people and may
        // change.
        if (problem.toObject().value("code") == "functionNotAsked") {
            // Checked for each one, as a higher level would contradict the successful status.
            EXPECT_EQ(problem.toObject().value("level"), "warning");
            // Kept as a list, so that the comparison below covers number, order and wording at
            // once.
            warnings.append(problem.toObject().value("message").toString());
        }
    }
    // 335 comes before 99999 although the command gave them the other way round. The second
    // message lists each function with the regions that ask about it, so adding a region, or a
    // function an importer asks about, changes the expected text here.
    EXPECT_EQ(warnings,
        (QStringList {"--enable 335 changes nothing here: the importer of HangZhou does not ask "
                      "about the host function 335 (that of ShaoXingKeQiao does); it asks about "
                      "none",
            "--enable 99999 changes nothing: no region's importer asks about the host function "
            "99999; the functions they ask about: 100 (NingBoYinZhou); 204 ("
                + kind
                + "); 262 "
                  "(TaiZhouLinHai, NingBoXiangShan); 266 (TaiZhouLinHai, NingBoXiangShan); 322 ("
                + kind + "); 335 (ShaoXingKeQiao); 340 (NingBoYinZhou); 354 (NingBoYinZhou)"}));
    // An id the region asks about is taken in silence.
    const HostSandbox::Run asked = sandbox.run({"import",
        QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/TaiZhouLinHai/teaching-building.xml"),
        "--region", "TaiZhouLinHai", "--out", sandbox.scratch() + "/asked", "--enable", "262",
        "--json"});
    // Otherwise an import that failed early would pass the next check, having had no chance to
    // warn.
    ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
    // Looks for the code in the whole report, which is enough to show that no such problem is
    // listed at any place.
    EXPECT_FALSE(asked.out.contains("functionNotAsked"));
}

// Compares what the command prints with the registry linked into the test, so a region added there
// needs no change here. The order counts as well as the content.
TEST_F(HostCommands, regionsInRegistryOrderWithTheirIds)
{
    // The command takes no arguments and reads no tender.
    const HostSandbox::Run run = sandbox.run({"regions"});
    // An error would leave no lines to go through.
    ASSERT_EQ(run.exitCode, 0);
    // Without skipping empty parts, the newline at the end would give one more, empty, line and
    // the count would be off by one.
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // removeFirst() needs a list with something in it, so this has to stop the test.
    ASSERT_FALSE(lines.isEmpty());
    lines.removeFirst(); // the header
    // The same table the program looks regions up in, which makes it the measure for both the
    // names and the order.
    const auto& regions = TKVImportFactory::regions();
    // Has to hold before the loop, which uses one index for the printed lines and for the
    // registry.
    ASSERT_EQ(lines.size(), int(regions.size()));
    // Line i must describe region i, so a list printed in alphabetical order, for instance, would
    // fail.
    for (int i = 0; i < lines.size(); ++i) {
        // Columns are padded with spaces for reading. Skipping empty parts turns each run of
        // spaces into one separator, which also means that no column may hold a space of its own.
        const QStringList columns = lines.at(i).split(' ', Qt::SkipEmptyParts);
        // The columns are read by index below, so a line with fewer has to end the test; the line
        // itself is printed.
        ASSERT_EQ(columns.size(), 3) << lines.at(i).toStdString();
        // The name as it is typed after --region.
        EXPECT_EQ(columns.at(0), QLatin1String(regions[i].name));
        // Text that is no number reads as 0 here.
        EXPECT_EQ(columns.at(1).toInt(), regions[i].functionId);
        // Only its presence is checked; the value is left open.
        EXPECT_FALSE(columns.at(2).isEmpty());
    }
}

// Progress must not mix with results: it goes to standard error, in the order of the work, while
// standard output stays free of it. The texts hold the names and BidNodeIDs from the fixture, so
// they change with it.
TEST_F(HostCommands, progressGoesToStandardError)
{
    // Kept in a variable because the path is part of the last progress line that is expected.
    const QString out = sandbox.scratch() + "/out";
    // Run without --json, as a person at a terminal would do it.
    const HostSandbox::Run run = import(smallTender(), out);
    // On a failed import some of the lines would be missing for a reason that has nothing to do
    // with progress.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A line before each long silent phase, then one per unit.
    const QStringList expected {"reading the tender " + smallTender(),
        "[1/3] the bid editor \"指标工程\" (BidNodeID 2)", "[3/3] the unit \"单位\" (BidNodeID 5)",
        "writing 4 model files into " + out};
    // The place of the last line found. Searching on from there checks the order: a line that
    // comes too early is not found.
    int at = 0;
    // Other lines may stand between those expected; they are skipped by the search.
    for (const QString& line : expected) {
        // -1 when the line does not occur from that place on.
        const int found = run.err.indexOf(line, at);
        // Reported without ending the loop, so that one missing line does not hide others.
        EXPECT_GE(found, 0) << line.toStdString() << "\n" << run.err.toStdString();
        // After a miss the place stays where it was. Taking over the -1 would make indexOf start
        // at the last character, and every later line would be reported as missing too.
        at = std::max(at, found);
    }
    // One of the lines stands for all of them: had progress gone to both outputs, this would show
    // it.
    EXPECT_FALSE(run.out.contains("[1/3]"));
    // The progress lines do not replace the log, which has to be written as well, at the place the
    // sandbox expects.
    EXPECT_TRUE(QFileInfo::exists(sandbox.logFile()));
}

// HangZhouYuanLin's editor units are reported ready as its units are.
TEST_F(HostCommands, progressShowsTheHangZhouYuanLinEditorsReady)
{
    // The whole example is imported, since its editor units are what matters here: the small
    // fixture belongs to another region.
    const HostSandbox::Run run = sandbox.run({QStringLiteral("import"),
        QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/HangZhouYuanLin/park-landscape.xml"),
        QStringLiteral("--region"), QStringLiteral("HangZhouYuanLin"), QStringLiteral("--out"),
        sandbox.scratch() + "/out"});
    // Checked first, as a failed import would leave out the later lines.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Used as in the test above, so each "sections ... read" has to follow the line that announces
    // its unit.
    int at = 0;
    // The count in brackets is the unit's place in the import and the BidNodeID its number in the
    // bid structure, so the two drift apart: the units are 2, 4, 5, 6, 8 and 9, and the fifth of
    // the six is the editor of node 8. The lines of the ordinary units between them are left out.
    for (const char* line : {"[1/6] the bid editor", "sections of BidNodeID 2 read",
             "[2/6] the building editor", "sections of BidNodeID 4 read",
             "[5/6] the building editor", "sections of BidNodeID 8 read"}) {
        // The texts are ASCII, so they can be compared as Latin-1.
        const int found = run.err.indexOf(QLatin1String(line), at);
        // Prints all of standard error, because a wrong order and a missing line look the same
        // from here.
        EXPECT_GE(found, 0) << line << "\n" << run.err.toStdString();
        // Keeps the last good place when a line was not found.
        at = std::max(at, found);
    }
}

// Without --out the output goes next to the tender, named after it with ".import" in place of
// ".xml".
TEST_F(HostCommands, defaultOutputLiesBesideTheTender)
{
    // Chinese characters and a space in one name: both have to survive the command line and the
    // making of the folder's name.
    const QString tender = sandbox.scratch() + "/城东 tender.xml";
    // The tender is copied because the output will lie in the tender's own folder, and the
    // fixtures must not get one.
    ASSERT_TRUE(QFile::copy(smallTender(), tender));
    // The empty path makes the helper leave --out away.
    const HostSandbox::Run run = import(tender, QString());
    // Shows the error text at once if the name could not be handled.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // "城东 tender.xml" gives "城东 tender.import", with the same files as an output named on the
    // command line.
    EXPECT_EQ(folderEntries(sandbox.scratch() + "/城东 tender.import"), smallTenderFiles());
}

// Covers the three states an existing output can meet: it is there from before, a failed import
// leaves it as it is, and a successful one replaces it as a whole.
TEST_F(HostCommands, earlierOutputIsReplacedOnlyBySuccess)
{
    // The same folder is used for all three imports; that is the point of the test.
    const QString out = sandbox.scratch() + "/out";
    // Makes the earlier output. It is an ASSERT, because without it there would be nothing to keep
    // or to replace.
    ASSERT_EQ(import(smallTender(), out).exitCode, 0);
    // A model file an earlier import wrote, whatever unit it stood for.
    ASSERT_TRUE(QFile::copy(out + "/unit-5.NUX", out + "/unit-99.NUX"));

    // A failed import leaves the earlier output exactly as it was.
    EXPECT_EQ(import(fixturePath("truncated.xml"), out).exitCode, 1);
    // The added file is a marker: as it is still there, the folder was not cleared before the
    // import failed. It sorts behind unit-5.NUX, so it can simply be appended to the sorted list.
    EXPECT_EQ(folderEntries(out), smallTenderFiles() + QStringList {"unit-99.NUX"});
    // Neither a staging folder nor a moved copy of the earlier output may stay beside it.
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"});

    // A successful one replaces it whole.
    EXPECT_EQ(import(smallTender(), out).exitCode, 0);
    // The marker is gone. If new files were merely written over the old ones, unit-99.NUX would
    // still be here and pass for a unit of this tender.
    EXPECT_EQ(folderEntries(out), smallTenderFiles());
    // The replaced output must not remain under a hidden name either.
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"});
    // Opens a model of the new output, to show that the folder holds readable files and not just
    // the right names.
    EXPECT_EQ(rowsOf(loadModelFile(out + "/project.NUX"), "BidNode"), 5);
}

// Sets up four hidden folders of which two may be removed. A folder counts as a leftover when
// three things hold together: its name, nothing in it but an import's files, and a note naming a
// process that has ended. The other two folders each lack one of them and must survive.
TEST_F(HostCommands, leftoversOfAKilledImportAreClearedByTheNext)
{
    // The hidden names are made from this one, ".out." and what follows, so the folders belong to
    // imports into "out" and to no others.
    const QString out = sandbox.scratch() + "/out";
    // One of each kind: a staging folder that was not finished and an earlier output that was set
    // aside.
    for (const char* leftover : {"/.out.partial-k1", "/.out.old-k2"}) {
        // Creates the folder before anything is put into it, since QFile makes no folders.
        ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + leftover));
        // A name an import writes. The file stays empty, as its content plays no part.
        QFile model(sandbox.scratch() + leftover + "/project.NUX");
        // Opening for writing creates the file; it is closed when the object goes out of scope at
        // the end of the round.
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        // The note names a process that no longer runs. With a running one, the folder could
        // belong to an import still at work.
        ASSERT_TRUE(writeEndedOwnerNote(sandbox.scratch() + leftover));
    }
    // A folder that holds anything else is not the import's to remove.
    ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + "/.out.old-k3"));
    // A file no import writes. It makes this folder one that may hold a user's data.
    QFile note(sandbox.scratch() + "/.out.old-k3/budget.txt");
    // Creates it empty; the name alone is what matters.
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    // Closed here because the object lives to the end of the test, which runs the import in the
    // meantime.
    note.close();
    // It gets the note as well, so that budget.txt is the one thing that sets it apart from the
    // two folders above.
    ASSERT_TRUE(writeEndedOwnerNote(sandbox.scratch() + "/.out.old-k3"));
    // Nor is one whose name alone says it is an import's.
    ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + "/.out.partial-k4"));
    // Has an import's name and an import's file but no note, so nothing tells whether its owner
    // has ended.
    ASSERT_TRUE(writeBytes(sandbox.scratch() + "/.out.partial-k4/project.NUX", QByteArray()));

    // The folder "out" does not exist yet: clearing up is part of any import into that place, not
    // just of one that replaces an output.
    ASSERT_EQ(import(smallTender(), out).exitCode, 0);
    // k1 and k2 are gone, k3 and k4 are kept. The hidden names come first, as "." sorts before
    // letters.
    EXPECT_EQ(
        folderEntries(sandbox.scratch()), (QStringList {".out.old-k3", ".out.partial-k4", "out"}));
}

// An output folder that holds something other than an import's files is refused, so that a
// mistyped --out cannot cost a user their own files.
TEST_F(HostCommands, folderWithOtherFilesIsNotReplaced)
{
    // An ordinary name, unlike the hidden ones in the test before: this is the folder the user
    // names as output.
    const QString out = sandbox.scratch() + "/notes";
    // It has to exist beforehand, as the refusal depends on what is in it.
    ASSERT_TRUE(QDir().mkpath(out));
    QFile note(out + "/budget.txt");
    // Stops the test if the file cannot be made, since an empty folder would not show the refusal.
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    // Some content, so that the file stands for real data.
    note.write("keep me");
    // Written out before the import starts, so the other process finds the finished file.
    note.close();
    // The tender is a good one, so the folder is the only reason to refuse.
    const HostSandbox::Run run = import(smallTender(), out);
    // 2 and not 1: the command is refused because of its argument, and no import is tried.
    EXPECT_EQ(run.exitCode, 2);
    // The message names the file in the way, so the user can see why the folder was not taken.
    EXPECT_TRUE(run.err.contains("budget.txt")) << run.err.toStdString();
    // The file is still there and nothing was added beside it, the region's note included.
    EXPECT_EQ(folderEntries(out), QStringList {"budget.txt"});
}

// Goes through the three uses of show, listing tables, listing rows and refusing what it cannot
// show, on the output of one import. The part about a foreign database needs an outside tool and
// therefore comes last.
TEST_F(HostCommands, showListsTablesAndRows)
{
    const QString out = sandbox.scratch() + "/out";
    // The model to be shown is made by a real import, so a failure here ends the test.
    ASSERT_EQ(import(smallTender(), out).exitCode, 0);

    // With a file alone, show lists the tables and how many rows each has.
    const HostSandbox::Run tables = sandbox.run({"show", out + "/project.NUX"});
    EXPECT_EQ(tables.exitCode, 0);
    // The first line names the database; its tables follow, set in below it.
    EXPECT_TRUE(tables.out.startsWith("database BusinessDB\n")) << tables.out.toStdString();
    // Four spaces, the name, a tab and the count. The newline is part of the text, since without
    // it a count of 50 would match as well.
    EXPECT_TRUE(tables.out.contains("    BidNode\t5\n")) << tables.out.toStdString();

    // With a table's name as well, show prints the rows of that table.
    const HostSandbox::Run rows = sandbox.run({"show", out + "/project.NUX", "BidNode"});
    EXPECT_EQ(rows.exitCode, 0);
    // The empty part behind the last newline is dropped, so the number of lines is that of the
    // header and the rows.
    const QStringList lines = rows.out.split('\n', Qt::SkipEmptyParts);
    // One header and the five nodes of the small tender. It must hold before single lines are read
    // by index.
    ASSERT_EQ(lines.size(), 6) << rows.out.toStdString();
    // Fields are separated by tabs, in the header as in the rows, so a column has the same index
    // in both.
    const QStringList header = lines.at(0).split('\t');
    // Looked up by name, so the test does not depend on the order of the other columns; indexOf
    // gives -1 when there is no such column.
    const int pid = header.indexOf("PID");
    // Looked up in the same way and checked below before it is used.
    const int name = header.indexOf("NodeName");
    // The key comes first. value(0) is used as it gives an empty text, and not an error, for an
    // empty header.
    ASSERT_EQ(header.value(0), "BidNodeID");
    // With -1 the lookups below would give empty texts and fail with a misleading message.
    ASSERT_GE(pid, 0);
    // The same guard for the second column.
    ASSERT_GE(name, 0);
    // The root of the tree has no parent. A null field is printed as the word NULL, which keeps it
    // apart from an empty text.
    EXPECT_EQ(lines.at(1).split('\t').value(pid), "NULL");
    // The second node hangs below the first, whose BidNodeID is 1.
    EXPECT_EQ(lines.at(2).split('\t').value(pid), "1");
    // The bid's own name, in Chinese, which also shows that the text comes out in the right
    // encoding.
    EXPECT_EQ(lines.at(2).split('\t').value(name), "指标工程");

    // The file is good and the table is not: a wrong argument, so the status is 2.
    const HostSandbox::Run unknown = sandbox.run({"show", out + "/project.NUX", "Nope"});
    EXPECT_EQ(unknown.exitCode, 2);
    // The message goes on with the tables there are, so the user can correct the name without a
    // second command.
    EXPECT_TRUE(unknown.err.contains("has no table \"Nope\"; its tables: "))
        << unknown.err.toStdString();
    // One table that must be in that list; the others are left open.
    EXPECT_TRUE(unknown.err.contains("BidNode"));

    // A file that does not exist gives 1, unlike the unknown table above.
    const HostSandbox::Run missing = sandbox.run({"show", out + "/missing.NUX"});
    EXPECT_EQ(missing.exitCode, 1);
    // The file's name must be in the message; the reason around it may be worded by the system.
    EXPECT_TRUE(missing.err.contains("missing.NUX")) << missing.err.toStdString();

    // A SQLite database of anything else is told apart from a model file in plain words.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // A machine without the tool can still run all the checks above; those that failed keep their
    // failure. The skip has to stay at the end, since nothing behind it is run.
    if (tool.isEmpty())
        GTEST_SKIP() << "sqlite3 is not on PATH";
    // Lies beside the output and not inside it, so the folder of the import stays as it was
    // written.
    const QString other = sandbox.scratch() + "/budget.db";
    // execute() waits and gives the tool's exit status. Negative values mean that it could not be
    // run or crashed, so 0 alone shows that the database was made.
    ASSERT_EQ(QProcess::execute(tool, {other, "CREATE TABLE cost(amount REAL)"}), 0);
    // The file is valid SQLite, so the check of the file's format passes and the content has to be
    // looked at.
    const HostSandbox::Run database = sandbox.run({"show", other});
    // As for a text file: the argument names the wrong kind of file.
    EXPECT_EQ(database.exitCode, 2);
    // Worded differently from the message for a text file ("it is no SQLite database"), because
    // the user's mistake is another one.
    EXPECT_TRUE(database.err.contains(other + " is a SQLite database, but not a model file"))
        << database.err.toStdString();
    // No table of the foreign database may be listed before the refusal.
    EXPECT_TRUE(database.out.isEmpty());
}

// Writes the model a template text makes into a .NUX file.
void writeModelFile(const QString& path, const QByteArray& templateJson)
{
    // Holds the template text while the model is made, because createModel takes the name of a
    // file. The folder is deleted when the function returns, so the model has to be saved
    // elsewhere by then.
    QTemporaryDir folder;
    // The name is free, as nothing refers to the file but the call below.
    QFile file(folder.filePath("template.json"));
    // An ASSERT in a helper ends the helper and not the test that called it; the failure is
    // recorded and the test goes on. It also requires the helper to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(templateJson);
    // Writes the buffered bytes out. createModel opens the file by its name and could otherwise
    // read it incomplete.
    file.close();
    // Makes every missing folder on the way, which the nested path of the bill-index dictionary
    // needs.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Builds the model from the JSON and saves it in the format the plug-in reads, so the tests
    // can keep their small models as readable text.
    NUXModelPersistent(NUXTemplate::createModel(file.fileName())).saveToFile(path);
}

// The unit's file of the report and the bill item of the fixture in it.
NUXRecord indexedItem(const HostSandbox::Run& run, const QString& out, NUXModel* unit)
{
    // Finds the unit through the report, so the run must have been made with --json. The first
    // unit of type 2 is taken, and the small tender has just one.
    for (const QJsonValue& entry : run.report().value("units").toArray()) {
        // Skips the editor units of the bid and the building, types 3 and 4, which are not where
        // the bill items are looked for.
        if (entry.toObject().value("nodeType").toInt() != 2)
            continue;
        *unit = loadModelFile(out + '/' + entry.toObject().value("file").toString());
        // The model is handed to the caller through unit, as the test reads another table from it
        // afterwards. The record is null when the item is not in the table.
        return unit->findTable("BusinessDB", "FBFX:BQItem").locateEx("Code = '010101001001'");
    }
    // No unit of type 2 in the report, which is also the case when the report is empty. The
    // callers check for null before they read a field.
    return NUXRecord();
}

// The folders given on the command line are the ones the plug-in reads: the region's bill-index
// dictionary under --region-data, a unit's other-data file in --work.
TEST_F(HostCommands, regionDataAndWorkFolderReachThePlugin)
{
    // The same fixture as smallTender(): its bill item 010101001001 has an entry in the
    // dictionary, which makes the choice of dictionary visible.
    const QString tender = fixturePath("hangzhou-index.xml");
    // Ends with "--out", so each run has to append its folder first and further options after it.
    // Inside this test the name hides the fixture's import method, which would not pass --json.
    const QStringList import {"import", tender, "--region", "HangZhou", "--json", "--out"};

    // The build's dictionary.
    const QString out = sandbox.scratch() + "/default";
    // The first run gives no folders and serves as the comparison for the second: without it,
    // nothing would show that the later values come from the test's own files.
    const HostSandbox::Run byDefault = sandbox.run(import + QStringList {out});
    // The unit's file is found through the report, which a failed import does not give in full.
    ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err.toStdString();
    // Filled by indexedItem, and filled again for the second run.
    NUXModel unit;
    // Not const, because it takes the second run's item later.
    NUXRecord item = indexedItem(byDefault, out, &unit);
    // A null record has no fields to read.
    ASSERT_FALSE(item.isNull());
    // The index the build's own dictionary gives this item. It only has to differ from the 555
    // below for the test to mean something, but it is tied to that dictionary and changes with it.
    EXPECT_EQ(item.asInteger("BQIndexTypeID"), 101);

    // A region folder of its own, and a working folder with the unit's other-data file.
    const QString regionData = sandbox.scratch() + "/region";
    // The plug-in looks for the dictionary at this path below the region folder. It maps the
    // nine-digit code 010101001, and the item 010101001001, which has three more digits, must get
    // its index 555 and factor 2.5. The second table has no rows and is there because the
    // dictionary has both.
    writeModelFile(regionData + "/KMJ/NUXFiles/IndexDict.NUX", R"({"tables": [
        {"name": "BQIndexMap_TJ", "fields": [{"name": "Code", "type": "text"},
         {"name": "BQIndexDictID", "type": "integer"}, {"name": "Factor", "type": "float"}],
         "rows": [{"Code": "010101001", "BQIndexDictID": 555, "Factor": 2.5}]},
        {"name": "BQIndexMap_AZ", "fields": [{"name": "Code", "type": "text"}]}]})");
    // Made by writeModelFile, as --work is refused for a folder that does not exist.
    const QString work = sandbox.scratch() + "/work";
    // The file is found by its name, which begins with the unit's mark from the tender,
    // "IDX-UNIT", and ends in "OtherFile.nux". Another name would not be taken for this unit.
    const QString otherFile = work + "/IDX-UNITOtherFile.nux";
    // One row with four different numbers, so that a value landing in the wrong column would be
    // seen. The test follows the first of them, 7.5, into the unit's limits.
    writeModelFile(otherFile, R"({"tables": [{"name": "td_CostRate", "fields": [
        {"name": "cora_HJBHHyper", "type": "float"}, {"name": "cora_HJBHUnder", "type": "float"},
        {"name": "cora_GLFHyper", "type": "float"}, {"name": "cora_GLFUnder", "type": "float"}],
        "rows": [{"cora_HJBHHyper": 7.5, "cora_HJBHUnder": 2.5, "cora_GLFHyper": 9,
                  "cora_GLFUnder": 3}]}]})");
    // A folder of its own, so that the output of the first run stays untouched.
    const QString ownOut = sandbox.scratch() + "/own";
    // The same import but for the two folders, so any difference in the item comes from them.
    const HostSandbox::Run own
        = sandbox.run(import + QStringList {ownOut, "--region-data", regionData, "--work", work});
    // A folder or file the plug-in could not use would show in this text.
    ASSERT_EQ(own.exitCode, 0) << own.err.toStdString();
    // Loads the second run's unit into the same variable, which from here on no longer stands for
    // the first run.
    item = indexedItem(own, ownOut, &unit);
    // Checked again, since this is another run and another file.
    ASSERT_FALSE(item.isNull());
    // 555 is in the test's own dictionary and nowhere in the build's result above, so
    // --region-data has reached the plug-in.
    EXPECT_EQ(item.asInteger("BQIndexTypeID"), 555);
    // 2.5 can be held exactly in binary, so comparing for equality is sound here.
    EXPECT_DOUBLE_EQ(item.asFloat("BQIndexTypeFactor"), 2.5);
    // From the model that indexedItem loaded. Its row for type 1 takes the limits from the
    // other-data file.
    const NUXRecord limit
        = unit.findTable("BusinessDB", "AWHLLimit").locateEx("MeasureItemTypeID = 1");
    // The filter may find nothing, and the value below could not be read then.
    ASSERT_FALSE(limit.isNull());
    // The 7.5 of cora_HJBHHyper, the upper limit of the pair; this value shows that --work has
    // reached the plug-in.
    EXPECT_DOUBLE_EQ(limit.asFloat("UpperCostRatio"), 7.5);
    // The import removes the file from the working folder once it has read it, so a second import
    // with the same folder would not find it again. The test needs no copy, as it imports with it
    // once.
    EXPECT_FALSE(QFileInfo::exists(otherFile)) << "the plug-in takes the file in";
}

} // namespace
