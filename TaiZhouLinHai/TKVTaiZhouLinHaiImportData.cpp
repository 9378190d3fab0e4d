/*
 * Imports a tender document in stages that share two pieces of state: the index from unit codes to
 * content elements, and the tree of bid nodes. Loading the document fills the index,
 * initBidNodeTbl builds the tree, and the editor and job imports then look up their unit's tree
 * node by its BidNode row, so the tree has to exist before they run. Each stage hands its work as
 * a lambda to a base-class wrapper and makes its reader through a virtual create method, which
 * lets a region swap node classes and keep the flow.
 */
#include "TKVTaiZhouLinHaiImportData.h"

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"
#include "TKVTaiZhouLinHaiEbiddingDataNodeJob.h"
#include "TKVTaiZhouLinHaiEbiddingDataNodeMaterials.h"
#include "TKVTaiZhouLinHaiEbiddingDataNodeProjectInfo.h"

#include "ITKVImportHost.h"
#include "Source/TKVLogName.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include <cmath>

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

NUXRecord optionRow(const NUXModel& model)
{
    return TKVDataNodeBase::firstRow(TKVDataNodeBase::modelTable(model, T::Option));
}

// The null test comes first, so a missing Option row answers false just as a missing field does,
// and callers need no separate check.
bool hasField(const NUXRecord& row, const QString& field)
{
    return !row.isNull() && row.findField(field).isValid();
}

// The host keeps the rates in single precision.
double singlePrecision(double value) { return static_cast<double>(static_cast<float>(value)); }

} // namespace

TKVImportData::TKVImportData()
    : TKVImportData(FunctionId)
{ }

TKVImportData::TKVImportData(int functionId)
    : TKVImportDataBase(functionId)
{ }

// Defined here because the header only forward-declares TKVBidNode, while the unique_ptr that owns
// the tree needs the complete type to delete it.
TKVImportData::~TKVImportData() = default;

// The importer keeps ownership. The pointer is null until initBidNodeTbl has made a root, and one
// kept from before a later call is no longer valid.
TKVBidNode* TKVImportData::bidRootNode() const { return m_bidRootNode.get(); }

const QMap<QString, MRWXMLNode>& TKVImportData::codeToXmlNode() const { return m_codeToXmlNode; }

void TKVImportData::loadXMLStandardDocument(const QString& path)
{
    // The unit codes belong to the document: a new file brings its own.
    m_codeToXmlNode.clear();
    // The map is already empty at this point, so a load that throws leaves no codes of the
    // previous file behind.
    TKVImportDataBase::loadXMLStandardDocument(path);
    buildCodeToXmlMap();
}

// Buildings and their units share one flat map: a building B1 with units U1 and U2 gives three
// entries. A repeated code keeps the element inserted last, and since a building goes in before
// its units, a unit with the building's code replaces it.
void TKVImportData::buildCodeToXmlMap()
{
    const MRWXMLNode data
        = TKVDataNodeBase::firstChildElement(m_documentElement, Tags::ProjectData);
    for (const MRWXMLNode& building : TKVDataNodeBase::childElements(data, Tags::BuildingContent)) {
        m_codeToXmlNode.insert(building.attribute(Attrs::BuildingCode), building);
        for (const MRWXMLNode& unit : TKVDataNodeBase::childElements(building, Tags::UnitContent))
            m_codeToXmlNode.insert(unit.attribute(Attrs::UnitCode), unit);
    }
}

std::unique_ptr<TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& project)
{
    return std::make_unique<TKVBidNode>(element, project, nullptr);
}

std::unique_ptr<TKVEbiddingDataNode> TKVImportData::createProjectInfoNode(const MRWXMLNode& element)
{
    return std::make_unique<TKVProjectInfoNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TKVEbiddingDataNode> TKVImportData::createOwnerProjectInfoNode(
    const MRWXMLNode& element)
{
    return std::make_unique<TKVOwnerProjectInfoNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TKVEbiddingDataNode> TKVImportData::createZBMaterialNode(const MRWXMLNode& element)
{
    return std::make_unique<TKVZBMaterialNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TKVEbiddingDataNode> TKVImportData::createBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& bidNode)
{
    return std::make_unique<TKVBidEditorNode>(element, bidNode, nullptr);
}

std::unique_ptr<TKVEbiddingDataNode> TKVImportData::createBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& bidNode)
{
    return std::make_unique<TKVBuildingEditorNode>(element, bidNode, nullptr);
}

std::unique_ptr<TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& bidNode)
{
    return std::make_unique<TKVJobNode>(element, bidNode, nullptr);
}

