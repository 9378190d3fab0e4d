/*
 * Copies rows between tables whose schemas may differ, and writes Content into rows found by key.
 * copyRecord walks the destination's fields and passes each pair to copyRecordFields, which
 * decides whether the field may be written. Pairs that pass go to copyFieldValue, where the null
 * state and the two data types choose the setter. Value writes run inside guardedWrite, so a
 * failing one costs that field alone and the loop goes on.
 */
#include "TKVRecordCopy.h"

#include "TKVLog.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace {

// %1 the field, %2 the reason.
const QString fieldNotCopied = QStringLiteral("字段【%1】未能复制: %2");

bool isKind(const NUXField& field, NUXFieldKind kind) { return field.fieldKind() == kind; }

// One write of a field copy. A value the field cannot take is the one field's loss: it keeps what
// it had, the copy goes on, and the log says which field it was.
template<typename Write>
void guardedWrite(const NUXField& destination, Write write)
{
    // Known exception types come first because their message goes into the log line; the last
    // handler catches the rest, so nothing thrown by the write itself leaves this function.
    try {
        write();
    } catch (const MRWException& e) {
        TKV_LOG(2, fieldNotCopied.arg(destination.fieldName(), e.message()),
            "TKVRecordCopy::copyFieldValue");
    } catch (const std::exception& e) {
        TKV_LOG(2, fieldNotCopied.arg(destination.fieldName(), QString::fromLocal8Bit(e.what())),
            "TKVRecordCopy::copyFieldValue");
    } catch (...) {
        TKV_LOG(2, fieldNotCopied.arg(destination.fieldName(), QStringLiteral("未知异常")),
            "TKVRecordCopy::copyFieldValue");
    }
}

// A foreign key is copied only when its master table has a row of that id. The master is the
// destination's own table for a self-referencing kind of table.
bool masterRowExists(const NUXField& destination, const NUXField& source)
{
    // Master rows are looked up by integer id, so a key held as text is converted first: the text
    // "12" looks for the row with id 12.
    int id = 0;
    switch (source.baseDataType()) {
    case nbtInteger:
        id = source.asInteger();
        break;
    case nbtText:
        id = strToInt(source.asString());
        break;
    // A key of another type cannot be turned into an id here, so it passes unchecked and is
    // copied.
    default:
        return true;
    }
    const NUXTable table = destination.record().table();
    const NUXForeignKeyFieldSchema foreignKey(destination.fieldSchema());
    const NUXTable master = foreignKey.masterTableSchema().tableKind() == 2
        ? table
        : table.database().tables().find(foreignKey.masterTableName());
    // A master table that is not found counts like a missing row: the foreign key is not copied.
    return !master.isNull() && !master.findByID(id).isNull();
}

void copyByDestinationType(const NUXField& d, const NUXField& s)
{
    switch (d.baseDataType()) {
    case nbtInteger:
        // An integer field takes integers and text only. From a source of another type nothing is
        // written here, and the destination keeps its value without a log line.
        if (s.baseDataType() == nbtInteger)
            d.setAsInteger(s.asInteger());
        else if (s.baseDataType() == nbtText)
            d.setAsString(s.asString());
        break;
    case nbtFloat:
    case nbtCurrency:
        d.setAsFloat(s.asFloat());
        break;
    case nbtText: {
        const bool destinationWide = d.fieldSchema().isUniCode();
        const bool sourceWide = s.fieldSchema().isUniCode();
        if (!destinationWide && sourceWide)
            d.setAsString(s.asWideString());
        else if (destinationWide && !sourceWide)
            d.setAsWideString(s.asString());
        else
            d.setAsString(s.asString());
        break;
    }
    case nbtBoolean:
        d.setAsBoolean(s.asBoolean());
        break;
    case nbtVariant:
        d.setAsVariant(s.asVariant());
        break;
    }
}

} // namespace

