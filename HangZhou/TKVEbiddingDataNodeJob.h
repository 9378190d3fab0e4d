#pragma once

#include "TKVEbiddingDataNode.h"

#include <functional>

namespace HangZhou {

// A unit project (专业工程): makes one node per section, reads them inside one update bracket of
// the job model, then runs the after-import steps. The importer's frame holds all of it in one
// bracket over both models, so a unit that fails anywhere leaves them as they were.
class TKVJobNode : public TKVEbiddingDataNode
{
public:
    TKVJobNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    void readChildNodes() override;
    virtual void afterJobImport();
    // A step of the importer that runs first inside the bracket (the template options).
    void setBeforeSections(std::function<void()> step);
    // Whether an import had completed on the unit's job model before this one: the rows below a
    // section row are then that import's, else the template's.
    bool isReimport() const;
    // The node of a title of the bills or the technical measures (under its section root or its
    // parent title), and of a bill item under its title. The unit makes them, so that a region
    // whose titles or items read otherwise replaces those classes alone.
    virtual ITKVEbiddingDataNode* createTitleNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent);
    virtual ITKVEbiddingDataNode* createBQNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* title);
    // The node of an organisational item: a top-level one under its section, or one nested in its
    // parent item. The unit makes them, so that a region whose items read otherwise replaces
    // that class alone.
    virtual ITKVEbiddingDataNode* createZZCSItemNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested);

protected:
    // The section nodes; each is made even when its element is missing, and then reads nothing.
    virtual ITKVEbiddingDataNode* createFBFXNode(const MRWXMLNode& element, const NUXRecord& row);
    virtual ITKVEbiddingDataNode* createJSCSNode(const MRWXMLNode& element, const NUXRecord& row);
    virtual ITKVEbiddingDataNode* createZZCSNode(const MRWXMLNode& element, const NUXRecord& row);
    virtual ITKVEbiddingDataNode* createOtherNode(const MRWXMLNode& element, const NUXRecord& row);
    virtual ITKVEbiddingDataNode* createSummaryNode(
        const MRWXMLNode& element, const NUXRecord& row);
    // What the unit writes before its sections are read (after the importer's step): the
    // section flags of the template rows.
    virtual void prepareSections();
    // Each section's node over its element and its template row, made by its factory.
    void addBillSection();
    void addTechnicalMeasures();
    void addOrganisationalMeasures();
    void addOtherItems();
    void addOtherFees();

    // The measure title row of the type (1 organisational, 2 technical), or a null row.
    NUXRecord measureTitleRow(int titleType) const;
    // The line that tells of a unit's section nodes, with its BidNode id.
    void logAddChildNodes();
    // An organisational item of the region's class under its parent; a top-level one has its
    // parent key NULL, so that it hangs directly under the title row.
    template<class Item>
    static ITKVEbiddingDataNode* makeZZCSItem(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested)
    {
        Item* item = makeChildOf<Item>(parent, element);
        if (!nested)
            item->setNullParentKey(true);
        return item;
    }
    // Tells the host that the unit's model is filled; skipped, with an error, without a host.
    void notifyJobReady();

private:
    std::function<void()> m_beforeSections;
    bool m_reimport = false;
};

// The bid-level editor unit (项目管理).
class TKVBidEditorNode : public TKVJobNode
{
public:
    TKVBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    // The project's bill rate floats go into the editor's fee rates.
    void prepareSections() override;
};

// A building-level editor unit (单位工程).
class TKVBuildingEditorNode : public TKVJobNode
{
public:
    TKVBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    void prepareSections() override;
};

} // namespace HangZhou
