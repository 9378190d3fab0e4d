/*
 * Reads the NingBoYinZhou sections that differ from TaiZhouLinHai's into the rows of the data
 * model. The job node makes the nodes for items, fee summary, provisional estimates and fee rates;
 * the summary and fee-rate nodes in turn make one item node per line, which writes the fields.
 * Host functions 100, 340 and 354 switch parts of this, so the same tender can give different rows
 * under different hosts. Most numbers pass through tkvReadFloat with 0 as the fallback, and 0 then
 * counts as "not given".
 */
#include "TKVNingBoYinZhouEbiddingDataNode.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeOther.h"

#include "Source/TKVCostRatios.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Source/TKVRateHelpers.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace NingBoYinZhou {

namespace Attrs = TaiZhouLinHai::Attrs;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The host functions this format asks for.
constexpr int MaterialsByStatusFunction = 100;
// When enabled, items are marked as not provisional whatever price the tender gives.
constexpr int NoProvisionalItemsFunction = 354;
constexpr int DropRow685Function = 340;

// The summary row that function 340 drops, with every reference to its cost code.
constexpr int GrossRateType685 = 685;

// The whole text must match, only case is ignored: "True" and "true" are equal, while a missing
// attribute matches none of the codes used here.
bool isCode(const QString& text, const char* code)
{
    return text.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

bool isZero(double value) { return sameValue(value, 0, 1e-12); }

bool isFunctionEnabled(int functionId)
{
    return TKVRunContext::instance().isFunctionEnabled(functionId);
}

} // namespace

// Deliberately empty: it replaces the base's step, so no floating rates are written from this
// section.
void TKVOwnerProjectInfoNode::writeFloatingRates() { }

// ---------------------------------------------------------------------------------------------

void TKVZBMaterialNode::addChildNodes()
{
    // Decides which attribute marks a material as priced by the bidder: the status "0" with
    // function 100, otherwise the main-material flag.
    const bool rateProvidedByStatus = isFunctionEnabled(MaterialsByStatusFunction);
    for (const MRWXMLNode& material : childElements(m_xmlNode, TaiZhouLinHai::Tags::Material)) {
        const QString status = material.attribute(QStringLiteral("招标材料"));
        // Remembered apart from the node creation because the two tests are independent. A record
        // with status "1" and the main flag "True" makes two nodes without function 100, a
        // tentative and a quoted one; with function 100 it makes only the tentative one, as its
        // status cannot also be "0".
        const bool priced = isCode(status, "1") || isCode(status, "2");
        if (isCode(status, "1"))
            new TaiZhouLinHai::TKVTentativeMaterialNode(material, NUXRecord(), this);
        else if (isCode(status, "2"))
            new TaiZhouLinHai::TKVAssignMaterialNode(material, NUXRecord(), this);
        const bool rateProvided = rateProvidedByStatus
            ? isCode(status, "0")
            : isCode(material.attribute(QStringLiteral("主要材料")), "True");
        if (rateProvided)
            new TaiZhouLinHai::TKVProvideRateMaterialNode(material, NUXRecord(), this);
        // Reached by, for example, status "3" without the main flag: no node is made, and the log
        // is the only trace of the record.
        if (!priced && !rateProvided)
            logSkippedMaterial(material);
    }
}

// ---------------------------------------------------------------------------------------------

TaiZhouLinHai::TKVBQNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title)
{
    return new TKVBQNode(element, NUXRecord(), title);
}

bool TKVJobNode::copiesMaterialIntoEachTable() const { return true; }

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createSummaryNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVSummaryNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createProvisionalEstimatesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TaiZhouLinHai::TKVZGJByCategoryRootNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createFeeRatesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZJCostRatiosNode(element, NUXRecord(), this);
}

void TKVJobNode::applyCostRatios()
{
    // The base goes first, so where both steps set the same ratio the summary's value stands.
    TaiZhouLinHai::TKVJobNode::applyCostRatios();
    applySummaryCostRatios(jobModel());
}

// ---------------------------------------------------------------------------------------------

void TKVBQNode::writeBudget(const NUXRecord& row)
{
    // A text that is no number reads as 0, and a budget of 0 is none.
    const double budget
        = tkvReadFloat(attributeView(QStringLiteral("综合单价")), 0, row, F::BidingBudget);
    // The test is made in single precision, so a value too small for a float, such as 1e-50, also
    // counts as none. The field then keeps what it had; otherwise the full double is written.
    if (!sameFloat(static_cast<float>(budget), 0.0f))
        row.setAsFloat(F::BidingBudget, budget);
}

// Writes nothing, so the row's limiting rate stays as it was.
void TKVBQNode::writeLimitingRate(const NUXRecord&) { }