bool TKVImportData::initBidNodeTbl(NUXTable bidNodeTable)
{
    buildBidTree(bidNodeTable, [&] {
        // Thrown before the root is touched, so a null table leaves an earlier tree in place.
        if (bidNodeTable.isNull())
            throw MRWException(QStringLiteral("标段表为空"), -1);
        const NUXRecord project = bidNodeTable.locate(F::NodeType, 0);
        requireProjectRow(project);
        // The old tree is destroyed before the new one is made. If createBidNode throws, the root
        // stays null and findNodeByRecord answers null instead of returning stale nodes.
        m_bidRootNode.reset();
        m_bidRootNode = createBidNode(
            TKVDataNodeBase::firstChildElement(m_documentElement, Tags::Project), project);
        // The table and the document root are set ahead of read(), which builds the tree.
        m_bidRootNode->setTable(bidNodeTable);
        m_bidRootNode->setRootElement(m_documentElement);
        m_bidRootNode->read();
        // Covers an index that is still empty after loading. A region whose override keeps no map
        // gets this call each time.
        if (m_codeToXmlNode.isEmpty())
            buildCodeToXmlMap();
    });
    return false;
}

bool TKVImportData::importProjectInfo(NUXModel model)
{
    // Each reader is a temporary with no record and no parent: it is made on one element, read and
    // destroyed before the next is made.
    readProjectInfo([&] {
        createProjectInfoNode(TKVDataNodeBase::firstChildElement(m_documentElement, Tags::Project))
            ->read();
        createOwnerProjectInfoNode(
            TKVDataNodeBase::firstChildElement(m_documentElement, Tags::Tender))
            ->read();
        createZBMaterialNode(
            TKVDataNodeBase::firstChildElement(m_documentElement, Tags::ProjectData))
            ->read();
        clearInTJFactor(model);
    });
    // Sent after readProjectInfo has returned, so an exception that leaves it skips the
    // notification.
    notifyProjectInfoReady();
    return false;
}

void TKVImportData::notifyProjectInfoReady()
{
    ITKVImportHost* host = TKVRunContext::instance().callback();
    // A missing host callback is no failure: the notice is logged and dropped, and the import
    // result stays the same.
    if (!host) {
        TKV_LOG_AS(
            3, QStringLiteral("没有宿主回调，跳过项目信息导入完成通知"), "importProjectInfo");
        return;
    }
    host->projectInfoReady();
}

void TKVImportData::clearInTJFactor(const NUXModel& model)
{
    const NUXRecord option = optionRow(model);
    if (!option.isNull() && option.findField(O::InTJFactor).isValid())
        option.setAsBoolean(O::InTJFactor, false);
}

void TKVImportData::copyJobTemplateOption(const NUXModel& jobModel)
{
    const NUXRecord host = optionRow(m_model);
    const NUXRecord job = optionRow(jobModel);
    if (job.isNull())
        return;
    // The template name is a copy and needs the field on both sides; the two flags below are set
    // to true whatever the host holds.
    if (hasField(host, O::JobTplName) && hasField(job, O::JobTplName))
        job.setAsString(O::JobTplName, host.asString(O::JobTplName));
    for (const QString& flag : {O::BQLocked, O::IsOwner}) {
        if (hasField(job, flag))
            job.setAsBoolean(flag, true);
    }
    copyBidRateOptions(host, job);
}

// The lower rate is stored as a magnitude, so a host value of -12.5 becomes 12.5, while the upper
// rate keeps its sign. Rounding to float shifts values slightly: 12.3 is written as about
// 12.3000002.
void TKVImportData::copyBidRateOptions(const NUXRecord& host, const NUXRecord& job)
{
    const double upper = singlePrecision(
        hasField(host, O::BQItemRateHyper) ? host.asFloat(O::BQItemRateHyper) : 15);
    const double lower = singlePrecision(
        hasField(host, O::BQItemRateLower) ? std::fabs(host.asFloat(O::BQItemRateLower)) : 15);
    if (hasField(job, O::BQItemRateHyper))
        job.setAsFloat(O::BQItemRateHyper, upper);
    if (hasField(job, O::BQItemRateLower))
        job.setAsFloat(O::BQItemRateLower, lower);
}

