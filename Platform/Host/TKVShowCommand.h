#pragma once

#include <QString>

// `tender-intake show FILE.NUX [TABLE]`: the tables of a model file with their row counts, or
// one table's rows. Throws `TKVUsageError` for a folder, a file that is no model file and a table
// the file lacks, `MRWException` when the file cannot be read.
void showModelFile(const QString& path, const QString& table);
