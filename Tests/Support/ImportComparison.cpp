/*
 * Compares two imported models by content instead of by id. Each row is turned into a text in
 * which links are replaced by the text of the row they point at, and the texts are counted per
 * table; importDifference reports those that are left over on either side. Rows that a re-import
 * may keep are sorted into scopes of their own, and what is left over there is checked against the
 * earlier model by raw ids.
 */
#include "ImportComparison.h"

#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Limits each list of a table's differences, so that one wrong table does not flood the test's
// message.
constexpr int shownRows = 5;

// Replaces values that may differ between two imports of the same tender. "暂估清单12" becomes
// "暂估清单<N>", while the name without digits stays as it is.
QString normalisedText(const QString& text)
{
    static const QRegularExpression provisionalCode(QStringLiteral("^暂估清单\\d+$"));
    static const QRegularExpression hostMaterialCode(QStringLiteral("^BCCLF\\d+$"));
    if (isGuidText(text))
        return QStringLiteral("<GUID>");
    if (provisionalCode.match(text).hasMatch())
        return QStringLiteral("暂估清单<N>");
    if (hostMaterialCode.match(text).hasMatch())
        return QStringLiteral("BCCLF<N>");
    return text;
}

bool isIdField(const NUXFieldSchema& field)
{
    // The length check excludes the plain name "ID", which would leave an empty table name once
    // the ending is cut off.
    const QString name = field.fieldName();
    return field.baseDataType() == nbtInteger && name.size() > 2
        && name.endsWith(QLatin1String("ID"));
}

// Whether the field holds the id of a row of another model: a row that names its unit
// (BidNodeID) and a "<Table>ID" of a table its own model lacks, such as a project row's link to a
// unit's bill item.
bool pointsIntoAnotherModel(const NUXRecord& row, const NUXFieldSchema& field)
{
    const QString name = field.fieldName();
    // BidNodeID itself is exempt, so a difference in it is still reported.
    return !field.isForeignKey() && isIdField(field)
        && name.compare(QLatin1String("BidNodeID"), Qt::CaseInsensitive) != 0
        && row.findField(QStringLiteral("BidNodeID")).isValid()
        && row.table().database().findTable(name.left(name.size() - 2)).isNull();
}

// The table a field points into: its foreign key's master, or for an integer field "<Table>ID"
// that is none, the table of that name in the row's database; null for any other field.
NUXTable masterTableOf(const NUXRecord& row, const NUXFieldSchema& field)
{
    const NUXDatabase database = row.table().database();
    if (field.isForeignKey())
        return database.findTable(NUXForeignKeyFieldSchema(field).masterTableName());
    const QString name = field.fieldName();
    if (!isIdField(field))
        return NUXTable();
    const NUXTable master = database.findTable(name.left(name.size() - 2));
    // A field named after its own table is treated as a plain value, unless it is declared as a
    // foreign key, which the branch above handles.
    return master.isNull() || master == row.table() ? NUXTable() : master;
}

// The texts of the rows of one model, each made once. With links resolved, a field pointing at a
// row shows that row's text; without, its id (for rows of one model before and after a change).
class RowTexts
{
public:
    explicit RowTexts(bool resolveLinks = true)
        : m_resolveLinks(resolveLinks)
    { }

    QString of(const NUXRecord& row)
    {
        // The key holds only table and id, which repeat from model to model. One RowTexts object
        // must therefore serve a single model, and its rows must not change while it is in use.
        const QString key = row.table().fullName() + QLatin1Char('#') + QString::number(row.id());
        const auto known = m_texts.constFind(key);
        if (known != m_texts.constEnd())
            return *known;
        // Rows whose text is still being built are in m_open. A link that leads back to one of
        // them ends here; otherwise the recursion through masterText would never stop.
        if (m_open.contains(key))
            return row.table().fullName() + QStringLiteral("{(cycle)}");
        m_open.insert(key);
        const QString text = make(row);
        m_open.remove(key);
        m_texts.insert(key, text);
        return text;
    }

private:
    QString make(const NUXRecord& row)
    {
        const NUXTableSchema schema = row.table().tableSchema();
        QStringList fields;
        for (int i = 0; i < schema.fieldCount(); ++i) {
            const NUXFieldSchema fieldSchema = schema.field(i);
            // Row ids are assigned anew by each import, so the key field would make equal rows
            // look different.
            if (fieldSchema.fieldKind() == nfkKey || pointsIntoAnotherModel(row, fieldSchema))
                continue;
            const NUXField field = row.field(i);
            const NUXTable master = m_resolveLinks ? masterTableOf(row, fieldSchema) : NUXTable();
            const QString value = master.isNull() ? valueText(field) : masterText(field, master);
            // A null string means that the field is left out. An empty text still appears as ="",
            // so null and empty remain distinct.
            if (!value.isNull())
                fields.append(fieldSchema.fieldName() + value);
        }
        return row.table().fullName() + QLatin1Char('{') + fields.join(QStringLiteral(", "))
            + QLatin1Char('}');
    }