bool TKVImportData::copiesOptionsWithoutContent() const { return false; }

ITKVEbiddingDataNode* TKVImportData::findNodeByRecord(const NUXRecord& bidNode) const
{
    return m_bidRootNode ? findTreeNode(m_bidRootNode->nodeMap(), bidNode) : nullptr;
}

bool TKVImportData::isNodeOfType(ITKVEbiddingDataNode* node, int nodeType) const
{
    return isTreeNodeOfType<TKVBidNodeJobNode, TKVBidNode, TKVBuildingNode>(node, nodeType);
}

bool TKVImportData::importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return importEditor(jobModel, bidNode, true);
}

bool TKVImportData::importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return importEditor(jobModel, bidNode, false);
}

bool TKVImportData::importEditor(NUXModel jobModel, NUXRecord bidNode, bool bidLevel)
{
    const QString name = bidNode.isNull() ? QString() : bidNode.asString(F::NodeName);
    // Logged under the host's operation, not this helper's.
    const char* operation = bidLevel ? "importBidEditorModelInfo" : "importBuildingEditorModelInfo";
    return importUnit(
        operation, bidLevel ? UnitLevel::BidEditor : UnitLevel::BuildingEditor, jobModel, bidNode,
        name,
        [&](ITKVEbiddingDataNode* node) {
            copyJobTemplateOption(jobModel);
            // The editor node lives for this read alone. It borrows the tree node's element, and
            // the tree node itself stays in the tree, unlike that of an imported job.
            const std::unique_ptr<TKVEbiddingDataNode> editor = bidLevel
                ? createBidEditorNode(node->xmlNode(), bidNode)
                : createBuildingEditorNode(node->xmlNode(), bidNode);
            readUnitNode(*editor, node, jobModel, bidNode);
        },
        // The bid-level editor counts as the first trade, found or not.
        [&] {
            if (bidLevel && !bidNode.isNull()) {
                bidNode.setAsInteger(F::Trade, 1);
                bidNode.setAsInteger(F::TradeTypeID, 1);
            }
        });
}

bool TKVImportData::importJobModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    const QString name = bidNode.isNull() ? QString() : bidNode.asString(F::NodeName);
    const bool notFound = importUnit(
        __func__, UnitLevel::Job, jobModel, bidNode, name, [&](ITKVEbiddingDataNode* node) {
            const std::unique_ptr<TKVJobNode> job = createJobNode(node->xmlNode(), bidNode);
            // The job is made on the tree node's element but reads its sections from the content
            // element, so the element is swapped before readUnitNode.
            const MRWXMLNode content = unitJobElement(node, bidNode);
            job->setXmlNode(content);
            job->setRootElement(m_documentElement);
            // The template options go in with the unit's sections.
            job->setBeforeSections([this, jobModel] { copyJobTemplateOption(jobModel); });
            // Without content no sections are read and the callback above does not run, so a
            // region that still wants the options gets them copied here.
            if (content.isNull() && copiesOptionsWithoutContent())
                copyJobTemplateOption(jobModel);
            readUnitNode(*job, node, jobModel, bidNode);
        });
    // Only a unit that landed gives up its node: a failed one is found again by a retry.
    if (!notFound)
        releaseJobNode(bidNode);
    return notFound;
}

MRWXMLNode TKVImportData::unitJobElement(ITKVEbiddingDataNode*, const NUXRecord& bidNode)
{
    // The row's OwnerGUID is the key into the code index. QMap::value returns a default, null node
    // for an unknown code and adds no entry to the map.
    return m_codeToXmlNode.value(bidNode.asString(F::OwnerGUID));
}

void TKVImportData::releaseJobNode(const NUXRecord& bidNode)
{
    // The node is looked up while its id is still in the map. Removing the id afterwards keeps
    // later lookups from returning a released node.
    releaseTreeNode(findNodeByRecord(bidNode));
    if (m_bidRootNode)
        m_bidRootNode->nodeMap().remove(bidNode.id());
}

} // namespace TaiZhouLinHai
