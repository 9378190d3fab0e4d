/*
 * Runs importProjectInfo on the project model and reads back what it leaves in the host tables:
 * information and party rows, options, the preface and the required materials. No bid structure
 * has to be built first. Several tests put values into the template's rows before the import,
 * which is how they tell a field that was overwritten from one that was kept. The import reports
 * to the host with projectInfoReady, and its result is false on success.
 */
#include "TaiZhouLinHaiFixture.h"

#include "Source/TKVRunContext.h"
#include "Support/TestLogReader.h"
#include "Vocabulary/TKVVocabulary.h"

using namespace TaiZhouLinHaiTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// The material test runs once, on the fixture's default region, unlike the tests of
// KindProjectInfo.
class ProjectInfo : public ImportFixture
{ };

// What every region of the kind reads alike.
class KindProjectInfo : public KindFixture
{
protected:
    // Fetched anew on each call, so a check after the import reads the row as the table then holds
    // it.
    NUXRecord option() const { return hostTable(T::Option)[0]; }
    NUXRecord bidOption() const { return hostTable(T::BidOption)[0]; }
    // Finds a row by its Description text under title 1. Rows such as BidCode are found by their
    // Code instead, and the parties stand under title 2.
    QString description(const QString& key) const { return projectInfo(F::Description, key, 1); }
    // The floating rates exist only in the templates of the regions that read them.
    bool hasRates() const { return option().findField(O::BQItemRateLower).isValid(); }
};

} // namespace

TEST_P(KindProjectInfo, WritesInformationPartiesOptionsAndPreface)
{
    // Set to true beforehand, so that the false checked below must come from the import and not
    // from the template.
    option().setAsBoolean(O::InTJFactor, true);
    EXPECT_FALSE(importer->importProjectInfo(project));

    EXPECT_EQ(projectInfo(F::Code, QStringLiteral("BidCode"), 1), QStringLiteral("LH-2026-001"));
    EXPECT_EQ(projectInfo(F::Code, QStringLiteral("BidName"), 1), QStringLiteral("临海测试项目"));
    EXPECT_EQ(projectInfo(F::Code, QStringLiteral("FloorArea"), 1), QStringLiteral("12345.6"));
    const QList<QPair<QString, QString>> descriptions = {
        {QStringLiteral("工程县区"), QStringLiteral("临海市")},
        {QStringLiteral("工程地市"), QStringLiteral("台州市")},
        {QStringLiteral("工程地点"), QStringLiteral("大洋街道")},
        {QStringLiteral("投资类型"), QStringLiteral("非国有投资")},
        {QStringLiteral("清单类型"), QStringLiteral("08清单")},
        {QStringLiteral("计价依据"), QStringLiteral("10定额")},
        {QStringLiteral("文件类型"), QStringLiteral("投标报价")},
        {QStringLiteral("工程类别"), QStringLiteral("安装")},
        {QStringLiteral("工程类型"), QStringLiteral("民用建筑")},
        {QStringLiteral("工程分类"), QStringLiteral("办公建筑")},
        {QStringLiteral("结构类型"), QStringLiteral("剪力墙")},
        {QStringLiteral("工程特征"), QStringLiteral("框架剪力墙")},
        {QStringLiteral("地区级别"), QStringLiteral("市区")},
        {QStringLiteral("暂列金"), QStringLiteral("100000")},
        {QStringLiteral("暂定项目金"), QStringLiteral("5000.50")},
    };
    for (const auto& entry : descriptions)
        EXPECT_EQ(description(entry.first), entry.second) << qPrintable(entry.first);
    const QList<QPair<QString, QString>> parties = {
        {QStringLiteral("TenderPerson"), QStringLiteral("临海城投")},
        {QStringLiteral("TenderLegal"), QStringLiteral("张三")},
        {QStringLiteral("TenderCostConsultant"), QStringLiteral("某咨询公司")},
        {QStringLiteral("TenderCostfictitiousPerson"), QStringLiteral("李四")},
        {QStringLiteral("TenderEstablishPerson"), QStringLiteral("王五")},
        {QStringLiteral("TenderEstablishDate"), QStringLiteral("2026-11-01")},
        {QStringLiteral("TenderCheckPerson"), QStringLiteral("赵六")},
        {QStringLiteral("TenderCheckDate"), QStringLiteral("2026-11-02")},
    };
    for (const auto& party : parties)
        EXPECT_EQ(projectInfo(F::Code, party.first, 2), party.second) << qPrintable(party.first);

    EXPECT_TRUE(option().asBoolean(O::IsOwner));
    EXPECT_FALSE(option().asBoolean(O::InTJFactor));
    if (hasRates()) {
        EXPECT_DOUBLE_EQ(option().asFloat(O::BQItemRateLower), 8);
        EXPECT_DOUBLE_EQ(option().asFloat(O::BQItemRateHyper), 100); // "abc" is no number
    }
    for (const QString& flag : {O::IsImportBidFile, O::BidStruLocked, O::OwnerLocked})
        EXPECT_TRUE(bidOption().asBoolean(flag)) << qPrintable(flag);

    const NUXRecord preface = hostTable(T::Preface)[0];
    const QString notes = QStringLiteral("本工程为测试工程。\n编制依据：招标文件。");
    // The same notes go into all three content fields, so a change to one of them alone would show
    // here.
    for (const QString& field : {F::Content, F::FormatContent, F::PreviewContent})
        EXPECT_EQ(preface.asString(field), notes) << qPrintable(field);

    // Told once, at the end (a region may have asked for a host function on the way).
    EXPECT_EQ(host.callNames().last(), QStringLiteral("projectInfoReady"));
    EXPECT_EQ(host.callsNamed(QStringLiteral("projectInfoReady")).size(), 1);
}