    QString masterText(const NUXField& field, const NUXTable& master)
    {
        if (field.isNull())
            return QString();
        const NUXRecord masterRow = master.findByID(field.asInteger());
        // The id is left out on purpose, so two links that both lead nowhere compare as equal.
        if (masterRow.isNull())
            return QStringLiteral("->%1{(no row)}").arg(master.fullName());
        return QStringLiteral("->") + of(masterRow);
    }

    static QString valueText(const NUXField& field)
    {
        // A field can carry a value and still have no data behind it. The suffix keeps such a
        // field apart from one with the same value and data.
        const QString dataNull = field.fieldKind() == nfkDataNull && field.dataIsNull()
            ? QStringLiteral("(data-null)")
            : QString();
        if (field.isNull())
            return dataNull.isEmpty() ? QString() : QStringLiteral("=") + dataNull;
        QString value;
        // For an expression the formula is compared and not its result, and the double equals sign
        // sets it apart from a plain value.
        if (field.fieldKind() == nfkExpression)
            value = QStringLiteral("==") + normalisedText(field.expression());
        else if (field.baseDataType() == nbtText)
            value = QStringLiteral("=\"") + normalisedText(field.asString()) + QLatin1Char('"');
        else if (field.baseDataType() == nbtBoolean)
            value = field.asBoolean() ? QStringLiteral("=true") : QStringLiteral("=false");
        else
            value = QStringLiteral("=") + field.asVariant().toString();
        return value + dataNull;
    }

    bool m_resolveLinks;
    QHash<QString, QString> m_texts;
    QSet<QString> m_open;
};

using RowCounts = QMap<QString, int>;

// How the comparison takes a row of a table: strictly, or as one an earlier import may have left.
enum class Scope
{
    // Strict rows have to match in both directions, with the same number of each text.
    Strict,
    // For this scope the fresh import's rows must all be there, but rows of the earlier import may
    // stand next to them.
    KeptBeside,
    // Here earlier rows may take the place of the fresh ones, so missing rows are not reported.
    KeptInstead
};

// Every condition has to be met, so an empty map accepts any row. A field the table lacks fails
// the row, a null condition demands a null field, and other values are compared as text.
bool holds(const NUXRecord& row, const QVariantMap& where)
{
    for (auto it = where.constBegin(); it != where.constEnd(); ++it) {
        if (!row.findField(it.key()).isValid())
            return false;
        const bool isNull = row.isNull(it.key());
        if (it.value().isNull() != isNull)
            return false;
        if (!isNull && row.asString(it.key()) != it.value().toString())
            return false;
    }
    return true;
}

Scope scopeOf(const NUXRecord& row, const QList<KeptEarlierRows>& kept)
{
    Scope scope = Scope::Strict;
    for (const KeptEarlierRows& rows : kept) {
        if (!row.table().isSelfName(rows.table) || !holds(row, rows.where))
            continue;
        // KeptInstead is the more lenient scope and wins at once. KeptBeside is only noted, since
        // a later entry may still turn out to be KeptInstead.
        if (rows.instead)
            return Scope::KeptInstead;
        scope = Scope::KeptBeside;
    }
    return scope;
}

// The rows of a table by scope: their texts counted, and the rows of each text.
struct ScopedRows
{
    QMap<Scope, RowCounts> counts;
    QMap<Scope, QMultiHash<QString, NUXRecord>> rows;
};

ScopedRows scopedRows(const NUXTable& table, RowTexts& texts, const QList<KeptEarlierRows>& kept)
{
    ScopedRows scoped;
    // A null table gives empty counts, so a table the earlier model lacks simply offers no rows to
    // keep.
    for (int i = 0; !table.isNull() && i < table.recordCount(); ++i) {
        const Scope scope = scopeOf(table[i], kept);
        const QString text = texts.of(table[i]);
        ++scoped.counts[scope][text];
        scoped.rows[scope].insert(text, table[i]);
    }
    return scoped;
}

// The texts, without links resolved, of the rows behind the counted texts.
RowCounts ownTexts(
    const RowCounts& counted, const QMultiHash<QString, NUXRecord>& rows, RowTexts& texts)
{
    RowCounts own;
    for (auto it = counted.constBegin(); it != counted.constEnd(); ++it) {
        // Rows with the same resolved text can have different raw ids, so their own texts are
        // counted one by one. If three rows share a text and two are surplus, only two are taken.
        const QList<NUXRecord> behind = rows.values(it.key());
        for (int i = 0; i < it.value() && i < behind.size(); ++i)
            ++own[texts.of(behind.at(i))];
    }
    return own;
}

