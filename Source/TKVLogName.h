#pragma once

#include "TKVLog.h"

#include <QString>

#include <typeinfo>

// Log places of the regions' classes. A log line names the region whose import runs, whichever
// class's body runs: a body of TaiZhouLinHai::TKVBQNode run for NingBoXiangShan logs
// "NingBoXiangShan::TKVBQNode::read" in "TKVNingBoXiangShanEbiddingDataNode.cpp". So a region
// that reuses another's classes needs no class of its own to carry its name.
//
// The rules of a place:
// - region: the one of the running import (TKVRegionLogScope), else the namespace of the running
//   class (a node or importer used on its own, as in the tests);
// - class: the running class without its namespace (or the name it logs as, TKVLogsAsClass), or
//   the one the caller names (the node base's own operations log as "TKVEbiddingDataNode");
// - operation: the one the caller names, the operation of the region's code, never a helper's;
// - file: "TKV<Region>ImportData.cpp" for an importer, "TKV<Region>EbiddingDataNode.cpp" for a
//   node ("TKVEbiddingDataNode.cpp" for HangZhou, the first region);
// - line: the line of the log call only when that call stands in the file the place names;
//   otherwise the place has no line (a body written once for several regions, a region's class
//   split over several files), since a line of another file would point at the wrong code.

// The demangled name of a type, with its namespace.
QString tkvClassName(const std::type_info& type);
// A class made only for a region's format that stands for a node the Parts name otherwise logs
// under that name: its source file holds one object of this type, made when the library loads.
class TKVLogsAsClass
{
public:
    TKVLogsAsClass(const std::type_info& type, const char* className);
};
// The namespace of a demangled class name; empty without one.
QString tkvRegionOf(const QString& className);

// The region of the import that runs, for the log places of every class its bodies run in.
// Scopes nest; each restores the one it replaced.
class TKVRegionLogScope
{
public:
    // The importer's own region (the namespace of its class) and the importer operation that runs.
    TKVRegionLogScope(const std::type_info& importer, const char* operation);
    ~TKVRegionLogScope();
    TKVRegionLogScope(const TKVRegionLogScope&) = delete;
    TKVRegionLogScope& operator=(const TKVRegionLogScope&) = delete;

    // Empty outside an import.
    static QString region();
    // The importer operation that runs; empty outside an import.
    static QString operation();

private:
    QString m_previousRegion;
    QString m_previousOperation;
};

struct TKVLogPlace
{
    QString file;
    QString function; // "Region::Class::operation"
    int line = -1; // -1: no line
};

// The place of a log call in `sourceFile` at `line`, made by an object of `type`, for
// `operation`; `className` overrides the running class's name when not null.
TKVLogPlace tkvLogPlace(const std::type_info& type, const char* className, const char* operation,
    const char* sourceFile, int line);
void tkvLogAt(int level, const QString& message, const TKVLogPlace& place);
// A line under the importer operation that runs, for code that is no region's class (the data
// model's reports): "Region::TKVImportData::operation" in the region's importer file, no line.
// Outside an import, under `fallbackFunction` in `fallbackFile`.
void tkvLogInRunningImport(int level, const QString& message, const QString& fallbackFile,
    const QString& fallbackFunction);

#define TKV_LOG_HERE(level, message) TKV_LOG_AS((level), (message), __func__)

// TKV_LOG_HERE for a body that several operations share: logs under the operation it runs for.
#define TKV_LOG_AS(level, message, operation)                                                      \
    tkvLogAt(                                                                                      \
        (level), (message), tkvLogPlace(typeid(*this), nullptr, (operation), __FILE__, __LINE__))

// TKV_LOG_AS under a class name of the Parts rather than the running class's (the node base's own
// operations: "TKVEbiddingDataNode").
#define TKV_LOG_AS_CLASS(level, message, className, operation)                                     \
    tkvLogAt((level), (message),                                                                   \
        tkvLogPlace(typeid(*this), (className), (operation), __FILE__, __LINE__))
