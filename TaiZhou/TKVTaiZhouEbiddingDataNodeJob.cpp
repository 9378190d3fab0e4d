/*
 * Reads one unit section by section, then completes it in steps that build on each other. During
 * the sections the link rows gather in the job model with little more than a GUID. The
 * after-import step looks each GUID up in the host's three material tables, fills the link, copies
 * the material into the job model and hands the bill links to the host. Only then is the host told
 * that the unit is ready, and the provisional items and blank norm rows follow.
 */
#include "TKVTaiZhouEbiddingDataNodeJob.h"

#include "TKVTaiZhouEbiddingDataNodeBills.h"
#include "TKVTaiZhouEbiddingDataNodeMeasures.h"
#include "TKVTaiZhouEbiddingDataNodeOther.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// A price the source row does not hold stays unset: no price is no price of 0.
void copyPrice(const NUXRecord& source, const QString& sourceField, const NUXRecord& target,
    const QString& targetField)
{
    if (source.isNull(sourceField))
        target.setIsNull(targetField, true);
    else
        target.setAsFloat(targetField, source.asFloat(sourceField));
}

} // namespace

void TKVJobNode::addChildNodes()
{
    addBillSection();
    addTechnicalMeasures();
    addOrganisationalMeasures();
    addOtherItems();
    addOtherFees();
}

void TKVJobNode::prepareSections()
{
    // Title type 2 belongs to the technical measures and 1 to the organisational ones, so the
    // number and the tag of a pair have to be changed together.
    const struct
    {
        int titleType;
        const QString& section;
    } sections[] = {{2, Tags::TechnicalMeasures}, {1, Tags::OrganisationalMeasures}};
    for (const auto& section : sections) {
        const NUXRecord title = measureTitleRow(section.titleType);
        // Both the template's title row and the tender's section must exist. If either is missing,
        // the row keeps the flag it had.
        if (!title.isNull() && !sectionElement(section.section).isNull())
            title.setAsBoolean(F::IsOwnerNode, true);
    }
}

void TKVJobNode::afterJobImport()
{
    {
        // The inner block ends the bracket before notifyJobReady, so the host hears of the unit
        // only after the update is committed.
        NUXUpdateBracket bracket(jobModel());
        afterImportUpdate();
        bracket.commit();
    }
    notifyJobReady();
    afterJobReady();
}

void TKVJobNode::afterJobReady()
{
    TKVEbiddingUtils::processProvisionalBQs(jobModel(), bidNodeId(), true);
    afterProvisionalItems();
    TKVEbiddingUtils::addNormItemBlankRows(jobModel(), bidNodeId());
}

void TKVJobNode::afterProvisionalItems() { }

void TKVJobNode::afterImportUpdate()
{
    copyJobTemplateOption();
    linkTenderMaterials();
}

void TKVJobNode::linkTenderMaterials()
{
    // The links are completed before the copy to the host, because the copy takes MarketRate and
    // ZBMaterialType from them. In the other order the host's rows would lack what the materials
    // supply.
    linkZBMaterials(jobTable(T::BQZBMaterial));
    linkZBMaterials(jobTable(T::MeasureZBMaterial));
    copyBQZBMaterialToHost(true);
}

void TKVJobNode::copyJobTemplateOption() { copyTemplateOptions(m_hostModel, jobModel()); }

void TKVJobNode::linkZBMaterials(const NUXTable& linkTable)
{
    // In this order, so that of a GUID in several tables the last one's values stay in the link.
    // The tables are found once for all the links.
    const struct
    {
        NUXTable materials;
        NUXTable copies;
        int materialType;
    } kinds[] = {
        {hostTable(T::TentativeMaterial), jobTable(T::TentativeMaterial), 1},
        {hostTable(T::AssignMaterial), jobTable(T::AssignMaterial), 2},
        {hostTable(T::ProvideRateMaterial), jobTable(T::ProvideRateMaterial), 3},
    };
    for (int i = 0; i < linkTable.recordCount(); ++i) {
        const NUXRecord link = linkTable.record(i);
        const QVariant guid = link.asString(F::GUID);
        bool linked = false;
        // A hit does not end the loop. A GUID found in both AssignMaterial and ProvideRateMaterial
        // gets a copy in each of the two job tables, and its link ends with the values of the
        // latter and type 3.
        for (const auto& kind : kinds) {
            const NUXRecord material = locateRow(kind.materials, F::GUID, guid);
            if (material.isNull())
                continue;
            const NUXTable& copies = kind.copies;
            // Several links may name one material. The first adds the copy and the later ones find
            // it by GUID, so it is not added again.
            if (locateRow(copies, F::GUID, guid).isNull()) {
                const NUXRecord copy = copies.newRecord();
                copyZBMaterialRecord(material, copy);
                copies.append(copy);
            }
            fillZBMaterialLink(material, link, kind.materialType);
            linked = true;
        }
        // A link whose GUID is in none of the three tables stays in the table unfilled; it is
        // logged, not removed.
        if (!linked)
            TKV_LOG_HERE(
                2, QStringLiteral("招标关联材料【%1】没有对应的招标材料").arg(guid.toString()));
    }
}