// The rows of `a` beyond those of `b`, with their counts.
RowCounts beyond(const RowCounts& a, const RowCounts& b)
{
    RowCounts rest;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        // A text that `b` lacks counts as 0 there. Three against one leaves two; one against three
        // leaves nothing, so both directions need a call of their own.
        const int more = it.value() - b.value(it.key());
        if (more > 0)
            rest.insert(it.key(), more);
    }
    return rest;
}

void addAll(RowCounts& to, const RowCounts& rows)
{
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        to[it.key()] += it.value();
}

QString listed(const RowCounts& rows)
{
    QStringList lines;
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        if (lines.size() == shownRows) {
            // The number refers to different texts, not rows: seven texts give five lines and "...
            // 2 more".
            lines.append(QStringLiteral("    ... %1 more").arg(rows.size() - shownRows));
            break;
        }
        // Both arguments are filled in by a single call, so a percent sign followed by a digit
        // inside a row's text is not taken for a placeholder.
        lines.append(QStringLiteral("    %1%2")
                         .arg(it.value() > 1 ? QStringLiteral("%1 x ").arg(it.value()) : QString(),
                             it.key()));
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList tableNames(const NUXModel& model)
{
    QStringList names;
    const NUXTables tables = model[0].tables();
    for (int i = 0; i < tables.count(); ++i)
        names.append(tables[i].fullName());
    return names;
}

} // namespace

// Accepts GUIDs with or without hyphens, in either case and with optional braces.
bool isGuidText(const QString& text)
{
    static const QRegularExpression guid(QStringLiteral(
        "^(\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?"
        "|\\{?[0-9A-Fa-f]{32}\\}?)$"));
    return guid.match(text).hasMatch();
}

QString comparedRowText(const NUXRecord& row)
{
    RowTexts texts;
    return texts.of(row);
}

QString importDifference(
    const NUXModel& expected, const NUXModel& actual, const ImportComparison& comparison)
{
    if (expected.isNull() || actual.isNull())
        return expected.isNull() && actual.isNull() ? QString()
                                                    : QStringLiteral("one model is null");
    const QStringList names = tableNames(expected);
    // The lists are compared in order, so the same tables in another order count as a difference
    // too.
    if (names != tableNames(actual))
        return QStringLiteral("the models hold other tables: [%1] against [%2]")
            .arg(names.join(QStringLiteral(", ")), tableNames(actual).join(QStringLiteral(", ")));
    const QList<KeptEarlierRows>& kept = comparison.keptEarlierRows;
    // Each model needs its own cache, and so does each way of showing links, because the cached
    // texts are found by table and id alone.
    RowTexts expectedTexts;
    RowTexts actualTexts;
    // A kept row is the earlier import's row itself: the rows it pointed at may have gone since.
    RowTexts actualOwnTexts(false);
    RowTexts earlierOwnTexts(false);
    QStringList differences;
    for (const QString& name : names) {
        const NUXTable expectedTable = expected[0].findTable(name);
        const NUXTable actualTable = actual[0].findTable(name);
        const ScopedRows expectedRows = scopedRows(expectedTable, expectedTexts, kept);
        const ScopedRows actualRows = scopedRows(actualTable, actualTexts, kept);
        // Without an earlier model there is nothing to excuse a kept row, so every surplus row is
        // reported as extra.
        const ScopedRows earlierRows = comparison.earlier.isNull()
            ? ScopedRows()
            : scopedRows(comparison.earlier[0].findTable(name), earlierOwnTexts, kept);
        RowCounts missing;
        RowCounts extra;
        for (const Scope scope : {Scope::Strict, Scope::KeptBeside, Scope::KeptInstead}) {
            const RowCounts rest = beyond(actualRows.counts[scope], expectedRows.counts[scope]);
            // Rows the fresh import has and the re-import lacks are errors, except where earlier
            // rows may stand in for them.
            if (scope != Scope::KeptInstead)
                addAll(missing, beyond(expectedRows.counts[scope], actualRows.counts[scope]));
            if (scope == Scope::Strict) {
                addAll(extra, rest);
                continue;
            }
            // A surplus row is excused only if the earlier model holds the same row, raw ids
            // included. If the fresh import has one row of a text and the re-import three, two are
            // surplus; if the earlier model accounts for one of them, one is reported.
            addAll(extra,
                beyond(ownTexts(rest, actualRows.rows[scope], actualOwnTexts),
                    earlierRows.counts[scope]));
        }
        if (missing.isEmpty() && extra.isEmpty())
            continue;
        QString difference = QStringLiteral("table [%1]: %2 rows against %3")
                                 .arg(name)
                                 .arg(expectedTable.recordCount())
                                 .arg(actualTable.recordCount());
        if (!missing.isEmpty())
            difference += QStringLiteral("\n  only in the first:\n") + listed(missing);
        if (!extra.isEmpty())
            difference += QStringLiteral("\n  only in the second:\n") + listed(extra);
        differences.append(difference);
    }
    return differences.join(QLatin1Char('\n'));
}
