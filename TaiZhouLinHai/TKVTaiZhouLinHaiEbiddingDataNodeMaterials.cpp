/*
 * Sorts the project's tender materials into three tables of the host model and collects the
 * resource ids that a unit lists. The list node steps down to its materials element, makes a row
 * node for a record according to its status attribute and then has the row nodes read. A row node
 * prepares a row, fills it and hands it to addRecord. The id collector writes no rows: it appends
 * to a string list that its creator owns and that must outlive the read.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeMaterials.h"

#include "Source/TKVCodeTables.h"
#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

#include <QSet>

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {
const QString ResourceId = QStringLiteral("人材机ID");
const QString MaterialStatus = QStringLiteral("招标材料");
} // namespace

TKVZBMaterialNode::TKVZBMaterialNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

void TKVZBMaterialNode::read()
{
    prepareRead();
    // From here on the node stands on the materials list instead of the element it was built with;
    // addChildNodes relies on that.
    m_xmlNode = firstChildElement(m_xmlNode, Tags::Materials);
    if (m_xmlNode.isNull()) {
        TKV_LOG_HERE(1, QStringLiteral("没有 【招标要求材料】 节点"));
        return;
    }
    addChildNodes();
    // Outside a unit no importer logs the failure: the list does, once.
    try {
        readChildNodes();
    } catch (const MRWException& e) {
        TKV_LOG_HERE(3, e.message());
        // The rethrow keeps the failure visible to the caller; swallowed here, a partly read list
        // would look complete.
        throw;
    }
}

void TKVZBMaterialNode::addChildNodes()
{
    for (const MRWXMLNode& material : childElements(m_xmlNode, Tags::Material)) {
        // The pointer is just tested for null; the node is tied to this list by the parent given
        // to its constructor.
        if (!createMaterialNode(material))
            logSkippedMaterial(material);
    }
}

void TKVZBMaterialNode::logSkippedMaterial(const MRWXMLNode& material)
{
    const QString status = material.attribute(MaterialStatus);
    // Status "0" is expected and stays silent, while another status without a table, such as "5",
    // is warned about.
    if (status == QLatin1String("0"))
        return;
    TKV_LOG_AS(2,
        QStringLiteral("人材机【%1】的招标材料【%2】没有对应的材料表，未导入")
            .arg(elementLabel(material, QStringLiteral("编码")), status),
        "addChildNodes");
}

TKVEbiddingDataNode* TKVZBMaterialNode::createMaterialNode(const MRWXMLNode& material)
{
    // The status is compared as exact text, so "01" makes no node and ends in the warning.
    const QString status = material.attribute(MaterialStatus);
    if (status == QLatin1String("1"))
        return new TKVTentativeMaterialNode(material, NUXRecord(), this, materialsTakeBudgetRate());
    if (status == QLatin1String("2"))
        return new TKVAssignMaterialNode(material, NUXRecord(), this, materialsTakeBudgetRate());
    if (status == QLatin1String("3"))
        return new TKVProvideRateMaterialNode(material, NUXRecord(), this);
    return nullptr;
}

// Asked while the nodes are being made, not in a constructor, so an override in a derived list
// takes effect.
bool TKVZBMaterialNode::materialsTakeBudgetRate() const { return true; }

// ---------------------------------------------------------------------------------------------

TKVMaterialRecordNode::TKVMaterialRecordNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, const QString& tableName, bool withPrices, bool withBudgetRate)
    : TKVEbiddingDataNode(element, record, parent)
    , m_tableName(tableName)
    , m_withPrices(withPrices)
    , m_withBudgetRate(withBudgetRate)
{
    m_nodeKind = 6;
}

NUXTable TKVMaterialRecordNode::table()
{
    // The table is looked up on first use and kept; as long as the lookup gives null, the next
    // call tries again.
    if (m_table.isNull())
        m_table = hostTable(m_tableName);
    return m_table;
}

void TKVMaterialRecordNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeFields(row);
    addRecord(row, true);
}

void TKVMaterialRecordNode::writeFields(const NUXRecord& row)
{
    const QString actualPrice = attribute(QStringLiteral("实际价"));
    // The resource id becomes the row's GUID, which is what lets a unit's list of resource ids be
    // matched to these rows.
    row.setAsString(F::GUID, attribute(ResourceId));
    row.setAsString(F::Code, attribute(QStringLiteral("编码")));
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Spec, attribute(QStringLiteral("规格型号")));
    row.setAsString(F::Unit, attribute(Attrs::Unit));
    if (m_withPrices) {
        // One price, read once: a text that is no number is told once, not for each field.
        row.setAsString(F::MarketTaxRate, actualPrice);
        // Copies the stored value, so MarketTaxRate must be written first: an actual price of 12.5
        // ends up in all three fields.
        for (const QString& field : {F::MarketPreTaxRate, F::MarketRate})
            row.setAsVariant(field, row.asVariant(F::MarketTaxRate));
    }
    row.setAsInteger(F::CostTypeID, resourceCategoryOf(m_xmlNode));
    row.setAsString(F::IsPrimary, attribute(QStringLiteral("主要材料")));
    // Both flags are needed: the provide-rate row leaves the budget flag at its default of true
    // and still takes no budget price.
    if (m_withPrices && m_withBudgetRate)
        row.setAsString(F::BudgetRate, attribute(QStringLiteral("预算价")));
}

TKVTentativeMaterialNode::TKVTentativeMaterialNode(const MRWXMLNode& element,
    const NUXRecord& record, ITKVEbiddingDataNode* parent, bool withBudgetRate)
    : TKVMaterialRecordNode(element, record, parent, T::TentativeMaterial, true, withBudgetRate)
{ }

TKVAssignMaterialNode::TKVAssignMaterialNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, bool withBudgetRate)
    : TKVMaterialRecordNode(element, record, parent, T::AssignMaterial, true, withBudgetRate)
{ }

TKVProvideRateMaterialNode::TKVProvideRateMaterialNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVMaterialRecordNode(element, record, parent, T::ProvideRateMaterial, false)
{ }

// ---------------------------------------------------------------------------------------------

TKVResourceRootNode::TKVResourceRootNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, QStringList* resourceIds, RepeatedIds repeated)
    : TKVEbiddingDataNode(element, record, parent)
    , m_resourceIds(resourceIds)
    , m_repeated(repeated)
{ }

void TKVResourceRootNode::read()
{
    if (m_xmlNode.isNull() || !m_resourceIds)
        return;
    // Seeded with the ids already in the list, so reading a second element into the same list adds
    // no repeats. With A in the list and A, B, B in the element, Skip gives A, B and Keep gives A,
    // A, B, B.
    QSet<QString> seen(m_resourceIds->begin(), m_resourceIds->end());
    for (const MRWXMLNode& resource : childElements(m_xmlNode)) {
        const QString id = resource.attribute(ResourceId);
        if (m_repeated == RepeatedIds::Keep) {
            m_resourceIds->append(id);
        } else if (!seen.contains(id)) {
            seen.insert(id);
            m_resourceIds->append(id);
        }
    }
}

} // namespace TaiZhouLinHai
