/*
 * Runs the import of a tender document in separate calls: the bid tree, the project information
 * with the materials, and then one call for each editor or unit. The tree under m_bidRootNode is
 * the shared state: initBidNodeTbl builds it, and the later calls find their node in it by row and
 * read that node's XML element. Editors and units are therefore found only after the tree has been
 * built. Node objects come from virtual factories, so a derived importer can change what is read
 * while the sequence stays the same.
 */
#include "TKVHangZhouImportData.h"

#include "TKVEbiddingDataNode.h"
#include "TKVEbiddingDataNodeJob.h"

#include "Source/ITKVImportHost.h"
#include "Source/TKVLogName.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

namespace HangZhou {

namespace F = TKVFieldNames;

TKVImportData::TKVImportData()
    : TKVImportData(FunctionId)
{ }

TKVImportData::TKVImportData(int functionId)
    : TKVImportDataBase(functionId)
{ }

// Defined here and not in the header, where TKVBidNode is only declared: the unique_ptr member
// needs the complete type to destroy the tree.
TKVImportData::~TKVImportData() = default;

TKVBidNode* TKVImportData::bidRootNode() const { return m_bidRootNode.get(); }

std::unique_ptr<TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& projectRow) const
{
    return std::make_unique<TKVBidNode>(element, projectRow);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createProjectInfoNode(
    const MRWXMLNode& element) const
{
    return std::make_unique<TKVProjectInfoNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createMaterialNode(
    const MRWXMLNode& element) const
{
    return std::make_unique<TKVZBMaterialNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TKVEbiddingDataNode> TKVImportData::createBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVBidEditorNode>(element, row, nullptr);
}

std::unique_ptr<TKVEbiddingDataNode> TKVImportData::createBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVBuildingEditorNode>(element, row, nullptr);
}

std::unique_ptr<TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVJobNode>(element, row, nullptr);
}

bool TKVImportData::editorsTakeTemplateOptions() const { return false; }

bool TKVImportData::isNodeOfType(ITKVEbiddingDataNode* node, int nodeType) const
{
    return isTreeNodeOfType<TKVBidNodeJobNode, TKVBidNode, TKVBuildingNode>(node, nodeType);
}

MRWXMLNode TKVImportData::bidRootElement() const
{
    return TKVDataNodeBase::firstChildElement(m_documentElement, Tags::ProjectManagement);
}

bool TKVImportData::initBidNodeTbl(NUXTable bidNodeTable)
{
    buildBidTree(bidNodeTable, [&] {
        // A tree of an earlier call goes first: its nodes and map refer to rows of that call.
        m_bidRootNode.reset();
        // The project row, NodeType 0, becomes the record of the root node. The table is handed
        // over separately because createBidNode takes only the element and the row, and it has to
        // be set before read.
        const NUXRecord projectRow = bidNodeTable.locate(F::NodeType, 0);
        m_bidRootNode = createBidNode(bidRootElement(), projectRow);
        m_bidRootNode->setTable(bidNodeTable);
        m_bidRootNode->read();
    });
    return false;
}

bool TKVImportData::importProjectInfo(NUXModel)
{
    readProjectInfo([this] {
        // Both nodes are temporary, have no parent or record, and start from the document element.
        // The project information is read first, then the materials if the factory gives a node.
        // The host is notified only after both.
        createProjectInfoNode(m_documentElement)->read();
        if (const std::unique_ptr<ITKVEbiddingDataNode> materials
            = createMaterialNode(m_documentElement))
            materials->read();
    });
    notifyProjectInfoReady();
    return false;
}

void TKVImportData::notifyProjectInfoReady()
{
    if (ITKVImportHost* host = TKVRunContext::instance().callback())
        host->projectInfoReady();
    else
        TKV_LOG_AS(3, QStringLiteral("没有宿主回调，未通知项目信息导入完成"), "importProjectInfo");
}

