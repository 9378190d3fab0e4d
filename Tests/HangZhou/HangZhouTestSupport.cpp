#include "HangZhouTestSupport.h"

#include "TKVHostServices.h"

#include "Source/TKVLog.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "NUXTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace {

QTemporaryDir& programFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString logPath()
{
    const auto* log = dynamic_cast<TKVInfoLog*>(logger());
    return log ? log->path() : QString();
}

QString templatePath(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_TEMPLATES_DIR "/HangZhou/") + name;
}

} // namespace

void HangZhouTest::SetUpTestSuite()
{
    // The log is made once per program; the first suite sets its folder and level.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const QString root = programFolder().path();
    QDir().mkpath(root + QStringLiteral("/bin"));
    const QString config = root + QStringLiteral("/Regions/ZheJiang/KMJ/Ebidding/Config");
    QDir().mkpath(config);
    QFile ini(config + QStringLiteral("/tenderITConfig.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[General]\nLogLevel=1\nNeedDebug=0\n");
    ini.close();
    setExePathForTesting(root + QStringLiteral("/bin/"));
    logger();
}

void HangZhouTest::SetUp()
{
    ASSERT_TRUE(workDir.isValid());
    workPath = workDir.path() + QLatin1Char('/');
    hostModel = NUXTemplate::createModel(templatePath(QStringLiteral("project.json")));
    host.templateIds.insert(HangZhou::TKVImportData::FunctionId, QStringLiteral("HZ-2018"));
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(&host);
    context.setModel(hostModel);
    importer = std::make_unique<HangZhou::TKVImportData>();
    markLog();
}

void HangZhouTest::TearDown()
{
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
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QString HangZhouTest::writeTender(const QString& name, const QByteArray& xml) const
{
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
    NUXRecord found;
    for (const NUXRecord& row : bidRows(nodeType)) {
        if (row.asString(TKVFieldNames::NodeName) == name)
            found = row;
    }
    return found;
}

void HangZhouTest::markLog() { m_logMark = QFileInfo(logPath()).size(); }

QStringList HangZhouTest::logLinesSinceMark() const
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(m_logMark);
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

bool HangZhouTest::logHas(const QString& text) const
{
    for (const QString& line : logLinesSinceMark()) {
        if (line.contains(text))
            return true;
    }
    return false;
}
