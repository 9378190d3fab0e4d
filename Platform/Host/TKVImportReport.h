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
    int earlierBidNodeId = 0; // the earlier output's unit it was imported into; 0: a fresh model
};

// One row of the project's bid structure (its BidNode table).
struct TKVBidNode
{
    int bidNodeId = 0;
    int parentId = 0; // 0: none
    int nodeType = 0;
    QString name;
    QString code;
};

// What the host itself finds wrong with an import, beside the plug-in's log lines.
struct TKVProblem
{
    enum Level
    {
        Warning,
        Error
    };
    Level level = Warning;
    // "noUnitProject", "logUnreadable", "indexDictionaryMissing", "earlierUnitDropped",
    // "functionNotAsked"
    QString code;
    QString message;
};

// How an import ended.
enum class TKVOutcome
{
    Imported, // exit status 0
    ImportedWithErrors, // 3: error lines in the log, or problems the host found
    Failed, // 1: nothing written
    ImportedThenFailed // 4: the output is in place, and then a signal or a failure cut it short
};

// What one `import` did, for the summary and the JSON report.
struct TKVImportReport
{
    QString tender;
    TKVHostRegion region; // null when no region serves the template id
    QString templateId;
    QString outputFolder; // the folder asked for
    bool outputExisted = false; // an earlier output was there when the import began
    QString output; // empty unless the output folder was written
    bool outputInPlace = false; // the new output stands in the output folder's place
    QString into; // the earlier output the import went into; empty: none

    QString projectName;
    QString projectCode;
    QList<TKVBidNode> bidTree; // in table order
    TKVTableTitles tableTitles;

    QString projectFile;
    TKVTableCounts projectTables;
    QList<TKVUnitReport> units;

    QString logFile;
    QStringList warnings;
    QStringList errors;
    QList<TKVProblem> problems;

    bool failed = false;
    QString failureStage; // "log", "init", "importProjectInfo", "importJobModelInfo", "output", ...
    QString failureMessage; // the whole sentence
    QString failureCause; // the exception's own text
    int failedUnit = -1; // index into units, -1 when no unit was being imported
    // What cut the command short once the output was in place: "signal", "output", "report".
    QString lateFailureStage;
    QString lateFailureMessage;

    void fail(const QString& stage, const QString& message, const QString& cause = QString());
    // Once the output is in place: the import is written, and the failure is what came after.
    void failAfterOutput(const QString& stage, const QString& message);
    void addProblem(TKVProblem::Level level, const QString& code, const QString& message);
    // The project's name and code and its bid structure, from the project model.
    void describeProject(const NUXModel& project);

    TKVOutcome outcome() const;
    int exitCode() const;
    int problemCount(TKVProblem::Level level) const;

    QJsonObject toJson() const;
};
