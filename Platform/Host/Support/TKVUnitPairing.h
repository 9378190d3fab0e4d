#pragma once

#include "NUXModel.h"

#include <QHash>
#include <QList>
#include <QString>

// What the pairing of a new import's units with an earlier import's looks at in a BidNode row.
struct TKVBidNodeKey
{
    int bidNodeId = 0;
    int parentId = 0; // 0: none
    int nodeType = 0;
    QString name;
    QString code; // NodeCode
    QString ownerGuid;
};

// The rows of the table, in table order.
QList<TKVBidNodeKey> bidNodeKeys(const NUXTable& bidNodes);

// Which earlier unit each unit of a new import goes into.
struct TKVUnitPairing
{
    QHash<int, int> earlierOf; // BidNodeID of a new unit row -> the earlier unit's
    // The earlier units (NodeType 2, 3 and 4) that no new unit goes into, in table order.
    QList<TKVBidNodeKey> dropped;

    // 0 when the unit has no earlier one.
    int earlierUnitOf(int bidNodeId) const { return earlierOf.value(bidNodeId, 0); }
};

// Pairs the units of the new bid structure with those of the earlier one. A unit project
// (NodeType 2) and a building (NodeType 1) pair first by their OwnerGUID (the tender's own id or
// code of the node, where the format gives one) when it is not empty and no other row of the
// kind on either side has it; the rest by their path of names: the building's name and code
// with the unit's name and code (the building being the earlier one its new building pairs with),
// rows of equal paths in table order. A building editor (NodeType 4) goes with the editor of the
// earlier building its building pairs with, the bid editor (NodeType 3) with the earlier one.
TKVUnitPairing pairUnits(const QList<TKVBidNodeKey>& earlier, const QList<TKVBidNodeKey>& current);

// The earlier bid structure of a project model that a new import goes into. The plug-in builds
// the bid tree anew at each import, appending the rows of the buildings, units and building
// editors (NodeType 1, 2 and 4); the project row (NodeType 0) and the bid editor row (NodeType 3)
// are the template's, and it fills them in place. So the rows an earlier import appended are taken
// out before the new tree is built, and the new units are paired with them afterwards.
class TKVEarlierBidTree
{
public:
    // Removes from the project model the BidNode rows of NodeType 1, 2 and 4, and the rows of its
    // other tables that belong to one of them (their BidNodeID names it: the links TaiZhou's units
    // copy into the project), and keeps what pairing needs of the BidNode rows, all of them.
    static TKVEarlierBidTree takeFrom(const NUXModel& project);

    const QList<TKVBidNodeKey>& rows() const { return m_rows; }
    // The pairing of the unit rows now in the table with the earlier ones.
    TKVUnitPairing pair(const NUXTable& bidNodes) const;

private:
    QList<TKVBidNodeKey> m_rows;
};
