#pragma once

#include "NUXModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Compares what two imports wrote into models made from one template, table by table, as a user
// sees the rows: GUIDs and row order aside. It is how a re-import of an amended tender is held to
// a fresh import of it (the reliability test of re-imports, and the end-to-end test of
// `tender-intake import --into`):
//
//     ImportComparison comparison;  // or amendedComparison(...) of AmendedTenders.h
//     const QString difference = importDifference(freshModel, reimportedModel, comparison);
//     EXPECT_EQ(difference, QString());
//
// The rows of a table are compared as multisets of their values. The key field is left out; a
// foreign key (a PID, an OtherItemTitleID, ...) is replaced by the row it points to, compared the
// same way, so that a row under another parent still counts as another row. An integer field
// named after a table of the model and "ID" ("BQItemID", "MeasureItemID", "BidNodeID") that the
// schema does not declare a foreign key counts as one; in a row that names its unit (BidNodeID),
// a "<Table>ID" of a table its model lacks points into the unit's model and is left out. Texts
// that differ from import to import by nature are replaced by a placeholder: GUIDs (braced or
// not, with or without hyphens, or 32 hexadecimal digits) and the provisional-material codes that
// the process and the host number on ("暂估清单7", "BCCLF002"). NULL fields are left out of a
// row's text; an empty text is "", an expression field shows its text after "==", a data-null
// field "(data-null)". A row kept from the earlier import is matched to the earlier model's rows
// by its own values, its links by id: the rows it pointed at may have gone since.

// Rows of one table that a re-import keeps from the earlier import on purpose.
struct KeptEarlierRows
{
    QString table; // full name: "FBFX:BQItem", "TentativeMaterial"
    // Only the rows whose fields hold these values (a null QVariant: NULL); every row when empty.
    QVariantMap where;
    // The earlier rows stand instead of the fresh import's rows (a template row that the earlier
    // import wrote over, which the re-import does not give back), not beside them (rows appended
    // again).
    bool instead = false;
};

struct ImportComparison
{
    // In these rows the second model may also hold rows that `earlier` holds, beside the first
    // model's rows or instead of them.
    QList<KeptEarlierRows> keptEarlierRows;
    // The model of the earlier import, as it stood before the re-import changed it.
    NUXModel earlier;
};

// Where `actual` differs from `expected`, empty when it does not: each differing table is named,
// with its row counts and the rows (as their texts, up to five each) that one model holds and
// the other lacks, one table per line.
QString importDifference(
    const NUXModel& expected, const NUXModel& actual, const ImportComparison& comparison = {});

// Whether the text is a GUID: braced or not, with or without hyphens, or 32 hexadecimal digits.
bool isGuidText(const QString& text);

// The text a row is compared by, as described above: "OtherItem{BaseAmount==90000,
// OtherItemTitleID->OtherItemTitle{}, ...}".
QString comparedRowText(const NUXRecord& row);
