// The project information of a TaiZhouYuHuan tender.

#include "YuHuanTestSupport.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace YuHuan;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// Runs the project information import against the host's tables and checks the values it writes,
// the call it makes to the host and its log line. A test prepares the host rows, loads a tender,
// and then finds rows by their code to read the content back. Two tests load the tree and call the
// import step themselves, so that they can count calls and log lines for that step alone; the
// other lets the project setup run it, so its row changes have to come first.
class ProjectInfo : public YuHuanTest
{ };

} // namespace

TEST_F(ProjectInfo, WritesTheFlagsTheCodeTheNameAndTheTendererThenTellsTheHost)
{
    initTree(fixture());
    // Drops the calls recorded so far, because the next check compares the full list of calls and
    // not just the last one.
    host.clearCalls();
    markLog();
    // The argument is a default-constructed model while the results are read from the host's
    // tables, so the values must arrive there whatever model is passed.
    importer->importProjectInfo(NUXModel());
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("projectInfoReady")});

    const NUXPropTable bidOptions(hostTable(T::BidOption));
    for (const QString& flag : {O::IsImportBidFile, O::BidStruLocked, O::OwnerLocked})
        EXPECT_TRUE(bidOptions.asBoolean(flag)) << flag.toStdString();
    // Nothing else of the options comes from this format.
    EXPECT_TRUE(bidOptions.record().isNull(O::GUID));
    EXPECT_TRUE(bidOptions.record().isNull(O::Version));
    EXPECT_FALSE(NUXPropTable(hostTable(T::Option)).asBoolean(O::IsOwner));
    EXPECT_TRUE(rowsOf(hostTable(T::Preface)).first().isNull(F::Content));

    // The first Gcxx only.
    const NUXTable projectInfo = hostTable(T::ProjectInfo);
    EXPECT_EQ(rowWith(projectInfo, F::Code, QStringLiteral("BidCode")).asString(F::Content),
        QStringLiteral("YH-001"));
    EXPECT_EQ(rowWith(projectInfo, F::Code, QStringLiteral("BidName")).asString(F::Content),
        QStringLiteral("玉环测试工程"));
    EXPECT_EQ(rowWith(projectInfo, F::Code, QStringLiteral("TenderPerson")).asString(F::Content),
        QStringLiteral("玉环市测试局"));

    const QStringList logged = logLinesWith(QStringLiteral("填充项目信息"));
    ASSERT_EQ(logged.count(), 1);
    // The log line carries the source file and method name as literal text, so it has to stay the
    // same even if the code moves.
    EXPECT_TRUE(logged.first().contains(
        QStringLiteral("TKVTaiZhouYuHuanEbiddingDataNode.cpp TKVProjectInfoNode::read ]")))
        << logged.first().toStdString();
}

TEST_F(ProjectInfo, WritesEachValueOnlyWhereItsRowIs)
{
    // No BidName row; the tenderer's description also among the project rows (title 1).
    const NUXTable projectInfo = hostTable(T::ProjectInfo);
    rowWith(projectInfo, F::Code, QStringLiteral("BidName")).Delete();
    const NUXRecord projectRow = addRow(hostModel, T::ProjectInfo,
        {{F::Code, QStringLiteral("Tenderee")}, {F::Description, QStringLiteral("招标人")},
            {F::ProjectInfoTitleID, 1}});
    // The setup itself writes the project information, so the row deleted and the row added above
    // must be in place before it.
    initProject(fixture());
    EXPECT_TRUE(projectRow.isNull(F::Content));
    EXPECT_EQ(rowWith(projectInfo, F::Code, QStringLiteral("TenderPerson")).asString(F::Content),
        QStringLiteral("玉环市测试局"));
    EXPECT_EQ(rowWith(projectInfo, F::Code, QStringLiteral("BidCode")).asString(F::Content),
        QStringLiteral("YH-001"));
    // The lookup gives a null record, which shows that the import did not create the missing row
    // again.
    EXPECT_TRUE(rowWith(projectInfo, F::Code, QStringLiteral("BidName")).isNull());
}

TEST_F(ProjectInfo, WithoutGcxxWritesNothingButStillTellsTheHost)
{
    initTree(writeTender("<Zbwj/>"));
    host.clearCalls();
    markLog();
    importer->importProjectInfo(hostModel);
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("projectInfoReady")});
    for (const NUXRecord& row : rowsOf(hostTable(T::ProjectInfo)))
        EXPECT_TRUE(row.isNull(F::Content)) << row.asString(F::Code).toStdString();
    EXPECT_FALSE(NUXPropTable(hostTable(T::BidOption)).asBoolean(O::IsImportBidFile));
    EXPECT_TRUE(logLinesWith(QStringLiteral("填充项目信息")).isEmpty());
}
