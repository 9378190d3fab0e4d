/*
 * Runs whole tender imports against a recording host and searches the log they write, as shared
 * ground for the reliability tests. SetUp fills the host's template ids from the region table and
 * starts a new log reader, so both are in place before a test calls import. TearDown then empties
 * the process-wide run context, which would otherwise carry one test's state into the next.
 */
#include "ReliabilitySupport.h"

#include "TKVRunContext.h"

#include <QFile>
#include <QTextCodec>

const TKVHostTemplates& hostTemplates()
{
    // Built on the first call, which can come while gtest registers the gallery's cases, before
    // there is a fixture.
    static const TKVHostTemplates templates;
    return templates;
}

void answerTemplateIds(RecordingHost& host)
{
    for (const TKVHostRegion& region : hostTemplates().regions())
        host.templateIds.insert(region.functionId, region.templateIds.join(QLatin1Char(',')));
}

QString regionPath() { return QStringLiteral(TENDERINTAKE_REGION_DIR "/"); }

QString fixturePath(const QString& relative)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/") + relative;
}

QMap<QString, int> rowCounts(const NUXModel& model)
{
    // Only the first entry of the model is counted, and only rows: two models with different cell
    // values but equal counts compare equal.
    QMap<QString, int> counts;
    const NUXTables tables = model[0].tables();
    for (int i = 0; i < tables.count(); ++i)
        counts.insert(tables[i].fullName(), tables[i].recordCount());
    return counts;
}

void ImportTest::SetUpTestSuite()
{
    // Tender texts reach the log whole only in a codec that holds them.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void ImportTest::SetUp()
{
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_TRUE(workDir.isValid());
    answerTemplateIds(host);
    m_log = TestLogReader();
}

void ImportTest::TearDown()
{
    // The host is a member of the fixture and dies with it, so the shared context must let go of
    // it first.
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(nullptr);
    context.setModel(NUXModel());
    context.setRequest({});
}

TKVImportRunResult ImportTest::import(
    const QString& region, const QString& tender, ITKVTenderIntakeFacade* facade, bool checkProject)
{
    TKVImportRun run(hostTemplates(), region);
    run.setCheckProjectModel(checkProject);
    const QJsonObject request = run.request(tender, workDir.path(), regionPath());
    // A caller's facade is used as it stands and stays the caller's, so several imports can share
    // one.
    if (facade)
        return run.run(*facade, &host, request);
    const std::unique_ptr<ITKVTenderIntakeFacade> own(getTenderIntakeFacade());
    return run.run(*own, &host, request);
}

QString ImportTest::writeTender(const QString& xml)
{
    const QString path = workDir.filePath(QStringLiteral("tender-%1.xml").arg(++m_tenders));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Compares bytes, not characters: one Chinese character counts as three in UTF-8. A failed
    // check does not stop the function, so the path is returned either way.
    EXPECT_EQ(file.write(xml.toUtf8()), xml.toUtf8().size());
    return path;
}

bool ImportTest::logHas(const QStringList& texts) const { return !logLines(texts).isEmpty(); }

QStringList ImportTest::logLines(const QStringList& texts) const
{
    QStringList lines;
    for (const QString& line : m_log.linesSinceMark()) {
        // The texts must all meet in the same line; an empty list matches every line.
        bool all = true;
        for (const QString& text : texts)
            all = all && line.contains(text);
        if (all)
            lines.append(line);
    }
    return lines;
}
