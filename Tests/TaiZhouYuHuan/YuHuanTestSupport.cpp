#include "YuHuanTestSupport.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

#include <QFile>
#include <QJsonObject>
#include <QTextCodec>

namespace YuHuan {

namespace F = TKVFieldNames;

namespace {

QString templatePath(const char* file)
{
    return QStringLiteral(TENDERINTAKE_TEMPLATES_DIR "/TaiZhouYuHuan/") + QLatin1String(file);
}

const QString TemplateId = QStringLiteral("1038");

} // namespace

void ProbeHost::jobReady(int bidNodeId, NUXModel jobModel)
{
    RecordingHost::jobReady(bidNodeId, jobModel);
    if (onJobReady)
        onJobReady(bidNodeId, jobModel);
}

void YuHuanTest::SetUpTestSuite()
{
    // Tender texts reach the log whole only in a codec that holds them.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void YuHuanTest::SetUp()
{
    ASSERT_TRUE(workDir.isValid());
    workPath = workDir.path() + QLatin1Char('/');
    hostModel = NUXTemplate::createModel(templatePath("project.json"));
    host.templateIds.insert(TaiZhouYuHuan::TKVImportData::FunctionId, TemplateId);
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(&host);
    context.setModel(hostModel);
    importer = std::make_unique<TaiZhouYuHuan::TKVImportData>();
    markLog();
}

void YuHuanTest::TearDown()
{
    importer.reset();
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(nullptr);
    context.setModel(NUXModel());
    context.setRequest({});
}

QString YuHuanTest::fixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/TaiZhouYuHuan/") + name;
}

QString YuHuanTest::writeTender(const QByteArray& xml)
{
    const QString path = workPath + QStringLiteral("tender-%1.xml").arg(++m_tenders);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xml);
    return path;
}

QString YuHuanTest::writeUnitTender(const QByteArray& lists, const QByteArray& unitName)
{
    return writeTender("<Zbwj><Gcxx Gcmc=\"P\"><DwgcCollector><Dwgc Mc=\"B\"><ZygcCollector>"
                       "<Zygc Mc=\""
        + unitName + "\">" + lists
        + "</Zygc></ZygcCollector></Dwgc></DwgcCollector></Gcxx></Zbwj>");
}

void YuHuanTest::initWith(const QString& tenderPath)
{
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, TemplateId);
    request.insert(TKVRequestKeys::FilePath, tenderPath);
    request.insert(TKVRequestKeys::WorkPath, workPath);
    request.insert(TKVRequestKeys::RegionPath, workPath);
    TKVRunContext::instance().setRequest(request);
    importer->init();
}

void YuHuanTest::initTree(const QString& tenderPath)
{
    initWith(tenderPath);
    importer->initBidNodeTbl(hostTable(TKVTableNames::BidNode));
}

void YuHuanTest::initProject(const QString& tenderPath)
{
    initTree(tenderPath);
    importer->importProjectInfo(hostModel);
    host.clearCalls();
}

NUXModel YuHuanTest::newJobModel() const
{
    return NUXTemplate::createModel(templatePath("job.json"));
}

NUXModel YuHuanTest::importUnit(const QString& name, NUXModel job)
{
    if (job.isNull())
        job = newJobModel();
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(name))) << name.toStdString();
    return job;
}

NUXTable YuHuanTest::hostTable(const QString& name) const { return hostModel[0].findTable(name); }

NUXTable YuHuanTest::jobTable(const NUXModel& job, const QString& name)
{
    return job[0].findTable(name);
}

QList<NUXRecord> YuHuanTest::bidRows(int nodeType) const
{
    return rowsOf(hostTable(TKVTableNames::BidNode), F::NodeType, nodeType);
}

NUXRecord YuHuanTest::bidRowNamed(const QString& name, int nodeType) const
{
    NUXRecord found;
    for (const NUXRecord& row : bidRows(nodeType)) {
        if (row.asString(F::NodeName) == name)
            found = row;
    }
    return found;
}

void YuHuanTest::markLog() { m_log = TestLogReader(); }

QStringList YuHuanTest::logLinesWith(const QString& text) const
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

QStringList textsOf(const QList<NUXRecord>& rows, const QString& field)
{
    QStringList texts;
    for (const NUXRecord& row : rows)
        texts.append(row.asString(field));
    return texts;
}

NUXRecord addRow(const NUXModel& model, const QString& table, const QVariantMap& values)
{
    const NUXTable target = model[0].findTable(table);
    const NUXRecord row = target.newRecord();
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        if (!value.value().isValid())
            row.setIsNull(value.key(), true);
        else
            row.setAsVariant(value.key(), value.value());
    }
    target.append(row);
    return row;
}

} // namespace YuHuan
