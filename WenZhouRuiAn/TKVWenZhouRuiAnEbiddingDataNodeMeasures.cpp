/*
 * Reads the organisational measures and the fee summary, and keeps their rates in step with the
 * job's cost tables. The section node adjusts restored measure items and their formula rows, while
 * the item node writes a tender item's type and rate. The summary nodes turn fee categories into
 * gross rate types and write fee rates to summary rows. In both parts a rate of 100 gets special
 * treatment: a measure's formula row is left alone, and a fee's rate becomes null.
 */
#include "TKVWenZhouRuiAnEbiddingDataNodeMeasures.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVMeasureItemType.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace WenZhouRuiAn {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

const QString CategoryAttribute = QStringLiteral("Xmlb");
const QString FeeCategoryAttribute = QStringLiteral("Fyxlb");

} // namespace

// ---------------------------------------------------------------------------------------------
// Organisational measures

QString TKVZZCSNode::costIdOfMeasureType(int type)
{
    // Type 9 is kept under cost id "0"; other types use their own number, so 5 gives "5".
    return type == 9 ? QStringLiteral("0") : QString::number(type);
}

void TKVZZCSNode::writeSectionFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
    row.setAsBoolean(F::IsOwnerNode, true);
}

// A restored item of type 5 is moved under the first measure item of type 1, and that parent's
// EstiStyle becomes 5. Other types return at once, as does a type text that is no number, which
// counts as 0. Without a type 1 row the item keeps its place.
void TKVZZCSNode::beforeRestoringItem(const NUXRecord& item)
{
    if (strToIntDef(item.asString(F::MeasureItemTypeID), 0) != 5)
        return;
    const NUXRecord first = locateRow(jobTable(T::CSXMMeasureItem), F::MeasureItemTypeID, 1);
    if (first.isNull())
        return;
    item.setAsInteger(F::PID, first.id());
    first.setAsInteger(F::EstiStyle, 5);
}

// Takes the formula's rate from the job's cost ratios by measure type: an item of type 9 looks up
// CostID "0". Without a ratio row the formula keeps the rate it has.
void TKVZZCSNode::afterRestoringItem(const NUXRecord& item, const NUXRecord& formula)
{
    const int type = strToIntDef(item.asString(F::MeasureItemTypeID), 0);
    const NUXRecord ratio
        = locateRow(jobTable(T::ZJCostRatios), F::CostID, costIdOfMeasureType(type));
    if (!ratio.isNull())
        formula.setAsFloat(F::CostRatio, ratio.asFloat(F::Value));
}

TKVZZCSItemNode::TKVZZCSItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TaiZhou::TKVZZCSItemNode(element, record, parent)
{
    m_nodeKind = 14;
}

int TKVZZCSItemNode::measureItemTypeFromCode(int code) const
{
    return measureItemTypeFromCodeDefaultingToOne(code);
}

void TKVZZCSItemNode::writeTenderFields(const NUXRecord& row)
{
    row.setAsString(F::Code, attribute(Attributes::SequenceNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    // The code from Xmlb is mapped to the host's type before it is stored, with 0 as the fallback
    // code. The row and field go along with the reading call.
    row.setAsInteger(F::MeasureItemTypeID,
        measureItemTypeFromCode(
            tkvReadInt(attributeView(CategoryAttribute), 0, row, F::MeasureItemTypeID)));
    row.setAsInteger(F::EstiStyle, 1);
}

QString TKVZZCSItemNode::itemOwnerGuid() const
{
    // The format carries no id of an item: each takes a new one.
    return TKVEbiddingUtils::newGuidText();
}

// Needs the row's id to find its formula row, so it can run only once the item has been appended.
void TKVZZCSItemNode::writeAppendedFields(const NUXRecord& row)
{
    const QStringView rateText = attributeView(Attributes::Rate);
    const double rate
        = tkvReadFloat(rateText, 0, T::CSXMFormulaEstiItem, F::CostRatio, row.asString(F::Code));
    // The host makes the new item's formula row as the item is appended; a rate of 100 leaves
    // its rate alone.
    const NUXRecord formula
        = locateRow(jobTable(T::CSXMFormulaEstiItem), F::MeasureItemID, row.id());
    // The test is on the text, not the number: "100" leaves the formula's rate alone, while
    // "100.0" is written as 100.
    if (!formula.isNull() && rateText != QLatin1String("100"))
        formula.setAsFloat(F::CostRatio, rate);
    // Called whatever the formula row's case was, so a rate of 100 is passed on here too.
    syncCostRatio(row, rate);
}

QString TKVZZCSItemNode::tenderLabel(const MRWXMLNode& element) const { return labelOf(element); }

void TKVZZCSItemNode::syncCostRatio(const NUXRecord& row, double rate)
{
    writeCostRatio(row, F::MeasureItemTypeID, rate);
}

// ---------------------------------------------------------------------------------------------
// Fee summary

bool TKVSummaryNode::makesNodeWithoutSummaryRow(const MRWXMLNode& element) const
{
    // The format names a fee by its category alone.
    TKV_LOG_AS(2,
        QStringLiteral("费用类别【%1】（费率【%2】）没有对应的汇总记录，未导入")
            .arg(element.attribute(FeeCategoryAttribute, QString()),
                element.attribute(Attributes::Rate, QString())),
        "addChildNodes");
    // False means no node is made, so the warning above is the one trace such a fee leaves.
    return false;
}

ITKVEbiddingDataNode* TKVSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryItemNode>(element, row);
}

// Category "4" gives 800 and "5" gives 900; anything else, an empty category included, gives 0.
// The comparison is on the whole text, so "04" gives 0 as well.
int TKVSummaryNode::grossRateTypeOf(const MRWXMLNode& element) const
{
    const QString category = element.attribute(FeeCategoryAttribute, QString());
    if (category.compare(QLatin1String("4"), Qt::CaseInsensitive) == 0)
        return 800;
    if (category.compare(QLatin1String("5"), Qt::CaseInsensitive) == 0)
        return 900;
    return 0;
}

void TKVSummaryItemNode::syncCostRatio(const NUXRecord& row)
{
    // No rate is not a rate of 0: the regional rate keeps its value.
    if (row.dataIsNull(F::CostRatio))
        return;
    // Reached only with a real rate in the row. The null that stops the call above is the one
    // writeFeeRate stores for a rate of 100.
    TaiZhou::TKVSummaryItemNode::syncCostRatio(row);
}

QString TKVSummaryItemNode::feeOwnerGuid() const { return TKVEbiddingUtils::newGuidText(); }

// A rate of 100 is stored as no rate at all, which makes syncCostRatio leave the regional rate as
// it is. A rate such as "12.5" is stored as 12.5 and passed on.
void TKVSummaryItemNode::writeFeeRate(const NUXRecord& row)
{
    const QStringView rate = attributeView(Attributes::Rate);
    if (strToIntDef(rate, 0) == 100)
        row.setDataIsNull(F::CostRatio, true);
    else
        row.setAsFloat(F::CostRatio, tkvReadFloat(rate, 0, row, F::CostRatio));
}

} // namespace WenZhouRuiAn
