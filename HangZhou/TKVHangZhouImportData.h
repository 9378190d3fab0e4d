#pragma once

#include "Source/TKVImportDataBase.h"

#include <memory>

class ITKVEbiddingDataNode;

namespace HangZhou {

class TKVBidNode;
class TKVEbiddingDataNode;
class TKVJobNode;

// The importer of HangZhou tender files. The regions of the HangZhou kind derive from it and
// make their own node classes through the factory points below.
class TKVImportData : public TKVImportDataBase
{
public:
    static constexpr int FunctionId = 4;

    TKVImportData();
    ~TKVImportData() override;

    bool initBidNodeTbl(NUXTable bidNodeTable) override;
    bool importProjectInfo(NUXModel model) override;
    bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importJobModelInfo(NUXModel jobModel, NUXRecord bidNode) override;

    // The tree node of a unit row (NodeType 2) or of the parent row of an editor row (NodeType 3
    // and 4); null when the tree holds none.
    ITKVEbiddingDataNode* findNodeByRecord(const NUXRecord& row) const override;
    // The template options of a unit's job model, written inside the unit's first update.
    virtual void copyJobTemplateOption(const NUXModel& jobModel) const;
    // Takes the unit's node out of the tree and the map: a unit is imported once per tree.
    void releaseJobNode(const NUXRecord& row);
    TKVBidNode* bidRootNode() const;

protected:
    explicit TKVImportData(int functionId);

    // The element the bid-structure tree is read from: the first 项目管理 of the document.
    virtual MRWXMLNode bidRootElement() const;
    virtual std::unique_ptr<TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& projectRow) const;
    virtual std::unique_ptr<ITKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) const;
    // The tender-material root; a format without tender materials gives none.
    virtual std::unique_ptr<ITKVEbiddingDataNode> createMaterialNode(
        const MRWXMLNode& element) const;
    // Tells the host that the project information is in; skipped, with an error, without a host.
    virtual void notifyProjectInfoReady();
    virtual std::unique_ptr<TKVEbiddingDataNode> createBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& row) const;
    virtual std::unique_ptr<TKVEbiddingDataNode> createBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& row) const;
    // Whether an editor import copies the template options into its job model before the editor
    // node reads, as a unit import does; HangZhou's editors do not.
    virtual bool editorsTakeTemplateOptions() const;
    virtual std::unique_ptr<TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& row) const;
    bool isNodeOfType(ITKVEbiddingDataNode* node, int nodeType) const override;

private:
    // Reads an editor node over the tree node of its row, the importer's options first.
    void readEditorNode(std::unique_ptr<TKVEbiddingDataNode> editor, ITKVEbiddingDataNode* treeNode,
        const NUXModel& jobModel, const NUXRecord& bidNode) const;

    std::unique_ptr<TKVBidNode> m_bidRootNode;
};

} // namespace HangZhou
