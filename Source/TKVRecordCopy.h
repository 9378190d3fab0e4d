#pragma once

#include "NUXModel.h"

#include <QString>

// Copies the source row into the destination field by field, by name, over the destination's
// fields (a field the source lacks is left alone). skipKeys keeps the destination's key fields
// and id; skipForeignKeys keeps its foreign keys; expressionsAsText copies an expression's text,
// not its value. A field whose value cannot be written is logged and keeps what it had. The
// destination may be a detached row made by newRecord.
void copyRecord(const NUXRecord& source, const NUXRecord& destination, bool skipKeys,
    bool skipForeignKeys, bool expressionsAsText);
// One field pair of copyRecord: which destination fields are written at all.
void copyRecordFields(const NUXField& sourceField, const NUXField& destinationField, bool skipKeys,
    bool skipForeignKeys, bool expressionsAsText);
// The value copy of one field pair, by the types of the two fields; never throws.
void copyFieldValue(
    const NUXField& destinationField, const NUXField& sourceField, bool expressionsAsText);

// Writes Content of the first row whose keyField equals keyValue and whose ProjectInfoTitleID is
// titleId; no such row, no change (and false).
bool setContentByTitle(const NUXTable& table, const QString& keyField, const QString& keyValue,
    int titleId, const QString& content);
// Writes Content of the first row whose keyField equals keyValue; no such row, no change.
void setContentByKey(const NUXTable& table, const QString& keyField, const QString& keyValue,
    const QString& content);

// The part of the text before its first "@"; the whole text when it has none.
QString textBeforeAt(const QString& text);
