#pragma once

#include "NUXModel.h"
#include "TKVHostTemplates.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct TKVTableCount
{
    QString table; // full name
    int rows = 0;
};
using TKVTableCounts = QList<TKVTableCount>;

// The rows of every table of the model, in database and table order.
TKVTableCounts countRows(const NUXModel& model);

// "bid editor", "building editor", "unit" for the NodeType of a BidNode row.
QString unitKindName(int nodeType);

struct TKVUnitReport
{
    int bidNodeId = 0;
    int nodeType = 0;
    QString name;
    QString file; // empty until written
    TKVTableCounts tables;
};

// What one `import` did, for the summary and the JSON report.
struct TKVImportReport
{
    QString tender;
    TKVHostRegion region; // null when no region serves the template id
    QString templateId;
    QString output; // empty unless the output folder was written

    QString projectFile;
    TKVTableCounts projectTables;
    QList<TKVUnitReport> units;

    QString logFile;
    QStringList warnings;
    QStringList errors;

    bool failed = false;
    QString failureStage; // "init", "importProjectInfo", "importJobModelInfo", "output", ...
    QString failureMessage; // the whole sentence
    QString failureCause; // the exception's own text
    int failedUnit = -1; // index into units, -1 when no unit was being imported

    void fail(const QString& stage, const QString& message, const QString& cause = QString());
    // The plug-in's warning and error lines of this run, from its log file.
    void readLog(const QString& path);

    QJsonObject toJson() const;
    // The summary of a successful import.
    QString summary() const;
};
