#pragma once

#include "NUXModel.h"

#include <QHash>
#include <QString>

// One entry of a bill-index dictionary: the index type and its factor.
struct TKVBQIndexEntry
{
    int indexTypeId = 0;
    double factor = 0;
};
// Dictionary Code -> entry; the key is an additional code followed by nine bill-code characters.
using TKVBQIndexCache = QHash<QString, TKVBQIndexEntry>;

// Helpers that every region's nodes and unit-import steps share while they write bill items
// ("FBFX:BQItem") and measure items ("CSXM:MeasureItem"). Numbers are compared with sameValue and
// rounded with fRound, both with epsilon 1e-12.
//
// The bill-index dictionaries and the provisional-material counter are kept for the whole
// process; like the data model, they serve one import thread at a time.
class TKVEbiddingUtils
{
public:
    // A fresh GUID as 32 hexadecimal digits, without braces and hyphens.
    static QString newGuidText();

    // Puts the quantity text, unchanged, into the item's QuantityExpr and makes Quantity show it.
    // Throws MRWException "[code]清单工程量值非法: [text]" (code -1) for a text that is not a
    // decimal number in the C locale; the item is then left as it was. The item must be in its
    // table.
    static void setBQQuantityText(const NUXRecord& item, const QString& text);
    // Rescales QuantityExpr by the number the unit carries and, when Quantity still differs from
    // the quantity, widens Precision to the quantity's decimals (at most 8).
    static void setQuantityPrecision(const NUXRecord& item, double quantity);
    // UpperRate and LowerRate from LimitingRate and the percentages of the project's options
    // (the defaults where the options lack them), in single precision as the host computes them.
    // Both become NULL when LimitingRate is NULL.
    static void applyBQRateLimits(
        const NUXModel& model, const NUXRecord& item, double defaultUpper, double defaultLower);
    // The all-in price of an item whose unit carries a number; the price itself otherwise.
    static double evalGrossQuantity(const NUXRecord& item, double price);
    // Value, OrignalValue and OldValue of a ZJCostRatios row: the value rounded to 6 decimals on
    // the civil grading-factor row, to 2 elsewhere.
    static void applyCivilGradingFactor(const NUXRecord& row, double value);

    // True when the item has a norm row with a NULL Code (a blank norm row).
    static bool hasNormItems(const NUXRecord& item);
    // A blank norm row under the item unless it has one. With a collector the row is added to it
    // for a later batch insert; with a null list it is appended at once.
    static void addNormItemBlankRow(const NUXRecord& item, const NUXRecordList& collector);
    // A blank norm row under every non-provisional bill item and every non-provisional
    // quantifiable measure item that lacks one, all or none; failures are logged, never thrown.
    // The bid-node id is not used.
    static void addNormItemBlankRows(const NUXModel& jobModel, int bidNodeId = -1);

    // Lets the host match the item with its bill library, then splits the item's AddiCode off
    // its Code. Failures are logged, never thrown. Does nothing without a host callback.
    static void syncBQDBInfo(int bidNodeId, const NUXRecord& item);
    // Hands every provisional bill item and provisional quantifiable measure item to the host,
    // applies the region's bill-index dictionary to every item, and numbers the unit's
    // provisional materials. An item that an earlier import left with its provisional norm row
    // (a re-import keeps it) is not handed over again. The first failure ends the walk and is
    // thrown on.
    static void processProvisionalBQs(const NUXModel& jobModel, int bidNodeId, bool force);
    // The host's norm row for a provisional item (null without a host callback), with the item's
    // price locked when force is set or its Rate is not 0. Throws MRWException when the host
    // makes no row; every failure is logged and thrown on.
    static NUXRecord dealProvisionalBQ(
        int bidNodeId, const NUXRecord& item, double price, bool force);
    // A fresh OwnerGUID for the norm row; its resources whose Code holds "BCCLF" become
    // provisional materials ("暂估清单", market rate locked).
    static void markProvisionalMaterials(const NUXRecord& normRow);
    // Numbers the resources coded "暂估清单" on from the last number given in this process:
    // "暂估清单1", "暂估清单2", ...
    static void markProvisionalItem(const NUXTable& resourceTable);
    // The last provisional-material number given in this process (0 before the first).
    static quint32 lastProvisionalMaterialNumber();
    // Numbers on from `last` again: the numbers given after it belong to a unit that was
    // cancelled, and so to no model.
    static void giveBackProvisionalMaterialNumbers(quint32 last);
    // Applies the dictionary of the current request's region to the item. Each dictionary file
    // is read once per process; a missing file is looked for again on the next call.
    static void syncBQIndex(const NUXRecord& item);
    // Adds the rows of BQIndexMap_TJ and then BQIndexMap_AZ (which wins on the same Code) of the
    // dictionary file to the cache. A missing file adds nothing; a file that cannot be read
    // throws MRWException and leaves the cache as it was.
    static void loadBQIndexDict(const QString& path, TKVBQIndexCache& cache);
    // BQIndexTypeID and BQIndexTypeFactor of an item with a twelve-character Code, from the entry
    // of its AddiCode followed by the first nine characters of the Code; no entry, no change.
    static void applyBQIndex(const TKVBQIndexCache& cache, const NUXRecord& item);
};
