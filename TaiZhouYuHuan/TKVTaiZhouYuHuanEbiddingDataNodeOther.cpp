// The sections of a TaiZhouYuHuan unit after its bill and technical-measure lists: the job node's
// builders and the nodes of their rows.

#include "TKVTaiZhouYuHuanEbiddingDataNodeOther.h"

#include "TKVTaiZhouYuHuanEbiddingDataNodeJob.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <algorithm>
#include <iterator>

namespace TaiZhouYuHuan {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Equality that ignores letter case. Text without case, such as the Chinese row names, has to
// match exactly.
bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isZero(double value) { return sameValue(value, 0, 1e-12); }

// The warning that a section's rows are left out for want of the template row they go under.
QString missingTemplateRow(const QString& row, const QString& section)
{
    // Both texts go through one arg() call, so a percent mark inside the row's name is not taken
    // for the second placeholder.
    return QStringLiteral("模板中没有【%1】记录，%2明细未导入").arg(row, section);
}

// The day-work rows that open a block, with the CostTypeID of the block's rows, and those that
// total a block or the list (passed over).
struct DayWorkBlock
{
    // Compared without regard to letter case with the Kind attribute of a day-work row.
    QLatin1String kind;
    int costType;
};
// A row's kind is looked up here by text, so the order of the entries does not matter. A row of
// kind "unit_materialfeebegin" matches the second entry and opens a block with CostTypeID 2.
const DayWorkBlock dayWorkBlocks[] = {{QLatin1String("Unit_WorkFeeBegin"), 1},
    {QLatin1String("Unit_MaterialFeeBegin"), 2}, {QLatin1String("Unit_MachineFeeBegin"), 3}};
// Rows of these kinds neither close the open block nor become items. Without this list they would
// be imported as day-work items of the block above them.
const QLatin1String dayWorkTotals[]
    = {QLatin1String("Unit_WorkFeeTotal"), QLatin1String("Unit_MaterialFeeTotal"),
        QLatin1String("Unit_MachineFeeTotal"), QLatin1String("Unit_Sum_Total")};

} // namespace

// ---------------------------------------------------------------------------------------------
// Builders

template<class Node>
void TKVJobNode::buildRowNodes(const QString& rowName)
{
    // Makes one child for each list row, in the order collectorRows gives them. The template's
    // body is in this source file, so a use from another source with a node type not instantiated
    // here would not link.
    for (const MRWXMLNode& row : collectorRows(m_xmlNode, rowName))
        makeChild<Node>(row);
}

// Nothing is cleared beforehand: these nodes look up existing rows by CostID and append none.
void TKVJobNode::buildCostRatioNodes() { buildRowNodes<TKVZJCostRatiosNode>(Tags::StandardFees); }

// Ignores letter case, as TKVProvisionalAmountDetailNode::read() does when it passes over the same
// row, so the two agree on which row is the list's total.
bool TKVJobNode::hasOtherProvisionalSum() const
{
    for (const MRWXMLNode& row : collectorRows(m_xmlNode, Tags::ProvisionalSums)) {
        if (sameText(row.attribute(Attributes::ItemName), Texts::OtherProvisionalSum))
            return true;
    }
    return false;
}

// The list's own 其他暂列金额 row decides whether the section is imported at all. With it, the details
// under the template's row of that name are removed and a node is made for each list row; without
// it no node is made, so the amounts of the two fee rows are left out as well.
void TKVJobNode::buildProvisionalSumNodes()
{
    const NUXTable sums = jobTable(T::ProvisionalAmountDetail);
    const NUXRecord otherSum = locateRow(sums, F::Description, Texts::OtherProvisionalSum);
    if (!hasOtherProvisionalSum()) {
        // Counted for the warning only; an empty list is passed over silently.
        const int rows = collectorRows(m_xmlNode, Tags::ProvisionalSums).count();
        if (rows > 0)
            TKV_LOG_HERE(2,
                QStringLiteral("暂列金额列表没有【%1】行，其 %2 行未导入")
                    .arg(Texts::OtherProvisionalSum)
                    .arg(rows));
        // The rows an earlier import wrote under it go. The format's sums carry no mark of the
        // import: below the template's row they are an earlier import's on a re-import, the
        // template's on a first import.
        if (!otherSum.isNull() && isReimport())
            removeRowsWithKey(sums, F::PID, otherSum.id());
        return;
    }
    // The old details go before any node writes a new one, so a repeated import does not double
    // them. The row's own amount is set to null too, so that no earlier figure stays beside the
    // new details.
    if (!otherSum.isNull()) {
        removeRowsWithKey(sums, F::PID, otherSum.id());
        otherSum.setDataIsNull(F::BaseAmount, true);
    } else {
        // Only a warning, since the nodes are still worth building: a quality or standard-site fee
        // goes into a template row of its own, while the other rows stop in read() when they find
        // no row to go under.
        TKV_LOG_HERE(2, missingTemplateRow(Texts::OtherProvisionalSum, Texts::ProvisionalSum));
    }
    // True for the first list row only. A row named as the section itself is a heading in that
    // place; further down it is imported like any other sum.
    bool first = true;
    for (const MRWXMLNode& row : collectorRows(m_xmlNode, Tags::ProvisionalSums)) {
        // Made directly instead of through buildRowNodes(), because this constructor also takes
        // the first-row flag; the job model is therefore set here.
        auto* node = new TKVProvisionalAmountDetailNode(row, NUXRecord(), this, first);
        node->setJobModel(jobModel());
        first = false;
    }
}