void TKVJobNode::copyBQZBMaterialToHost(bool billLinks)
{
    const QString& name = billLinks ? T::BQZBMaterial : T::MeasureZBMaterial;
    const QString& key = billLinks ? F::BQItemID : F::MeasureItemID;
    const NUXTable hostLinks = hostTable(name);
    const NUXTable jobLinks = jobTable(name);
    for (int i = 0; i < jobLinks.recordCount(); ++i) {
        const NUXRecord link = jobLinks.record(i);
        const NUXRecord row = hostLinks.newRecord();
        hostLinks.append(row);
        // The item id in the key field comes from the job model, so the unit's own id goes beside
        // it to tell whose item the host's row means.
        row.setAsInteger(F::BidNodeID, m_record.id());
        row.setAsInteger(key, link.asInteger(key));
        for (const QString& field : {F::GUID, F::Code, F::Description, F::Spec, F::Unit})
            row.setAsString(field, link.asString(field));
        copyPrice(link, F::MarketRate, row, F::MarketRate);
        row.setAsInteger(F::ZBMaterialType, int(link.asFloat(F::ZBMaterialType)));
    }
}

void TKVJobNode::copyZBMaterialRecord(const NUXRecord& material, const NUXRecord& copy)
{
    // Prices go through copyPrice so that a null in the tender's row is still a null in the copy
    // and does not turn into a number.
    for (const QString& field : {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate})
        copyPrice(material, field, copy, field);
    for (const QString& field : {F::GUID, F::Code, F::Description, F::Spec, F::Unit})
        copy.setAsString(field, material.asString(field));
    copy.setAsInteger(F::CostTypeID, int(material.asFloat(F::CostTypeID)));
    copy.setAsString(F::Remark, material.asString(F::Remark));
    copy.setAsBoolean(F::IsPrimary, material.asBoolean(F::IsPrimary));
}

void TKVJobNode::fillZBMaterialLink(
    const NUXRecord& material, const NUXRecord& link, int materialType)
{
    // The material's texts go into the Res fields, and the link's own Code, Description, Spec and
    // Unit are left as they are. MarketRate and ZBMaterialType have no such twin and are
    // overwritten, which is why the last call for a link decides them.
    link.setAsString(F::ResCode, material.asString(F::Code));
    link.setAsString(F::ResDescription, material.asString(F::Description));
    link.setAsString(F::ResSpec, material.asString(F::Spec));
    link.setAsString(F::ResUnit, material.asString(F::Unit));
    copyPrice(material, F::MarketRate, link, F::MarketRate);
    link.setAsInteger(F::ResCostTypeID, int(material.asFloat(F::CostTypeID)));
    link.setAsInteger(F::ZBMaterialType, materialType);
}

ITKVEbiddingDataNode* TKVJobNode::createTitleNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent)
{
    // The parent is passed on as given, so a title hangs where the caller puts it and not directly
    // under the unit.
    return makeChildOf<TKVTitleNode>(parent, element);
}

ITKVEbiddingDataNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* title)
{
    return makeChildOf<TKVBQNode>(title, element);
}

ITKVEbiddingDataNode* TKVJobNode::createJSCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVJSCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested)
{
    return makeZZCSItem<TKVZZCSItemNode>(element, parent, nested);
}

ITKVEbiddingDataNode* TKVJobNode::createOtherNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVOtherNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createSummaryNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryNode>(element, row);
}

} // namespace TaiZhou
