#pragma once

#include "TKVImportReport.h"

#include <QString>

// The columns every line of the summary fits in.
constexpr int summaryWidth = 100;

// What `import` prints for a person: the project's name and code, where it came from and went,
// the bid tree with each model's rows per table (internal names, which `show` takes, with the
// templates' common names beside them), a totals line, the errors and warnings, and last the
// outcome line.
QString importSummary(const TKVImportReport& report);

// `--quiet`: the outcome line and the errors.
QString quietSummary(const TKVImportReport& report);

// One sentence: how the import ended, where its models are, how many errors and warnings.
QString outcomeLine(const TKVImportReport& report);
