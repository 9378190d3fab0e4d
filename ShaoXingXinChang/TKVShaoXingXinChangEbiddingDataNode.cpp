/*
 * Turns the bid structure, the project information and the unit sections of a tender into nodes
 * that fill the host's and the unit's rows. Building and unit nodes copy their XML attributes into
 * the structure rows; a unit job later finds its content by the NodeCode stored there. The job's
 * create methods then choose the class of each section, title and item, and sectionOrder gives
 * their sequence. Several overrides are empty or return a constant, which is how this format
 * switches off steps of the base classes.
 */
#include "TKVShaoXingXinChangEbiddingDataNode.h"

#include "TKVShaoXingXinChangEbiddingDataNodeBills.h"
#include "TKVShaoXingXinChangEbiddingDataNodeMeasures.h"
#include "TKVShaoXingXinChangEbiddingDataNodeOther.h"
#include "TKVShaoXingXinChangEbiddingDataNodeSummary.h"

#include "Source/TKVCostRatios.h"
#include "Vocabulary/TKVVocabulary.h"

namespace ShaoXingXinChang {

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;
namespace Attrs = TaiZhouLinHai::Attrs;
namespace Tags = TaiZhouLinHai::Tags;

TaiZhouLinHai::TKVBuildingNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return new TKVBuildingNode(element, NUXRecord(), this);
}

void TKVBidNode::writeProjectCode(const NUXRecord& project)
{
    project.setAsString(F::NodeCode, attribute(Attrs::ProjectCode));
}

TaiZhouLinHai::TKVBidNodeJobNode* TKVBidNode::createUnitNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVBuildingNode* building)
{
    return new TKVBidNodeJobNode(element, NUXRecord(), building);
}

void TKVBuildingNode::writeBuildingFields(const NUXRecord& row)
{
    // NodeType tells the two lower levels of the structure apart: 1 for a building, 2 for a unit
    // (see writeUnitFields).
    row.setAsInteger(F::NodeType, 1);
    row.setAsString(F::NodeCode, attribute(Attrs::BuildingCode));
    row.setAsString(F::NodeName, attribute(Attrs::BuildingName));
    row.setAsString(F::FloorArea, attribute(Attrs::FloorArea));
}

void TKVBidNodeJobNode::writeUnitFields(const NUXRecord& row)
{
    row.setAsInteger(F::NodeType, 2);
    // getJobXmlNode compares this value with the same attribute of the units in the project data.
    // Storing anything else here would leave the unit without content.
    row.setAsString(F::NodeCode, attribute(Attrs::UnitCode));
    row.setAsString(F::NodeName, attribute(Attrs::UnitName));
    row.setAsInteger(F::Trade, tradeFromSpecialty());
    row.setAsString(F::FloorArea, attribute(Attrs::FloorArea));
}

void TKVBidNodeJobNode::writeAppendedFields(const NUXRecord& row)
{
    // Plays no part in finding the unit's content, which goes by NodeCode alone.
    row.setAsString(F::OwnerGUID, attribute(QStringLiteral("专业工程ID")));
}

// ---------------------------------------------------------------------------------------------

void TKVProjectInfoNode::writeOptions()
{
    // The inherited options go first, so that InTJFactor ends up false whatever they wrote to it.
    // Without an option table only the inherited step takes effect.
    TaiZhouLinHai::TKVProjectInfoNode::writeOptions();
    const NUXPropTable option(hostTable(T::Option));
    if (!option.isNull())
        setBooleanIfPresent(option.record(), O::InTJFactor, false);
}

// Writes nothing; ShaoXingKeQiao overrides it again to bring in its 编制说明内容.
void TKVProjectInfoNode::writePreface() { }

void TKVOwnerProjectInfoNode::writeTenderAmounts() { }

void TKVOwnerProjectInfoNode::writeFloatingRates() { }

// The switch for budget prices on tender materials: ShaoXingKeQiao only has to return true here to
// get them.
bool TKVZBMaterialNode::materialsTakeBudgetRate() const { return false; }

// ---------------------------------------------------------------------------------------------

