/*
 * Compares two lists of models by rewriting copies of them into a common form and handing each
 * pair to nuxModelsEqual. For one list, withIdsAside first records the place of every row and
 * copies the models; then it replaces GUID texts in a copy, and after that the links and row ids,
 * table by table. The places come from the ids as they were before any change, so a link can still
 * be translated when the table it names has already been renumbered.
 */
#include "ModelsEqualIdsAside.h"

#include "ImportComparison.h"

#include <QHash>

#include <algorithm>

namespace {

// Row id -> place (from 1), by table full name.
using Places = QHash<QString, QHash<int, int>>;

// Goes through the saved bytes, so that rewriting the copy leaves the caller's model as it was.
NUXModel copyOf(const NUXModel& model)
{
    const NUXEngine engine = nuxEngine(QString());
    const NUXModel copy = engine.createModel(false, engine.defaultHWOEngine());
    NUXModelPersistent(copy).loadFromBytes(NUXModelPersistent(model).saveToBytes());
    return copy;
}

template<typename Visit>
void forEachTable(const NUXModel& model, Visit visit)
{
    for (int d = 0; d < model.databaseCount(); ++d) {
        const NUXTables tables = model[d].tables();
        for (int t = 0; t < tables.count(); ++t)
            visit(tables[t]);
    }
}

// Rows with the ids 7, 9 and 12, in that order, give 7->1, 9->2 and 12->3. A table without rows
// still gets an entry, an empty one.
Places placesOf(const NUXModel& model)
{
    Places places;
    forEachTable(model, [&](const NUXTable& table) {
        QHash<int, int>& ids = places[table.fullName()];
        for (int r = 0; r < table.recordCount(); ++r)
            ids.insert(table.record(r).id(), r + 1);
    });
    return places;
}

// The table whose rows the field names; empty for a field that names none.
QString namedTable(const NUXFieldSchema& field)
{
    const NUXForeignKeyFieldSchema foreignKey(field);
    if (!foreignKey.isNull())
        return foreignKey.masterTableName();
    static const QHash<QString, QString> byName
        = {{QStringLiteral("BQItemID"), QStringLiteral("FBFX:BQItem")},
            {QStringLiteral("MeasureItemID"), QStringLiteral("CSXM:MeasureItem")},
            {QStringLiteral("BidNodeID"), QStringLiteral("BidNode")}};
    // A key field is no link, even when its name is in the list above: row ids are changed through
    // setID in setIdsAside.
    return field.fieldKind() == nfkKey ? QString() : byName.value(field.fieldName());
}

void setGuidsAside(const NUXTable& table)
{
    const NUXTableSchema schema = table.tableSchema();
    for (int f = 0; f < schema.fieldCount(); ++f) {
        // An expression field keeps its expression, even when its value reads as a GUID.
        if (schema.field(f).baseDataType() != nbtText
            || schema.field(f).fieldKind() == nfkExpression)
            continue;
        for (int r = 0; r < table.recordCount(); ++r) {
            const NUXField value = table.record(r).field(f);
            if (isGuidText(value.asString()))
                value.setAsString(QStringLiteral("GUID"));
        }
    }
}

// Every row id becomes the row's place, in the rows and in what names them.
void setIdsAside(const NUXModel& copy, int index, const QList<Places>& places)
{
    // The row's own model wins, even when its table is empty; otherwise the first model of the
    // list that has the table is taken. A name found in no model gives nullptr, which leaves that
    // field alone in all rows.
    const auto placesOfTable = [&](const QString& table) -> const QHash<int, int>* {
        const auto own = places[index].constFind(table);
        if (own != places[index].constEnd())
            return &own.value();
        for (const Places& other : places) {
            const auto found = other.constFind(table);
            if (found != other.constEnd())
                return &found.value();
        }
        return nullptr;
    };
    forEachTable(copy, [&](const NUXTable& table) {
        const NUXTableSchema schema = table.tableSchema();
        for (int f = 0; f < schema.fieldCount(); ++f) {
            const QHash<int, int>* named = placesOfTable(namedTable(schema.field(f)));
            for (int r = 0; named && r < table.recordCount(); ++r) {
                const NUXField value = table.record(r).field(f);
                // A link whose id has no row in the named table keeps its number and is compared
                // as it stands.
                if (!value.isNull() && named->contains(value.asInteger()))
                    value.setAsInteger(named->value(value.asInteger()));
            }
        }
        // Out of the way first, so that no place meets an id still taken.
        int highest = 0;
        for (int r = 0; r < table.recordCount(); ++r)
            highest = std::max(highest, table.record(r).id());
        // With the ids 3 and 1, giving the first row its place 1 at once would clash with the
        // second row. Here they first become 4 and 5 (highest is 3), then 1 and 2.
        for (int r = 0; r < table.recordCount(); ++r)
            table.record(r).setID(highest + 1 + r);
        for (int r = 0; r < table.recordCount(); ++r)
            table.record(r).setID(r + 1);
    });
}

QList<NUXModel> withIdsAside(const QList<NUXModel>& models)
{
    QList<Places> places;
    QList<NUXModel> copies;
    // All places are gathered before any copy is changed, since a link may name a row of a model
    // further on in the list.
    for (const NUXModel& model : models) {
        places.append(placesOf(model));
        copies.append(copyOf(model));
    }
    for (int i = 0; i < copies.size(); ++i) {
        forEachTable(copies[i], setGuidsAside);
        setIdsAside(copies[i], i, places);
    }
    return copies;
}

} // namespace

// Models are paired by their index, and the first pair that differs ends the comparison. The text
// in difference counts models from 0 and is written only when the result is false.
bool nuxModelsEqualIdsAside(
    const QList<NUXModel>& expected, const QList<NUXModel>& actual, QString* difference)
{
    if (expected.size() != actual.size()) {
        if (difference)
            *difference
                = QStringLiteral("%1 models against %2").arg(expected.size()).arg(actual.size());
        return false;
    }
    const QList<NUXModel> left = withIdsAside(expected);
    const QList<NUXModel> right = withIdsAside(actual);
    for (int i = 0; i < left.size(); ++i) {
        QString where;
        if (!nuxModelsEqual(left[i], right[i], &where)) {
            if (difference)
                *difference = QStringLiteral("model %1: %2").arg(i).arg(where);
            return false;
        }
    }
    return true;
}