void copyRecord(const NUXRecord& source, const NUXRecord& destination, bool skipKeys,
    bool skipForeignKeys, bool expressionsAsText)
{
    // The destination decides which fields are visited; a name the source lacks yields an invalid
    // field, which copyRecordFields turns away.
    for (int i = 0; i < destination.fieldCount(); ++i) {
        const NUXField destinationField = destination.field(i);
        copyRecordFields(source.findField(destinationField.fieldName()), destinationField, skipKeys,
            skipForeignKeys, expressionsAsText);
    }
    if (skipKeys)
        return;
    // Key fields of the same name were copied with the other fields.
    const QString sourceKey = source.table().tableSchema().primaryKey();
    // Only differing key names need the id set by hand. "ID" and "id" count as equal and are left
    // to the loop above, while "ID" and "CostID" never met there, so the id is carried over here.
    const QString destinationKey = destination.table().tableSchema().primaryKey();
    if (sourceKey.compare(destinationKey, Qt::CaseInsensitive) != 0)
        destination.setID(source.id());
}

void copyRecordFields(const NUXField& sourceField, const NUXField& destinationField, bool skipKeys,
    bool skipForeignKeys, bool expressionsAsText)
{
    const NUXField& s = sourceField;
    const NUXField& d = destinationField;
    if (!s.isValid() || !d.isValid())
        return;
    if (isKind(s, nfkExpression) && isKind(d, nfkData)) {
        // Stays false when the write throws, since guardedWrite swallows the exception; this is
        // how the code below learns of a failure that has already been logged.
        bool written = false;
        guardedWrite(d, [&] {
            d.setAsString(s.expression());
            written = true;
        });
        // The value copy would only write the same text again (and have it reported twice).
        if (!written || expressionsAsText)
            return;
    }
    // These kinds are not written from a copy, even when the source field has the same kind. The
    // test must follow the block above, which concerns data destinations only.
    if (isKind(d, nfkExpression) || isKind(d, nfkCalculated) || isKind(d, nfkLookup))
        return;
    if ((skipKeys && isKind(d, nfkKey)) || (skipForeignKeys && isKind(d, nfkForeignKey)))
        return;
    // A null key refers to no row and needs no check. The master row is looked for only when the
    // destination's table is not alone and its mode is 2.
    if (isKind(d, nfkForeignKey) && !s.isNull()) {
        const NUXTable table = d.record().table();
        if (!table.isAlone() && table.mode() == 2 && !masterRowExists(d, s))
            return;
    }
    // Both fields can hold the null mark itself, so it is passed on directly and the value copy is
    // skipped.
    if (isKind(d, nfkDataNull) && isKind(s, nfkDataNull) && s.dataIsNull()) {
        d.setDataIsNull(true);
        return;
    }
    copyFieldValue(d, s, expressionsAsText);
}

void copyFieldValue(
    const NUXField& destinationField, const NUXField& sourceField, bool expressionsAsText)
{
    const NUXField& d = destinationField;
    const NUXField& s = sourceField;
    guardedWrite(d, [&] {
        // The order of the branches matters: an expression's text is copied even when its value is
        // null, and a boolean source is written as a boolean whatever type the destination has.
        // Only then does null clear the field, and the type switch gets non-null values.
        if (isKind(s, nfkExpression) && expressionsAsText)
            d.setAsString(s.expression());
        else if (s.baseDataType() == nbtBoolean && !s.isNull())
            d.setAsBoolean(s.asBoolean());
        else if (s.isNull()) {
            if (!d.isNull())
                d.setIsNull(true);
        } else
            copyByDestinationType(d, s);
    });
}

bool setContentByTitle(const NUXTable& table, const QString& keyField, const QString& keyValue,
    int titleId, const QString& content)
{
    // The four-argument form of arg fills all places in one pass, so a "%3" inside keyValue is not
    // taken for a placeholder.
    const QString filter = QStringLiteral("(%1=%2) and (%3=%4)")
                               .arg(keyField, nuxQuote(keyValue), TKVFieldNames::ProjectInfoTitleID,
                                   QString::number(titleId));
    const NUXRecord row = table.locateEx(filter, 0);
    if (row.isNull())
        return false;
    row.setAsString(TKVFieldNames::Content, content);
    return true;
}

void setContentByKey(
    const NUXTable& table, const QString& keyField, const QString& keyValue, const QString& content)
{
    const NUXRecord row = table.locate(keyField, QVariant(keyValue));
    if (!row.isNull())
        row.setAsString(TKVFieldNames::Content, content);
}

QString textBeforeAt(const QString& text)
{
    // "ab@cd@e" gives "ab", and "@cd" gives an empty text.
    const int at = text.indexOf(QLatin1Char('@'));
    return at < 0 ? text : text.left(at);
}
