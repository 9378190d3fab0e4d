/*
 * Matches the units of an amended tender with those of the tender imported before it. takeFrom
 * copies the earlier BidNode rows into plain keys and removes most of them, with their dependent
 * rows, from the project; pair later compares those keys with the rows then in the table.
 * Buildings are paired first because the paths of unit projects depend on them, then unit
 * projects, then the two editor types. The result maps current ids to earlier ids, each earlier
 * unit used at most once, and lists the earlier units that found no partner.
 */
#include "TKVUnitPairing.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QSet>

#include <functional>

namespace {

namespace Fields = TKVFieldNames;

constexpr int buildingType = 1;
constexpr int unitProjectType = 2;
constexpr int bidEditorType = 3;
constexpr int buildingEditorType = 4;

// The types whose rows takeFrom removes. Type 3 is missing on purpose of the test: that row stays
// in the project, although it is a unit for the pairing.
bool isAppendedType(int nodeType)
{
    return nodeType == buildingType || nodeType == unitProjectType
        || nodeType == buildingEditorType;
}

bool isUnitType(int nodeType)
{
    return nodeType == unitProjectType || nodeType == bidEditorType
        || nodeType == buildingEditorType;
}

// One side of the pairing: its rows with their buildings.
class Side
{
public:
    explicit Side(const QList<TKVBidNodeKey>& rows)
        : m_rows(rows)
    {
        for (int i = 0; i < m_rows.size(); ++i)
            m_index.insert(m_rows.at(i).bidNodeId, i);
    }

    const QList<TKVBidNodeKey>& rows() const { return m_rows; }

    // The building the row lies in (the nearest NodeType 1 above it); 0 when there is none.
    int buildingOf(const TKVBidNodeKey& row) const
    {
        // Remembers the rows passed on the way up, so a PID loop ends in 0 instead of running for
        // ever.
        QSet<int> seen {row.bidNodeId};
        int parent = row.parentId;
        while (parent != 0 && m_index.contains(parent) && !seen.contains(parent)) {
            seen.insert(parent);
            const TKVBidNodeKey& up = m_rows.at(m_index.value(parent));
            if (up.nodeType == buildingType)
                return up.bidNodeId;
            parent = up.parentId;
        }
        return 0;
    }

    // How often each non-empty OwnerGUID appears among the rows of the type.
    QHash<QString, int> guidCounts(int nodeType) const
    {
        QHash<QString, int> counts;
        for (const TKVBidNodeKey& row : m_rows) {
            // Counted trimmed, and pairType must look GUIDs up trimmed as well or the counts would
            // not apply.
            if (row.nodeType == nodeType && !row.ownerGuid.trimmed().isEmpty())
                ++counts[row.ownerGuid.trimmed()];
        }
        return counts;
    }

private:
    QList<TKVBidNodeKey> m_rows;
    QHash<int, int> m_index; // BidNodeID -> row
};

QString nameAndCode(const TKVBidNodeKey& row)
{
    // The control character keeps the two parts apart: name "A1" with code "2" differs from name
    // "A" with code "12".
    return row.name.trimmed() + QChar(0x1F) + row.code.trimmed();
}

// Pairs the rows of one type: first by an OwnerGUID that is unique on both sides, then by the
// path the function gives each row (the earlier side's rows of equal paths in table order).
void pairType(const Side& earlier, const Side& current, int nodeType,
    const std::function<QString(const TKVBidNodeKey&, bool isEarlier)>& path,
    QHash<int, int>& pairs)
{
    QSet<int> taken;
    const QHash<QString, int> earlierGuids = earlier.guidCounts(nodeType);
    const QHash<QString, int> currentGuids = current.guidCounts(nodeType);
    QHash<QString, int> earlierByGuid;
    for (const TKVBidNodeKey& row : earlier.rows()) {
        // An empty GUID has no count and so reads as 0, which keeps rows without one out of this
        // step. A GUID that two rows of the type share is no use either and leaves both to the
        // path step.
        if (row.nodeType == nodeType && earlierGuids.value(row.ownerGuid.trimmed()) == 1)
            earlierByGuid.insert(row.ownerGuid.trimmed(), row.bidNodeId);
    }
    for (const TKVBidNodeKey& row : current.rows()) {
        const QString guid = row.ownerGuid.trimmed();
        if (row.nodeType != nodeType || currentGuids.value(guid) != 1
            || !earlierByGuid.contains(guid))
            continue;
        pairs.insert(row.bidNodeId, earlierByGuid.value(guid));
        // Takes the earlier row out of the path step below, so it cannot be paired a second time.
        taken.insert(earlierByGuid.value(guid));
    }

    QHash<QString, QList<int>> earlierByPath; // in table order
    for (const TKVBidNodeKey& row : earlier.rows()) {
        if (row.nodeType == nodeType && !taken.contains(row.bidNodeId))
            earlierByPath[path(row, true)].append(row.bidNodeId);
    }
    for (const TKVBidNodeKey& row : current.rows()) {
        if (row.nodeType != nodeType || pairs.contains(row.bidNodeId))
            continue;
        QList<int>& candidates = earlierByPath[path(row, false)];
        // Each match uses up its candidate: with two earlier units of the same path, the first
        // current one gets the first and the second the second, and a third stays unpaired.
        if (!candidates.isEmpty())
            pairs.insert(row.bidNodeId, candidates.takeFirst());
    }
}

} // namespace