// The result tells whether the template has the total row, not whether anything was removed.
// Unlike the sums, the details go on a first import too, and also when the tender lists no
// estimates.
bool TKVJobNode::clearProvisionalEstimateRows()
{
    const NUXRecord total = locateRow(
        jobTable(T::ProjectProvisionalResDetail), F::Description, Texts::SpecialtyEstimatesTotal);
    if (total.isNull())
        return false;
    removeRows(jobModel(),
        total.detailRecords(T::ProjectProvisionalResDetail, QStringLiteral("~") + F::PID));
    return true;
}

// The condition does work: it clears the old details, which has to happen before the new nodes
// append theirs. When it fails there is no total row, and a warning is due only if the tender has
// estimates to lose.
void TKVJobNode::buildProvisionalEstimateNodes()
{
    if (clearProvisionalEstimateRows())
        buildRowNodes<TKVProjectProvisionalResDetailNode>(Tags::ProvisionalEstimates);
    else if (!collectorRows(m_xmlNode, Tags::ProvisionalEstimates).isEmpty())
        TKV_LOG_HERE(2,
            missingTemplateRow(Texts::SpecialtyEstimatesTotal, QStringLiteral("专业工程暂估价")));
}

// True means that fee nodes are to be built. False covers three cases: the template has no total
// row, the list is empty on a first import and the table stays as it is, or the list is empty on a
// re-import and the old rows have just been removed.
bool TKVJobNode::clearServiceCostRows()
{
    const bool listed = !collectorRows(m_xmlNode, Tags::ServiceFees).isEmpty();
    const NUXTable fees = jobTable(T::OverallServiceCost);
    const NUXRecord master = locateRow(fees, F::Description, Texts::ServiceFeeTotal);
    if (master.isNull())
        return false;
    // Without fees in the list, only the rows an earlier import wrote go (told as the sums'
    // are).
    if (!listed && !isReimport())
        return false;
    // Every row of the table but the total goes, whatever its parent. The rows are gathered into a
    // list first, so the table is not changed while it is being walked.
    const NUXRecordList others = rowsWhere(
        fees.createRecordList(), [&master](const NUXRecord& row) { return row != master; });
    removeRows(jobModel(), others);
    return listed;
}

// With fees in the list, the clearing fails only for want of the total row, so the second branch
// warns of just that. An empty list needs no message, whichever way the clearing ended.
void TKVJobNode::buildServiceCostNodes()
{
    if (clearServiceCostRows())
        buildRowNodes<TKVOverallServiceCostNode>(Tags::ServiceFees);
    else if (!collectorRows(m_xmlNode, Tags::ServiceFees).isEmpty())
        TKV_LOG_HERE(2, missingTemplateRow(Texts::ServiceFeeTotal, Texts::ServiceFeeTotal));
}

// Appends an empty row whose PID is the id of the total row. The total has to be in the table
// already; the texts come later, when the block's node is read.
NUXRecord TKVJobNode::addDayWorkTitleRecord(const NUXRecord& totalRow)
{
    const NUXTable titles = totalRow.table();
    const NUXRecord row = titles.newRecord();
    row.setAsInteger(F::PID, totalRow.id());
    titles.append(row);
    return row;
}