bool TKVBQNode::takesProvisionalState() const { return true; }

void TKVBQNode::writeProvisionalState(const NUXRecord& row)
{
    // Returns before the price is read, so the locked rate is left alone too.
    if (isFunctionEnabled(NoProvisionalItemsFunction)) {
        row.setAsBoolean(F::IsProvisional, false);
        return;
    }
    const double rate
        = tkvReadFloat(attributeView(provisionalRateAttribute()), 0, row, F::LockedBQRate);
    // A missing price ends here as well. "120.5" makes the item provisional with a locked rate of
    // 120.5; "0" only clears the flag and does not touch the locked rate.
    if (isZero(rate)) {
        row.setAsBoolean(F::IsProvisional, false);
        return;
    }
    row.setAsBoolean(F::IsProvisional, true);
    row.setAsFloat(F::LockedBQRate, rate);
}

// ---------------------------------------------------------------------------------------------

void TKVSummaryNode::read()
{
    // The section stands on the template's first summary row: without one there is none to fill.
    if (!m_xmlNode.isNull() && m_record.isNull()) {
        // Only a unit that has the section is logged and skipped; without an element the base read
        // still runs.
        TKV_LOG_HERE(2, QStringLiteral("工程项目费用汇总表 模板中没有费用汇总记录，跳过"));
        return;
    }
    TaiZhouLinHai::TKVGrossRateSummaryNode::read();
}

int TKVSummaryNode::grossRateTypeOfCategory(int category) const
{
    // The codes follow no formula: 1321 and 1323 give 1217 and 1218, but 1322 between them gives
    // 1308. A new category needs its own case, or the base's table decides.
    switch (category) {
    case 131:
        return 1307;
    case 132:
        return 1216;
    case 133:
        return 1304;
    case 134:
        return 1303;
    case 152:
        return 1221;
    case 1211:
        return 1204;
    case 1311:
        return 1213;
    case 1312:
        return 1214;
    case 1313:
        return 1215;
    case 1321:
        return 1217;
    case 1322:
        return 1308;
    case 1323:
        return 1218;
    case 1341:
        return 1219;
    case 1342:
        return 1220;
    default:
        return TaiZhouLinHai::TKVGrossRateSummaryNode::grossRateTypeOfCategory(category);
    }
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVSummaryItemNode(element, row, this);
}

void TKVSummaryItemNode::writeFields(const NUXRecord& row)
{
    writeRemark(row);
    // A rate of 0 or 100 is no rate of the tender's own.
    const double rate = tkvReadFloat(attributeView(Attrs::Rate), 0, row, F::CostRatio);
    // A line with 98.5 sets the ratio; one with 0, 100 or no number leaves the row's present ratio
    // in place.
    if (!isZero(rate) && !isZero(rate - 100))
        row.setAsFloat(F::CostRatio, rate);
    // The fee is recognised by its exact name, and its amount is stored as expression text rather
    // than as a number.
    if (attribute(QStringLiteral("费用名称")) == QStringLiteral("建筑渣土处置费"))
        row.setExpression(F::BaseAmount, attribute(Attrs::Amount));
    // Kept last, since the dropped row could be the one this line fills; nothing may be written to
    // it afterwards.
    if (isFunctionEnabled(DropRow685Function))
        removeRow685();
}

void TKVSummaryItemNode::removeRow685()
{
    const NUXRecord dropped = locateRow(table(), F::GrossRateTypeID, GrossRateType685);
    // Each fee line calls this, so once the row has been dropped the later calls end here.
    if (dropped.isNull())
        return;
    // The data model shows each reference to the dropped code as "?" in the rows it rewrites,
    // whatever stands around the code; the rewrite takes them out with their operators.
    rewriteRateExpression(dropped.deleteListingRewrites(),
        [this](const QString& line) { TKV_LOG_AS(2, line, "read"); });
}

// ---------------------------------------------------------------------------------------------

QString TKVZJCostRatiosNode::costIdOf(const QString& category) const
{
    // Any other category gives an empty cost id; TaiZhouLinHai's mapping is not consulted.
    if (category == QLatin1String("0"))
        return QStringLiteral("800");
    if (category == QLatin1String("1"))
        return QStringLiteral("900");
    if (category == QLatin1String("2"))
        return QStringLiteral("5");
    return QString();
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVZJCostRatiosNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZJCostRatiosItemNode(element, row, this);
}

void TKVZJCostRatiosItemNode::writeRate(const NUXRecord& row, double rate)
{
    // Both fields get the same number, so a comparison of the two shows no change after the
    // import.
    row.setAsFloat(F::Value, rate);
    row.setAsFloat(F::OldValue, rate);
}

} // namespace NingBoYinZhou
