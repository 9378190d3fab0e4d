#include "TKVTaiZhouEbiddingDataNodeJob.h"

#include "TKVTaiZhouEbiddingDataNodeBills.h"
#include "TKVTaiZhouEbiddingDataNodeMeasures.h"

#include "Source/TKVEbiddingUtils.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

void TKVJobNode::addChildNodes()
{
    createFBFXNode(sectionElement(Tags::BillSection), firstJobRow(T::FBFXBQItemTitle));
    createJSCSNode(sectionElement(Tags::TechnicalMeasures), measureTitleRow(2));
    createZZCSNode(sectionElement(Tags::OrganisationalMeasures), measureTitleRow(1));
    createOtherNode(sectionElement(Tags::OtherItems), firstJobRow(T::OtherItemTitle));
    createSummaryNode(sectionElement(Tags::OtherFees), NUXRecord());
}

void TKVJobNode::prepareSections()
{
    const struct
    {
        int titleType;
        const QString& section;
    } sections[] = {{2, Tags::TechnicalMeasures}, {1, Tags::OrganisationalMeasures}};
    for (const auto& section : sections) {
        const NUXRecord title = measureTitleRow(section.titleType);
        if (!title.isNull() && !sectionElement(section.section).isNull())
            title.setAsBoolean(F::IsOwnerNode, true);
    }
}

void TKVJobNode::afterJobImport()
{
    {
        // What these steps write into the project model lands with the job's, or not at all.
        NUXJointUpdateBracket bracket(m_hostModel, jobModel());
        afterImportUpdate();
        bracket.commit();
    }
    notifyJobReady();
    processProvisionalItems();
    TKVEbiddingUtils::addNormItemBlankRows(jobModel(), bidNodeId());
}

void TKVJobNode::afterImportUpdate() { copyJobTemplateOption(); }

void TKVJobNode::processProvisionalItems()
{
    TKVEbiddingUtils::processProvisionalBQs(jobModel(), bidNodeId(), true);
}

void TKVJobNode::copyJobTemplateOption() { copyTemplateOptions(m_hostModel, jobModel()); }

ITKVEbiddingDataNode* TKVJobNode::createFBFXNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVFBFXNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createJSCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVJSCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createZZCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVZZCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createOtherNode(const MRWXMLNode&, const NUXRecord&)
{
    // The other items are read once their node exists.
    return nullptr;
}

ITKVEbiddingDataNode* TKVJobNode::createSummaryNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryNode>(element, row);
}

} // namespace TaiZhou