// The day-work list is flat, so the order of its rows alone tells which block an item belongs to.
// For the kinds Unit_WorkFeeBegin, an item, Unit_WorkFeeTotal, Unit_MaterialFeeBegin, an item, the
// first item goes under the block with CostTypeID 1 and the second under the one with 2.
void TKVJobNode::buildDayWorkNodes()
{
    const NUXTable titles = jobTable(T::DayWorkItemTitle);
    if (titles.isNull())
        return;
    // Done whether or not the tender lists day work, so an empty list leaves the total row and no
    // blocks.
    titles.clear();
    NUXRecord total = locateRow(titles, F::Description, Texts::DayWorkTotal);
    if (total.isNull()) {
        total = titles.newRecord();
        total.setAsString(F::Description, Texts::DayWorkTotal);
        titles.append(total);
    }
    // The block whose items the rows are; items before the first block row are not imported.
    TKVDayWorkItemTitleNode* block = nullptr;
    for (const MRWXMLNode& row : collectorRows(m_xmlNode, Tags::DayWork)) {
        const QString kind = row.attribute(Attributes::Kind);
        const auto opened = std::find_if(std::begin(dayWorkBlocks), std::end(dayWorkBlocks),
            [&kind](const DayWorkBlock& b) { return sameText(kind, b.kind); });
        // A second opening row of the same kind starts a block of its own; it is not merged with
        // the first.
        if (opened != std::end(dayWorkBlocks)) {
            const NUXRecord blockRow = addDayWorkTitleRecord(total);
            blockRow.setAsInteger(F::CostTypeID, opened->costType);
            block = new TKVDayWorkItemTitleNode(row, blockRow, this);
            continue;
        }
        // The block stays open after its total row: an item that follows before the next opening
        // row still goes into it.
        if (std::any_of(std::begin(dayWorkTotals), std::end(dayWorkTotals),
                [&kind](const QLatin1String& t) { return sameText(kind, t); }))
            continue;
        // The item's parent is the block and not the job node, so it is read from the block's
        // readChildNodes(), after the block row has been filled.
        if (block)
            new TKVDayWorkItemNode(row, NUXRecord(), block);
        else
            TKV_LOG_HERE(2,
                QStringLiteral("计日工【%1】不在人工、材料或机械之下，未导入")
                    .arg(row.attribute(Attributes::Name)));
    }
}

void TKVJobNode::buildTentativeMaterialNodes()
{
    buildRowNodes<TKVTentativeMaterialNode>(Tags::TentativeMaterials);
}

void TKVJobNode::buildProvideRateMaterialNodes()
{
    buildRowNodes<TKVProvideRateMaterialNode>(Tags::ProvideRateMaterials);
}

// Like the fee rates, these nodes change rows that the template holds, so nothing is removed
// first.
void TKVJobNode::buildOtherItemNodes() { buildRowNodes<TKVOtherItemNode>(Tags::OtherItems); }

// ---------------------------------------------------------------------------------------------
// Standard fee rates

TKVZJCostRatiosNode::TKVZJCostRatiosNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobTableNode(element, record, parent, T::ZJCostRatios)
{ }

QString TKVZJCostRatiosNode::costIdOfCategory(const QString& category)
{
    // An empty or non-numeric category is none, not category 0.
    bool whole = false;
    // Surrounding spaces and leading zeros do no harm: " 01 " reads as 1 and gives "900". Text
    // such as "1.0" is not a whole number and gives no CostID.
    const int number = category.trimmed().toInt(&whole, 10);
    if (!whole)
        return QString();
    switch (number) {
    case 0:
        return QStringLiteral("801");
    case 1:
        return QStringLiteral("900");
    case 2:
        return QStringLiteral("9");
    default:
        return QString();
    }
}

void TKVZJCostRatiosNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    const QString category = attribute(Attributes::FeeCategory);
    // Kept as text so that the warnings can quote the rate as the tender writes it.
    const QString rateText = attribute(Attributes::FeeRate);
    const QString costId = costIdOfCategory(category);
    // A category outside the table has no rows (no lookup with an empty CostID).
    if (costId.isEmpty()) {
        TKV_LOG_HERE(2,
            QStringLiteral("标准费率的费用类别【%1】不是 0、1 或 2，费率【%2】未导入")
                .arg(category, rateText));
        return;
    }
    const double rate = tkvReadFloat(rateText, 0, table().fullName(), F::Value, costId);
    // Each CostID is looked up and reported separately, so a missing row for one does not keep the
    // rate from the other.
    const auto apply = [&](const QString& id) {
        const NUXRecord row = locateRow(table(), F::CostID, id);
        if (row.isNull())
            TKV_LOG_HERE(2,
                QStringLiteral("模板中没有费用代码【%1】的费率记录，费率【%2】未导入")
                    .arg(id, rateText));
        else
            TKVEbiddingUtils::applyCivilGradingFactor(row, rate);
    };
    // A rate "9" in category "0" is applied to row "801" and then to row "800"; in category "1" it
    // reaches row "900" alone.
    apply(costId);
    // The tax rate goes into its surcharge row too.
    if (sameText(costId, QLatin1String("801")))
        apply(QStringLiteral("800"));
}