ITKVEbiddingDataNode* TKVImportData::findNodeByRecord(const NUXRecord& row) const
{
    // Before the first initBidNodeTbl call there is no tree, and the answer is null.
    return m_bidRootNode ? findTreeNode(m_bidRootNode->nodeMap(), row) : nullptr;
}

void TKVImportData::copyJobTemplateOption(const NUXModel& jobModel) const
{
    TKVEbiddingDataNode::copyTemplateOptions(m_model, jobModel);
}

void TKVImportData::releaseJobNode(const NUXRecord& row)
{
    // The lookup goes through the node map, so the node has to be found and released before its
    // entry is removed. Leaving the entry would let a later lookup reach a node that has been
    // released.
    releaseTreeNode(findNodeByRecord(row));
    if (m_bidRootNode)
        m_bidRootNode->nodeMap().remove(row.id());
}

// Owns the editor node for the length of the call, so it is gone on return while the tree node it
// was found through stays.
void TKVImportData::readEditorNode(std::unique_ptr<TKVEbiddingDataNode> editor,
    ITKVEbiddingDataNode* treeNode, const NUXModel& jobModel, const NUXRecord& bidNode) const
{
    // The job model is captured by value because a unit-type editor stores this callback and runs
    // it later. The hook is asked when the callback runs, and each of the two paths below sets up
    // the options once.
    const auto options = [this, jobModel] {
        if (editorsTakeTemplateOptions())
            copyJobTemplateOption(jobModel);
    };
    // An editor that reads sections writes the options first inside their bracket, as a unit
    // does.
    if (auto* unit = dynamic_cast<TKVJobNode*>(editor.get())) {
        unit->setBeforeSections(options);
        readUnitNode(*unit, treeNode, jobModel, bidNode);
        return;
    }
    options();
    readUnitNode(*editor, treeNode, jobModel, bidNode);
}

bool TKVImportData::importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    // The bid-level editor always counts as the first trade, found or not, and keeps the trade
    // only when it lands.
    return importUnit(
        __func__, UnitLevel::BidEditor, jobModel, bidNode, bidNode.asString(F::NodeName),
        [&](ITKVEbiddingDataNode* found) {
            readEditorNode(
                createBidEditorNode(found->xmlNode(), bidNode), found, jobModel, bidNode);
        },
        [&] {
            bidNode.setAsInteger(F::Trade, 1);
            bidNode.setAsInteger(F::TradeTypeID, 1);
        });
}

// Passes no step for a successful landing, so Trade and TradeTypeID are not set here, unlike for
// the bid editor. Neither editor import releases its tree node: that node belongs to the parent
// row, which other editor rows may also lead to.
bool TKVImportData::importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return importUnit(__func__, UnitLevel::BuildingEditor, jobModel, bidNode,
        bidNode.asString(F::NodeName), [&](ITKVEbiddingDataNode* found) {
            readEditorNode(
                createBuildingEditorNode(found->xmlNode(), bidNode), found, jobModel, bidNode);
        });
}

bool TKVImportData::importJobModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    const bool notFound = importUnit(__func__, UnitLevel::Job, jobModel, bidNode,
        bidNode.asString(F::NodeName), [&](ITKVEbiddingDataNode* found) {
            // The unit that does the reading is a separate object over the tree node's element and
            // ends with this callback. The tree node itself is released further down.
            const std::unique_ptr<TKVJobNode> unit = createJobNode(found->xmlNode(), bidNode);
            // The template options go in with the unit's sections.
            unit->setBeforeSections([this, jobModel] { copyJobTemplateOption(jobModel); });
            readUnitNode(*unit, found, jobModel, bidNode);
        });
    // Only a unit that landed gives up its node: a failed one is found again by a retry.
    if (!notFound)
        releaseJobNode(bidNode);
    // True means that the unit did not land, so callers must not read the result as success.
    return notFound;
}

} // namespace HangZhou
