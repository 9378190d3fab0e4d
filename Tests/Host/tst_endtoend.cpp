// tender-intake run as a process: every example and the failures a user meets.

#include "HostTestSupport.h"

#include "Com/TKVEbiddingFactory.h"
#include "NUXTemplate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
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
    int nodeType;
    const char* name;
    const char* file;
};

struct ExpectedRows
{
    const char* file;
    const char* table;
    int rows;
};

// The row that the filter finds has the value (compared as text).
struct ExpectedValue
{
    const char* file;
    const char* table;
    const char* filter;
    const char* field;
    const char* value;
};

struct ExampleCase
{
    std::string name;
    QString tender; // relative to the source folder
    QStringList arguments;
    std::vector<ExpectedUnit> units; // in import order; empty: not checked
    std::vector<ExpectedRows> rows;
    std::vector<ExpectedValue> values;
    QStringList warnings; // each one is part of some warning line of the plug-in's log
};

// One entry per example tender. A region's example gets its entry with the expectations of its
// import; an example without an entry is still imported and checked against its report.
std::vector<ExampleCase> exampleTable()
{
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
        // TaiZhou: the bid editor, each building editor after its building, the units in tree
        // order; the bid structure, project information and the units' bills, measures and fee
        // items.
        {"TaiZhou", QStringLiteral("examples/TaiZhou/office-building.xml"),
            {QStringLiteral("--region"), QStringLiteral("TaiZhou")},
            {{3, "台州市某街道办公楼新建工程", "unit-2.NUX"}, {4, "办公楼", "unit-4.NUX"},
                {2, "办公楼建筑工程", "unit-5.NUX"}, {2, "办公楼安装工程", "unit-6.NUX"},
                {4, "自行车棚", "unit-8.NUX"}, {2, "自行车棚建筑工程", "unit-9.NUX"}},
            {{"project.NUX", "BidNode", 9}, {"project.NUX", "ProjectInfo", 8},
                {"unit-2.NUX", "FBFX:BQItem", 0}, {"unit-5.NUX", "FBFX:BQItemTitle", 6},
                {"unit-5.NUX", "FBFX:BQItem", 5}, {"unit-5.NUX", "FBFX:NormItem", 5},
                {"unit-5.NUX", "CSXM:MeasureItemTitle", 4}, {"unit-5.NUX", "CSXM:MeasureItem", 6},
                {"unit-5.NUX", "CSXM:NormItem", 2}, {"unit-5.NUX", "Summary", 5},
                {"unit-6.NUX", "FBFX:BQItem", 2}, {"unit-6.NUX", "CSXM:MeasureItem", 1},
                {"unit-9.NUX", "FBFX:BQItem", 1}},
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
                {"unit-6.NUX", "ZJCostRatios", "CostID = '800'", "OldValue", "28.5"}},
            {QStringLiteral("技术措施 节点为空")}},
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
                {"unit-5.NUX", "ZJCostRatios", "CostID = '801'", "Value", "9"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "7.1"},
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
        // NingBoXiangShan, with the provisional items (266) and the measure limits (262) on: read
        // as TaiZhouLinHai, but for its trades, one material row per record, bill items priced
        // from 暂定单价, no day work or service fees, sections only with their element and the
        // standard fee category 10.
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
                {"unit-9.NUX", "FBFX:BQItem", 1}, {"unit-9.NUX", "CSXM:MeasureItem", 6},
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
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "LimitingRate", ""},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010101001001'", "BidingBudget", ""},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010516003001'", "IsProvisional", "true"},
                {"unit-5.NUX", "FBFX:BQItem", "Code = '010502001001'", "IsProvisional", "false"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '011701001001'", "LimitingRate", "26"},
                {"unit-5.NUX", "CSXM:MeasureItem", "Code = '2'", "OrgCostRatioLower", "0.2"},
                {"unit-5.NUX", "CSXM:FormulaEstiItem", "~MeasureItemID.Code = '1.2'", "CostRatio",
                    "1.2"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '601'", "Value", "0.45"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '5'", "Value", "6.9"},
                {"unit-5.NUX", "ZJCostRatios", "CostID = '801'", "Value", "9"},
                {"unit-5.NUX", "ProjectProvisionalResDetail", "SequenceNo = '2'", "content",
                    "钢结构防腐"},
                {"unit-6.NUX", "FBFX:BQItem", "Code = '030404017001'", "LockedBQRate", "3800"},
                {"unit-6.NUX", "ZJCostRatios", "CostID = '601'", "Value", "0.3"},
                {"unit-9.NUX", "FBFX:BQItem", "Code = '011102003001'", "LimitingRate", "115"},
                {"unit-9.NUX", "CSXM:MeasureItem", "Code = '1.1'", "MeasureItemTypeID", "1"}},
            {}},
    };
}