// One small tender covers a plain code, a code with a leading blank, attributes that are present
// but empty, and attributes that are absent.
TEST_P(KindProjectInfo, CodesAndAbsentAttributes)
{
    const NUXRecord preface = hostTable(T::Preface)[0];
    // A text of the template's own, to show that empty notes in the tender do not wipe it.
    preface.setAsString(F::Content, QStringLiteral("模板说明"));
    if (hasRates()) {
        // 12 and 13 differ from the fallback values, so a rate that was replaced can be told from
        // one that was left alone.
        option().setAsFloat(O::BQItemRateLower, 12);
        option().setAsFloat(O::BQItemRateHyper, 13);
    }
    loadTenderText(
        QStringLiteral("<r><建设项目信息表 计价依据=\"1\" 地区级别=\" 1\" 编制说明=\"\"/>"
                       "<建设项目招标信息表 投标单价下限浮动率=\"\"/></r>"));
    importer->importProjectInfo(project);
    // Of the six descriptions checked here only 计价依据 and 地区级别 have a value in the tender. The
    // other four are absent and still read back with a text, such as 浙江 for 工程地市.
    EXPECT_EQ(description(QStringLiteral("清单类型")), QStringLiteral("13清单"));
    EXPECT_EQ(description(QStringLiteral("计价依据")), QStringLiteral("18定额"));
    EXPECT_EQ(description(QStringLiteral("地区级别")), QStringLiteral("非市区"));
    EXPECT_EQ(description(QStringLiteral("文件类型")), QStringLiteral("投标报价"));
    EXPECT_EQ(description(QStringLiteral("工程地市")), QStringLiteral("浙江"));
    EXPECT_EQ(description(QStringLiteral("投资类型")), QStringLiteral("国有投资"));
    EXPECT_EQ(preface.asString(F::Content), QStringLiteral("模板说明"));
    // The two rates part ways here. The lower one is present without a number, so 12 gives way to
    // the fallback 70, just as "abc" gave 100 for the upper one in the test above. The upper one
    // has no attribute, so its 13 stays.
    if (hasRates()) {
        EXPECT_DOUBLE_EQ(option().asFloat(O::BQItemRateLower), 70); // present but empty
        EXPECT_DOUBLE_EQ(option().asFloat(O::BQItemRateHyper), 13); // absent: kept
    }
}

