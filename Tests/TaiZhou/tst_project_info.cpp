// Project information and the editor units of the TaiZhou kind.

#include "TaiZhouKindFixture.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// No tree is built in advance here: each test first seeds the host's rows with old text and only
// then calls initTree with the tender it wants.
class ProjectInfo : public KindTest
{ };

class EditorUnits : public KindTest
{
protected:
    void SetUp() override
    {
        KindTest::SetUp();
        // The same template name is expected in the job's options by
        // TakeTheTradeAndTheTemplateOptionsOnly, so the two texts have to change together.
        NUXPropTable(hostTable(T::Option))
            .setAsString(O::JobTplName, QStringLiteral("台州市建设工程计价模板"));
        initProject(fixture());
    }
};

// What the editor imports of every region of the kind share, whatever their editors read.
class EditorRows : public EditorUnits
{ };

} // namespace

TEST_P(ProjectInfo, WritesTheOptionsTheRowsAndThePrefaceThenTellsTheHost)
{
    // This handle is read again after the import, so it has to show what the importer writes into
    // row 0.
    const NUXRecord prefaceRow = hostTable(T::Preface).record(0);
    // The old text separates the two kinds of region: one that reads the preface must replace it
    // in all three fields, one that does not must leave it standing.
    for (const QString& field : {F::Content, F::FormatContent, F::PreviewContent})
        prefaceRow.setAsString(field, QStringLiteral("原有说明"));
    initTree(fixture());
    // Building the tree may already have called the host. Clearing here leaves only the calls of
    // importProjectInfo in the list compared below.
    host.clearCalls();
    // The model passed is a null one, yet every result is looked up in the host's own tables, so
    // the import must not depend on its argument.
    importer->importProjectInfo(NUXModel());
    EXPECT_EQ(host.callNames(),
        traits().tellsHostOfProjectInfo ? QStringList {QStringLiteral("projectInfoReady")}
                                        : QStringList());

    EXPECT_TRUE(NUXPropTable(hostTable(T::Option)).asBoolean(O::IsOwner));
    const NUXPropTable bidOptions(hostTable(T::BidOption));
    for (const QString& flag : {O::IsImportBidFile, O::BidStruLocked, O::OwnerLocked})
        EXPECT_TRUE(bidOptions.asBoolean(flag)) << flag.toStdString();
    EXPECT_EQ(bidOptions.asString(O::GUID), QStringLiteral("TZ-PRJ-GUID"));
    EXPECT_EQ(bidOptions.asString(O::Version), QStringLiteral("2.1"));

    // Rows are found by Code. A region that does not read the project code must still have its
    // BidCode row, with empty content, and the agent's two codes differ by region, so they come
    // from the traits.
    const struct
    {
        QString code;
        QString content;
    } rows[] = {{QStringLiteral("BidCode"),
                    traits().readsProjectCode ? QStringLiteral("TZ-ZB-2026-008") : QString()},
        {QStringLiteral("BidName"), QStringLiteral("台州市测试中学综合楼工程")},
        {QStringLiteral("TenderPerson"), QStringLiteral("台州市测试教育局")},
        {QStringLiteral("TenderLegal"), QStringLiteral("王强")},
        {traits().agentCode, QStringLiteral("台州测试工程咨询有限公司")},
        {traits().agentLegalCode, QStringLiteral("陈丽")},
        {QStringLiteral("DurationRequirement"), QStringLiteral("300日历天")},
        {QStringLiteral("QualityGradeStandard"), QStringLiteral("合格")}};
    const NUXTable projectInfo = hostTable(T::ProjectInfo);
    for (const auto& row : rows) {
        const NUXRecord found = rowWith(projectInfo, F::Code, row.code);
        ASSERT_FALSE(found.isNull()) << row.code.toStdString();
        EXPECT_EQ(found.asString(F::Content), row.content) << row.code.toStdString();
    }

    // 编制说明 is Base64 over GB18030 text.
    const QString preface = traits().readsPreface
        ? QStringLiteral(
            "一、工程概况：台州市某中学综合楼工程。\n二、编制依据：招标文件及施工图纸。")
        : QStringLiteral("原有说明");
    // One decoded text has to reach all three fields, with its line break kept as a plain newline.
    for (const QString& field : {F::Content, F::FormatContent, F::PreviewContent})
        EXPECT_EQ(prefaceRow.asString(field), preface) << field.toStdString();
}