std::vector<ExampleCase> exampleCases()
{
    std::vector<ExampleCase> cases = exampleTable();
    QStringList listed;
    for (const ExampleCase& c : cases)
        listed.append(c.tender);
    const QString source = QStringLiteral(TENDERINTAKE_SOURCE_DIR);
    QDirIterator it(source + QStringLiteral("/examples"), {QStringLiteral("*.xml")}, QDir::Files,
        QDirIterator::Subdirectories);
    QStringList found;
    while (it.hasNext())
        found.append(QDir(source).relativeFilePath(it.next()));
    found.sort();
    for (const QString& tender : found) {
        if (listed.contains(tender))
            continue;
        // examples/<Region>/... is imported as that region.
        const QString region = tender.section(QLatin1Char('/'), 1, 1);
        const std::string name
            = QString(tender)
                  .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"))
                  .toStdString();
        cases.push_back({name, tender, {QStringLiteral("--region"), region}, {}, {}, {}, {}});
    }
    return cases;
}

// Test names say enough; gtest would print the cases' bytes.
void PrintTo(const ExampleCase& example, std::ostream* out) { *out << example.name; }

int rowsOf(const NUXModel& model, const QString& table)
{
    const NUXTable found = model.findTable(QStringLiteral("BusinessDB"), table);
    return found.isNull() ? -1 : found.recordCount();
}

class ExampleImport : public testing::TestWithParam<ExampleCase>
{ };

