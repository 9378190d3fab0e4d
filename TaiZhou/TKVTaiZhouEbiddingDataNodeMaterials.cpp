/*
 * Sorts the tender's materials by status into three node classes that share one way of reading
 * prices and limits and differ in the host table they fill. The items' references to those
 * materials are read separately, as link rows of the job model that take nothing but the GUID from
 * the element. The job node joins the two by that GUID, so the host's material tables have to be
 * filled before it completes the links.
 */
#include "TKVTaiZhouEbiddingDataNodeMaterials.h"

#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {
const QString MaterialGuid = QStringLiteral("招标材料ID");

// The tender-material list of the formats that bound the bid prices alone is that of the kind.
const TKVLogsAsClass priceLimitMaterialsLogAs(
    typeid(TKVPriceLimitZBMaterialNode), "TKVZBMaterialNode");
} // namespace

// ---------------------------------------------------------------------------------------------
// Tender materials

ITKVEbiddingDataNode* TKVZBMaterialNode::createMaterialNode(const MRWXMLNode& element)
{
    // The status is compared whole: "01" or " 1" is no status.
    const QString status = element.attribute(QStringLiteral("招标材料状态"), QString());
    if (status == QLatin1String("1"))
        return createAssignMaterialNode(element);
    if (status == QLatin1String("2"))
        return createTentativeMaterialNode(element);
    if (status == QLatin1String("3"))
        return createProvideRateMaterialNode(element);
    // A record without the status attribute has an empty status and ends here too; it is logged
    // and no node is made for it.
    TKV_LOG_AS(2,
        QStringLiteral("招标材料【%1】的状态【%2】不是 1、2 或 3，未导入")
            .arg(element.attribute(MaterialGuid, QString()), status),
        "addChildNodes");
    return nullptr;
}

ITKVEbiddingDataNode* TKVZBMaterialNode::createAssignMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVAssignMaterialNode>(element);
}

ITKVEbiddingDataNode* TKVZBMaterialNode::createTentativeMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVTentativeMaterialNode>(element);
}

ITKVEbiddingDataNode* TKVZBMaterialNode::createProvideRateMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVProvideRateMaterialNode>(element);
}

ITKVEbiddingDataNode* TKVPriceLimitZBMaterialNode::createMaterialNode(const MRWXMLNode& element)
{
    ITKVEbiddingDataNode* node = TKVZBMaterialNode::createMaterialNode(element);
    // The assigned and tentative nodes derive from this class, so the cast matches all three
    // kinds, and it fails only for a record that got no node. Status 3 leaves the mask 0x2,
    // statuses 1 and 2 give 0x1 | 0x2 = 0x3. The mask has to be set before writePriceFields runs.
    if (auto* material = dynamic_cast<TKVProvideRateMaterialNode*>(node)) {
        const bool quoted
            = element.attribute(QStringLiteral("招标材料状态"), QString()) == QLatin1String("3");
        material->setMaterialFields(quoted
                ? TKVProvideRateMaterialNode::RateLimits
                : TKVProvideRateMaterialNode::Prices | TKVProvideRateMaterialNode::RateLimits);
    }
    return node;
}

void TKVProvideRateMaterialNode::setMaterialFields(int fields) { m_materialFields = fields; }

void TKVProvideRateMaterialNode::writePriceFields(const NUXRecord& row)
{
    const int fields = m_materialFields;
    if (fields & Prices) {
        // The same price whatever the project's tax method; a text that is no price is told of
        // once.
        row.setAsString(F::MarketRate, attribute(QStringLiteral("单价")));
        // Copied from the value now in the row and not from the text, so the price is converted
        // once and the three rates agree.
        for (const QString& field : {F::MarketPreTaxRate, F::MarketTaxRate})
            row.setAsVariant(field, row.asVariant(F::MarketRate));
    }
    if (fields & RateLimits) {
        // The field ending in Hyder takes the upper limit and the one ending in Under the lower;
        // the quantity limits below are paired the same way.
        row.setAsString(F::RateHyder, attribute(QStringLiteral("投标单价上限")));
        row.setAsString(F::RateUnder, attribute(QStringLiteral("投标单价下限")));
    }
    if (fields & QuantityLimits) {
        row.setAsString(F::QuantityHyder, attribute(QStringLiteral("投标数量上限")));
        row.setAsString(F::QuantityUnder, attribute(QStringLiteral("投标数量下限")));
    }
}

// The tender's status for this table is 1, but linkZBMaterials stores ZBMaterialType 2 for it; for
// the tentative materials it is the reverse. The two numberings must not be mixed.
NUXTable TKVAssignMaterialNode::table() { return hostTable(T::AssignMaterial); }

NUXTable TKVTentativeMaterialNode::table() { return hostTable(T::TentativeMaterial); }

// ---------------------------------------------------------------------------------------------
// Links of items to tender materials

void TKVZBBQMaterialNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    // The price, the type and the Res fields of the link come later, from linkZBMaterials.
    row.setAsString(F::GUID, attribute(MaterialGuid));
    addRecord(row);
}

NUXTable TKVZBBQMaterialNode::table() { return jobTable(T::BQZBMaterial); }

QString TKVZBBQMaterialNode::parentKeyField() const { return F::BQItemID; }

// Table and key field belong together: the reading is inherited, and copyBQZBMaterialToHost
// expects the same pairing of this table with MeasureItemID.
NUXTable TKVMeasureZBMaterialNode::table() { return jobTable(T::MeasureZBMaterial); }

QString TKVMeasureZBMaterialNode::parentKeyField() const { return F::MeasureItemID; }

} // namespace TaiZhou
