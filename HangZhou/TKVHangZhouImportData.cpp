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
    buildBidTree([&] {
        // A tree of an earlier call goes first: its nodes and map refer to rows of that call.
        m_bidRootNode.reset();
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
    return m_bidRootNode ? findTreeNode(m_bidRootNode->nodeMap(), row) : nullptr;
}

void TKVImportData::copyJobTemplateOption(const NUXModel& jobModel) const
{
    TKVEbiddingDataNode::copyTemplateOptions(m_model, jobModel);
}

void TKVImportData::releaseJobNode(const NUXRecord& row)
{
    releaseTreeNode(findNodeByRecord(row));
    if (m_bidRootNode)
        m_bidRootNode->nodeMap().remove(row.id());
}

void TKVImportData::readEditorNode(std::unique_ptr<TKVEbiddingDataNode> editor,
    ITKVEbiddingDataNode* treeNode, const NUXModel& jobModel, const NUXRecord& bidNode,
    const std::function<void()>& firstStep) const
{
    const auto before = [&] {
        if (firstStep)
            firstStep();
        if (editorsTakeTemplateOptions())
            copyJobTemplateOption(jobModel);
    };
    // What the importer writes for an editor lands with the editor's sections, or, for an
    // editor that reads none, in a bracket of its own: with the editor or not at all.
    if (auto* unit = dynamic_cast<TKVJobNode*>(editor.get())) {
        unit->setBeforeSections(before);
        readUnitNode(*unit, treeNode, jobModel, bidNode);
        return;
    }
    NUXJointUpdateBracket bracket(m_model, jobModel);
    before();
    readUnitNode(*editor, treeNode, jobModel, bidNode);
    bracket.commit();
}

bool TKVImportData::importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    // The bid-level editor always counts as the first trade, found or not; a unit that is read
    // writes it with its sections, so that a failed unit leaves the row as it was.
    bool counted = false;
    const auto countAsFirstTrade = [&] {
        bidNode.setAsInteger(F::Trade, 1);
        bidNode.setAsInteger(F::TradeTypeID, 1);
        counted = true;
    };
    const bool notFound = importUnit(__func__, UnitLevel::BidEditor, bidNode,
        bidNode.asString(F::NodeName), [&](ITKVEbiddingDataNode* found) {
            readEditorNode(createBidEditorNode(found->xmlNode(), bidNode), found, jobModel, bidNode,
                countAsFirstTrade);
        });
    if (!counted)
        countAsFirstTrade();
    return notFound;
}

bool TKVImportData::importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return importUnit(__func__, UnitLevel::BuildingEditor, bidNode, bidNode.asString(F::NodeName),
        [&](ITKVEbiddingDataNode* found) {
            readEditorNode(createBuildingEditorNode(found->xmlNode(), bidNode), found, jobModel,
                bidNode, nullptr);
        });
}

bool TKVImportData::importJobModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return importUnit(__func__, UnitLevel::Job, bidNode, bidNode.asString(F::NodeName),
        [&](ITKVEbiddingDataNode* found) {
            std::unique_ptr<TKVJobNode> unit = createJobNode(found->xmlNode(), bidNode);
            // The template options go in with the unit's sections: both or neither.
            unit->setBeforeSections([this, jobModel] { copyJobTemplateOption(jobModel); });
            readUnitNode(*unit, found, jobModel, bidNode);
            unit.reset();
            releaseJobNode(bidNode);
        });
}

} // namespace HangZhou
