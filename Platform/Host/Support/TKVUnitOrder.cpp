/*
 * Lists a project's unit rows in the order the host imports them and maps each node type to its
 * facade call. The tree is rebuilt from the PID links as row numbers, then walked depth first with
 * one visited flag per row, which gives each unit exactly once even where the links form a loop.
 */
#include "TKVUnitOrder.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QHash>
#include <QVector>

#include <functional>

namespace {

bool isUnitType(int nodeType) { return nodeType == 2 || nodeType == 3 || nodeType == 4; }

} // namespace

QList<NUXRecord> unitRowsInTreeOrder(const NUXTable& bidNodes)
{
    QHash<int, int> rowOfId;
    for (int i = 0; i < bidNodes.recordCount(); ++i)
        rowOfId.insert(bidNodes[i].id(), i);
    QHash<int, QList<int>> children; // row -> its child rows, in table order
    QList<int> roots;
    for (int i = 0; i < bidNodes.recordCount(); ++i) {
        const NUXRecord row = bidNodes[i];
        // A PID that is null, names no row of the table or names the row itself makes the row a
        // root.
        const bool hasParent = !row.isNull(TKVFieldNames::PID)
            && rowOfId.contains(row.asInteger(TKVFieldNames::PID))
            && row.asInteger(TKVFieldNames::PID) != row.id();
        if (hasParent)
            children[rowOfId.value(row.asInteger(TKVFieldNames::PID))].append(i);
        else
            roots.append(i);
    }

    QList<NUXRecord> units;
    QVector<bool> visited(bidNodes.recordCount(), false);
    const std::function<void(int)> walk = [&](int row) {
        // Stops the recursion on a cycle and lets the final sweep over all rows skip those already
        // listed.
        if (visited[row])
            return;
        visited[row] = true;
        const NUXRecord record = bidNodes[row];
        // Other rows are not listed, but their children are still walked.
        if (isUnitType(record.asInteger(TKVFieldNames::NodeType)))
            units.append(record);
        for (int child : children.value(row))
            walk(child);
    };
    for (int root : roots)
        walk(root);
    // Rows on a PID cycle hang under no root; they are still units of the project.
    for (int i = 0; i < bidNodes.recordCount(); ++i)
        walk(i);
    return units;
}

TKVUnitImport unitImportOf(int nodeType)
{
    // Name and operation are paired by hand; keep them the same, since the name stands for the
    // call made.
    switch (nodeType) {
    case 3:
        return {"importBidEditorModelInfo", &ITKVTenderIntakeFacade::importBidEditorModelInfo};
    case 4:
        return {"importBuildingEditorModelInfo",
            &ITKVTenderIntakeFacade::importBuildingEditorModelInfo};
    default:
        return {"importJobModelInfo", &ITKVTenderIntakeFacade::importJobModelInfo};
    }
}