// ---------------------------------------------------------------------------------------------
// Provisional sums and estimates

TKVProvisionalAmountDetailNode::TKVProvisionalAmountDetailNode(const MRWXMLNode& element,
    const NUXRecord& record, ITKVEbiddingDataNode* parent, bool isFirstRow)
    : TKVJobTableNode(element, record, parent, T::ProvisionalAmountDetail)
    , m_isFirstRow(isFirstRow)
{ }

TKVProvisionalAmountDetailNode::~TKVProvisionalAmountDetailNode() = default;

// The lookup is kept per node, not shared by the list. A null result is not remembered, so the
// next call searches again.
NUXRecord TKVProvisionalAmountDetailNode::otherSumRecord()
{
    if (m_otherSumRecord.isNull())
        m_otherSumRecord = locateRow(table(), F::Description, Texts::OtherProvisionalSum);
    return m_otherSumRecord;
}

// A row takes one of three ways: total rows are skipped, the two named fees overwrite their
// template rows, and the rest become details under the row from otherSumRecord().
void TKVProvisionalAmountDetailNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    const QString name = attribute(Attributes::ItemName);
    // The template's rows stand for the list's own total rows.
    if (sameText(name, Texts::OtherProvisionalSum)
        || (m_isFirstRow && name == Texts::ProvisionalSum))
        return;
    const QString amount = attribute(Attributes::Amount);
    // These names are compared exactly, letter case included, and come before the test for the
    // 其他暂列金额 row because the fees do not depend on it.
    if (name == Texts::QualityWorksFee || name == Texts::StandardSiteFee) {
        const NUXRecord fee = locateRow(table(), F::Description, name);
        // A fee without an amount leaves the template's row untouched and gives no warning, as
        // nothing is lost.
        if (!fee.isNull() && !amount.isEmpty()) {
            // The amount is passed on as text, as an expression, and not read into a number first.
            // The ratio is emptied so that the given amount stands alone in the row.
            fee.setExpression(F::BaseAmount, amount);
            fee.setIsNull(F::CostRatio, true);
        } else if (!amount.isEmpty()) {
            TKV_LOG_HERE(
                2, QStringLiteral("模板中没有【%1】记录，其金额【%2】未导入").arg(name, amount));
        }
        return;
    }
    // Silent here, because buildProvisionalSumNodes() has already warned once for the whole list.
    const NUXRecord otherSum = otherSumRecord();
    if (otherSum.isNull())
        return;
    const NUXRecord row = newRowUnder(otherSum, Attributes::ItemName);
    if (row.isNull())
        return;
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    if (!amount.isEmpty())
        row.setExpression(F::BaseAmount, amount);
    appendRecord(row, false);
}

TKVProjectProvisionalResDetailNode::TKVProjectProvisionalResDetailNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobTableNode(element, record, parent, T::ProjectProvisionalResDetail)
{ }

void TKVProjectProvisionalResDetailNode::read()
{
    const NUXRecord row = startRowUnder(Texts::SpecialtyEstimatesTotal);
    if (row.isNull())
        return;
    row.setAsString(F::ResDetailContent, attribute(Attributes::Content));
    // The estimate is a lump sum: with a quantity of 1 the rate is the whole price.
    row.setAsFloat(F::Quantity, 1);
    const QStringView price = attributeView(Attributes::Price);
    // An empty price leaves the rate unset, which differs from a price of 0.
    if (!price.isEmpty())
        row.setAsFloat(F::Rate, tkvReadFloat(price, 0, row, F::Rate));
    appendRecord(row, false);
}

// ---------------------------------------------------------------------------------------------
// Service fees

TKVOverallServiceCostNode::TKVOverallServiceCostNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobTableNode(element, record, parent, T::OverallServiceCost)
{ }

