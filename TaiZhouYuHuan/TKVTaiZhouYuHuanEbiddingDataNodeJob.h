#pragma once

#include "TKVTaiZhouYuHuanEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeJob.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace TaiZhouYuHuan {

// A unit project (Zygc) while it is imported into its job model. Its builders scan the unit's
// lists, remove what an earlier import of the unit left and make the section nodes; they run,
// and the nodes read, inside the sections' update bracket. The after-import steps follow in a
// bracket of their own: the service fees re-parented, the materials merged into the project's,
// the template options; then the host's jobReady, the blank norm rows and the provisional bill
// items. The importer holds the whole unit in one bracket over the project model and the job
// model, so that a unit that fails anywhere leaves both as they were.
class TKVJobNode : public TaiZhou::TKVJobNode
{
public:
    using TaiZhou::TKVJobNode::TKVJobNode;
    ~TKVJobNode() override;

    // Builds the sections inside the bracket of readChildNodes.
    void read() override;
    // The section builders, always in this order: bills, technical measures, fee rates,
    // provisional sums, estimates, service fees, day work, the two kinds of material, other items.
    void addChildNodes() override;

    // An item row of a list, and the title row last seen before it (null: none).
    struct ListItem
    {
        MRWXMLNode element;
        MRWXMLNode previousTitle;
    };
    using ItemsByKey = QMap<QString, QList<ListItem>>;
    // Scans the list "<name>Collector" of the unit: the title rows (level 1 to 5) in document
    // order, the item rows (level 8 or 9) by the key of their title ("Gsbm", or the "Wybm" of the
    // title last seen); rows of any other level, or without one, are passed over, with a warning
    // each when they carry a key or a code.
    void collectListElements(
        QList<MRWXMLNode>& titles, ItemsByKey& itemsByKey, const QString& name) const;
    // The title tree and items of the bill list under the bill root, once the titles of an
    // earlier import are gone.
    void buildBQTree();
    // The title tree and items of the technical-measure list under the technical-measure title,
    // once an earlier import's titles (or, for a list without titles, its items) are gone.
    void buildMeasureTree();

    // The builders of the sections after the two lists, each over its list in the unit.
    // Standard fee rates into the template's ZJCostRatios rows.
    void buildCostRatioNodes();
    // Provisional sums under the template's 其他暂列金额 row, when the list names that row.
    void buildProvisionalSumNodes();
    // Specialty-work estimates under the template's 专业工程暂估价合计 row.
    void buildProvisionalEstimateNodes();
    // Service fees under the template's 总承包服务费 row, in place of every other row.
    void buildServiceCostNodes();
    // Day work: the table emptied, a new total row 合计, a block row per block with its items.
    void buildDayWorkNodes();
    void buildTentativeMaterialNodes();
    void buildProvideRateMaterialNodes();
    // Other items onto the template's rows of their names.
    void buildOtherItemNodes();
    // Whether the provisional-sum list has a row named 其他暂列金额 (letter case ignored).
    bool hasOtherProvisionalSum() const;
    // Removes the detail rows of 专业工程暂估价合计; false without that row.
    bool clearProvisionalEstimateRows();
    // Removes every service-fee row but 总承包服务费, when the list has rows and the table that
    // row; false otherwise. Without rows in the list, an earlier import's rows go.
    bool clearServiceCostRows();
    // A new block row under the day-work total row, appended.
    NUXRecord addDayWorkTitleRecord(const NUXRecord& totalRow);

    // The after-import steps.
    // Hangs each service-fee row under the row of the number before its dot ("1.2" under "1");
    // a row without a number under the group of its neighbours.
    void relinkServiceCostRows();
    // Gives each material row of the job the GUID of the project's row of the same key, adding
    // the project row when there is none.
    void mergeMaterials(const QString& tableName, const QStringList& keyFields);
    // "Field:value" pairs of the key fields, joined by ";".
    static QString materialKeyText(const NUXRecord& row, const QStringList& keyFields);
    // The number with zeros in front up to three digits.
    static QString padSerialNumber(int number);
    // The template options of this region: the project and the job are owner files, the job's
    // bill locked and named after the project's template.
    void copyJobTemplateOption();
    // Hands the provisional bill items with an upper price to the host and locks every
    // provisional bill item's price.
    void lockProvisionalItems();

protected:
    // What the sections remove and write starts inside the unit's bracket.
    void prepareSections() override;
    void afterImportUpdate() override;
    // The blank norm rows first, then the provisional items.
    void afterJobReady() override;

private:
    // Where the titles of a list put their items, by title key: the title's node when it is
    // imported, else the nearest imported title before it in the list (null: the list's root
    // title row).
    struct TitlePlaces
    {
        QMap<QString, ITKVEbiddingDataNode*> imported;
        QMap<QString, ITKVEbiddingDataNode*> place;
    };
    // Title nodes of a list in its order; a title whose parent level has no title yet is not
    // built, nor anything below it, with a warning.
    void buildTitleNodes(const QList<MRWXMLNode>& titles, const NUXRecord& rootRow, bool isBill,
        TitlePlaces& places);
    // One item node per item row, by key in text order, under its title; an item whose title
    // was not imported (or that names none) goes under the title its title's items go under
    // (or the one before the item), with a warning.
    template<class Item>
    void buildItemNodes(
        const ItemsByKey& itemsByKey, const TitlePlaces& places, const NUXRecord& rootRow);
    // The same under the one title row of a list without titles.
    template<class Item>
    void buildItemNodesUnder(const ItemsByKey& itemsByKey, const NUXRecord& titleRow);
    // One node of the class per row of the list, sharing the job node's job model.
    template<class Node>
    void buildRowNodes(const QString& rowName);
    // Removes the items an earlier import hung directly on a list's root row.
    void removeItemsOnRoot(
        const NUXRecord& root, const QString& itemTable, const QString& titleKey);
    // Logs that a list is skipped for want of its root row in the template.
    void reportMissingRoot(const QString& section, const char* operation);

    QList<MRWXMLNode> m_billTitleElements;
    ItemsByKey m_billItemsByKey;
    QList<MRWXMLNode> m_measureTitleElements;
    ItemsByKey m_measureItemsByKey;
};

} // namespace TaiZhouYuHuan
