/*
 * Turns the record of one import into its verdict and its JSON form. The record's fields are
 * filled from outside or through fail(), failAfterOutput(), addProblem() and describeProject().
 * Nothing stores the verdict: outcome() derives it from those fields at each call, and exitCode()
 * and toJson() both go through it, so the status name and the exit code agree. Whatever is
 * recorded after toJson() has run is not in the object it returned.
 */
#include "TKVImportReport.h"

#include "TKVConsole.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QJsonArray>

namespace {

namespace Fields = TKVFieldNames;

// The table name is the key, so of two counts with the same name only the later one stays. A
// QJsonObject keeps its keys sorted, so the order of the counts is lost here.
QJsonObject tablesJson(const TKVTableCounts& counts)
{
    QJsonObject tables;
    for (const TKVTableCount& count : counts)
        tables.insert(count.table, count.rows);
    return tables;
}

// An empty text becomes a JSON null, which keeps the key in the report while showing that there is
// no value.
QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QString outcomeName(TKVOutcome outcome)
{
    // With no default label, a compiler can warn when an outcome is added to the enum but not
    // here.
    switch (outcome) {
    case TKVOutcome::Imported:
        return QStringLiteral("imported");
    case TKVOutcome::ImportedWithErrors:
        return QStringLiteral("importedWithErrors");
    case TKVOutcome::ImportedThenFailed:
        return QStringLiteral("importedThenFailed");
    case TKVOutcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// The Content of the ProjectInfo row with the code; empty when there is none.
QString projectInfo(const NUXModel& project, const QString& code)
{
    const NUXTable table = project.findTable(TKVTableNames::BusinessDB, TKVTableNames::ProjectInfo);
    if (table.isNull())
        return QString();
    // The first row with the code decides: if its Content is blank the result is empty, and later
    // rows with the same code are not tried.
    for (int r = 0; r < table.recordCount(); ++r) {
        const NUXRecord row = table[r];
        if (row.asString(Fields::Code) == code)
            return row.asString(Fields::Content).trimmed();
    }
    return QString();
}

} // namespace

// Tables without rows are listed too, with a count of 0.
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

// A later call replaces what an earlier one recorded. The unit being imported is not set here:
// failedUnit has to be set separately for the JSON to name it.
void TKVImportReport::fail(const QString& stage, const QString& message, const QString& cause)
{
    failed = true;
    failureStage = stage;
    failureMessage = message;
    failureCause = cause;
}

// Leaves `failed` alone, since the models are written. The stage doubles as the flag that
// outcome() and toJson() test, so it must not be empty.
void TKVImportReport::failAfterOutput(const QString& stage, const QString& message)
{
    lateFailureStage = stage;
    lateFailureMessage = message;
}

void TKVImportReport::addProblem(
    TKVProblem::Level level, const QString& code, const QString& message)
{
    problems.append({level, code, message});
}

void TKVImportReport::describeProject(const NUXModel& project)
{
    // Starting from an empty list keeps a second call from doubling the tree.
    bidTree.clear();
    const NUXTable bidNodes = project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);
    QString rootName;
    QString rootCode;
    if (!bidNodes.isNull()) {
        for (int r = 0; r < bidNodes.recordCount(); ++r) {
            const NUXRecord row = bidNodes[r];
            TKVBidNode node;
            node.bidNodeId = row.id();
            node.parentId = row.asInteger(Fields::PID);
            node.nodeType = row.asInteger(Fields::NodeType);
            node.name = row.asString(Fields::NodeName).trimmed();
            node.code = row.asString(Fields::NodeCode).trimmed();
            // The first root row that has a name supplies both name and code. Given a nameless
            // root with code "A" and then a root "Plant" with code "B", the result is "Plant" and
            // "B".
            if (node.nodeType == 0 && rootName.isEmpty()) {
                rootName = node.name;
                rootCode = node.code;
            }
            bidTree.append(node);
        }
    }
    // The ProjectInfo rows come before the root node. Name and code fall back separately, so one
    // may come from each source; both stay empty if neither source has them.
    projectName = projectInfo(project, TKVProjectInfoCodes::BidName);
    if (projectName.isEmpty())
        projectName = rootName;
    projectCode = projectInfo(project, TKVProjectInfoCodes::BidCode);
    if (projectCode.isEmpty())
        projectCode = rootCode;
}

int TKVImportReport::problemCount(TKVProblem::Level level) const
{
    int count = 0;
    for (const TKVProblem& problem : problems)
        count += problem.level == level ? 1 : 0;
    return count;
}

// The order of the tests is the order of precedence: two error lines followed by a late failure
// give ImportedThenFailed, not ImportedWithErrors. Warnings, from the log or the host, do not
// change the outcome.
TKVOutcome TKVImportReport::outcome() const
{
    if (failed)
        return TKVOutcome::Failed;
    if (!lateFailureStage.isEmpty())
        return TKVOutcome::ImportedThenFailed;
    if (!errors.isEmpty() || problemCount(TKVProblem::Error) > 0)
        return TKVOutcome::ImportedWithErrors;
    return TKVOutcome::Imported;
}

int TKVImportReport::exitCode() const
{
    switch (outcome()) {
    case TKVOutcome::Imported:
        return ExitSuccess;
    case TKVOutcome::ImportedWithErrors:
        return ExitImportedWithErrors;
    case TKVOutcome::ImportedThenFailed:
        return ExitImportedThenFailed;
    case TKVOutcome::Failed:
        break;
    }
    return ExitFailure;
}

QJsonObject TKVImportReport::toJson() const
{
    QJsonObject report;
    report.insert(QStringLiteral("status"), outcomeName(outcome()));
    report.insert(QStringLiteral("exitCode"), exitCode());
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
    // This is the folder that was written, not outputFolder, the one asked for; it is null as long
    // as nothing was written.
    report.insert(QStringLiteral("output"), textOrNull(output));
    report.insert(QStringLiteral("into"), textOrNull(into));

    QJsonObject project;
    project.insert(QStringLiteral("name"), textOrNull(projectName));
    project.insert(QStringLiteral("code"), textOrNull(projectCode));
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
        // The key appears only for an import into an earlier output. There, null marks a unit that
        // began from a fresh model.
        if (!into.isEmpty())
            unitJson.insert(QStringLiteral("earlierBidNodeId"),
                unit.earlierBidNodeId == 0 ? QJsonValue() : QJsonValue(unit.earlierBidNodeId));
        unitJson.insert(QStringLiteral("tables"), tablesJson(unit.tables));
        unitList.append(unitJson);
    }
    report.insert(QStringLiteral("units"), unitList);

