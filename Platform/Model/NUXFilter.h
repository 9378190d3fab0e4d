#pragma once

// The filter language of `locateEx`, `createRecordList` and filtered walks.

#include <QString>
#include <memory>

namespace NUXPrivate {

struct TableData;
struct RowData;
struct BoundFilter;

// Parses the text (once per text, cached) and resolves its names against the table. A text that
// does not parse, or names a field the table lacks, throws `MRWException` with the text and the
// position.
std::shared_ptr<const BoundFilter> bindFilter(const TableData& table, const QString& text);
bool filterMatches(const BoundFilter& filter, const RowData& row);

} // namespace NUXPrivate
