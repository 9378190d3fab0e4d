#include "HangZhouTestSupport.h"

#include "TKVHostServices.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "NUXTemplate.h"

#include <QFile>
#include <QTextCodec>

namespace {

QString templatePath(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_TEMPLATES_DIR "/HangZhou/") + name;
}

} // namespace

void HangZhouTest::SetUpTestSuite()
{
    // Tender texts reach the log whole only in a codec that holds them.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void HangZhouTest::SetUp()
{
    // A fatal check: without the directory SetUp() ends here and the rest is not built.
    ASSERT_TRUE(workDir.isValid());
    workPath = workDir.path() + QLatin1Char('/');
    hostModel = NUXTemplate::createModel(templatePath(QStringLiteral("project.json")));
    // The same template id that initWith() puts into the request.
    host.templateIds.insert(HangZhou::TKVImportData::FunctionId, QStringLiteral("HZ-2018"));
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(&host);
    context.setModel(hostModel);
    importer = std::make_unique<HangZhou::TKVImportData>();
    // Last, so that log lines written during the set-up do not count for the test.
    markLog();
}

void HangZhouTest::TearDown()
{
    // The importer goes while the context still has its callback and model. The context is then
    // emptied because it outlives the test and would keep a pointer to this fixture's host.
    importer.reset();
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(nullptr);
    context.setModel(NUXModel());
    context.setRequest({});
}

QString HangZhouTest::fixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/HangZhou/") + name;
}

QString HangZhouTest::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = workPath + name;
    QFile file(path);
    // EXPECT and not ASSERT, which can be used only in functions returning void. The file is
    // flushed and closed when it goes out of scope on return.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QString HangZhouTest::writeTender(const QString& name, const QByteArray& xml) const
{
    // Adds the XML declaration, so the text passed in must not bring its own.
    return writeFile(name, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xml);
}

void HangZhouTest::initWith(const QString& tenderPath)
{
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, QStringLiteral("HZ-2018"));
    request.insert(TKVRequestKeys::FilePath, tenderPath);
    request.insert(TKVRequestKeys::WorkPath, workPath);
    request.insert(TKVRequestKeys::RegionPath, workPath);
    TKVRunContext::instance().setRequest(request);
    importer->init();
}

void HangZhouTest::initTree(const QString& tenderPath)
{
    initWith(tenderPath);
    importer->initBidNodeTbl(hostTable(TKVTableNames::BidNode));
}

NUXModel HangZhouTest::newJobModel() const
{
    return NUXTemplate::createModel(templatePath(QStringLiteral("job.json")));
}

void HangZhouTest::giveNewMeasureItemsFormulaRows(const NUXModel& jobModel)
{
    addHostJobRules(jobModel);
}

NUXModel HangZhouTest::importUnit(const QString& name)
{
    const NUXModel job = newJobModel();
    giveNewMeasureItemsFormulaRows(job);
    // The import is expected to return false; true fails the test. A name that is not in the tree
    // hands the importer a null row.
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(name, 2)));
    return job;
}

NUXTable HangZhouTest::jobTable(const NUXModel& job, const QString& name)
{
    return job[0].findTable(name);
}

NUXTable HangZhouTest::hostTable(const QString& name) const { return hostModel[0].findTable(name); }

QList<NUXRecord> HangZhouTest::bidRows(int nodeType) const
{
    QList<NUXRecord> rows;
    const NUXTable table = hostTable(TKVTableNames::BidNode);
    for (int i = 0; i < table.recordCount(); ++i) {
        if (table.record(i).asInteger(TKVFieldNames::NodeType) == nodeType)
            rows.append(table.record(i));
    }
    return rows;
}

NUXRecord HangZhouTest::bidRowNamed(const QString& name, int nodeType) const
{
    // With several rows of one name the last wins; with none the record stays null.
    NUXRecord found;
    for (const NUXRecord& row : bidRows(nodeType)) {
        if (row.asString(TKVFieldNames::NodeName) == name)
            found = row;
    }
    return found;
}

// A fresh reader replaces the old one, so later checks see only lines written from here on.
void HangZhouTest::markLog() { m_log = TestLogReader(); }

QStringList HangZhouTest::logLinesSinceMark() const { return m_log.linesSinceMark(); }

bool HangZhouTest::logHas(const QString& text) const { return m_log.has(text); }
