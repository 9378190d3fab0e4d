/*
 * Carries the tender's fee rates, standard rates and remarks into rows that the unit's tables
 * already hold. Three container nodes work alike: each turns a child element's category number
 * into an id, locates the row with that id and makes an item node bound to it, while an element
 * without a row is logged and skipped. The item nodes then write when they are read, so the
 * children must be made before they are read. A standard rate can reach further than its own row,
 * to a companion row and to a limit field of an organisational measure.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeSummary.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Source/TKVRateHelpers.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The host function that lets the standard fee rates set the limits of organisational measures.
constexpr int MeasureRateLimitsFunction = 262;

const QString FeeCategory = QStringLiteral("费用类别");

// Surrounding blanks and a sign are accepted, so " 12 " and "-3" pass. Empty text, "12.0" and
// numbers beyond the range of int fail.
bool isWholeNumber(const QString& text)
{
    bool whole = false;
    text.trimmed().toInt(&whole, 10);
    return whole;
}

// How a warning names a line of the fee summary or of the standard rates: its category and its
// rate as the tender gives them.
QString summaryLineLabel(const MRWXMLNode& element)
{
    return QStringLiteral("费用汇总的费用类别【%1】（费率【%2】）")
        .arg(element.attribute(FeeCategory), element.attribute(TaiZhouLinHai::Attrs::Rate));
}

// Standard rates keep their category under Attrs::Category, not under the 费用类别 attribute of the
// fee summary, hence a label of its own.
QString standardRateLabel(const MRWXMLNode& element)
{
    return QStringLiteral("标准费率的类别【%1】（费率【%2】）")
        .arg(element.attribute(TaiZhouLinHai::Attrs::Category),
            element.attribute(TaiZhouLinHai::Attrs::Rate));
}

} // namespace

TKVSummaryNode::TKVSummaryNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

void TKVSummaryNode::read() { readContainer(); }

NUXTable TKVSummaryNode::table() { return jobTable(T::CSXMMeasureItem); }

// Maps a fee category to a MeasureItemTypeID. 0 means "no organisational measure" and makes
// addChildNodes skip the element, so it cannot serve as a real type. The types do not follow the
// order of the categories: 1213 gives 7, 1214 gives 2, 1215 gives 8.
int TKVSummaryNode::measureTypeOfCategory(int category) const
{
    switch (category) {
    case 1212:
        return 6;
    case 1213:
        return 7;
    case 1214:
        return 2;
    case 1215:
        return 8;
    case 1216:
        return 9;
    default:
        return 0;
    }
}

void TKVSummaryNode::addChildNodes()
{
    const NUXTable measures = table();
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        // Text that is no number falls back to category 0, which has no measure type and ends in
        // the skip below. A category of 1212 gives type 6 and goes on to the row lookup.
        const int type = measureTypeOfCategory(strToIntDef(element.attributeView(FeeCategory), 0));
        if (type == 0) {
            TKV_LOG_HERE(2, summaryLineLabel(element) + QStringLiteral("不是组织措施费用，未导入"));
            continue;
        }
        const NUXRecord measure = locateRow(measures, F::MeasureItemTypeID, type);
        if (measure.isNull()) {
            TKV_LOG_HERE(
                2, summaryLineLabel(element) + QStringLiteral("的组织措施项目不在模板中，未导入"));
            continue;
        }
        // The item node receives the measure row, not the row it will write; its read() goes on
        // from that row's id.
        createItemNode(element, measure);
    }
}

TKVEbiddingDataNode* TKVSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& measureItem)
{
    return new TKVSummaryItemNode(element, measureItem, this);
}

TKVSummaryItemNode::TKVSummaryItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

// read() does not go through this table: the node holds a CSXMMeasureItem row and writes to
// CSXMFormulaEstiItem.
NUXTable TKVSummaryItemNode::table() { return jobTable(T::Summary); }

void TKVSummaryItemNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    if (m_record.isNull()) {
        TKV_LOG_HERE(3, QStringLiteral("组织措施记录没有找到，赋值不了标书中费用汇总费率"));
        return;
    }
    const NUXTable formulas = jobTable(T::CSXMFormulaEstiItem);
    // The rate is kept one table further on: the id of the measure row is the MeasureItemID of the
    // formula row whose CostRatio is set. The measure row itself stays unchanged.
    const NUXRecord formula = locateRow(formulas, F::MeasureItemID, m_record.id());
    if (formula.isNull()) {
        TKV_LOG_HERE(
            2, summaryLineLabel(m_xmlNode) + QStringLiteral("的组织措施项目没有费率记录，未导入"));
        return;
    }
    formula.setAsFloat(
        F::CostRatio, tkvReadFloat(attributeView(Attrs::Rate), 0, formula, F::CostRatio));
}

// ---------------------------------------------------------------------------------------------

TKVGrossRateSummaryNode::TKVGrossRateSummaryNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

void TKVGrossRateSummaryNode::read() { readContainer(); }

NUXTable TKVGrossRateSummaryNode::table() { return jobTable(T::Summary); }

// Maps a fee category to a GrossRateTypeID. The numbers follow no formula, for example 12 gives
// 1200 but 121 gives 1212, so a new category needs its own case. Unlike the measure types above,
// the 0 for an unlisted category is not tested by the caller but passed on to the row lookup.
int TKVGrossRateSummaryNode::grossRateTypeOfCategory(int category) const
{
    switch (category) {
    case 11:
        return 1100;
    case 12:
        return 1200;
    case 13:
        return 1300;
    case 14:
        return 800;
    case 15:
        return 900;
    case 16:
        return 1;
    case 121:
        return 1212;
    case 122:
        return 1201;
    default:
        return 0;
    }
}

NUXRecord TKVGrossRateSummaryNode::findSummaryRecord(const MRWXMLNode& element)
{
    // An empty category or one that is no number is no category 0: it finds no row.
    const QString category = element.attribute(FeeCategory);
    // This test has to come before the conversion, which would turn such text into 0 and hide the
    // difference.
    if (!isWholeNumber(category))
        return NUXRecord();
    // The data model's lookup keeps NULL apart from 0.
    return locateRow(
        table(), F::GrossRateTypeID, grossRateTypeOfCategory(strToIntDef(category, 0)));
}

void TKVGrossRateSummaryNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        const NUXRecord row = findSummaryRecord(element);
        if (row.isNull()) {
            TKV_LOG_HERE(
                2, summaryLineLabel(element) + QStringLiteral("没有对应的汇总记录，未导入"));
            continue;
        }
        createItemNode(element, row);
    }
}

TKVEbiddingDataNode* TKVGrossRateSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVGrossRateSummaryItemNode(element, row, this);
}

TKVGrossRateSummaryItemNode::TKVGrossRateSummaryItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

NUXTable TKVGrossRateSummaryItemNode::table() { return jobTable(T::Summary); }

void TKVGrossRateSummaryItemNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeFields(row);
    // The row is the node's own template row: nothing is appended.
    addRecord(row, true);
}

// Only the remark is taken over; the element's rate shows up in the container's warning but is not
// written to the summary row.
void TKVGrossRateSummaryItemNode::writeFields(const NUXRecord& row) { writeRemark(row); }

void TKVGrossRateSummaryItemNode::writeRemark(const NUXRecord& row)
{
    const QString remark = attribute(Attrs::Remark);
    // An empty remark or a bare "0" counts as no remark and leaves the text already in the row.
    if (!remark.isEmpty() && remark != QLatin1String("0"))
        row.setAsString(F::Remark, remark);
}

// ---------------------------------------------------------------------------------------------

TKVZJCostRatiosNode::TKVZJCostRatiosNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 26;
}

NUXTable TKVZJCostRatiosNode::table() { return jobTable(T::ZJCostRatios); }

QString TKVZJCostRatiosNode::costIdText(int category) const
{
    // The position in the list is the category: 0 gives "800", 2 gives "9", 3 gives "3001" and 9
    // gives "3007". Inserting or reordering entries would shift the rates to other rows. A
    // negative category or one from 10 up gives an empty text, which costIdOfCategory takes as no
    // row.
    static const QStringList costIds = {
        QStringLiteral("800"),
        QStringLiteral("900"),
        QStringLiteral("9"),
        QStringLiteral("3001"),
        QStringLiteral("3002"),
        QStringLiteral("3003"),
        QStringLiteral("3004"),
        QStringLiteral("3005"),
        QStringLiteral("3006"),
        QStringLiteral("3007"),
    };
    return category >= 0 && category < costIds.count() ? costIds.at(category) : QString();
}

QString TKVZJCostRatiosNode::costIdOf(const QString& category) const
{
    // A category that is no whole number is none, not category 0.
    return isWholeNumber(category) ? costIdText(strToIntDef(category, 0)) : QString();
}

NUXRecord TKVZJCostRatiosNode::costIdOfCategory(const MRWXMLNode& element)
{
    // A category outside the table picks no row (not the row of an empty CostID).
    const QString costId = costIdOf(element.attribute(Attrs::Category));
    const NUXTable ratios = table();
    if (costId.isEmpty() || ratios.isNull())
        return NUXRecord();
    return ratios.locate(F::CostID, costId);
}

void TKVZJCostRatiosNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    // The children exist only after addChildNodes has matched the elements to rows, so reading
    // them has to come second.
    addChildNodes();
    readChildNodes();
}

void TKVZJCostRatiosNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        const NUXRecord row = costIdOfCategory(element);
        if (row.isNull()) {
            TKV_LOG_HERE(
                2, standardRateLabel(element) + QStringLiteral("没有对应的费率记录，未导入"));
            continue;
        }
        createItemNode(element, row);
    }
}

TKVEbiddingDataNode* TKVZJCostRatiosNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZJCostRatiosItemNode(element, row, this);
}

TKVZJCostRatiosItemNode::TKVZJCostRatiosItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 26;
}

NUXTable TKVZJCostRatiosItemNode::table() { return jobTable(T::ZJCostRatios); }

void TKVZJCostRatiosItemNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeRate(row, tkvReadFloat(attributeView(Attrs::Rate), 0, row, F::Value));
    addRecord(row, true);
}

// Applies one rate to the row, to its companion if it has one and, when the host function is
// enabled, to the measure limit. For instance category 2 has CostID "9": its rate goes to rows "9"
// and "5" and may then set a limit, while "800" also serves "801" but sets no limit.
void TKVZJCostRatiosItemNode::writeRate(const NUXRecord& row, double rate)
{
    TKVEbiddingUtils::applyCivilGradingFactor(row, rate);
    const QString costId = row.asString(F::CostID);
    // Two rows follow another one's rate.
    QString companion;
    if (costId.compare(QLatin1String("9"), Qt::CaseInsensitive) == 0)
        companion = QStringLiteral("5");
    else if (costId == QLatin1String("800"))
        companion = QStringLiteral("801");
    const NUXTable ratios = table();
    if (!companion.isEmpty() && !ratios.isNull()) {
        const NUXRecord other = ratios.locate(F::CostID, companion);
        // A companion row missing from the table is passed over without a warning; the main row
        // has been handled by then.
        if (!other.isNull())
            TKVEbiddingUtils::applyCivilGradingFactor(other, rate);
    }
    if (TKVRunContext::instance().isFunctionEnabled(MeasureRateLimitsFunction))
        writeMeasureRateLimit(strToIntDef(costId, 0), rate);
}

void TKVZJCostRatiosItemNode::writeMeasureRateLimit(int costId, double rate)
{
    // Of the CostIDs in the category table, only 9 and 3001 to 3007 have a limit; 800 and 900 stop
    // here.
    if (costId != 9 && (costId < 3001 || costId > 3007))
        return;
    int type = -1;
    QString field;
    // mapRateCode supplies both the measure type to look for and the name of the limit field, so
    // one cost id settles row and column together.
    mapRateCode(costId, type, field);
    const NUXRecord measure = locateRow(jobTable(T::CSXMMeasureItem), F::MeasureItemTypeID, type);
    // The field is checked because its name is only known at run time. A rate within 1e-12 of zero
    // is not written, so a zero rate leaves the existing limit in place instead of clearing it.
    if (!measure.isNull() && measure.findField(field).isValid() && !sameValue(rate, 0, 1e-12))
        measure.setAsFloat(field, rate);
}

} // namespace TaiZhouLinHai
