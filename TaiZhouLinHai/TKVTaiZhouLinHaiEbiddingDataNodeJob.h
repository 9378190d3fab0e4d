#pragma once

// The unit job of the TaiZhouLinHai kind: one node per section of the unit's 专业工程列表, read
// inside one update of the job model, then the after-import steps; and the two editor units,
// which import no content.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace TaiZhouLinHai {

class TKVTitleNode;
class TKVBQNode;
class TKVZZCSNode;
class TKVZZCSItemNode;

class TKVJobNode : public TKVEbiddingDataNode
{
public:
    TKVJobNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void readChildNodes() override;
    void addChildNodes() override;

    virtual void afterJobImport();
    // The write-back of the unit's rates into its standard cost ratios, inside the after-import
    // update.
    virtual void applyCostRatios();
    virtual void copyJobTemplateOption();
    // A step of the importer that runs inside the sections' update, before the first section.
    void setBeforeSections(std::function<void()> step);
    // Whether an import had completed on the unit's job model before this one: the rows below a
    // section row are then that import's, else the template's.
    bool isReimport() const;
    // The project's tender materials that the unit's resources name, into the unit's tables of
    // them; the copies of an earlier import of the unit give way.
    virtual void copyJobMaterials();
    // GUID -> row over the three tender-material tables of a model, later tables winning.
    static void indexMaterialsByGuid(const NUXModel& model, QHash<QString, NUXRecord>& index);

    const QStringList& resourceIds() const;

    // The sections of a unit, each read by one node.
    enum class Section
    {
        Summary,
        Bills,
        TechMeasures,
        OrgMeasures,
        OtherItems,
        ProvisionalSums,
        ProvisionalEstimates,
        DayWork,
        ServiceFees,
        FeeRates,
        Resources,
    };
    // The region's sections in the order they are made and read.
    virtual QList<Section> sectionOrder() const;
    // Whether a section that the unit's content lacks still gets its node, which then clears or
    // keeps the section's earlier rows as that node does: here every section does.
    virtual bool readsMissingSection(Section section) const;
    // The element whose children are the sections: here the node's own element.
    virtual MRWXMLNode contentElement();

    // The node of one bill or technical-measure item under a title of this unit. The job node
    // makes it, so that a region whose items read differently replaces that one class.
    virtual TKVBQNode* createBQNode(const MRWXMLNode& element, TKVTitleNode* title);
    // Likewise the node of a title under one of the two sections' roots, and of an
    // organisational item.
    virtual TKVTitleNode* createTitleNode(const MRWXMLNode& element, TKVEbiddingDataNode* section);
    virtual TKVZZCSItemNode* createZZCSItemNode(const MRWXMLNode& element, TKVZZCSNode* section);

protected:
    // Whether a material whose GUID stands in several of the project's material tables reaches
    // the unit in each of them, with that table's values; here only the last table's row does.
    virtual bool copiesMaterialIntoEachTable() const;
    // Whether the provisional pass locks the rate of every provisional item, also of one whose
    // rate is 0.
    virtual bool locksEveryProvisionalRate() const;
    TKVEbiddingDataNode* createSectionNode(Section section, const MRWXMLNode& content);
    // The template row a section's node works on; null for the standard fee rates and the
    // resources, whose nodes find their rows themselves.
    NUXRecord sectionRecord(Section section);

    // The section nodes, one per section element, on the section's template row, in reading
    // order. A region that reads a section differently makes its own class there; one that lacks
    // a section leaves it out of sectionOrder().
    virtual TKVEbiddingDataNode* createSummaryNode(const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createBillsNode(const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createTechMeasuresNode(
        const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createOrgMeasuresNode(
        const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createOtherItemsNode(
        const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createProvisionalSumsNode(
        const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createProvisionalEstimatesNode(
        const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createDayWorkNode(const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createServiceFeesNode(
        const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createFeeRatesNode(
        const MRWXMLNode& element, const NUXRecord& row);
    virtual TKVEbiddingDataNode* createResourcesNode(
        const MRWXMLNode& element, const NUXRecord& row);

    // The CSXM:MeasureItemTitle row of that title type.
    NUXRecord measureTitleRow(int titleType);
    // Gives a section node the unit's job model and BidNode id.
    void adoptSection(TKVEbiddingDataNode* section);
    void notifyJobReady();

    QStringList m_resourceIds;
    std::function<void()> m_beforeSections;
    bool m_reimport = false;
};

class TKVBidEditorNode : public TKVEbiddingDataNode
{
public:
    TKVBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

class TKVBuildingEditorNode : public TKVEbiddingDataNode
{
public:
    TKVBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

} // namespace TaiZhouLinHai
