#include "TestModels.h"

#include "TKVLog.h"
#include "TKVRunContext.h"

#include "GCommon.h"
#include "NUXTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>

namespace TestModels {

QString utilsFixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/utils/") + name;
}

NUXModel utilsModel(const QString& templateName)
{
    return NUXTemplate::createModel(utilsFixture(templateName));
}

NUXRecord addRow(const NUXModel& model, const QString& table, const QVariantMap& values)
{
    const NUXTable target = model.database(0).findTable(table);
    if (target.isNull())
        throw MRWException(QStringLiteral("test model: no table %1").arg(table));
    const NUXRecord row = target.newRecord();
    target.append(row);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const NUXField field = row.findField(it.key());
        if (!field.isValid())
            throw MRWException(
                QStringLiteral("test model: %1 has no field %2").arg(table, it.key()));
        if (!it.value().isValid())
            field.setIsNull();
        else if (field.fieldKind() == nfkExpression)
            field.setExpression(it.value().toString());
        else
            field.setAsVariant(it.value());
    }
    return row;
}

QList<NUXRecord> rowsWhere(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> rows;
    const NUXTable target = model.database(0).findTable(table);
    for (int i = 0; i < target.recordCount(); ++i) {
        if (target.record(i).asVariant(field) == value)
            rows.append(target.record(i));
    }
    return rows;
}

void writeIndexDictionary(
    const QString& path, const QList<IndexRow>& civilRows, const QList<IndexRow>& installationRows)
{
    const NUXModel dictionary = utilsModel(QStringLiteral("index-dictionary.json"));
    const auto fill = [&dictionary](const QString& table, const QList<IndexRow>& rows) {
        for (const IndexRow& row : rows)
            addRow(dictionary, table,
                {{QStringLiteral("Code"), row.code},
                    {QStringLiteral("BQIndexDictID"), row.indexTypeId},
                    {QStringLiteral("Factor"), row.factor}});
    };
    fill(QStringLiteral("BQIndexMap_TJ"), civilRows);
    fill(QStringLiteral("BQIndexMap_AZ"), installationRows);
    QDir().mkpath(QFileInfo(path).absolutePath());
    NUXModelPersistent(dictionary).saveToFile(path);
}

} // namespace TestModels

namespace {

// Where the log goes when this reader makes the logger; kept for the whole process.
QString logFilePath()
{
    static const QString path = [] {
        static QTemporaryDir folder;
        const QString dataFolder
            = folder.path() + QStringLiteral("/Regions/ZheJiang/KMJ/Ebidding/");
        QDir().mkpath(folder.path() + QStringLiteral("/bin"));
        QDir().mkpath(dataFolder + QStringLiteral("Config"));
        QFile config(dataFolder + QStringLiteral("Config/tenderITConfig.ini"));
        if (config.open(QIODevice::WriteOnly))
            config.write("[General]\nLogLevel=1\n");
        config.close();
        setExePathForTesting(folder.path() + QStringLiteral("/bin/"));
        const auto* fileLog = dynamic_cast<const TKVInfoLog*>(logger());
        setExePathForTesting(QString());
        return fileLog ? fileLog->path() : QString();
    }();
    return path;
}

QString decoded(const QByteArray& bytes) { return QTextCodec::codecForLocale()->toUnicode(bytes); }

} // namespace

TestLogReader::TestLogReader()
    : m_path(logFilePath())
{
    m_mark = QFileInfo(m_path).exists() ? QFileInfo(m_path).size() : 0;
}

bool TestLogReader::available() const { return !m_path.isEmpty(); }

QStringList TestLogReader::linesSinceMark() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_mark))
        return {};
    return decoded(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

bool TestLogReader::has(const QString& text) const
{
    // What the log's codec can write of the text.
    const QString written = decoded(QTextCodec::codecForLocale()->fromUnicode(text));
    for (const QString& line : linesSinceMark()) {
        if (line.contains(written))
            return true;
    }
    return false;
}

void UtilsTest::SetUp() { TKVRunContext::instance().setCallback(&host); }

void UtilsTest::TearDown()
{
    TKVRunContext::instance().setCallback(nullptr);
    TKVRunContext::instance().setModel(NUXModel());
    TKVRunContext::instance().setRequest({});
}