QList<TKVBidNodeKey> bidNodeKeys(const NUXTable& bidNodes)
{
    QList<TKVBidNodeKey> keys;
    for (int i = 0; i < bidNodes.recordCount(); ++i) {
        const NUXRecord row = bidNodes[i];
        TKVBidNodeKey key;
        key.bidNodeId = row.id();
        // 0 stands for "no parent" here, and buildingOf ends its climb at it.
        key.parentId = row.isNull(Fields::PID) ? 0 : row.asInteger(Fields::PID);
        key.nodeType = row.asInteger(Fields::NodeType);
        key.name = row.asString(Fields::NodeName);
        key.code = row.asString(Fields::NodeCode);
        key.ownerGuid = row.asString(Fields::OwnerGUID);
        keys.append(key);
    }
    return keys;
}

TKVUnitPairing pairUnits(
    const QList<TKVBidNodeKey>& earlierRows, const QList<TKVBidNodeKey>& currentRows)
{
    const Side earlier(earlierRows);
    const Side current(currentRows);

    // Current building id to earlier building id. It serves only the steps below; the returned
    // pairing holds units, not buildings.
    QHash<int, int> buildings;
    pairType(
        earlier, current, buildingType,
        [](const TKVBidNodeKey& row, bool) { return nameAndCode(row); }, buildings);

    TKVUnitPairing pairing;
    // A unit's path starts with its earlier building: a building the amended tender renamed but
    // that paired by its OwnerGUID still takes its units by their names.
    pairType(
        earlier, current, unitProjectType,
        [&](const TKVBidNodeKey& row, bool isEarlier) {
            // If current building 12 paired with earlier building 5, a unit in either gets a path
            // starting with "5/". Units outside a building have 0 on both sides and so pair among
            // themselves.
            int building = isEarlier ? earlier.buildingOf(row) : current.buildingOf(row);
            // A new building that pairs with none: its units pair by their OwnerGUID alone.
            if (!isEarlier && building != 0)
                building = buildings.value(building, -1);
            return QString::number(building) + QLatin1Char('/') + nameAndCode(row);
        },
        pairing.earlierOf);

    // Editors are not matched by GUID or name: those of type 3 pair by table order, those of type
    // 4 through the building that is their direct parent.
    QList<int> earlierBidEditors;
    QHash<int, int> earlierEditorOfBuilding;
    for (const TKVBidNodeKey& row : earlier.rows()) {
        if (row.nodeType == bidEditorType)
            earlierBidEditors.append(row.bidNodeId);
        else if (row.nodeType == buildingEditorType
            && !earlierEditorOfBuilding.contains(row.parentId))
            earlierEditorOfBuilding.insert(row.parentId, row.bidNodeId);
    }
    QSet<int> editorsTaken;
    for (const TKVBidNodeKey& row : current.rows()) {
        int partner = 0;
        if (row.nodeType == bidEditorType && !earlierBidEditors.isEmpty())
            partner = earlierBidEditors.takeFirst();
        else if (row.nodeType == buildingEditorType && buildings.contains(row.parentId))
            partner = earlierEditorOfBuilding.value(buildings.value(row.parentId), 0);
        // Two current editors under the same building both arrive at the same earlier one; the
        // first in table order gets it.
        if (partner != 0 && !editorsTaken.contains(partner)) {
            editorsTaken.insert(partner);
            pairing.earlierOf.insert(row.bidNodeId, partner);
        }
    }

    QSet<int> carried;
    for (const int id : qAsConst(pairing.earlierOf))
        carried.insert(id);
    for (const TKVBidNodeKey& row : earlier.rows()) {
        // Buildings are left out, since they are no units, even when they paired with nothing.
        if (isUnitType(row.nodeType) && !carried.contains(row.bidNodeId))
            pairing.dropped.append(row);
    }
    return pairing;
}

TKVEarlierBidTree TKVEarlierBidTree::takeFrom(const NUXModel& project)
{
    TKVEarlierBidTree tree;
    const NUXTable bidNodes = project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);
    if (bidNodes.isNull())
        return tree;
    // The keys hold copied values, so they must be taken before the removal below and stay usable
    // after it.
    tree.m_rows = bidNodeKeys(bidNodes);

    QSet<int> removed;
    // Rows are only collected during the loops and removed in one batch at the end, so the record
    // counts and positions being looped over do not shift.
    const NUXRecordList rows = nuxEngine(QString()).createRecordList();
    for (int i = 0; i < bidNodes.recordCount(); ++i) {
        const NUXRecord row = bidNodes[i];
        if (isAppendedType(row.asInteger(Fields::NodeType))) {
            removed.insert(row.id());
            rows.add(row);
        }
    }
    if (removed.isEmpty())
        return tree;
    // Searches every database of the project, not just the one that holds the BidNode table, for
    // rows that point at a removed node.
    for (int d = 0; d < project.databaseCount(); ++d) {
        const NUXTables tables = project.database(d).tables();
        for (int t = 0; t < tables.count(); ++t) {
            const NUXTable table = tables[t];
            // BidNode itself is skipped because its rows were already chosen by type above.
            if (table.isSelfName(TKVTableNames::BidNode)
                || table.tableSchema().findField(Fields::BidNodeID).isNull())
                continue;
            for (int r = 0; r < table.recordCount(); ++r) {
                const NUXRecord row = table[r];
                if (!row.isNull(Fields::BidNodeID)
                    && removed.contains(row.asInteger(Fields::BidNodeID)))
                    rows.add(row);
            }
        }
    }
    project.batchRemoveRecord(rows);
    return tree;
}

TKVUnitPairing TKVEarlierBidTree::pair(const NUXTable& bidNodes) const
{
    // Changes nothing in the kept rows, so it can be called again. If the project had no BidNode
    // table, the earlier side is empty and nothing pairs or counts as dropped.
    return pairUnits(m_rows, bidNodeKeys(bidNodes));
}
