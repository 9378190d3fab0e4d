/*
 * Gives TaiZhou's bill reader the tags, labels and attributes of this format. The bill of
 * quantities and the technical measures share one title class and one item class, which ask
 * isUnderMeasures which section they are in. A title makes its items through createBQNode, and the
 * tree ends at the items. Sections and items carry no id in the file, so their owner GUIDs are
 * generated.
 */
#include "TKVWenZhouRuiAnEbiddingDataNodeBills.h"

#include "Source/TKVEbiddingUtils.h"
#include "Vocabulary/TKVVocabulary.h"

namespace WenZhouRuiAn {

namespace F = TKVFieldNames;

QString TKVFBFXNode::titleTag() const { return Tags::BillTitle; }

QString TKVFBFXNode::itemTag() const { return Tags::BillItem; }

QString TKVFBFXNode::tenderLabel(const MRWXMLNode& element) const { return labelOf(element); }

QString TKVJSCSNode::titleTag() const { return Tags::MeasureTitle; }

QString TKVJSCSNode::itemTag() const { return Tags::MeasureItem; }

QString TKVJSCSNode::tenderLabel(const MRWXMLNode& element) const { return labelOf(element); }

void TKVJSCSNode::writeSectionFields(const NUXRecord& row)
{
    row.setAsBoolean(F::IsOwnerNode, true);
    // The format carries no id of the section: the row takes a new one.
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
}

// Reads the items, then goes through the children a second time for nested titles. Those are
// reported and not read, so items inside them are not imported either.
void TKVTitleNode::addChildNodes()
{
    // The section settles both tags: under the measures Csxm2Mx is an item and Csxm2Bt a nested
    // title, elsewhere Qdmx and QdBt. An item tag of the other section is passed over without a
    // report.
    const bool measures = isUnderMeasures();
    forEachChildElement(m_xmlNode, measures ? Tags::MeasureItem : Tags::BillItem,
        [this](const MRWXMLNode& item) { createBQNode(item); });
    for (const MRWXMLNode& title :
        childElements(m_xmlNode, measures ? Tags::MeasureTitle : Tags::BillTitle))
        reportChildNotRead(title, QStringLiteral("分部"), QStringLiteral("不能嵌套"));
}

QString TKVTitleNode::tenderLabel(const MRWXMLNode& element) const { return labelOf(element); }

void TKVTitleNode::writeTitleFields(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attributes::SequenceNo));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
}

void TKVBQNode::addChildNodes() { }

// Code is filled from Qdbm for both kinds of item. writeRegionFields has to come after this, or
// the Xmbm code of a measure item would be overwritten.
void TKVBQNode::writeItemFields(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attributes::SequenceNo));
    row.setAsString(F::Code, attribute(QStringLiteral("Qdbm")));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Spec, attribute(QStringLiteral("Xmtz")));
    row.setAsString(F::WorkScope, attribute(QStringLiteral("Gcnr")));
    row.setAsString(F::QuantityCalcRule, attribute(QStringLiteral("Jsgz")));
    row.setAsString(F::Unit, attribute(Attributes::Unit));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
}

// A bill item leaves here unchanged and keeps the Qdbm code that writeItemFields gave it.
void TKVBQNode::writeRegionFields(const NUXRecord& row)
{
    // A technical-measure item is coded by its project code.
    if (isUnderMeasures())
        row.setAsString(F::Code, attribute(QStringLiteral("Xmbm")));
}

QString TKVBQNode::itemOwnerGuid() const
{
    // The format carries no id of an item: each takes a new one.
    return TKVEbiddingUtils::newGuidText();
}

QString TKVBQNode::quantityAttribute() const { return QStringLiteral("Sl"); }

// Writes nothing, so the inherited handling of provisional items and limits does not touch the
// row.
void TKVBQNode::writeProvisionalOrLimits(const NUXRecord&) { }

} // namespace WenZhouRuiAn