void TKVOverallServiceCostNode::read()
{
    const NUXRecord row = startRowUnder(Texts::ServiceFeeTotal);
    if (row.isNull())
        return;
    row.setAsString(F::Content, attribute(Attributes::ServiceContent));
    // The rate is not kept: 0, or none when neither rate nor project value is given.
    row.setAsFloat(F::CostRatio, 0);
    // Read only to tell whether a rate was given; the number itself is not written to the row.
    const double rate = tkvReadFloat(attributeView(Attributes::FeeRate), 0, row, F::CostRatio);
    const QString value = attribute(Attributes::ProjectValue);
    const double amount = tkvReadFloat(value, 0, row, F::BaseAmount);
    // As the rate is zero here, comparing the amount with it asks whether the amount is zero too.
    // With rate "3" and no project value CostRatio stays 0 and BaseAmount is null; with neither,
    // both are null; with no rate and a value of "50000", CostRatio is 0 and BaseAmount gets
    // "50000".
    if (isZero(rate) && sameValue(amount, rate, 1e-12))
        row.setDataIsNull(F::CostRatio, true);
    // A project value of 0 is stored as null, the same as none. Any other goes in as its original
    // text, the number having served only for this test.
    if (isZero(amount))
        row.setDataIsNull(F::BaseAmount, true);
    else
        row.setExpression(F::BaseAmount, value);
    appendRecord(row, false);
}

// ---------------------------------------------------------------------------------------------
// Day work

void TKVDayWorkItemTitleNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull() || m_record.isNull())
        return;
    m_record.setAsString(F::SequenceNo, attribute(Attributes::SerialNo));
    m_record.setAsString(F::Description, attribute(Attributes::Name));
    m_record.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    m_record.setAsString(F::Quantity, attribute(Attributes::Count));
    // Comes last, so the block row is complete before its items are read.
    readChildNodes();
}

void TKVDayWorkItemNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::SequenceNo, attribute(Attributes::SerialNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    row.setAsString(F::Quantity, attribute(Attributes::Count));
    // No price is taken from the tender; the item starts with a rate of 0.
    row.setAsFloat(F::Rate, 0);
    addRecord(row);
}

// ---------------------------------------------------------------------------------------------
// Materials and other items

TKVTentativeMaterialNode::TKVTentativeMaterialNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobTableNode(element, record, parent, T::TentativeMaterial)
{ }

void TKVTentativeMaterialNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    // The same code for each material of this list, so it cannot serve to tell two of them apart.
    row.setAsString(F::Code, Texts::TentativeMaterialCode);
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Spec, attribute(Attributes::SizeAndModel));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    // The code is the import's own until the project numbers the material: a warning names it by
    // the tender's name.
    tkvSetNumberTextOfNamed(
        row, F::MarketRate, attribute(Attributes::Price), attribute(Attributes::Name));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    // The same CostTypeID that dayWorkBlocks gives to the materials block.
    row.setAsInteger(F::CostTypeID, 2);
    addRecord(row);
}

TKVProvideRateMaterialNode::TKVProvideRateMaterialNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobTableNode(element, record, parent, T::ProvideRateMaterial)
{ }

// Differs from the tentative materials in two ways: the code comes from the tender, and no price
// is written even if the row has one.
void TKVProvideRateMaterialNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::Code, attribute(Attributes::MaterialCode));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Spec, attribute(Attributes::SizeAndModel));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    row.setAsInteger(F::CostTypeID, 2);
    addRecord(row);
}

TKVOtherItemNode::TKVOtherItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobTableNode(element, record, parent, T::OtherItem)
{ }

// Updates the template's row of the same name and never adds one, so an item the template does not
// know is reported and dropped.
void TKVOtherItemNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    const QString name = attribute(Attributes::ItemName);
    const NUXRecord item = locateRow(table(), F::Description, name);
    if (item.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("其他项目【%1】在模板中没有对应的记录，未导入").arg(name));
        return;
    }
    // With "M2" in the tender and "m2" in the template the row keeps "m2"; a unit that really
    // differs replaces the template's. The remark is replaced in either case.
    const QString unit = attribute(Attributes::UnitOfMeasure);
    // A unit that differs only in letter case keeps the template's spelling.
    if (!sameText(unit, item.asString(F::Unit)))
        item.setAsString(F::Unit, unit);
    item.setAsString(F::Remark, attribute(Attributes::Remark));
}

} // namespace TaiZhouYuHuan
