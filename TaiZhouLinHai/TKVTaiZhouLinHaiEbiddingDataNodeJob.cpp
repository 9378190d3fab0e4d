#include "TKVTaiZhouLinHaiEbiddingDataNodeJob.h"

#include "TKVTaiZhouLinHaiEbiddingDataNodeBills.h"
#include "TKVTaiZhouLinHaiEbiddingDataNodeMaterials.h"
#include "TKVTaiZhouLinHaiEbiddingDataNodeMeasures.h"
#include "TKVTaiZhouLinHaiEbiddingDataNodeOther.h"
#include "TKVTaiZhouLinHaiEbiddingDataNodeSummary.h"

#include "ITKVImportHost.h"
#include "Source/TKVCostRatios.h"
#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVRecordCopy.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

TKVJobNode::TKVJobNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 11;
}

const QStringList& TKVJobNode::resourceIds() const { return m_resourceIds; }

void TKVJobNode::read() { readContainer(); }

NUXRecord TKVJobNode::measureTitleRow(int titleType)
{
    return locateRow(jobTable(T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, titleType);
}

void TKVJobNode::adoptSection(TKVEbiddingDataNode* section)
{
    if (!section)
        return;
    section->setJobModel(jobModel());
    section->setBidNodeId(bidNodeId());
}

QList<TKVJobNode::Section> TKVJobNode::sectionOrder() const
{
    return {Section::Summary, Section::Bills, Section::TechMeasures, Section::OrgMeasures,
        Section::OtherItems, Section::ProvisionalSums, Section::ProvisionalEstimates,
        Section::DayWork, Section::ServiceFees, Section::FeeRates, Section::Resources};
}

MRWXMLNode TKVJobNode::contentElement() { return m_xmlNode; }

void TKVJobNode::addChildNodes()
{
    const MRWXMLNode content = contentElement();
    if (content.isNull())
        return;
    for (const Section section : sectionOrder()) {
        TKVEbiddingDataNode* node = createSectionNode(section, content);
        // The resource list only collects ids; it writes no row.
        if (section != Section::Resources)
            adoptSection(node);
    }
}

TKVEbiddingDataNode* TKVJobNode::createSectionNode(Section section, const MRWXMLNode& content)
{
    const auto element = [&content](const QString& tag) { return firstChildElement(content, tag); };
    switch (section) {
    case Section::Summary:
        return createSummaryNode(element(Tags::Summary));
    case Section::Bills:
        return createBillsNode(element(Tags::Bills));
    case Section::TechMeasures:
        return createTechMeasuresNode(element(Tags::TechMeasures));
    case Section::OrgMeasures:
        return createOrgMeasuresNode(element(Tags::OrgMeasures));
    case Section::OtherItems:
        return createOtherItemsNode(element(Tags::OtherItems));
    case Section::ProvisionalSums:
        return createProvisionalSumsNode(element(Tags::ProvisionalSums));
    case Section::ProvisionalEstimates:
        return createProvisionalEstimatesNode(element(Tags::ProvisionalEstimates));
    case Section::DayWork:
        return createDayWorkNode(element(Tags::DayWork));
    case Section::ServiceFees:
        return createServiceFeesNode(element(Tags::ServiceFees));
    case Section::FeeRates:
        return createFeeRatesNode(element(Tags::FeeRates));
    case Section::Resources:
        return createResourcesNode(element(Tags::Resources));
    }
    return nullptr;
}

TKVBQNode* TKVJobNode::createBQNode(const MRWXMLNode& element, TKVTitleNode* title)
{
    return new TKVBQNode(element, NUXRecord(), title);
}

TKVTitleNode* TKVJobNode::createTitleNode(const MRWXMLNode& element, TKVEbiddingDataNode* section)
{
    return new TKVTitleNode(element, NUXRecord(), section);
}

TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(const MRWXMLNode& element, TKVZZCSNode* section)
{
    return new TKVZZCSItemNode(element, NUXRecord(), section);
}

TKVEbiddingDataNode* TKVJobNode::createSummaryNode(const MRWXMLNode& element)
{
    return new TKVSummaryNode(element, firstRow(jobTable(T::Summary)), this);
}

TKVEbiddingDataNode* TKVJobNode::createBillsNode(const MRWXMLNode& element)
{
    return new TKVFBFXNode(element, firstRow(jobTable(T::FBFXBQItemTitle)), this);
}

TKVEbiddingDataNode* TKVJobNode::createTechMeasuresNode(const MRWXMLNode& element)
{
    return new TKVJSCSNode(element, measureTitleRow(2), this);
}

TKVEbiddingDataNode* TKVJobNode::createOrgMeasuresNode(const MRWXMLNode& element)
{
    return new TKVZZCSNode(element, measureTitleRow(1), this);
}

TKVEbiddingDataNode* TKVJobNode::createOtherItemsNode(const MRWXMLNode& element)
{
    return new TKVOtherNode(element, firstRow(jobTable(T::OtherItemTitle)), this);
}

TKVEbiddingDataNode* TKVJobNode::createProvisionalSumsNode(const MRWXMLNode& element)
{
    return new TKVProvisionalAmountDetailRootNode(
        element, firstRow(jobTable(T::ProvisionalAmountDetail)), this);
}

TKVEbiddingDataNode* TKVJobNode::createProvisionalEstimatesNode(const MRWXMLNode& element)
{
    return new TKVZGJRootNode(element, firstRow(jobTable(T::ProjectProvisionalResDetail)), this);
}

TKVEbiddingDataNode* TKVJobNode::createDayWorkNode(const MRWXMLNode& element)
{
    return new TKVJRGTitleRootNode(element, firstRow(jobTable(T::DayWorkItemTitle)), this);
}

TKVEbiddingDataNode* TKVJobNode::createServiceFeesNode(const MRWXMLNode& element)
{
    return new TKVOverallServiceCostRootNode(
        element, firstRow(jobTable(T::OverallServiceCost)), this);
}

TKVEbiddingDataNode* TKVJobNode::createFeeRatesNode(const MRWXMLNode& element)
{
    return new TKVZJCostRatiosNode(element, NUXRecord(), this);
}

TKVEbiddingDataNode* TKVJobNode::createResourcesNode(const MRWXMLNode& element)
{
    return new TKVResourceRootNode(element, NUXRecord(), this, &m_resourceIds);
}

void TKVJobNode::readChildNodes()
{
    // All sections land together or not at all, with what they write into the project model.
    NUXJointUpdateBracket sections(m_hostModel, jobModel());
    if (m_beforeSections)
        m_beforeSections();
    for (int i = 0; i < m_childNodes.count(); ++i)
        m_childNodes.at(i)->read();
    sections.commit();
    afterJobImport();
}

void TKVJobNode::setBeforeSections(std::function<void()> step)
{
    m_beforeSections = std::move(step);
}

void TKVJobNode::afterJobImport()
{
    const NUXModel job = jobModel();
    NUXJointUpdateBracket steps(m_hostModel, job);
    copyJobTemplateOption();
    copyJobMaterials();
    applyCostRatios();
    steps.commit();

    notifyJobReady();
    TKVEbiddingUtils::processProvisionalBQs(job, bidNodeId(), locksEveryProvisionalRate());
    TKVEbiddingUtils::addNormItemBlankRows(job);
}

bool TKVJobNode::locksEveryProvisionalRate() const { return true; }

void TKVJobNode::applyCostRatios() { applyZJCostRatios(jobModel(), false); }

void TKVJobNode::notifyJobReady()
{
    ITKVImportHost* host = TKVRunContext::instance().callback();
    if (!host) {
        TKV_LOG_AS(3, QStringLiteral("没有宿主回调，跳过单位工程导入完成通知"), "afterJobImport");
        return;
    }
    host->jobReady(bidNodeId(), jobModel());
}

void TKVJobNode::copyJobTemplateOption()
{
    const NUXPropTable host(hostTable(T::Option));
    const NUXPropTable job(jobTable(T::Option));
    if (job.isNull())
        return;
    if (!host.isNull() && host.findField(O::JobTplName).isValid()
        && job.findField(O::JobTplName).isValid())
        job.setAsString(O::JobTplName, host.asString(O::JobTplName));
    setBooleanIfPresent(job.record(), O::BQLocked, true);
    setBooleanIfPresent(job.record(), O::IsOwner, true);
}

void TKVJobNode::indexMaterialsByGuid(const NUXModel& model, QHash<QString, NUXRecord>& index)
{
    if (model.isNull())
        return;
    for (const QString& name : {T::TentativeMaterial, T::AssignMaterial, T::ProvideRateMaterial}) {
        const NUXTable table = model.findTable(T::BusinessDB, name);
        if (table.isNull())
            continue;
        for (int i = 0; i < table.recordCount(); ++i) {
            const NUXRecord row = table[i];
            index.insert(row.asString(F::GUID), row);
        }
    }
}

void TKVJobNode::copyJobMaterials()
{
    if (m_resourceIds.isEmpty())
        return;
    QHash<QString, NUXRecord> index;
    indexMaterialsByGuid(m_hostModel, index);
    if (index.isEmpty())
        return;
    const NUXModel job = jobModel();
    const QList<NUXTable> targets = {
        job.findTable(T::BusinessDB, T::TentativeMaterial),
        job.findTable(T::BusinessDB, T::AssignMaterial),
        job.findTable(T::BusinessDB, T::ProvideRateMaterial),
    };
    const NUXRecordList copies = nuxEngine(QString()).createRecordList();
    // The copies of an earlier import of the unit give way to the new ones.
    const NUXRecordList replaced = nuxEngine(QString()).createRecordList();
    for (const QString& id : qAsConst(m_resourceIds)) {
        const auto source = index.constFind(id);
        if (source == index.constEnd())
            continue;
        for (const NUXTable& target : targets) {
            if (target.isNull() || !source->table().isSelfName(target.name()))
                continue;
            const NUXRecordList earlier = rowsWithKey(target, F::GUID, id);
            for (int i = 0; i < earlier.count(); ++i)
                replaced.add(earlier[i]);
            const NUXRecord copy = target.newRecord();
            copyRecord(*source, copy, true, true, true);
            copies.add(copy);
            break;
        }
    }
    removeRows(job, replaced);
    if (!copies.isEmpty())
        job.batchInsertRecord(copies, 0);
}

// ---------------------------------------------------------------------------------------------

TKVBidEditorNode::TKVBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 8;
}

void TKVBidEditorNode::read() { readContainer(); }

TKVBuildingEditorNode::TKVBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 10;
}

void TKVBuildingEditorNode::read() { readContainer(); }

} // namespace TaiZhouLinHai
