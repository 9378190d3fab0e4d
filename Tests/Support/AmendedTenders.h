#pragma once

#include "ImportComparison.h"

#include <QList>
#include <QString>

#include <ostream>

// The amended tenders of Tests/fixtures/amended: for every region a small tender and an amended
// copy of it (补遗) with changed amounts of bills, provisional sums and other items, one kind of
// other item left out and one technical-measure list replaced, as far as the region's format
// carries them. Tests/fixtures/amended/cases.json lists them, with the tables in which a
// re-import keeps rows of the earlier import on purpose. A test of re-imports runs:
//
//     for (const AmendedTender& t : amendedTenders()) {
//         // import t.tender; copy the models; import t.amended into them (the re-import);
//         // import t.amended into fresh models (the fresh import); then, model by model:
//         importDifference(fresh, reimported, amendedComparison(t.region, kind, earlierCopy));
//     }
struct AmendedTender
{
    QString region;
    QString tender; // absolute path of the first tender
    QString amended; // absolute path of the amended copy
    // The OtherItemTypeID of the other-item row on which the test's job template carries a
    // formula of its own; every region keeps it through both imports.
    int formulaItemType = 0;
    // The detail table of the kind of other item the amended copy leaves out.
    QString removedKindTable;
};

void PrintTo(const AmendedTender& tender, std::ostream* out);

// Every case of cases.json, in its order; empty (with a test failure) when the file is unreadable.
QList<AmendedTender> amendedTenders();

// Which model of an import a comparison is of.
enum class ImportedModel
{
    Project,
    Job
};

// The comparison of a re-import of the region's amended tender with a fresh import of it, for
// that model: the rows cases.json names for the region and the model may be those of `earlier`
// (the first import's model, as it stood before the re-import: a copy of a job model the
// re-import changes in place, or the earlier output's model file).
ImportComparison amendedComparison(
    const QString& region, ImportedModel model, const NUXModel& earlier);