TEST_P(ExampleImport, writesEveryModelItsReportNames)
{
    const ExampleCase& example = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString out = sandbox.scratch() + QStringLiteral("/out");
    const HostSandbox::Run run
        = sandbox.run(QStringList {QStringLiteral("import"),
                          QStringLiteral(TENDERINTAKE_SOURCE_DIR "/") + example.tender,
                          QStringLiteral("--out"), out, QStringLiteral("--json")}
            + example.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject report = run.report();
    EXPECT_EQ(report.value("status").toString(), "imported");
    EXPECT_EQ(report.value("exitCode").toInt(-1), 0);
    EXPECT_EQ(QDir::cleanPath(report.value("output").toString()), QDir::cleanPath(out));
    EXPECT_FALSE(report.contains("failure"));
    EXPECT_EQ(report.value("log").toObject().value("file").toString(),
        QDir::cleanPath(sandbox.logFile()));

    // The folder holds exactly the files of the report, each with the rows the report counts.
    QStringList files {report.value("project").toObject().value("file").toString()};
    QList<QJsonObject> parts {report.value("project").toObject()};
    const QJsonArray units = report.value("units").toArray();
    for (const QJsonValue& unit : units) {
        files.append(unit.toObject().value("file").toString());
        parts.append(unit.toObject());
    }
    QStringList sorted = files;
    sorted.sort();
    EXPECT_EQ(folderEntries(out), sorted);
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"}) << "no staging folder is left";
    for (int i = 0; i < files.size(); ++i) {
        const NUXModel model = loadModelFile(out + QLatin1Char('/') + files.at(i));
        const QJsonObject tables = parts.at(i).value("tables").toObject();
        EXPECT_FALSE(tables.isEmpty());
        for (auto it = tables.begin(); it != tables.end(); ++it)
            EXPECT_EQ(rowsOf(model, it.key()), it.value().toInt())
                << files.at(i).toStdString() << " " << it.key().toStdString();
    }

    if (!example.units.empty()) {
        ASSERT_EQ(units.size(), int(example.units.size()));
        for (int i = 0; i < units.size(); ++i) {
            const QJsonObject unit = units.at(i).toObject();
            EXPECT_EQ(unit.value("nodeType").toInt(), example.units[i].nodeType) << i;
            EXPECT_EQ(unit.value("name").toString(), QString::fromUtf8(example.units[i].name)) << i;
            EXPECT_EQ(unit.value("file").toString(), QLatin1String(example.units[i].file)) << i;
        }
    }
    for (const ExpectedRows& expected : example.rows) {
        const NUXModel model = loadModelFile(out + QLatin1Char('/') + expected.file);
        EXPECT_EQ(rowsOf(model, expected.table), expected.rows)
            << expected.file << " " << expected.table;
    }
    for (const ExpectedValue& expected : example.values) {
        const NUXModel model = loadModelFile(out + QLatin1Char('/') + expected.file);
        const NUXTable table = model.findTable(QStringLiteral("BusinessDB"), expected.table);
        ASSERT_FALSE(table.isNull()) << expected.file << " " << expected.table;
        const NUXRecord row = table.locateEx(QString::fromUtf8(expected.filter));
        ASSERT_FALSE(row.isNull()) << expected.table << " " << expected.filter;
        EXPECT_EQ(row.asString(expected.field), QString::fromUtf8(expected.value))
            << expected.table << " " << expected.filter << " " << expected.field;
    }
    const QJsonArray warnings = report.value("log").toObject().value("warnings").toArray();
    for (const QString& text : example.warnings) {
        bool found = false;
        for (const QJsonValue& line : warnings)
            found = found || line.toString().contains(text);
        EXPECT_TRUE(found) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleImport, testing::ValuesIn(exampleCases()),
    [](const testing::TestParamInfo<ExampleCase>& info) { return info.param.name; });

// Failures of the import itself: exit status 1, the cause named, and no output folder.
struct FailureCase
{
    const char* name;
    const char* tender; // a fixture, or a name no file has
    QStringList arguments;
    const char* stage;
    QStringList causeParts; // each appears in the message on standard error
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class ImportFailure : public testing::TestWithParam<FailureCase>
{ };

TEST_P(ImportFailure, exitsWithOneAndWritesNothing)
{
    const FailureCase& failure = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString tender = fixturePath(QLatin1String(failure.tender));
    const QString out = sandbox.scratch() + QStringLiteral("/out");
    for (bool json : {false, true}) {
        QStringList arguments {QStringLiteral("import"), tender, QStringLiteral("--out"), out};
        if (json)
            arguments.append(QStringLiteral("--json"));
        const HostSandbox::Run run = sandbox.run(arguments + failure.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("error: cannot import \"%1\"").arg(tender)))
            << run.err.toStdString();
        for (const QString& part : failure.causeParts)
            EXPECT_TRUE(run.err.contains(part)) << run.err.toStdString();
        EXPECT_TRUE(folderEntries(sandbox.scratch()).isEmpty()) << "no output, no staging folder";
        if (!json) {
            EXPECT_TRUE(run.out.isEmpty());
            continue;
        }
        const QJsonObject report = run.report();
        EXPECT_EQ(report.value("status").toString(), "failed");
        EXPECT_EQ(report.value("exitCode").toInt(), 1);
        EXPECT_TRUE(report.value("output").isNull());
        const QJsonObject cause = report.value("failure").toObject();
        EXPECT_EQ(cause.value("stage").toString(), QLatin1String(failure.stage));
        for (const QString& part : failure.causeParts)
            EXPECT_TRUE(cause.value("message").toString().contains(part));
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, ImportFailure,
    testing::Values(FailureCase {"MissingFile", "no-such-tender.xml", {"--region", "LiShui"},
                        "init", {"导入的招标文件不存在!"}},
        FailureCase {
            "NotXml", "not-xml.xml", {"--region", "LiShui"}, "init", {"not-xml.xml", "line 1"}},
        FailureCase {"TruncatedFile", "truncated.xml", {"--region", "LiShui"}, "init",
            {"truncated.xml", "Premature end of document"}},
        FailureCase {"HangZhouBadQuantity", "hangzhou-bad-quantity.xml", {"--region", "HangZhou"},
            "importJobModelInfo", {"[010101001001]清单工程量值非法: [12,5]"}},
        FailureCase {"TaiZhouBadQuantity", "taizhou-bad-quantity.xml", {"--region", "TaiZhou"},
            "importJobModelInfo", {"[010101001001]清单工程量值非法: [12,5]", "台州单位"}},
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
    const char* name;
    QStringList arguments; // "{tender}" and "{scratch}" stand for the fixture and a folder
    const char* message;
};

void PrintTo(const UsageCase& usage, std::ostream* out) { *out << usage.name; }

class BadUsage : public testing::TestWithParam<UsageCase>
{ };

TEST_P(BadUsage, exitsWithTwo)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    QStringList arguments;
    for (QString argument : GetParam().arguments)
        arguments.append(argument.replace(QLatin1String("{tender}"), fixturePath("tender.xml"))
                             .replace(QLatin1String("{scratch}"), sandbox.scratch()));
    const HostSandbox::Run run = sandbox.run(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(folderEntries(sandbox.scratch()).isEmpty());
}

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

TEST(BadUsageReport, isJsonWhenTheReportWasAskedFor)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const HostSandbox::Run run
        = sandbox.run({"import", fixturePath("tender.xml"), "--region", "Nowhere", "--json"});
    EXPECT_EQ(run.exitCode, 2);
    const QJsonObject report = run.report();
    EXPECT_EQ(report.value("status").toString(), "usage");
    EXPECT_EQ(report.value("exitCode").toInt(), 2);
    EXPECT_TRUE(report.value("failure").toObject().value("message").toString().contains(
        "no region is named \"Nowhere\""));
}

// The small HangZhou tender the command tests import: one building with one unit, and the
// files its import writes.
QString smallTender() { return fixturePath(QStringLiteral("hangzhou-index.xml")); }
QStringList smallTenderFiles() { return {"project.NUX", "unit-2.NUX", "unit-4.NUX", "unit-5.NUX"}; }

class HostCommands : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.isValid()); }

    HostSandbox::Run import(const QString& tender, const QString& out)
    {
        QStringList arguments {QStringLiteral("import"), tender, QStringLiteral("--region"),
            QStringLiteral("HangZhou")};
        if (!out.isEmpty())
            arguments << QStringLiteral("--out") << out;
        return sandbox.run(arguments);
    }

    HostSandbox sandbox;
};