    QJsonObject log;
    log.insert(QStringLiteral("file"), logFile);
    log.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(warnings));
    log.insert(QStringLiteral("errors"), QJsonArray::fromStringList(errors));
    report.insert(QStringLiteral("log"), log);

    QJsonArray problemList;
    for (const TKVProblem& problem : problems) {
        QJsonObject problemJson;
        problemJson.insert(QStringLiteral("level"),
            problem.level == TKVProblem::Error ? QStringLiteral("error")
                                               : QStringLiteral("warning"));
        problemJson.insert(QStringLiteral("code"), problem.code);
        problemJson.insert(QStringLiteral("message"), problem.message);
        problemList.append(problemJson);
    }
    report.insert(QStringLiteral("problems"), problemList);

    // The tests run in the same order as in outcome(), so the failure described matches the
    // status. Without a failure the key is left out altogether.
    if (failed) {
        QJsonObject failure;
        failure.insert(QStringLiteral("stage"), failureStage);
        failure.insert(QStringLiteral("message"), failureMessage);
        failure.insert(QStringLiteral("cause"), failureCause);
        // The index may be -1 or lie past the list. With three units, 0 to 2 name a unit, while -1
        // and 3 give null.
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
    } else if (!lateFailureStage.isEmpty()) {
        // Has the same four keys as the failure above, so a reader needs to handle only one shape.
        // A late failure records neither a cause nor a unit, hence the empty text and the null.
        QJsonObject failure;
        failure.insert(QStringLiteral("stage"), lateFailureStage);
        failure.insert(QStringLiteral("message"), lateFailureMessage);
        failure.insert(QStringLiteral("cause"), QString());
        failure.insert(QStringLiteral("unit"), QJsonValue());
        report.insert(QStringLiteral("failure"), failure);
    }
    return report;
}
