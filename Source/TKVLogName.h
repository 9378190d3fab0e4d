#pragma once

#include "TKVLog.h"

#include <QString>

#include <typeinfo>

// Log places of shared code carry the names of the class that runs it: a body written once for a
// kind of region logs "QuZhouXE::TKVJobNode::read" when QuZhouXE's node runs it.
QString tkvClassName(const std::type_info& type);
// The source file a region's class is written in: "TKVHangZhouImportData.cpp" and the like.
QString tkvSourceFileOf(const std::type_info& type);
// "Namespace::Class::operation".
QString tkvQualifiedName(const std::type_info& type, const char* operation);

#define TKV_LOG_HERE(level, message) TKV_LOG_AS((level), (message), __func__)

// TKV_LOG_HERE for a body that several operations share: logs under the operation it runs for.
#define TKV_LOG_AS(level, message, operation)                                                      \
    logger()->log((level), (message), tkvSourceFileOf(typeid(*this)),                              \
        tkvQualifiedName(typeid(*this), (operation)), __LINE__)
