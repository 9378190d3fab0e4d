/*
 * Imports one unit of the tender: creates a node per section, reads them all inside one update
 * bracket, then completes the job with options, materials, cost ratios, the host's notification
 * and the treatment of provisional bills. Sections, titles and items come from virtual creators,
 * so a derived job can replace one kind of node and keep the rest. The resource section writes no
 * rows but fills m_resourceIds, which copyJobMaterials() needs afterwards; the material step
 * therefore has to follow the sections.
 */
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

#include <algorithm>

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// Where a section stands: the tag of its element, and the table whose first row is the section's
// template row (none for a section without one) or, for the measures, the type of their
// measure-title row.
struct SectionPlace
{
    QString tag;
    QString table;
    // 0 means that the section has no measure-title row; any other value makes sectionRecord()
    // ignore the table.
    int measureTitleType = 0;
};

SectionPlace placeOf(TKVJobNode::Section section)
{
    using Section = TKVJobNode::Section;
    switch (section) {
    case Section::Summary:
        return {Tags::Summary, T::Summary};
    case Section::Bills:
        return {Tags::Bills, T::FBFXBQItemTitle};
    case Section::TechMeasures:
        // Both kinds of measures have their template rows in the same title table, so "first row"
        // would not tell them apart; type 2 picks the technical row and type 1 the organisational
        // one.
        return {Tags::TechMeasures, QString(), 2};
    case Section::OrgMeasures:
        return {Tags::OrgMeasures, QString(), 1};
    case Section::OtherItems:
        return {Tags::OtherItems, T::OtherItemTitle};
    case Section::ProvisionalSums:
        return {Tags::ProvisionalSums, T::ProvisionalAmountDetail};
    case Section::ProvisionalEstimates:
        return {Tags::ProvisionalEstimates, T::ProjectProvisionalResDetail};
    case Section::DayWork:
        return {Tags::DayWork, T::DayWorkItemTitle};
    case Section::ServiceFees:
        return {Tags::ServiceFees, T::OverallServiceCost};
    case Section::FeeRates:
        // Neither a table nor a type is given, so sectionRecord() hands this section a null
        // record, as it does for the resources.
        return {Tags::FeeRates, QString()};
    case Section::Resources:
        return {Tags::Resources, QString()};
    }
    return {};
}

// The project's tender-material tables, in the order their rows are looked at.
const QStringList& materialTables()
{
    // The order has an effect: where one index covers all three tables, a GUID found in
    // TentativeMaterial and in ProvideRateMaterial ends up with the ProvideRateMaterial row.
    static const QStringList tables
        = {T::TentativeMaterial, T::AssignMaterial, T::ProvideRateMaterial};
    return tables;
}

// GUID -> row over one table (none for a null table), later rows winning.
void indexRowsByGuid(const NUXTable& table, QHash<QString, NUXRecord>& index)
{
    for (int i = 0; !table.isNull() && i < table.recordCount(); ++i) {
        const NUXRecord row = table[i];
        // insert() replaces the value of a key that is already there, which is what makes the
        // later row win, within a table and across tables sharing the index.
        index.insert(row.asString(F::GUID), row);
    }
}

} // namespace

TKVJobNode::TKVJobNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 11;
}

const QStringList& TKVJobNode::resourceIds() const { return m_resourceIds; }

void TKVJobNode::read()
{
    // This only warns; the read goes on, and addChildNodes() then creates no section for the null
    // element.
    if (contentElement().isNull())
        TKV_LOG_HERE(2,
            QStringLiteral("单位工程【%1】在招标文件中没有专业工程列表，未导入内容")
                .arg(m_record.isNull() ? QString() : m_record.asString(F::NodeName)));
    readContainer();
}

