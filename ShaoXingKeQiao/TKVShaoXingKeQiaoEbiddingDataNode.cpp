/*
 * Changes how bill items of the ShaoXing kind are priced, and brings in the preface text and the
 * material budgets. TKVJobNode's factories put this format's item classes into the inherited
 * sections, whose calls then reach the overrides here. For a bill item the budget has to be in the
 * row first, because the provisional lock copies it from there.
 */
#include "TKVShaoXingKeQiaoEbiddingDataNode.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVModelReports.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

namespace ShaoXingKeQiao {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {
const QString Price = QStringLiteral("综合单价");
// Per cent above and below the limiting rate where the project's options give none.
constexpr double DefaultLimitPercent = 10;
} // namespace

void TKVProjectInfoNode::writePreface()
{
    writePrefaceText(attribute(QStringLiteral("编制说明内容")));
}

bool TKVZBMaterialNode::materialsTakeBudgetRate() const { return true; }

// ---------------------------------------------------------------------------------------------

TaiZhouLinHai::TKVBQNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title)
{
    return new TKVBQNode(element, NUXRecord(), title);
}

TaiZhouLinHai::TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section)
{
    return new TKVZZCSItemNode(element, NUXRecord(), section);
}

// Does nothing, since the inherited version would store 最高限价 as UpperRate.
void TKVBQNode::writeLimitPrice(const NUXRecord&) { }

void TKVBQNode::writeBudget(const NUXRecord& row)
{
    row.setAsFloat(F::BidingBudget, tkvReadFloat(attributeView(Price), 0, row, F::BidingBudget));
}

void TKVBQNode::writeProvisionalState(const NUXRecord& row)
{
    // The budget is taken from the row, not read again from the element, so a change made by the
    // bill library counts: 综合单价 85.5 locks the item at 85.5 unless the library altered
    // BidingBudget.
    if (row.asBoolean(F::IsProvisional))
        row.setAsFloat(F::LockedBQRate, row.asFloat(F::BidingBudget));
}

void TKVBQNode::writeRateLimits(const NUXRecord& row)
{
    // A provisional item already has its locked rate and gets no limits around it, even with the
    // function on.
    if (row.asBoolean(F::IsProvisional)
        || !TKVRunContext::instance().isFunctionEnabled(BillItemLimitsFunction))
        return;
    TKVEbiddingUtils::applyBQRateLimits(m_hostModel, row, DefaultLimitPercent, DefaultLimitPercent);
}

// ---------------------------------------------------------------------------------------------

void TKVZZCSItemNode::writeItemFields(const NUXRecord& row)
{
    ShaoXingShengZhou::TKVZZCSItemNode::writeItemFields(row);
    // Set after the inherited call, so that the 0 replaces any budget written there.
    row.setAsFloat(F::BidingBudget, 0);
}

} // namespace ShaoXingKeQiao
