/*
 * Turns the children of each section element into rows of that section's detail table. A root
 * marks its section row and makes one node for each child it takes; the node's read() asks
 * prepareRecord() for a row, fills it from the element's attributes and hands it to addRecord().
 * Sums and fees that are parts of another are moved below their whole only after that, by a search
 * of the rows already in the table, so a whole has to come before its parts in the tender. Day
 * work has one level more, where each title makes and reads its own items.
 */
#include "TKVWenZhouRuiAnEbiddingDataNodeOther.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace WenZhouRuiAn {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The table of a section root's own row; empty without one (the section is then skipped).
QString tableOf(const NUXRecord& record)
{
    // The null test has to come first, since the table is asked of the record itself.
    return record.isNull() ? QString() : record.table().fullName();
}

// The first row of the table of that type, which the rows of its parts belong to; null when
// there is none.
NUXRecord firstRowOfType(const NUXTable& table, int otherItemType)
{
    return TKVDataNodeBase::locateRow(table, F::OtherItemTypeID, otherItemType);
}

// A part's row goes below its whole, whose amounts are then the sum of its parts'.
void fileUnder(const NUXRecord& row, const NUXRecord& whole, const QStringList& summedFields)
{
    // Without a whole the row keeps the PID it has, and no amount is cleared.
    if (whole.isNull())
        return;
    // Both belong to one table, so the whole's id can serve as the row's PID. Clearing the fields
    // again for a second or third part changes nothing, so the number of parts does not matter.
    row.setAsInteger(F::PID, whole.id());
    for (const QString& field : summedFields)
        whole.setDataIsNull(field, true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Section roots

TKVDetailRootNode::TKVDetailRootNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, const QString& tableName)
    : TKVDetailSectionRoot(element, record, parent, tableName, tableName, F::PID)
{ }

void TKVDetailRootNode::addChildNodes()
{
    // The row is marked even when the section has no child that is taken.
    m_record.setAsBoolean(F::IsOwnerNode, true);
    for (const MRWXMLNode& child : childElements(m_xmlNode)) {
        if (takesChild(child))
            createRowNode(child);
    }
}

bool TKVDetailRootNode::removeRowsOfMissingSection()
{
    // When the base reports that it removed nothing, the mark stays as it was; clearing it first
    // would unmark a row whose section has not been taken away.
    if (!TKVDetailSectionRoot::removeRowsOfMissingSection())
        return false;
    m_record.setAsBoolean(F::IsOwnerNode, false);
    return true;
}

bool TKVDetailRootNode::takesChild(const MRWXMLNode&) const { return true; }

TKVProvisionalAmountDetailRootNode::TKVProvisionalAmountDetailRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, T::ProvisionalAmountDetail)
{ }

ITKVEbiddingDataNode* TKVProvisionalAmountDetailRootNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVProvisionalAmountDetailNode>(element);
}

TKVProjectProvisionalResDetailRootNode::TKVProjectProvisionalResDetailRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, tableOf(record))
{ }

// The test is for the category of the other root, not for its own, and this is what sends an
// unknown category to both. With Lb "3", the root on ProjectProvisionalResDetail compares with "2"
// and takes it, and the root on SpecialTechnicalMeasuresDetail compares with "1" and takes it too,
// giving two rows. Testing for the own category instead would drop such an estimate from both
// tables.
bool TKVProjectProvisionalResDetailRootNode::takesChild(const MRWXMLNode& element) const
{
    const bool specialtyWorks = m_record.table().isSelfName(T::ProjectProvisionalResDetail);
    const QString otherCategory = specialtyWorks ? QStringLiteral("2") : QStringLiteral("1");
    return element.attribute(Attributes::Category, QString())
               .compare(otherCategory, Qt::CaseInsensitive)
        != 0;
}

ITKVEbiddingDataNode* TKVProjectProvisionalResDetailRootNode::createRowNode(
    const MRWXMLNode& element)
{
    return makeChild<TKVProjectProvisionalResDetailNode>(element);
}

