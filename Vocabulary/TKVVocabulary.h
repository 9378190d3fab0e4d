#pragma once

// The names under which the host's data model, its request and its files know things, each
// defined once.
//
// Every name is an `inline const QString` made from QStringLiteral. The text is stored in the
// library's read-only data as a static UTF-16 string: building the constant converts and
// allocates nothing, copies share it without touching a reference count, and a call that names a
// table or a field builds no text. Being inline variables, the constants exist once in the
// program and are built before any global defined after the include in the same file, so
// another file's globals may read them. The table names joined from a namespace and a table are
// the one exception: each is concatenated once, at load.
//
// Host lookups of tables and fields ignore letter case; the texts are still written exactly as
// the host spells them, misspellings included ("OrignalValue", "RateHyder", "XMLDecodeOpiton").

#include "Vocabulary/TKVFieldNames.h"
#include "Vocabulary/TKVFileNames.h"
#include "Vocabulary/TKVFixedTexts.h"
#include "Vocabulary/TKVOptionNames.h"
#include "Vocabulary/TKVRequestKeys.h"
#include "Vocabulary/TKVTableNames.h"
