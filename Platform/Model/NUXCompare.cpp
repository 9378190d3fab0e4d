/*
 * Compares two models by walking them side by side, by position: databases, then tables, then
 * rows, then fields. The walk stops at the first mismatch, and the helpers put a sentence about it
 * into the caller's text. Each level checks its sizes before its elements, and a table's schema is
 * compared before its rows, so the loops can use one index for both sides. The same rows in
 * another order count as different.
 */
#include "NUXModelPrivate.h"

using namespace NUXPrivate;

namespace {

// Hands back false so that a caller can report and leave in one return statement. The text is
// optional: with a null pointer only the verdict remains.
bool differs(QString* difference, const QString& where)
{
    if (difference)
        *difference = where;
    return false;
}

// The type name goes into the text because two values can print alike and still differ in type.
QString shownValue(const FieldValue& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    const QVariant variant = value.toVariant();
    return QStringLiteral("%1 (%2)%3")
        .arg(variant.toString(), QLatin1String(variant.typeName()),
            value.dataNull ? QStringLiteral(", data-null") : QString());
}

bool sameSchema(const TableSchemaData& a, const TableSchemaData& b, QString* difference)
{
    const QString where = QStringLiteral("table [%1]: ").arg(a.fullName);
    if (a.name != b.name || a.nameSpace != b.nameSpace)
        return differs(difference,
            where + QStringLiteral("name [%1] against [%2]").arg(a.fullName, b.fullName));
    if (a.primaryKey != b.primaryKey || a.tableKind != b.tableKind || a.mode != b.mode
        || a.alone != b.alone)
        return differs(difference, where + QStringLiteral("primary key, kind, mode or alone flag"));
    if (a.fields.size() != b.fields.size())
        return differs(difference,
            where
                + QStringLiteral("%1 fields against %2").arg(a.fields.size()).arg(b.fields.size()));
    // Field order is part of the schema: the row comparison pairs cells by field number.
    for (size_t i = 0; i < a.fields.size(); ++i) {
        if (a.fields[i].name != b.fields[i].name || !(a.fields[i] == b.fields[i]))
            return differs(difference,
                where
                    + QStringLiteral("field %1 [%2] against [%3]")
                          .arg(i)
                          .arg(a.fields[i].name, b.fields[i].name));
    }
    return true;
}

// Two values that are otherwise the same still differ when just one of them is flagged data-null.
bool sameValue(const FieldValue& a, const FieldValue& b)
{
    return a.dataNull == b.dataNull && a.sameAs(b);
}

} // namespace

bool nuxModelsEqual(const NUXModel& a, const NUXModel& b, QString* difference)
{
    const auto ma = Access::model(a);
    const auto mb = Access::model(b);
    if (!ma || !mb) {
        // Two null models count as equal, and the difference text is left untouched.
        if (!ma && !mb)
            return true;
        return differs(difference, QStringLiteral("one model is null"));
    }
    if (ma->databases.size() != mb->databases.size())
        return differs(difference,
            QStringLiteral("%1 databases against %2")
                .arg(ma->databases.size())
                .arg(mb->databases.size()));
    for (size_t db = 0; db < ma->databases.size(); ++db) {
        const DatabaseData& da = *ma->databases[db];
        const DatabaseData& dbb = *mb->databases[db];
        if (da.name != dbb.name)
            return differs(difference,
                QStringLiteral("database %1: [%2] against [%3]").arg(db).arg(da.name, dbb.name));
        if (da.tables.size() != dbb.tables.size())
            return differs(difference,
                QStringLiteral("database [%1]: %2 tables against %3")
                    .arg(da.name)
                    .arg(da.tables.size())
                    .arg(dbb.tables.size()));
        for (size_t t = 0; t < da.tables.size(); ++t) {
            const TableData& ta = *da.tables[t];
            const TableData& tb = *dbb.tables[t];
            if (!sameSchema(*ta.schema, *tb.schema, difference))
                return false;
            if (ta.rows.size() != tb.rows.size())
                return differs(difference,
                    QStringLiteral("table [%1]: %2 rows against %3")
                        .arg(ta.fullName())
                        .arg(ta.rows.size())
                        .arg(tb.rows.size()));
            for (size_t r = 0; r < ta.rows.size(); ++r) {
                const RowData& ra = *ta.rows[r];
                const RowData& rb = *tb.rows[r];
                for (int f = 0; f < ra.fieldCount(); ++f) {
                    // stored() is enough for a comparison that ends at once, as its text may still
                    // be the table's own. The message below uses get(), which gives texts that
                    // stand by themselves.
                    if (sameValue(ra.stored(int(f)), rb.stored(int(f))))
                        continue;
                    return differs(difference,
                        QStringLiteral("table [%1], row %2 (id %3), field [%4]: %5 against %6")
                            .arg(ta.fullName())
                            .arg(r)
                            .arg(ra.id)
                            .arg(ta.schema->fields[f].name, shownValue(ra.get(int(f))),
                                shownValue(rb.get(int(f)))));
                }
            }
        }
    }
    return true;
}