MRWXMLNode TKVJobNode::getJobXmlNode()
{
    const MRWXMLNode data = firstChildElement(m_rootElement, Tags::ProjectData);
    // The search needs both the project data and the unit's row, which holds the code to look for.
    // Lacking either, the caller gets the same null node as when no code matches.
    if (data.isNull() || m_record.isNull())
        return MRWXMLNode();
    const QString code = m_record.asString(F::NodeCode);
    // Buildings and their units are searched in document order and the first match ends the
    // search. The unit's own building is not compared, so unit codes have to be unique across the
    // whole tender: with a unit A01 in two buildings, both rows would read the content of the
    // first. Since case is ignored, a01 and A01 are one code too.
    for (const MRWXMLNode& building : childElements(data, Tags::BuildingContent)) {
        for (const MRWXMLNode& unit : childElements(building, Tags::UnitContent)) {
            if (unit.attribute(Attrs::UnitCode).compare(code, Qt::CaseInsensitive) == 0)
                return unit;
        }
    }
    return MRWXMLNode();
}

MRWXMLNode TKVJobNode::contentElement() { return getJobXmlNode(); }

QList<TKVJobNode::Section> TKVJobNode::sectionOrder() const
{
    return {Section::Bills, Section::TechMeasures, Section::OrgMeasures, Section::OtherItems,
        Section::ProvisionalSums, Section::ProvisionalEstimates, Section::DayWork,
        Section::ServiceFees, Section::Summary, Section::Resources};
}

void TKVJobNode::copyJobTemplateOption()
{
    // The inherited copy comes before the null check, so it still takes place when one of the
    // models has no option row.
    TaiZhouLinHai::TKVJobNode::copyJobTemplateOption();
    const NUXRecord host = firstRow(hostTable(T::Option));
    const NUXRecord job = firstRow(jobTable(T::Option));
    if (host.isNull() || job.isNull())
        return;
    // Each flag is checked by itself in both rows, because the two models need not have the same
    // fields. If the job lacks MachineListDetail, that flag is skipped and the other four are
    // still copied.
    for (const QString& flag : {O::PreMixedConcreteListDetail, O::ConcreteListDetail,
             O::MixMaterialRateAllowModify, O::MachineListDetail, O::MixMachineRateAllowModify}) {
        if (host.findField(flag).isValid() && job.findField(flag).isValid())
            job.setAsBoolean(flag, host.asBoolean(flag));
    }
}

// Every bidding type other than 3 is passed on as false.
void TKVJobNode::applyCostRatios() { applyZJCostRatios(jobModel(), m_ebiddingType == 3); }

bool TKVJobNode::locksEveryProvisionalRate() const { return false; }

// Derived formats replace the item class here and keep the sections: ShaoXingKeQiao returns its
// own TKVBQNode, and the title is handed on as the item's parent either way.
TaiZhouLinHai::TKVBQNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title)
{
    return new TKVBQNode(element, NUXRecord(), title);
}

TaiZhouLinHai::TKVTitleNode* TKVJobNode::createTitleNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* section)
{
    return new TKVTitleNode(element, NUXRecord(), section);
}

TaiZhouLinHai::TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section)
{
    return new TKVZZCSItemNode(element, NUXRecord(), section);
}

// This and the following section factories pass the job itself as parent, so the sections hang
// directly under the unit.
TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createBillsNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVFBFXNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createTechMeasuresNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVJSCSNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createOrgMeasuresNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZZCSNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createOtherItemsNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVOtherNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createProvisionalSumsNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVProvisionalAmountDetailRootNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createProvisionalEstimatesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVProjectProvisionalResDetailRootNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createDayWorkNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVJRGTitleRootNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createServiceFeesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVOverallServiceCostRootNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createSummaryNode(
    const MRWXMLNode& element, const NUXRecord&)
{
    // The section stands on no row of its own: its lines find theirs.
    return new TKVSummaryNode(element, NUXRecord(), this);
}

// The section receives a pointer to the job's m_resourceIds and so works on a collection that
// belongs to the job, not on one of its own.
TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createResourcesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    // A resource listed twice brings its material twice.
    return new TaiZhouLinHai::TKVResourceRootNode(
        element, row, this, &m_resourceIds, TaiZhouLinHai::TKVResourceRootNode::RepeatedIds::Keep);
}

} // namespace ShaoXingXinChang