TKVJRGTitleRootNode::TKVJRGTitleRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, T::DayWorkItemTitle)
{ }

ITKVEbiddingDataNode* TKVJRGTitleRootNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVJRGTitleNode>(element);
}

TKVOverallServiceCostRootNode::TKVOverallServiceCostRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, T::OverallServiceCost)
{ }

ITKVEbiddingDataNode* TKVOverallServiceCostRootNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVOverallServiceCostNode>(element);
}

// ---------------------------------------------------------------------------------------------
// Provisional sums

TKVProvisionalAmountDetailNode::TKVProvisionalAmountDetailNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

NUXTable TKVProvisionalAmountDetailNode::table() { return jobTable(T::ProvisionalAmountDetail); }

// The order matters at two places: the amount is written before the category may clear it, and the
// row is added before it is moved below another.
void TKVProvisionalAmountDetailNode::read()
{
    const NUXRecord row = prepareRecord();
    // Without a row there is nowhere to write, so the element is left out and the other children
    // of the section go on.
    if (row.isNull())
        return;
    const QString amount = attribute(QStringLiteral("Zdje"));
    row.setAsString(F::SequenceNo, attribute(Attributes::SequenceNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Unit, attribute(Attributes::Unit));
    // The amount goes in as an expression, from the text as the tender has it; the number read
    // from the same text further down serves only the test for zero.
    row.setExpression(F::BaseAmount, amount);
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    // The GUID is new at every read, so it cannot be used to match a row with one from an earlier
    // import.
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
    // A missing category reads as 0, which lies outside 1 to 3 and so counts as uncategorised.
    const int category
        = tkvReadInt(attributeView(Attributes::Category), 0, row, F::OtherItemTypeID);
    // A sum of the third category without an amount is an amount still to come.
    if (category == 3 && sameValue(tkvReadFloat(amount, 0, row, F::BaseAmount), 0, 1e-12))
        row.setDataIsNull(F::BaseAmount, true);
    // For example, Lb 2 gives type 12 and Lb 3 gives type 14, while Lb 4 leaves the type null. The
    // null also keeps the row from being found as its own whole in the search for type 14 below.
    const bool categorised = category >= 1 && category <= 3;
    if (categorised)
        row.setAsInteger(F::OtherItemTypeID, category == 1 ? 11 : category == 2 ? 12 : 14);
    else
        row.setDataIsNull(F::OtherItemTypeID, true);
    addRecord(row);
    // Say a sum of Lb 3 with amount 1000 is followed by two of Lb 4 with 600 and 400. The first
    // becomes type 14; each of the others then finds it, takes its id as PID and clears its 1000,
    // so that the amount is not counted beside those of its parts.
    if (!categorised)
        fileUnder(row, firstRowOfType(row.table(), 14), {F::BaseAmount});
}

// ---------------------------------------------------------------------------------------------
// Provisional estimates

TKVProjectProvisionalResDetailNode::TKVProjectProvisionalResDetailNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

// The table follows the parent's section row, by the same test the root uses to choose its
// children, so the two have to change together. Without a parent or a section row the choice falls
// on SpecialTechnicalMeasuresDetail.
NUXTable TKVProjectProvisionalResDetailNode::table()
{
    const NUXRecord section = m_parentNode ? m_parentNode->record() : NUXRecord();
    const bool specialtyWorks
        = !section.isNull() && section.table().isSelfName(T::ProjectProvisionalResDetail);
    return jobTable(
        specialtyWorks ? T::ProjectProvisionalResDetail : T::SpecialTechnicalMeasuresDetail);
}

void TKVProjectProvisionalResDetailNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::SequenceNo, attribute(Attributes::SequenceNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Content, attribute(QStringLiteral("Gcnr")));
    row.setAsFloat(F::Rate, tkvReadFloat(attributeView(QStringLiteral("Je")), 0, row, F::Rate));
    // The tender gives one lump figure, Je; as the rate of a quantity of 1 it is also the product
    // of the two.
    row.setAsInteger(F::Quantity, 1);
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
    addRecord(row);
}

