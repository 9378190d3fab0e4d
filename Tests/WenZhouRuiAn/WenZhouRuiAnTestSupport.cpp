#include "WenZhouRuiAnTestSupport.h"

#include "TKVHostServices.h"

#include "MRWException.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextCodec>

namespace F = TKVFieldNames;

namespace {

const QString TemplateId = QStringLiteral("1341");

} // namespace

void ProbeHost::jobReady(int bidNodeId, NUXModel jobModel)
{
    RecordingHost::jobReady(bidNodeId, jobModel);
    if (onJobReady)
        onJobReady(bidNodeId, jobModel);
}

void WenZhouRuiAnTest::SetUpTestSuite()
{
    // Tender texts reach the log whole only in a codec that holds them.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void WenZhouRuiAnTest::SetUp()
{
    ASSERT_TRUE(workDir.isValid());
    workPath = workDir.path() + QLatin1Char('/');
    hostModel = NUXTemplate::createModel(templatePath(QStringLiteral("project.json")));
    host.templateIds.insert(WenZhouRuiAn::TKVImportData::FunctionId, TemplateId);
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(&host);
    context.setModel(hostModel);
    importer = std::make_unique<WenZhouRuiAn::TKVImportData>();
    markLog();
}

void WenZhouRuiAnTest::TearDown()
{
    importer.reset();
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(nullptr);
    context.setModel(NUXModel());
    context.setRequest({});
}

QString WenZhouRuiAnTest::fixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/WenZhouRuiAn/") + name;
}

QString WenZhouRuiAnTest::templatePath(const QString& file)
{
    return QStringLiteral(TENDERINTAKE_TEMPLATES_DIR "/WenZhouRuiAn/") + file;
}

QString WenZhouRuiAnTest::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = workPath + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QString WenZhouRuiAnTest::writeTender(const QByteArray& xml)
{
    return writeFile(QStringLiteral("tender-%1.xml").arg(++m_tenders),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xml);
}

QString WenZhouRuiAnTest::unitTender(const QByteArray& sections, const QByteArray& unitAttributes)
{
    return writeTender("<Zbwj Xmmc=\"P\"><Dwgcxx Dwgcmc=\"B\"><Zygcxx Zygcmc=\"U\" "
        + unitAttributes + ">" + sections + "</Zygcxx></Dwgcxx></Zbwj>");
}

void WenZhouRuiAnTest::initWith(const QString& tenderPath)
{
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, TemplateId);
    request.insert(TKVRequestKeys::FilePath, tenderPath);
    request.insert(TKVRequestKeys::WorkPath, workPath);
    request.insert(TKVRequestKeys::RegionPath, workPath);
    TKVRunContext::instance().setRequest(request);
    importer->init();
}

void WenZhouRuiAnTest::initTree(const QString& tenderPath)
{
    initWith(tenderPath);
    importer->initBidNodeTbl(hostTable(TKVTableNames::BidNode));
}

void WenZhouRuiAnTest::initProject(const QString& tenderPath)
{
    initTree(tenderPath);
    importer->importProjectInfo(hostModel);
    host.clearCalls();
}

NUXModel WenZhouRuiAnTest::newJobModel() const
{
    const NUXModel job = NUXTemplate::createModel(templatePath(QStringLiteral("job.json")));
    // The host gives every new organisational item its formula row.
    addHostJobRules(job);
    return job;
}

NUXModel WenZhouRuiAnTest::importUnit(const QString& name)
{
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(name))) << name.toStdString();
    return job;
}

QString WenZhouRuiAnTest::failedImport(const NUXModel& job, const QString& name)
{
    try {
        importer->importJobModelInfo(job, bidRowNamed(name));
    } catch (const MRWException& e) {
        return e.message();
    }
    return QString();
}

NUXTable WenZhouRuiAnTest::hostTable(const QString& name) const
{
    return hostModel[0].findTable(name);
}

NUXTable WenZhouRuiAnTest::jobTable(const NUXModel& job, const QString& name)
{
    return job[0].findTable(name);
}

QList<NUXRecord> WenZhouRuiAnTest::bidRows(int nodeType) const
{
    return rowsOf(hostTable(TKVTableNames::BidNode), F::NodeType, nodeType);
}

NUXRecord WenZhouRuiAnTest::bidRowNamed(const QString& name, int nodeType) const
{
    NUXRecord found;
    for (const NUXRecord& row : bidRows(nodeType)) {
        if (row.asString(F::NodeName) == name)
            found = row;
    }
    return found;
}

void WenZhouRuiAnTest::markLog() { m_log = TestLogReader(); }

QStringList WenZhouRuiAnTest::logLinesWith(const QString& text) const
{
    QStringList found;
    for (const QString& line : m_log.linesSinceMark()) {
        if (line.contains(text))
            found.append(line);
    }
    return found;
}

QList<NUXRecord> rowsOf(const NUXTable& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> rows;
    for (int i = 0; i < table.recordCount(); ++i) {
        const NUXRecord row = table.record(i);
        if (field.isEmpty() || row.asVariant(field) == value)
            rows.append(row);
    }
    return rows;
}

NUXRecord rowWith(const NUXTable& table, const QString& field, const QVariant& value)
{
    const QList<NUXRecord> rows = rowsOf(table, field, value);
    return rows.isEmpty() ? NUXRecord() : rows.first();
}

bool isGuidText(const QString& text)
{
    static const QRegularExpression guid(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return guid.match(text).hasMatch();
}