NUXRecord TKVJobNode::measureTitleRow(int titleType)
{
    return locateRow(jobTable(T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, titleType);
}

void TKVJobNode::adoptSection(TKVEbiddingDataNode* section)
{
    // createSectionNode() gives null for a missing section that the job does not want read.
    if (!section)
        return;
    // The section gets the model and the bid node id of this job, so that its rows land in the
    // same unit.
    section->setJobModel(jobModel());
    section->setBidNodeId(bidNodeId());
}

QList<TKVJobNode::Section> TKVJobNode::sectionOrder() const
{
    // Nodes are created in this order. An override can leave sections out, but without Resources
    // no ids are collected by that section for copyJobMaterials().
    return {Section::Summary, Section::Bills, Section::TechMeasures, Section::OrgMeasures,
        Section::OtherItems, Section::ProvisionalSums, Section::ProvisionalEstimates,
        Section::DayWork, Section::ServiceFees, Section::FeeRates, Section::Resources};
}

// A derived job can return an element further down; a null result means that the unit has no
// content to import.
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

// True means that a section absent from the tender still gets a node, with a null element. The
// technical measures depend on this: their node removes the titles of an earlier import even when
// there is nothing new to read.
bool TKVJobNode::readsMissingSection(Section) const { return true; }

TKVEbiddingDataNode* TKVJobNode::createSectionNode(Section section, const MRWXMLNode& content)
{
    const MRWXMLNode element = firstChildElement(content, placeOf(section).tag);
    if (element.isNull() && !readsMissingSection(section))
        return nullptr;
    // The template row is found by section and not by element, so it is passed on even when the
    // element is null.
    const NUXRecord row = sectionRecord(section);
    switch (section) {
    case Section::Summary:
        return createSummaryNode(element, row);
    case Section::Bills:
        return createBillsNode(element, row);
    case Section::TechMeasures:
        return createTechMeasuresNode(element, row);
    case Section::OrgMeasures:
        return createOrgMeasuresNode(element, row);
    case Section::OtherItems:
        return createOtherItemsNode(element, row);
    case Section::ProvisionalSums:
        return createProvisionalSumsNode(element, row);
    case Section::ProvisionalEstimates:
        return createProvisionalEstimatesNode(element, row);
    case Section::DayWork:
        return createDayWorkNode(element, row);
    case Section::ServiceFees:
        return createServiceFeesNode(element, row);
    case Section::FeeRates:
        return createFeeRatesNode(element, row);
    case Section::Resources:
        return createResourcesNode(element, row);
    }
    return nullptr;
}

NUXRecord TKVJobNode::sectionRecord(Section section)
{
    const SectionPlace place = placeOf(section);
    // TechMeasures has type 2 and gets measureTitleRow(2); Bills has type 0 and gets the first row
    // of FBFXBQItemTitle; FeeRates has neither and gets a null record.
    if (place.measureTitleType != 0)
        return measureTitleRow(place.measureTitleType);
    return place.table.isEmpty() ? NUXRecord() : firstRow(jobTable(place.table));
}

TKVBQNode* TKVJobNode::createBQNode(const MRWXMLNode& element, TKVTitleNode* title)
{
    // The title is the parent, not this job, so the item finds its section and its title row
    // through it.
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

TKVEbiddingDataNode* TKVJobNode::createSummaryNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVSummaryNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createBillsNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVFBFXNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createTechMeasuresNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVJSCSNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createOrgMeasuresNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZZCSNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createOtherItemsNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVOtherNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createProvisionalSumsNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVProvisionalAmountDetailRootNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createProvisionalEstimatesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZGJRootNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createDayWorkNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVJRGTitleRootNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createServiceFeesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVOverallServiceCostRootNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createFeeRatesNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZJCostRatiosNode(element, row, this);
}

TKVEbiddingDataNode* TKVJobNode::createResourcesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    // The node is given the address of this job's id list and fills it when it is read, so the
    // list is not complete before readChildNodes() has gone through the sections.
    return new TKVResourceRootNode(element, row, this, &m_resourceIds);
}

void TKVJobNode::readChildNodes()
{
    // All sections land together or not at all.
    NUXUpdateBracket sections(jobModel());
    // Stored before the hook and the sections run, so that both can ask isReimport().
    m_reimport = isImportedModel(jobModel());
    if (m_beforeSections)
        m_beforeSections();
    for (int i = 0; i < m_childNodes.count(); ++i)
        m_childNodes.at(i)->read();
    // The sections are committed before afterJobImport() starts; a failure in there comes too late
    // to roll them back through this bracket.
    sections.commit();
    afterJobImport();
}

// Returns what readChildNodes() stored, so the answer means something only from the hook set by
// setBeforeSections() onwards.
bool TKVJobNode::isReimport() const { return m_reimport; }

// The step has to be set before readChildNodes() and runs inside its bracket, ahead of the first
// section. A second call replaces the first step, and an empty function is skipped.
void TKVJobNode::setBeforeSections(std::function<void()> step)
{
    m_beforeSections = std::move(step);
}