TEST_P(ProjectInfo, MissingAttributesEmptyWhatTheyFill)
{
    // The old values prove that a missing attribute overwrites: had the import merely skipped it,
    // "old" would still be there afterwards.
    NUXPropTable(hostTable(T::BidOption)).setAsString(O::Version, QStringLiteral("old"));
    hostTable(T::Preface).record(0).setAsString(F::Content, QStringLiteral("old"));
    initTree(writeTender("<招标文件 项目名称=\"只有名称\"><项目管理 名称=\"P\"/></招标文件>"));
    importer->importProjectInfo(hostModel);
    // QString treats null and empty as equal, so this accepts either an emptied or a NULL field.
    EXPECT_EQ(NUXPropTable(hostTable(T::BidOption)).asString(O::Version), QString());
    EXPECT_EQ(hostTable(T::Preface).record(0).asString(F::Content),
        traits().readsPreface ? QString() : QStringLiteral("old"));
    EXPECT_EQ(
        rowWith(hostTable(T::ProjectInfo), F::Code, QStringLiteral("BidName")).asString(F::Content),
        QStringLiteral("只有名称"));
}

// An editor unit takes the trade and, where the region's editors take them, the template
// options; it reads no section and the host hears nothing of it.
TEST_P(EditorUnits, TakeTheTradeAndTheTemplateOptionsOnly)
{
    // Node type 3 is the row of the whole project and goes through importBidEditorModelInfo; type
    // 4 is a building and goes through importBuildingEditorModelInfo.
    const struct
    {
        int nodeType;
        const char* name;
    } editors[] = {{3, "台州市测试中学综合楼工程"}, {4, "综合楼"}};
    for (const auto& editor : editors) {
        const NUXRecord row = bidRowNamed(QString::fromUtf8(editor.name), editor.nodeType);
        ASSERT_FALSE(row.isNull()) << editor.name;
        // With the trade cleared, the 1 expected below for the type 3 row can only come from the
        // import.
        row.setIsNull(F::Trade, true);
        const NUXModel job = newJobModel();
        // Both calls return true when the row's node is not found, so false is the successful
        // result.
        const bool notFound = editor.nodeType == 3
            ? importer->importBidEditorModelInfo(job, row)
            : importer->importBuildingEditorModelInfo(job, row);
        EXPECT_FALSE(notFound) << editor.name;
        if (editor.nodeType == 3) {
            EXPECT_EQ(row.asInteger(F::Trade), 1);
            EXPECT_EQ(row.asInteger(F::TradeTypeID), 1);
        }

        // The expected model is a fresh job model plus, at most, three options. Comparing whole
        // models means that a row from any imported section would show up as a difference.
        const NUXModel expected = newJobModel();
        if (traits().editorsTakeTemplateOptions) {
            const NUXPropTable options(jobTable(expected, T::Option));
            options.setAsString(O::JobTplName, QStringLiteral("台州市建设工程计价模板"));
            options.setAsBoolean(O::BQLocked, true);
            options.setAsBoolean(O::IsOwner, true);
        }
        QString difference;
        EXPECT_TRUE(nuxModelsEqual(job, expected, &difference))
            << editor.name << ": " << difference.toStdString();
    }
    EXPECT_TRUE(host.callNames().isEmpty())
        << host.callNames().join(QLatin1Char(' ')).toStdString();
}

TEST_P(EditorRows, ABidEditorRowWithoutItsNodeStillCountsAsTheFirstTrade)
{
    // The row is taken from the project that SetUp imported, before the tree is replaced, so that
    // a valid row meets a tree without its node.
    const NUXRecord row = bidRowNamed(QStringLiteral("台州市测试中学综合楼工程"), 3);
    // Without 项目管理 the tree has no node for the editor's project row.
    initTree(writeTender("<招标文件/>"));
    row.setIsNull(F::Trade, true);
    markLog();
    // True reports the missing node, but the trade must be written all the same: the import may
    // not return before setting both fields.
    EXPECT_TRUE(importer->importBidEditorModelInfo(newJobModel(), row));
    EXPECT_EQ(row.asInteger(F::Trade), 1);
    EXPECT_EQ(row.asInteger(F::TradeTypeID), 1);
    EXPECT_EQ(
        logLinesWith(QStringLiteral("标段整体 【台州市测试中学综合楼工程】对应的节点没找到！"))
            .count(),
        1);
}

INSTANTIATE_TEST_SUITE_P(Kind, ProjectInfo, testing::ValuesIn(kindRegions()), regionName);
// HangZhouYuanLin's editor units run the unit's after-import steps; its folder tests them.
INSTANTIATE_TEST_SUITE_P(
    Kind, EditorUnits, testing::ValuesIn(kindRegionsExcept({"HangZhouYuanLin"})), regionName);
// GoogleTest binds parameters to a suite, not to a single test. EditorRows is a class of its own
// so that its test also runs for the region that EditorUnits leaves out.
INSTANTIATE_TEST_SUITE_P(Kind, EditorRows, testing::ValuesIn(kindRegions()), regionName);
