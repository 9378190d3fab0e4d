#include "TKVImportReport.h"

#include "TKVConsole.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTextStream>

namespace {

QJsonObject tablesJson(const TKVTableCounts& counts)
{
    QJsonObject tables;
    for (const TKVTableCount& count : counts)
        tables.insert(count.table, count.rows);
    return tables;
}

QString tablesText(const TKVTableCounts& counts)
{
    QStringList parts;
    for (const TKVTableCount& count : counts) {
        if (count.rows > 0)
            parts.append(QStringLiteral("%1 %2").arg(count.table).arg(count.rows));
    }
    return parts.isEmpty() ? QStringLiteral("(no rows)") : parts.join(QStringLiteral(", "));
}

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QString unitTitle(const TKVUnitReport& unit)
{
    return QStringLiteral("%1 \"%2\" (BidNodeID %3)")
        .arg(unitKindName(unit.nodeType), unit.name)
        .arg(unit.bidNodeId);
}

} // namespace

TKVTableCounts countRows(const NUXModel& model)
{
    TKVTableCounts counts;
    for (int d = 0; d < model.databaseCount(); ++d) {
        const NUXTables tables = model.database(d).tables();
        for (int t = 0; t < tables.count(); ++t)
            counts.append({tables[t].fullName(), tables[t].recordCount()});
    }
    return counts;
}

QString unitKindName(int nodeType)
{
    switch (nodeType) {
    case 3:
        return QStringLiteral("bid editor");
    case 4:
        return QStringLiteral("building editor");
    case 2:
        return QStringLiteral("unit");
    default:
        return QStringLiteral("node type %1").arg(nodeType);
    }
}

void TKVImportReport::fail(const QString& stage, const QString& message, const QString& cause)
{
    failed = true;
    failureStage = stage;
    failureMessage = message;
    failureCause = cause;
}

void TKVImportReport::readLog(const QString& path)
{
    logFile = QDir::cleanPath(path);
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The plug-in writes its log in the locale's encoding.
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(QLatin1String("warn - ")))
            warnings.append(line);
        else if (line.startsWith(QLatin1String("error - ")))
            errors.append(line);
    }
}

QJsonObject TKVImportReport::toJson() const
{
    QJsonObject report;
    report.insert(
        QStringLiteral("status"), failed ? QStringLiteral("failed") : QStringLiteral("imported"));
    report.insert(QStringLiteral("exitCode"), failed ? ExitFailure : ExitSuccess);
    report.insert(QStringLiteral("tender"), tender);
    if (region.isNull()) {
        report.insert(QStringLiteral("region"), QJsonValue());
    } else {
        QJsonObject regionJson;
        regionJson.insert(QStringLiteral("name"), region.name);
        regionJson.insert(QStringLiteral("functionId"), region.functionId);
        report.insert(QStringLiteral("region"), regionJson);
    }
    report.insert(QStringLiteral("templateId"), templateId);
    report.insert(QStringLiteral("output"), textOrNull(output));

    QJsonObject project;
    project.insert(QStringLiteral("file"), textOrNull(projectFile));
    project.insert(QStringLiteral("tables"), tablesJson(projectTables));
    report.insert(QStringLiteral("project"), project);

    QJsonArray unitList;
    for (const TKVUnitReport& unit : units) {
        QJsonObject unitJson;
        unitJson.insert(QStringLiteral("bidNodeId"), unit.bidNodeId);
        unitJson.insert(QStringLiteral("nodeType"), unit.nodeType);
        unitJson.insert(QStringLiteral("kind"), unitKindName(unit.nodeType));
        unitJson.insert(QStringLiteral("name"), unit.name);
        unitJson.insert(QStringLiteral("file"), textOrNull(unit.file));
        unitJson.insert(QStringLiteral("tables"), tablesJson(unit.tables));
        unitList.append(unitJson);
    }
    report.insert(QStringLiteral("units"), unitList);

    QJsonObject log;
    log.insert(QStringLiteral("file"), logFile);
    log.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(warnings));
    log.insert(QStringLiteral("errors"), QJsonArray::fromStringList(errors));
    report.insert(QStringLiteral("log"), log);

    if (failed) {
        QJsonObject failure;
        failure.insert(QStringLiteral("stage"), failureStage);
        failure.insert(QStringLiteral("message"), failureMessage);
        failure.insert(QStringLiteral("cause"), failureCause);
        if (failedUnit >= 0 && failedUnit < units.size()) {
            const TKVUnitReport& unit = units.at(failedUnit);
            QJsonObject unitJson;
            unitJson.insert(QStringLiteral("bidNodeId"), unit.bidNodeId);
            unitJson.insert(QStringLiteral("nodeType"), unit.nodeType);
            unitJson.insert(QStringLiteral("name"), unit.name);
            failure.insert(QStringLiteral("unit"), unitJson);
        } else {
            failure.insert(QStringLiteral("unit"), QJsonValue());
        }
        report.insert(QStringLiteral("failure"), failure);
    }
    return report;
}

QString TKVImportReport::summary() const
{
    QString text;
    QTextStream out(&text);
    out << "tender   " << QDir::toNativeSeparators(tender) << '\n';
    out << "region   " << region.name << " (function " << region.functionId << ", template "
        << templateId << ")\n";
    out << "output   " << QDir::toNativeSeparators(output) << '\n';
    out << '\n';
    out << projectFile << '\n';
    out << "    " << tablesText(projectTables) << '\n';
    for (const TKVUnitReport& unit : units) {
        out << unit.file << "  " << unitTitle(unit) << '\n';
        out << "    " << tablesText(unit.tables) << '\n';
    }
    out << '\n';
    out << "log      " << QDir::toNativeSeparators(logFile) << ": " << warnings.size()
        << " warning(s), " << errors.size() << " error(s)\n";
    for (const QString& line : errors + warnings)
        out << "    " << line << '\n';
    out.flush();
    return text;
}