// The status of a material picks one of three tables, and the table decides whether its prices are
// taken.
TEST_F(ProjectInfo, MaterialsGoToTheirTablesByStatus)
{
    importer->importProjectInfo(project);
    // These handles follow the live tables: the same tentative handle counts the row that the
    // second import adds at the end.
    const NUXTable tentative = hostTable(T::TentativeMaterial);
    const NUXTable assigned = hostTable(T::AssignMaterial);
    const NUXTable provided = hostTable(T::ProvideRateMaterial);
    // Status "4" and "1 " (with a blank) make no row.
    ASSERT_EQ(tentative.recordCount(), 1);
    ASSERT_EQ(assigned.recordCount(), 1);
    ASSERT_EQ(provided.recordCount(), 1);

    const NUXRecord steel = tentative[0];
    EXPECT_EQ(steel.asString(F::GUID), QStringLiteral("M-1"));
    EXPECT_EQ(steel.asString(F::Code), QStringLiteral("0101"));
    EXPECT_EQ(steel.asString(F::Description), QStringLiteral("钢筋"));
    EXPECT_EQ(steel.asString(F::Spec), QStringLiteral("HRB400"));
    EXPECT_EQ(steel.asString(F::Unit), QStringLiteral("t"));
    // One tender price fills all three market fields, while the budget rate has a value of its
    // own.
    EXPECT_DOUBLE_EQ(steel.asFloat(F::MarketTaxRate), 4200);
    EXPECT_DOUBLE_EQ(steel.asFloat(F::MarketPreTaxRate), 4200);
    EXPECT_DOUBLE_EQ(steel.asFloat(F::MarketRate), 4200);
    EXPECT_DOUBLE_EQ(steel.asFloat(F::BudgetRate), 4000);
    EXPECT_EQ(steel.asInteger(F::CostTypeID), 2);
    EXPECT_TRUE(steel.asBoolean(F::IsPrimary));

    EXPECT_EQ(assigned[0].asString(F::GUID), QStringLiteral("M-2"));
    EXPECT_EQ(assigned[0].asInteger(F::CostTypeID), 5);
    EXPECT_FALSE(assigned[0].asBoolean(F::IsPrimary));

    // A material to be priced by the bidder takes no prices.
    const NUXRecord concrete = provided[0];
    EXPECT_EQ(concrete.asString(F::GUID), QStringLiteral("M-3"));
    EXPECT_EQ(concrete.asInteger(F::CostTypeID), 4);
    // The prices are null, not zero, so a material still to be priced differs from one priced at
    // 0.
    for (const QString& price :
        {F::MarketTaxRate, F::MarketPreTaxRate, F::MarketRate, F::BudgetRate})
        EXPECT_TRUE(concrete.isNull(price)) << qPrintable(price);

    // A second import appends them again, as the host expects.
    importer->importProjectInfo(project);
    // The import does not clear the table or look for an existing M-1, so one row becomes two. A
    // caller that wants a single set must not import twice into the same model.
    EXPECT_EQ(tentative.recordCount(), 2);
    EXPECT_EQ(host.callNames().count(QStringLiteral("projectInfoReady")), 2);
}

TEST_P(KindProjectInfo, WithoutMaterialListOrCallbackNothingBreaks)
{
    // The tender is loaded while the host is still connected; only the import itself runs without
    // the callback.
    loadTenderText(QStringLiteral("<r><建设项目信息表 项目名称=\"P\"/><项目数据信息/></r>"));
    // The run context is a single shared instance, so the missing callback outlasts this call and
    // each test depends on the fixture setting the context up again.
    TKVRunContext::instance().setCallback(nullptr);
    const TestLogReader log;
    // Neither gap changes the result: the call still answers false, and the log is the only place
    // that tells of them.
    EXPECT_FALSE(importer->importProjectInfo(project));
    EXPECT_EQ(hostTable(T::TentativeMaterial).recordCount(), 0);
    EXPECT_TRUE(log.has(QStringLiteral("没有 【招标要求材料】 节点")));
    EXPECT_TRUE(log.has(QStringLiteral("error - ")));
    // With no callback set, not even projectInfoReady reaches the recording host.
    EXPECT_TRUE(host.calls.isEmpty());
}

// A template without the row a tender text goes into loses that text with a warning that names
// it; the rest comes in.
TEST_P(KindProjectInfo, TextsTheTemplateHasNoRowForAreToldAndTheRestComesIn)
{
    hostTable(T::Preface).clear();
    const NUXTable info = hostTable(T::ProjectInfo);
    // Description and title together name the row, the same pair that description() searches by.
    // Its neighbours under title 1 stay in place.
    info.locateEx(QStringLiteral("(Description='工程地点') and (ProjectInfoTitleID=1)"), 0)
        .Delete();
    const TestLogReader log;
    EXPECT_FALSE(importer->importProjectInfo(project));
    // A neighbouring row and one found by its code are still filled, so a missing row costs only
    // its own text.
    EXPECT_EQ(description(QStringLiteral("工程县区")), QStringLiteral("临海市"));
    EXPECT_EQ(
        projectInfo(F::Code, TKVProjectInfoCodes::BidName, 1), QStringLiteral("临海测试项目"));
    // Each lost text must be named in exactly one warning. Other warnings do not fail the test.
    const QStringList warnings = log.linesSinceMark().filter(QStringLiteral("warn - "));
    for (const QString& warning : {QStringLiteral("编制说明 模板中没有编制说明记录，跳过"),
             QStringLiteral("项目信息【工程地点】模板中没有对应的记录，未导入：[大洋街道]")})
        EXPECT_EQ(warnings.filter(warning).size(), 1) << qPrintable(warning);
}

// Only the parameterized suite needs this; the ProjectInfo test is registered by TEST_F itself.
INSTANTIATE_TEST_SUITE_P(Regions, KindProjectInfo, regionsOfTheKind(), regionName);
