/*
 * Turns each child of a material section into one row of the job's TentativeMaterial or
 * ZJOSMMaterial table. A root walks its children and makes a node for each; the node prepares a
 * record, fills it and adds it to the root's table. The owner-supplied classes reuse that path and
 * change the table, the node class and two extra fields. The unit's job node later merges both
 * tables into the project's.
 */
#include "TKVWenZhouRuiAnEbiddingDataNodeMaterials.h"

#include "Source/TKVEbiddingUtils.h"
#include "Vocabulary/TKVVocabulary.h"

namespace WenZhouRuiAn {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

void TKVTentativeMaterialRootNode::read() { readContainer(); }

void TKVTentativeMaterialRootNode::addChildNodes()
{
    // No tag is asked for, so every child element counts as a material whatever its name. This
    // lets the same walk serve the differently named sections.
    for (const MRWXMLNode& material : childElements(m_xmlNode))
        createMaterialNode(material);
}

NUXTable TKVTentativeMaterialRootNode::table() { return jobTable(T::TentativeMaterial); }

ITKVEbiddingDataNode* TKVTentativeMaterialRootNode::createMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVTentativeMaterialNode>(element);
}

TKVTentativeMaterialNode::TKVTentativeMaterialNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 6;
}

// The parent's table comes first, so a material always lands where its root puts it. tableName is
// the fallback for a node without a parent.
NUXTable TKVTentativeMaterialNode::table()
{
    return m_parentNode ? m_parentNode->table() : jobTable(tableName());
}

QString TKVTentativeMaterialNode::tableName() const { return T::TentativeMaterial; }

// Without a record the element is skipped. The fields are written before the row is added, so the
// row enters the table already filled.
void TKVTentativeMaterialNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeFields(row);
    addRecord(row);
}

void TKVTentativeMaterialNode::writeFields(const NUXRecord& row)
{
    // A material without an id would share the empty one with every other such material.
    const QString guid = attribute(QStringLiteral("RcjId"));
    row.setAsString(F::GUID, guid.isEmpty() ? TKVEbiddingUtils::newGuidText() : guid);
    row.setAsString(F::Code, attribute(QStringLiteral("Clbh")));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Spec, attribute(QStringLiteral("Ggxh")));
    row.setAsString(F::Unit, attribute(Attributes::Unit));
    // One price for every tax method; a text that is no price is told of once.
    row.setAsString(F::MarketRate, attribute(QStringLiteral("Dj")));
    // The stored value is copied, not the text: Dj "12.5" is converted once, and the other two
    // prices take the result from MarketRate.
    for (const QString& field : {F::MarketPreTaxRate, F::MarketTaxRate})
        row.setAsVariant(field, row.asVariant(F::MarketRate));
    // The sequence number serves as the tender record id, which copyMaterialRecord of the job node
    // carries over to the project's copy.
    row.setAsString(F::ZBRecID, attribute(Attributes::SequenceNo));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsInteger(F::CostTypeID, 2);
}

NUXTable TKVZJOSMMaterialRootNode::table() { return jobTable(T::ZJOSMMaterial); }

ITKVEbiddingDataNode* TKVZJOSMMaterialRootNode::createMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVZJOSMMaterialNode>(element);
}

TKVZJOSMMaterialNode::TKVZJOSMMaterialNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVTentativeMaterialNode(element, record, parent)
{
    // The base constructor has already set 6, so this assignment must stay in the body, after it.
    m_nodeKind = 0;
}

QString TKVZJOSMMaterialNode::tableName() const { return T::ZJOSMMaterial; }

// The base call supplies the GUID, prices and cost type 2; only delivery mode and place are added
// here.
void TKVZJOSMMaterialNode::writeFields(const NUXRecord& row)
{
    TKVTentativeMaterialNode::writeFields(row);
    row.setAsString(F::DeliveryMode, attribute(QStringLiteral("Jhfs")));
    row.setAsString(F::ServiceLocations, attribute(QStringLiteral("Sddd")));
}

} // namespace WenZhouRuiAn
