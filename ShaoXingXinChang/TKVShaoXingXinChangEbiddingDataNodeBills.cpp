/*
 * Fills the rows of bill items, technical measures and their titles. writeItemFields settles
 * IsProvisional, on which the later steps of writeAppendedFields depend. Those steps work on the
 * row as the bill library leaves it, and derived formats change single steps without touching
 * their order.
 */
#include "TKVShaoXingXinChangEbiddingDataNodeBills.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace ShaoXingXinChang {

namespace F = TKVFieldNames;
namespace Attrs = TaiZhouLinHai::Attrs;

namespace {
const QString Provisional = QStringLiteral("4");
} // namespace

void TKVFBFXNode::writeRootFields(const NUXRecord& row)
{
    row.setAsBoolean(F::BQRateLocked, false);
}

void TKVJSCSNode::writeRootFields(const NUXRecord&) { }

void TKVTitleNode::writeTitleFields(const NUXRecord& row)
{
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    // Titles of the technical measures use this class too, and their lock flag stays as it is.
    if (isUnderBillItems())
        row.setAsBoolean(F::BQRateLocked, false);
}

// ---------------------------------------------------------------------------------------------

void TKVBQNode::writeItemFields(const NUXRecord& row)
{
    TaiZhouLinHai::TKVBQNode::writeItemFields(row);
    // An item of this format is no owner node.
    row.setIsNull(F::IsOwnerNode, true);
    // Only the exact text 4 counts; an empty or missing data type gives false. The flag is set
    // after the inherited fields, so this value is the one that stays.
    row.setAsBoolean(F::IsProvisional, attributeView(Attrs::DataType) == Provisional);
}

void TKVBQNode::writeLimitPrice(const NUXRecord& row)
{
    const double limit
        = tkvReadFloat(attributeView(QStringLiteral("最高限价")), 0, row, F::UpperRate);
    // A 0 stands for no ceiling, which is also what an empty or unreadable price gives. UpperRate
    // then keeps its value instead of becoming a limit of 0, while 350.5 is stored as 350.5.
    if (!sameValue(limit, 0, 1e-12))
        row.setAsFloat(F::UpperRate, limit);
}

void TKVBQNode::writeBudget(const NUXRecord& row) { row.setAsFloat(F::BidingBudget, 0); }

void TKVBQNode::writeAppendedFields(const NUXRecord& row)
{
    // Has to come first: the lock and the limits would otherwise be set from, or overwritten by,
    // what the library does to the row.
    TKVEbiddingUtils::syncBQDBInfo(bidNodeId(), row);
    writeProvisionalState(row);
    writeRateLimits(row);
    TKVEbiddingUtils::setBQQuantityText(row, attribute(QStringLiteral("工程数量")));
}

void TKVBQNode::writeProvisionalState(const NUXRecord& row)
{
    // Other items keep their LockedBQRate. A provisional one with 综合单价 42.5 is locked at 42.5, and
    // at 0 when the price is empty.
    if (row.asBoolean(F::IsProvisional))
        row.setAsFloat(F::LockedBQRate,
            tkvReadFloat(attributeView(QStringLiteral("综合单价")), 0, row, F::LockedBQRate));
}

void TKVBQNode::writeRateLimits(const NUXRecord&) { }

} // namespace ShaoXingXinChang