TEST_F(HostCommands, helpOnEveryCommand)
{
    for (const QStringList& arguments : {QStringList {"--help"}, QStringList {"import", "--help"},
             QStringList {"regions", "--help"}, QStringList {"show", "--help"}}) {
        const HostSandbox::Run run = sandbox.run(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.startsWith("Usage: tender-intake")) << run.out.toStdString();
    }
    EXPECT_TRUE(sandbox.run({"import", "--help"}).out.contains("--enable FUNCTION_ID"));
}

TEST_F(HostCommands, regionsInRegistryOrderWithTheirIds)
{
    const HostSandbox::Run run = sandbox.run({"regions"});
    ASSERT_EQ(run.exitCode, 0);
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    lines.removeFirst(); // the header
    const auto& regions = TKVImportFactory::regions();
    ASSERT_EQ(lines.size(), int(regions.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList columns = lines.at(i).split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(columns.size(), 3) << lines.at(i).toStdString();
        EXPECT_EQ(columns.at(0), QLatin1String(regions[i].name));
        EXPECT_EQ(columns.at(1).toInt(), regions[i].functionId);
        EXPECT_FALSE(columns.at(2).isEmpty());
    }
}

TEST_F(HostCommands, progressGoesToStandardError)
{
    const QString out = sandbox.scratch() + "/out";
    const HostSandbox::Run run = import(smallTender(), out);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A line before each long silent phase, then one per unit.
    const QStringList expected {"reading the tender " + smallTender(),
        "[1/3] the bid editor \"指标工程\" (BidNodeID 2)", "[3/3] the unit \"单位\" (BidNodeID 5)",
        "writing 4 model files into " + out};
    int at = 0;
    for (const QString& line : expected) {
        const int found = run.err.indexOf(line, at);
        EXPECT_GE(found, 0) << line.toStdString() << "\n" << run.err.toStdString();
        at = std::max(at, found);
    }
    EXPECT_FALSE(run.out.contains("[1/3]"));
    EXPECT_TRUE(QFileInfo::exists(sandbox.logFile()));
}

TEST_F(HostCommands, defaultOutputLiesBesideTheTender)
{
    const QString tender = sandbox.scratch() + "/城东 tender.xml";
    ASSERT_TRUE(QFile::copy(smallTender(), tender));
    const HostSandbox::Run run = import(tender, QString());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(folderEntries(sandbox.scratch() + "/城东 tender.import"), smallTenderFiles());
}

TEST_F(HostCommands, earlierOutputIsReplacedOnlyBySuccess)
{
    const QString out = sandbox.scratch() + "/out";
    ASSERT_EQ(import(smallTender(), out).exitCode, 0);
    // A model file an earlier import wrote, whatever unit it stood for.
    ASSERT_TRUE(QFile::copy(out + "/unit-5.NUX", out + "/unit-99.NUX"));

    // A failed import leaves the earlier output exactly as it was.
    EXPECT_EQ(import(fixturePath("truncated.xml"), out).exitCode, 1);
    EXPECT_EQ(folderEntries(out), smallTenderFiles() + QStringList {"unit-99.NUX"});
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"});

    // A successful one replaces it whole.
    EXPECT_EQ(import(smallTender(), out).exitCode, 0);
    EXPECT_EQ(folderEntries(out), smallTenderFiles());
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"});
    EXPECT_EQ(rowsOf(loadModelFile(out + "/project.NUX"), "BidNode"), 5);
}

// The note an import leaves in the folders it makes beside its output, naming a process that has
// ended (an id and a start that no running process has).
bool writeEndedOwnerNote(const QString& folder)
{
    QProcess shell;
    shell.start("sh", {"-c", "echo $$"});
    if (!shell.waitForFinished())
        return false;
    const QByteArray pid = shell.readAllStandardOutput().trimmed();
    QFile boot("/proc/sys/kernel/random/boot_id");
    if (!boot.open(QIODevice::ReadOnly))
        return false;
    return writeBytes(folder + "/.tender-intake-owner",
        "tender-intake " + pid + " 1 " + boot.readAll().trimmed() + "\n");
}

TEST_F(HostCommands, leftoversOfAKilledImportAreClearedByTheNext)
{
    const QString out = sandbox.scratch() + "/out";
    for (const char* leftover : {"/.out.partial-k1", "/.out.old-k2"}) {
        ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + leftover));
        QFile model(sandbox.scratch() + leftover + "/project.NUX");
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeEndedOwnerNote(sandbox.scratch() + leftover));
    }
    // A folder that holds anything else is not the import's to remove.
    ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + "/.out.old-k3"));
    QFile note(sandbox.scratch() + "/.out.old-k3/budget.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    ASSERT_TRUE(writeEndedOwnerNote(sandbox.scratch() + "/.out.old-k3"));
    // Nor is one whose name alone says it is an import's.
    ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + "/.out.partial-k4"));
    ASSERT_TRUE(writeBytes(sandbox.scratch() + "/.out.partial-k4/project.NUX", QByteArray()));

    ASSERT_EQ(import(smallTender(), out).exitCode, 0);
    EXPECT_EQ(
        folderEntries(sandbox.scratch()), (QStringList {".out.old-k3", ".out.partial-k4", "out"}));
}

