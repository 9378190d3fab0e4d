#pragma once

// The ".NUX" file, private to the data model: a SQLite 3 database with one SQL table per host
// table, named by its full name, and the schema in the tables "__nux_meta", "__nux_databases",
// "__nux_tables" and "__nux_fields". Each host table's SQL table has the columns "__seq" (row
// order) and "__datanull" (positions of the fields whose data-null state is set), then one per
// field. The writer (NUXFileWriter.cpp) and the reader (NUXPersistent.cpp) share these names.

#include "NUXModelPrivate.h"

#include <QString>

#include <cstddef>

namespace NUXPrivate {

constexpr const char* formatName = "TenderIntake NUX";
constexpr const char* formatVersion = "1";

inline QString quoted(const QString& identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

inline QString sqlTableName(
    size_t database, const DatabaseData& data, const TableSchemaData& schema)
{
    return database == 0 ? schema.fullName : data.name + QLatin1Char('/') + schema.fullName;
}

} // namespace NUXPrivate