void TKVJobNode::afterJobImport()
{
    const NUXModel job = jobModel();
    // A bracket of its own: options, materials and cost ratios are committed together, apart from
    // the sections.
    NUXUpdateBracket steps(job);
    copyJobTemplateOption();
    copyJobMaterials();
    applyCostRatios();
    steps.commit();

    // Called after the commit, so the host meets a job with its options, materials and ratios in
    // place. The provisional bills and the blank norm rows are handled after this call, so they
    // are not yet done when the host is notified.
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
        // Running without a host callback is an accepted case: only the notification is dropped,
        // and afterJobImport() continues with its remaining steps.
        TKV_LOG_AS(3, QStringLiteral("没有宿主回调，跳过单位工程导入完成通知"), "afterJobImport");
        return;
    }
    host->jobReady(bidNodeId(), jobModel());
}

void TKVJobNode::copyJobTemplateOption()
{
    const NUXPropTable host(hostTable(T::Option));
    const NUXPropTable job(jobTable(T::Option));
    // Without an option table in the job there is nothing to set; a missing host table, in
    // contrast, costs only the template name below.
    if (job.isNull())
        return;
    if (!host.isNull() && host.findField(O::JobTplName).isValid()
        && job.findField(O::JobTplName).isValid())
        job.setAsString(O::JobTplName, host.asString(O::JobTplName));
    // Both flags are handled whether or not the template name could be copied.
    setBooleanIfPresent(job.record(), O::BQLocked, true);
    setBooleanIfPresent(job.record(), O::IsOwner, true);
}

void TKVJobNode::indexMaterialsByGuid(const NUXModel& model, QHash<QString, NUXRecord>& index)
{
    if (model.isNull())
        return;
    for (const QString& name : materialTables())
        indexRowsByGuid(model.findTable(T::BusinessDB, name), index);
}

// With false, a resource id yields at most one source row; with true, one from each host table
// that holds it.
bool TKVJobNode::copiesMaterialIntoEachTable() const { return false; }

void TKVJobNode::copyJobMaterials()
{
    if (m_resourceIds.isEmpty())
        return;
    // The host rows a resource id finds: of the last table that holds it, or of each one.
    QList<QHash<QString, NUXRecord>> indexes;
    // Take an id present in TentativeMaterial and AssignMaterial: separate indexes give two
    // copies, one per table, while the shared index gives a single copy, of the AssignMaterial
    // row.
    if (copiesMaterialIntoEachTable()) {
        for (const QString& name : materialTables()) {
            indexes.append(QHash<QString, NUXRecord>());
            indexRowsByGuid(m_hostModel.findTable(T::BusinessDB, name), indexes.last());
        }
    } else {
        indexes.append(QHash<QString, NUXRecord>());
        indexMaterialsByGuid(m_hostModel, indexes.last());
    }
    // Returning here also skips the removal below, so copies from an earlier import stay when the
    // host has no materials to offer.
    if (std::all_of(indexes.cbegin(), indexes.cend(), [](const auto& i) { return i.isEmpty(); }))
        return;
    const NUXModel job = jobModel();
    QList<NUXTable> targets;
    for (const QString& name : materialTables())
        targets.append(job.findTable(T::BusinessDB, name));
    const NUXRecordList copies = nuxEngine(QString()).createRecordList();
    // The copies of an earlier import of the unit give way to the new ones.
    const NUXRecordList replaced = nuxEngine(QString()).createRecordList();
    for (const QString& id : qAsConst(m_resourceIds)) {
        for (const QHash<QString, NUXRecord>& index : qAsConst(indexes)) {
            const auto source = index.constFind(id);
            // An id unknown to this index adds nothing to either list, so it causes no row of the
            // job to be removed.
            if (source == index.constEnd())
                continue;
            for (const NUXTable& target : targets) {
                // A copy goes into the job table of the same name as its source row's table; if
                // the job lacks that table, the row is not copied.
                if (target.isNull() || !source->table().isSelfName(target.name()))
                    continue;
                // Earlier copies are only gathered here, and only beside a new copy for the same
                // id and table, so no row is removed without a successor.
                const NUXRecordList earlier = rowsWithKey(target, F::GUID, id);
                for (int i = 0; i < earlier.count(); ++i)
                    replaced.add(earlier[i]);
                const NUXRecord copy = target.newRecord();
                copyRecord(*source, copy, true, true, true);
                copies.add(copy);
                break;
            }
        }
    }
    // Both lists are applied after the loop, removal first, so that old and new copies do not
    // stand side by side and the search for earlier copies never meets a new one.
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

// This level writes no field of its own and leaves the whole read to readContainer().
void TKVBidEditorNode::read() { readContainer(); }

TKVBuildingEditorNode::TKVBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 10;
}

// As with the bid node, there are no own fields to write here, so the shared container read is
// enough.
void TKVBuildingEditorNode::read() { readContainer(); }

} // namespace TaiZhouLinHai
