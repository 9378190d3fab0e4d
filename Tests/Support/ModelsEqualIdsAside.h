#pragma once

#include "NUXModel.h"

#include <QList>
#include <QString>

// True when the models of two imports hold the same rows, in the same order, whatever row ids and
// GUID texts each import drew afresh (a cancelled append uses up its id; every import makes its
// own GUIDs): nuxModelsEqual on copies in which every GUID text (32 hexadecimal digits, or the
// braced and hyphenated form) reads the same and every row id is the row's place in its table.
// What names a row follows it: a foreign key, and a BQItemID, MeasureItemID or BidNodeID field,
// whose table is looked for in the row's own model first and then in the other models of the
// list. So a list holds the models of one import, model for model: the project model and one job
// model, or a single model.
bool nuxModelsEqualIdsAside(
    const QList<NUXModel>& expected, const QList<NUXModel>& actual, QString* difference = nullptr);
