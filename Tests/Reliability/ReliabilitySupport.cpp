#include "ReliabilitySupport.h"

#include "TKVLog.h"
#include "TKVRunContext.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace {

QString logPath()
{
    const auto* log = dynamic_cast<TKVInfoLog*>(logger());
    return log ? log->path() : QString();
}

} // namespace

const TKVHostTemplates& hostTemplates()
{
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

void ImportTest::SetUpTestSuite()
{
    // Tender texts reach the log whole only in a codec that holds them.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void ImportTest::SetUp()
{
    ASSERT_TRUE(workDir.isValid());
    answerTemplateIds(host);
    m_logMark = QFileInfo(logPath()).size();
}

void ImportTest::TearDown()
{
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
    if (facade)
        return run.run(*facade, &host, request);
    const std::unique_ptr<ITKVTenderIntakeFacade> own(getTenderIntakeFacade());
    return run.run(*own, &host, request);
}

bool ImportTest::logHas(const QStringList& texts) const
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_logMark))
        return false;
    const QStringList lines = QTextCodec::codecForLocale()
                                  ->toUnicode(file.readAll())
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        bool all = true;
        for (const QString& text : texts)
            all = all && line.contains(text);
        if (all)
            return true;
    }
    return false;
}