// ---------------------------------------------------------------------------------------------
// Day work

TKVJRGTitleNode::TKVJRGTitleNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

NUXTable TKVJRGTitleNode::table() { return jobTable(T::DayWorkItemTitle); }

// Writes the title first and its items after it, all within this one call.
void TKVJRGTitleNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::SequenceNo, attribute(Attributes::SequenceNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    const int costType = tkvReadInt(attributeView(Attributes::Category), 0, row, F::CostTypeID);
    // 0 means that no cost type was given, and is kept as null so that it is not taken for a type
    // numbered 0.
    if (costType != 0)
        row.setAsInteger(F::CostTypeID, costType);
    else
        row.setDataIsNull(F::CostTypeID, true);
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
    // The title's row is added before its items are made and read, because they refer to it
    // through DayWorkItemTitleID.
    addRecord(row);
    addChildNodes();
    readChildNodes();
}

// Every child element counts as an item, whatever its tag.
void TKVJRGTitleNode::addChildNodes()
{
    for (const MRWXMLNode& item : childElements(m_xmlNode))
        makeChild<TKVJRGNode>(item);
}

TKVJRGNode::TKVJRGNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

NUXTable TKVJRGNode::table() { return jobTable(T::DayWorkItem); }

// Items and titles are in different tables, so the link is this field and not the PID that ties
// rows of one table together.
QString TKVJRGNode::parentKeyField() const { return F::DayWorkItemTitleID; }

void TKVJRGNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::SequenceNo, attribute(Attributes::SequenceNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Unit, attribute(Attributes::Unit));
    // Quantity and rate are passed on as the tender's text, with no conversion to a number here.
    row.setAsString(F::Quantity, attribute(QStringLiteral("Zdsl")));
    row.setAsString(F::Rate, attribute(QStringLiteral("Zhdj")));
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
    addRecord(row);
}

// ---------------------------------------------------------------------------------------------
// Service fees

TKVOverallServiceCostNode::TKVOverallServiceCostNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

NUXTable TKVOverallServiceCostNode::table() { return jobTable(T::OverallServiceCost); }

// A fee's category decides two things in turn: its own type, set before the row is added, and the
// whole it belongs to, looked up afterwards.
void TKVOverallServiceCostNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::SequenceNo, attribute(Attributes::SequenceNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Content, attribute(QStringLiteral("Fwnr")));
    row.setExpression(F::BaseAmount, attribute(QStringLiteral("Xmjz")));
    const QString rate = attribute(Attributes::Rate);
    // A rate of 100 is stored as null, the same as no rate. The comparison is of text, so it is
    // the spelling "100" that counts.
    if (rate.compare(QLatin1String("100"), Qt::CaseInsensitive) != 0)
        row.setAsString(F::CostRatio, rate);
    else
        row.setDataIsNull(F::CostRatio, true);
    // The category is kept as text because "1.1" and "2.1" are not whole numbers; read as integers
    // they could not be told apart from their wholes with certainty.
    const QString category = attribute(Attributes::Category);
    if (category == QLatin1String("1"))
        row.setAsInteger(F::OtherItemTypeID, 15);
    else if (category == QLatin1String("2"))
        row.setAsInteger(F::OtherItemTypeID, 16);
    else
        row.setDataIsNull(F::OtherItemTypeID, true);
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
    addRecord(row);
    // A fee "1" becomes type 15; a later "1.1" gets a null type, goes below that row and clears
    // its CostRatio and BaseAmount. A category such as "3" gives 0 here, and the row stays where
    // it was added.
    const int wholeType = category == QLatin1String("1.1") ? 15
        : category == QLatin1String("2.1")                 ? 16
                                                           : 0;
    if (wholeType != 0)
        fileUnder(row, firstRowOfType(row.table(), wholeType), {F::CostRatio, F::BaseAmount});
}

} // namespace WenZhouRuiAn
