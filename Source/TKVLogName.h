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

#define TKV_LOG_HERE(level, message)                                                               \
    logger()->log((level), (message), tkvSourceFileOf(typeid(*this)),                              \
        tkvQualifiedName(typeid(*this), __func__), __LINE__)
