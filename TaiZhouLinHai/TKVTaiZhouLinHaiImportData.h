#pragma once

// The importer of the TaiZhouLinHai tender format and the reference of its kind: the regions
// that reuse it derive from it with their function id and their own node classes.

#include "Source/TKVImportDataBase.h"

#include <QMap>

#include <memory>

class ITKVEbiddingDataNode;

namespace TaiZhouLinHai {

class TKVEbiddingDataNode;
class TKVBidNode;
class TKVJobNode;

class TKVImportData : public TKVImportDataBase
{
public:
    static constexpr int FunctionId = 353;

    TKVImportData();
    ~TKVImportData() override;

    bool initBidNodeTbl(NUXTable bidNodeTable) override;
    bool importProjectInfo(NUXModel model) override;
    bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importJobModelInfo(NUXModel jobModel, NUXRecord bidNode) override;

    // The bid-structure node of a BidNode row: the unit's node for a unit row, the project's or
    // the building's for an editor row; null when the tree holds none.
    ITKVEbiddingDataNode* findNodeByRecord(const NUXRecord& bidNode) const override;
    TKVBidNode* bidRootNode() const;
    // Unit and specialty-unit code -> the element holding that unit's content.
    const QMap<QString, MRWXMLNode>& codeToXmlNode() const;

protected:
    explicit TKVImportData(int functionId);

    void loadXMLStandardDocument(const QString& path) override;
    // Fills the map of unit codes; a region that finds a unit's content when the unit is
    // imported keeps none.
    virtual void buildCodeToXmlMap();
    virtual void clearInTJFactor(const NUXModel& model);
    virtual void copyJobTemplateOption(const NUXModel& jobModel);
    // The bid unit-price floating rates of the host's options into the job's (both Option rows),
    // in single precision; 15 where the host has none.
    virtual void copyBidRateOptions(const NUXRecord& hostOption, const NUXRecord& jobOption);
    // Whether a unit whose code names no content element still takes the template options. Here
    // it takes nothing, since the options go in with the sections.
    virtual bool copiesOptionsWithoutContent() const;
    // The element the unit's job node is made on: here the content element its code maps to
    // (null when none, and the unit then imports nothing).
    virtual MRWXMLNode unitJobElement(ITKVEbiddingDataNode* treeNode, const NUXRecord& bidNode);
    void releaseJobNode(const NUXRecord& bidNode);
    bool isNodeOfType(ITKVEbiddingDataNode* node, int nodeType) const override;

    // The nodes a region makes for its own format.
    virtual std::unique_ptr<TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& project);
    virtual std::unique_ptr<TKVEbiddingDataNode> createProjectInfoNode(const MRWXMLNode& element);
    virtual std::unique_ptr<TKVEbiddingDataNode> createOwnerProjectInfoNode(
        const MRWXMLNode& element);
    virtual std::unique_ptr<TKVEbiddingDataNode> createZBMaterialNode(const MRWXMLNode& element);
    virtual std::unique_ptr<TKVEbiddingDataNode> createBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& bidNode);
    virtual std::unique_ptr<TKVEbiddingDataNode> createBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& bidNode);
    virtual std::unique_ptr<TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode);

private:
    // Reads an editor unit: the template options, then its node, which imports no content.
    bool importEditor(NUXModel jobModel, NUXRecord bidNode, bool bidLevel);
    void notifyProjectInfoReady();

    std::unique_ptr<TKVBidNode> m_bidRootNode;
    QMap<QString, MRWXMLNode> m_codeToXmlNode;
};

} // namespace TaiZhouLinHai
