// ShaoXingKeQiao's project description and the budget prices of its tender materials.

#include "KeQiaoFixture.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QRegularExpression>

using namespace KeQiaoTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

const QStringList prefaceFields = {F::Content, F::FormatContent, F::PreviewContent};

struct PrefaceCase
{
    const char* name;
    QString project; // the project element 建设项目信息表, empty: none
    bool written; // false: the template's texts stay
    QString expected; // the text of all three fields once written
};

class ProjectInfo : public KeQiaoImport
{ };

const QStringList templateTexts
    = {QStringLiteral("模板说明"), QStringLiteral("模板格式"), QStringLiteral("模板预览")};

const PrefaceCase prefaceCases[] = {
    {"ABase64LookingTextWithBlanksStaysAsItIs",
        QStringLiteral("<建设项目信息表 项目名称=\"P\" 编制说明内容=\" c29tZSBub3Rlcw== \"/>"),
        true, QStringLiteral(" c29tZSBub3Rlcw== ")},
    {"APlainDescription",
        QStringLiteral("<建设项目信息表 编制说明内容=\"一、工程概况：综合楼，框架结构。\"/>"), true,
        QStringLiteral("一、工程概况：综合楼，框架结构。")},
    // The kind's Base64 notes (编制说明) are not this format's.
    {"WithoutTheDescriptionTheEmptyText",
        QStringLiteral("<建设项目信息表 项目名称=\"P\" 编制说明=\"c29tZSBub3Rlcw==\"/>"), true,
        QString()},
    {"AnEmptyDescription", QStringLiteral("<建设项目信息表 编制说明内容=\"\"/>"), true, QString()},
    {"WithoutTheProjectNothing", QString(), false, QString()},
};

} // namespace

TEST_P(ProjectInfo, TheDescriptionAsItStandsInAllThreePrefaceFields)
{
    const NUXTable prefaces = hostTable(T::Preface);
    ASSERT_EQ(prefaces.recordCount(), 1);
    for (const PrefaceCase& c : prefaceCases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < prefaceFields.size(); ++i)
            prefaces[0].setAsString(prefaceFields[i], templateTexts[i]);
        loadTenderText(
            QStringLiteral("<r>%1<建设项目招标信息表 招标人=\"甲\"/></r>").arg(c.project));
        // A second import writes the same row again.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_FALSE(importer->importProjectInfo(project));
            ASSERT_EQ(prefaces.recordCount(), 1);
            for (int i = 0; i < prefaceFields.size(); ++i) {
                EXPECT_FALSE(prefaces[0].isNull(prefaceFields[i])) << qPrintable(prefaceFields[i]);
                EXPECT_EQ(prefaces[0].asString(prefaceFields[i]),
                    c.written ? c.expected : templateTexts[i])
                    << qPrintable(prefaceFields[i]);
            }
        }
        EXPECT_EQ(projectInfo(F::Code, QStringLiteral("TenderPerson"), 2), QStringLiteral("甲"));
    }
}

TEST_P(ProjectInfo, WithoutAPrefaceRowTheRestImportsWithOneWarning)
{
    hostTable(T::Preface).clear();
    const TestLogReader log;
    EXPECT_FALSE(importer->importProjectInfo(project));
    EXPECT_EQ(hostTable(T::Preface).recordCount(), 0);
    EXPECT_EQ(projectInfo(F::Code, QStringLiteral("BidName"), 1), QStringLiteral("柯桥测试项目"));
    EXPECT_EQ(
        projectInfo(F::Code, QStringLiteral("TenderEstablishPerson"), 2), QStringLiteral("钱七"));
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("projectInfoReady")});
    // Logged under this region's class, in its file, for the read (the body is the kind's, so
    // the place has no line).
    const QString warning = QStringLiteral("编制说明 模板中没有编制说明记录，跳过");
    const QStringList lines = log.linesSinceMark().filter(warning);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("warn - "))) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("[ TKVShaoXingKeQiaoEbiddingDataNode.cpp TKVProjectInfoNode::read ]")))
        << qPrintable(lines[0]);
}

TEST_P(ProjectInfo, TentativeAndAssignedMaterialsTakeTheirBudgetPrices)
{
    importer->importProjectInfo(project);
    const QList<NUXRecord> tentative = rowsOf(project, T::TentativeMaterial);
    const QList<NUXRecord> assigned = rowsOf(project, T::AssignMaterial);
    const QList<NUXRecord> provided = rowsOf(project, T::ProvideRateMaterial);
    ASSERT_EQ(tentative.size(), 2);
    ASSERT_EQ(assigned.size(), 1);
    ASSERT_EQ(provided.size(), 1);
    EXPECT_DOUBLE_EQ(tentative[0].asFloat(F::BudgetRate), 4000);
    EXPECT_DOUBLE_EQ(assigned[0].asFloat(F::BudgetRate), 430.5);
    // Without 预算价 the row still comes, its budget price empty; a price to quote takes none.
    EXPECT_EQ(tentative[1].asString(F::GUID), QStringLiteral("KM-4"));
    EXPECT_TRUE(tentative[1].isNull(F::BudgetRate));
    EXPECT_TRUE(provided[0].isNull(F::BudgetRate));
    EXPECT_DOUBLE_EQ(tentative[0].asFloat(F::MarketRate), 4200);
    EXPECT_TRUE(provided[0].isNull(F::MarketRate));
}

INSTANTIATE_TEST_SUITE_P(
    ShaoXingKeQiao, ProjectInfo, ::testing::Values(keQiao()), ShaoXingTests::regionName);