TEST_F(HostCommands, folderWithOtherFilesIsNotReplaced)
{
    const QString out = sandbox.scratch() + "/notes";
    ASSERT_TRUE(QDir().mkpath(out));
    QFile note(out + "/budget.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("keep me");
    note.close();
    const HostSandbox::Run run = import(smallTender(), out);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("budget.txt")) << run.err.toStdString();
    EXPECT_EQ(folderEntries(out), QStringList {"budget.txt"});
}

TEST_F(HostCommands, showListsTablesAndRows)
{
    const QString out = sandbox.scratch() + "/out";
    ASSERT_EQ(import(smallTender(), out).exitCode, 0);

    const HostSandbox::Run tables = sandbox.run({"show", out + "/project.NUX"});
    EXPECT_EQ(tables.exitCode, 0);
    EXPECT_TRUE(tables.out.startsWith("database BusinessDB\n")) << tables.out.toStdString();
    EXPECT_TRUE(tables.out.contains("    BidNode\t5\n")) << tables.out.toStdString();

    const HostSandbox::Run rows = sandbox.run({"show", out + "/project.NUX", "BidNode"});
    EXPECT_EQ(rows.exitCode, 0);
    const QStringList lines = rows.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << rows.out.toStdString();
    const QStringList header = lines.at(0).split('\t');
    const int pid = header.indexOf("PID");
    const int name = header.indexOf("NodeName");
    ASSERT_EQ(header.value(0), "BidNodeID");
    ASSERT_GE(pid, 0);
    ASSERT_GE(name, 0);
    EXPECT_EQ(lines.at(1).split('\t').value(pid), "NULL");
    EXPECT_EQ(lines.at(2).split('\t').value(pid), "1");
    EXPECT_EQ(lines.at(2).split('\t').value(name), "指标工程");

    const HostSandbox::Run unknown = sandbox.run({"show", out + "/project.NUX", "Nope"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("has no table \"Nope\"; its tables: "))
        << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains("BidNode"));

    const HostSandbox::Run missing = sandbox.run({"show", out + "/missing.NUX"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("missing.NUX")) << missing.err.toStdString();

    // A SQLite database of anything else is told apart from a model file in plain words.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        GTEST_SKIP() << "sqlite3 is not on PATH";
    const QString other = sandbox.scratch() + "/budget.db";
    ASSERT_EQ(QProcess::execute(tool, {other, "CREATE TABLE cost(amount REAL)"}), 0);
    const HostSandbox::Run database = sandbox.run({"show", other});
    EXPECT_EQ(database.exitCode, 2);
    EXPECT_TRUE(database.err.contains(other + " is a SQLite database, but not a model file"))
        << database.err.toStdString();
    EXPECT_TRUE(database.out.isEmpty());
}

// Writes the model a template text makes into a .NUX file.
void writeModelFile(const QString& path, const QByteArray& templateJson)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("template.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(templateJson);
    file.close();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    NUXModelPersistent(NUXTemplate::createModel(file.fileName())).saveToFile(path);
}

// The unit's file of the report and the bill item of the fixture in it.
NUXRecord indexedItem(const HostSandbox::Run& run, const QString& out, NUXModel* unit)
{
    for (const QJsonValue& entry : run.report().value("units").toArray()) {
        if (entry.toObject().value("nodeType").toInt() != 2)
            continue;
        *unit = loadModelFile(out + '/' + entry.toObject().value("file").toString());
        return unit->findTable("BusinessDB", "FBFX:BQItem").locateEx("Code = '010101001001'");
    }
    return NUXRecord();
}

// The folders given on the command line are the ones the plug-in reads: the region's bill-index
// dictionary under --region-data, a unit's other-data file in --work.
TEST_F(HostCommands, regionDataAndWorkFolderReachThePlugin)
{
    const QString tender = fixturePath("hangzhou-index.xml");
    const QStringList import {"import", tender, "--region", "HangZhou", "--json", "--out"};

    // The build's dictionary.
    const QString out = sandbox.scratch() + "/default";
    const HostSandbox::Run byDefault = sandbox.run(import + QStringList {out});
    ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err.toStdString();
    NUXModel unit;
    NUXRecord item = indexedItem(byDefault, out, &unit);
    ASSERT_FALSE(item.isNull());
    EXPECT_EQ(item.asInteger("BQIndexTypeID"), 101);

    // A region folder of its own, and a working folder with the unit's other-data file.
    const QString regionData = sandbox.scratch() + "/region";
    writeModelFile(regionData + "/KMJ/NUXFiles/IndexDict.NUX", R"({"tables": [
        {"name": "BQIndexMap_TJ", "fields": [{"name": "Code", "type": "text"},
         {"name": "BQIndexDictID", "type": "integer"}, {"name": "Factor", "type": "float"}],
         "rows": [{"Code": "010101001", "BQIndexDictID": 555, "Factor": 2.5}]},
        {"name": "BQIndexMap_AZ", "fields": [{"name": "Code", "type": "text"}]}]})");
    const QString work = sandbox.scratch() + "/work";
    const QString otherFile = work + "/IDX-UNITOtherFile.nux";
    writeModelFile(otherFile, R"({"tables": [{"name": "td_CostRate", "fields": [
        {"name": "cora_HJBHHyper", "type": "float"}, {"name": "cora_HJBHUnder", "type": "float"},
        {"name": "cora_GLFHyper", "type": "float"}, {"name": "cora_GLFUnder", "type": "float"}],
        "rows": [{"cora_HJBHHyper": 7.5, "cora_HJBHUnder": 2.5, "cora_GLFHyper": 9,
                  "cora_GLFUnder": 3}]}]})");
    const QString ownOut = sandbox.scratch() + "/own";
    const HostSandbox::Run own
        = sandbox.run(import + QStringList {ownOut, "--region-data", regionData, "--work", work});
    ASSERT_EQ(own.exitCode, 0) << own.err.toStdString();
    item = indexedItem(own, ownOut, &unit);
    ASSERT_FALSE(item.isNull());
    EXPECT_EQ(item.asInteger("BQIndexTypeID"), 555);
    EXPECT_DOUBLE_EQ(item.asFloat("BQIndexTypeFactor"), 2.5);
    const NUXRecord limit
        = unit.findTable("BusinessDB", "AWHLLimit").locateEx("MeasureItemTypeID = 1");
    ASSERT_FALSE(limit.isNull());
    EXPECT_DOUBLE_EQ(limit.asFloat("UpperCostRatio"), 7.5);
    EXPECT_FALSE(QFileInfo::exists(otherFile)) << "the plug-in takes the file in";
}

} // namespace
