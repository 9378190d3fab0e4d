// The project information of a WenZhouRuiAn tender: the options, the tender's identity and the
// twelve ProjectInfo rows; the host hears nothing of it.

#include "WenZhouRuiAnTestSupport.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// Runs importProjectInfo on a parsed tender and reads the host tables back to see what it wrote.
// Each test first loads a tender into the importer, then imports, then compares option values and
// row contents. The first test uses the full fixture, the second a tender that carries nothing but
// a name, and the third a replacement host model whose Content field takes integers. That third
// model has to be in place before the importer is set up, because the test depends on one write
// into it failing.
class ProjectInfo : public WenZhouRuiAnTest
{
protected:
    // Finds the row by its Code, so the checks do not depend on the order of the rows in the
    // table.
    QString content(const QString& code) const
    {
        return rowWith(hostTable(T::ProjectInfo), F::Code, code).asString(F::Content);
    }
};

} // namespace

TEST_F(ProjectInfo, WritesTheOptionsANewTenderGuidAndTheTwelveRowsAndTellsTheHostNothing)
{
    initTree(fixture());
    // Drops the calls recorded so far, so the emptiness checks below cover the imports alone.
    host.clearCalls();
    // False is the expected result even though the rows are written, so it must not be read as a
    // failed import.
    EXPECT_FALSE(importer->importProjectInfo(hostModel));
    EXPECT_TRUE(host.callNames().isEmpty()) << host.callNames().join(' ').toStdString();

    EXPECT_TRUE(NUXPropTable(hostTable(T::Option)).asBoolean(O::IsOwner));
    const NUXPropTable bidOptions(hostTable(T::BidOption));
    for (const QString& flag : {O::IsImportBidFile, O::BidStruLocked, O::OwnerLocked})
        EXPECT_TRUE(bidOptions.asBoolean(flag)) << flag.toStdString();
    EXPECT_EQ(bidOptions.asString(O::Version), QStringLiteral("3.2"));
    // Kept to compare with the GUID after the second import.
    const QString guid = bidOptions.asString(O::GUID);
    EXPECT_TRUE(isGuidText(guid)) << guid.toStdString();

    const struct
    {
        const char* code;
        const char* content;
    } rows[] = {{"BidCode", "RA-CS-2026-01"}, {"BidName", "瑞安市测试学校扩建工程"},
        {"TenderPerson", "瑞安市测试教育局"}, {"TenderCostConsultant", "温州测试造价咨询有限公司"},
        {"BidPerson", "瑞安测试建设有限公司"}, {"TenderLegal", "张明"},
        {"TenderCostfictitiousPerson", "李华"}, {"BidLegal", "王强"},
        {"TenderEstablishPerson", "赵敏"}, {"TenderCheckPerson", "钱进"},
        {"TenderEstablishDate", "2026-04-01"}, {"TenderCheckDate", "2026-04-08"}};
    // The codes are plain ASCII, but the contents hold Chinese text and need decoding as UTF-8.
    for (const auto& row : rows)
        EXPECT_EQ(content(QLatin1String(row.code)), QString::fromUtf8(row.content)) << row.code;
    // No preface in this format.
    EXPECT_TRUE(hostTable(T::Preface).record(0).isNull(F::Content));

    // Each read makes the tender's GUID anew.
    importer->importProjectInfo(hostModel);
    // The tree was not loaded again, so a different GUID shows that the import itself makes it.
    EXPECT_NE(NUXPropTable(hostTable(T::BidOption)).asString(O::GUID), guid);
    EXPECT_TRUE(host.callNames().isEmpty());
}

TEST_F(ProjectInfo, WithoutAnInterfaceVersionTheVersionIsEmptied)
{
    // Seeds a stale value, so an empty Version afterwards proves the import overwrote it.
    NUXPropTable(hostTable(T::BidOption)).setAsString(O::Version, QStringLiteral("old"));
    initTree(writeTender("<Zbwj Xmmc=\"只有名称\"/>"));
    importer->importProjectInfo(hostModel);
    EXPECT_EQ(NUXPropTable(hostTable(T::BidOption)).asString(O::Version), QString());
    EXPECT_EQ(content(TKVProjectInfoCodes::BidName), QStringLiteral("只有名称"));
    EXPECT_EQ(content(TKVProjectInfoCodes::BidCode), QString());
}

// A host whose project name the write cannot take: the failure costs the name only, and is
// logged.
TEST_F(ProjectInfo, AFailedProjectNameIsLoggedAndTheLaterRowsAreStillWritten)
{
    // Listed in the order of the tender's attributes below, so the code at index i expects the
    // number i + 1.
    const QByteArray codes[] = {"BidCode", "BidName", "TenderPerson", "TenderCostConsultant",
        "BidPerson", "TenderLegal", "TenderCostfictitiousPerson", "BidLegal",
        "TenderEstablishPerson", "TenderCheckPerson", "TenderEstablishDate", "TenderCheckDate"};
    QByteArray rows;
    for (const QByteArray& code : codes)
        rows += (rows.isEmpty() ? "" : ", ") + QByteArray("{\"Code\": \"") + code + "\"}";
    // Its project information holds numbers only.
    hostModel = NUXTemplate::createModel(writeFile(QStringLiteral("numbers-only.json"),
        "{\"include\": [\"" + templatePath(QStringLiteral("../schema/options.json")).toUtf8()
            + "\", \"" + templatePath(QStringLiteral("../rows/job.json")).toUtf8()
            + "\"], \"tables\": [{\"name\": \"ProjectInfo\", \"fields\": ["
              "{\"name\": \"Code\", \"type\": \"text\", \"index\": true},"
              "{\"name\": \"Content\", \"type\": \"integer\", \"nullable\": false, \"default\": "
              "0}],"
              " \"rows\": ["
            + rows + "]}]}"));
    // Keeps the run context on the same model that the import is given.
    TKVRunContext::instance().setModel(hostModel);
    initWith(
        writeTender("<Zbwj Xmbh=\"1\" Xmmc=\"不是数字\" Zbr=\"3\" Zxr=\"4\" Tbr=\"5\" ZbrDb=\"6\" "
                    "ZxrDb=\"7\" TbrDb=\"8\" Bzr=\"9\" Fhr=\"10\" BzTime=\"11\" FhTime=\"12\"/>"));
    markLog();
    EXPECT_FALSE(importer->importProjectInfo(hostModel));
    // Index 0 expects 1 and index 11 expects 12; index 1, the name, stays at the default 0.
    for (int i = 0; i < int(std::size(codes)); ++i)
        EXPECT_EQ(content(QString::fromLatin1(codes[i])).toInt(), i == 1 ? 0 : i + 1)
            << codes[i].constData();
    const QStringList failed = logLinesWith(QStringLiteral("写入项目名称失败："));
    // Stops the test here on a wrong count, since first() needs a non-empty list.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().startsWith(QLatin1String("warn - ")));
    EXPECT_TRUE(failed.first().contains(QLatin1String("TKVWenZhouRuiAnEbiddingDataNode.cpp")));
    EXPECT_TRUE(failed.first().contains(QLatin1String(" TKVProjectInfoNode::read ]")))
        << failed.first().toStdString();
    // The failed write must not leave the model's events paused.
    EXPECT_FALSE(hostModel.eventsPaused());
}
