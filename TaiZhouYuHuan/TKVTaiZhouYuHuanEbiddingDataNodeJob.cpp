#include "TKVTaiZhouYuHuanEbiddingDataNodeJob.h"

#include "TKVTaiZhouYuHuanEbiddingDataNodeBills.h"

#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <array>

namespace TaiZhouYuHuan {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {
const QString BillSectionName = QStringLiteral("分部分项");
const QString TechnicalSectionName = QStringLiteral("技术措施");
// Level codes of the list rows.
constexpr int DeepestTitleLevel = 5;
constexpr int ItemLevels[] = {8, 9};
} // namespace

TKVJobNode::~TKVJobNode() = default;

void TKVJobNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    readChildNodes();
}

void TKVJobNode::prepareSections() { addChildNodes(); }

void TKVJobNode::addChildNodes()
{
    buildBQTree();
    buildMeasureTree();
    buildCostRatioNodes();
    buildProvisionalSumNodes();
    buildProvisionalEstimateNodes();
    buildServiceCostNodes();
    buildDayWorkNodes();
    buildTentativeMaterialNodes();
    buildProvideRateMaterialNodes();
    buildOtherItemNodes();
}

void TKVJobNode::collectListElements(
    QList<MRWXMLNode>& titles, ItemsByKey& itemsByKey, const QString& name) const
{
    MRWXMLNode lastTitle;
    for (const MRWXMLNode& row : collectorRows(m_xmlNode, name)) {
        const int level = strToInt(row.attributeView(Attributes::Kind));
        if (row.hasAttribute(Attributes::Kind) && level >= 1 && level <= DeepestTitleLevel) {
            titles.append(row);
            lastTitle = row;
        } else if (row.hasAttribute(Attributes::Kind)
            && (level == ItemLevels[0] || level == ItemLevels[1])) {
            QString key = row.attribute(Attributes::TitleKey);
            if (key.isEmpty() && !lastTitle.isNull())
                key = lastTitle.attribute(Attributes::RowKey);
            itemsByKey[key].append({row, lastTitle});
        } else if (!row.attribute(Attributes::RowKey).isEmpty()
            || !row.attribute(Attributes::ItemCode).isEmpty()) {
            // A row with a key or a code stands for a title or an item; the list's total rows
            // carry neither, and the host computes what they hold.
            TKV_LOG_AS(2,
                QStringLiteral("【%1】行【%2】的层级【%3】既不是标题也不是清单，未导入")
                    .arg(name, listRowLabel(row), row.attribute(Attributes::Kind)),
                name == Tags::Bills ? "buildBQTree" : "buildMeasureTree");
        }
    }
}

void TKVJobNode::reportMissingRoot(const QString& section, const char* operation)
{
    TKV_LOG_AS(2, QStringLiteral("【%1】 没有对应的模板记录，跳过导入").arg(section), operation);
}

void TKVJobNode::buildBQTree()
{
    const NUXTable titleTable = jobTable(T::FBFXBQItemTitle);
    if (!titleTable.isNull())
        removeRows(
            jobModel(), titleTable.createRecordList(QStringLiteral("not isNull(PID)"), true));
    if (collectorElement(m_xmlNode, Tags::Bills).isNull())
        TKV_LOG_AS(2, BillSectionName + QStringLiteral(" 节点为空"), "buildBQTree");
    collectListElements(m_billTitleElements, m_billItemsByKey, Tags::Bills);
    const NUXRecord root = firstRow(titleTable);
    removeItemsOnRoot(root, T::FBFXBQItem, F::BQItemTitleID);
    if (root.isNull()) {
        // A title's row needs the bill root to hang under: never the unit's BidNode row.
        if (!m_billTitleElements.isEmpty() || !m_billItemsByKey.isEmpty())
            reportMissingRoot(BillSectionName, "buildBQTree");
        return;
    }
    TitlePlaces places;
    buildTitleNodes(m_billTitleElements, root, true, places);
    buildItemNodes<TKVBQNode>(m_billItemsByKey, places, root);
}

void TKVJobNode::buildMeasureTree()
{
    if (collectorElement(m_xmlNode, Tags::TechnicalMeasures).isNull())
        TKV_LOG_AS(2, TechnicalSectionName + QStringLiteral(" 节点为空"), "buildMeasureTree");
    collectListElements(m_measureTitleElements, m_measureItemsByKey, Tags::TechnicalMeasures);
    const NUXTable titleTable = jobTable(T::CSXMMeasureItemTitle);
    const NUXRecord root = measureTitleRow(2);
    if (root.isNull()) {
        if (!m_measureTitleElements.isEmpty() || !m_measureItemsByKey.isEmpty())
            reportMissingRoot(TechnicalSectionName, "buildMeasureTree");
        return;
    }
    // A new list replaces the whole of an earlier one, the items it hung on the root included;
    // a list without titles hangs under the template's titles, not under the earlier list's.
    if (!m_measureTitleElements.isEmpty() || !m_measureItemsByKey.isEmpty()) {
        removeItemsOnRoot(root, T::CSXMMeasureItem, F::MeasureItemTitleID);
        if (m_measureTitleElements.isEmpty())
            removeRows(
                jobModel(), rowsWhere(rowsWithKey(titleTable, F::PID, root.id()), isTenderRow));
    }
    // The earlier import's titles hang under the technical-measure title, wherever it lies.
    NUXRecordList below = rowsWithKey(titleTable, F::PID, root.id());
    if (!m_measureTitleElements.isEmpty()) {
        removeRows(jobModel(), below);
        TitlePlaces places;
        buildTitleNodes(m_measureTitleElements, root, false, places);
        buildItemNodes<TKVJSCSNode>(m_measureItemsByKey, places, root);
        return;
    }
    // A list without titles: its items go under the deepest first title left below the root, in
    // place of that title's items.
    NUXRecord deepest = root;
    while (!below.isEmpty()) {
        deepest = below[0];
        below = rowsWithKey(titleTable, F::PID, deepest.id());
    }
    if (m_measureItemsByKey.isEmpty())
        return;
    removeRows(jobModel(),
        deepest.detailRecords(T::CSXMMeasureItem, QStringLiteral("~") + F::MeasureItemTitleID));
    buildItemNodesUnder<TKVJSCSNode>(m_measureItemsByKey, deepest);
}

void TKVJobNode::removeItemsOnRoot(
    const NUXRecord& root, const QString& itemTable, const QString& titleKey)
{
    if (!root.isNull())
        removeRows(jobModel(),
            rowsWhere(rowsWithKey(jobTable(itemTable), titleKey, root.id()), isTenderRow));
}

void TKVJobNode::buildTitleNodes(
    const QList<MRWXMLNode>& titles, const NUXRecord& rootRow, bool isBill, TitlePlaces& places)
{
    // The latest title of each level 1 to 4; a title hangs under the latest one a level up, even
    // when that lies in an earlier branch.
    std::array<TKVTitleNode*, DeepestTitleLevel - 1> open {};
    TKVTitleNode* lastImported = nullptr;
    for (const MRWXMLNode& element : titles) {
        const int level = strToInt(element.attributeView(Attributes::Kind));
        TKVTitleNode* node = nullptr;
        if (level == 1)
            node = new TKVTitleNode(element, NUXRecord(), this, rootRow, isBill);
        else if (TKVTitleNode* parent = open[level - 2])
            node = new TKVTitleNode(element, NUXRecord(), parent, NUXRecord(), isBill);
        if (node) {
            node->setJobModel(jobModel());
            lastImported = node;
        } else {
            TKV_LOG_AS(2,
                QStringLiteral("标题【%1】（层级 %2）之前没有上一层级的标题，未导入")
                    .arg(listRowLabel(element))
                    .arg(level),
                isBill ? "buildBQTree" : "buildMeasureTree");
        }
        if (level < DeepestTitleLevel)
            open[level - 1] = node;
        const QString key = element.attribute(Attributes::RowKey);
        places.imported.insert(key, node);
        places.place.insert(key, node ? node : lastImported);
    }
}

template<class Item>
void TKVJobNode::buildItemNodes(
    const ItemsByKey& itemsByKey, const TitlePlaces& places, const NUXRecord& rootRow)
{
    for (auto group = itemsByKey.cbegin(); group != itemsByKey.cend(); ++group) {
        ITKVEbiddingDataNode* title = places.imported.value(group.key(), nullptr);
        for (const ListItem& listItem : group.value()) {
            Item* item = makeChild<Item>(listItem.element);
            if (title) {
                item->setTitleNode(title);
                continue;
            }
            // The title its title's items go under, or for a key that names no title, the one
            // the title before the item puts its items under.
            const QString key
                = places.place.contains(group.key()) || listItem.previousTitle.isNull()
                ? group.key()
                : listItem.previousTitle.attribute(Attributes::RowKey);
            ITKVEbiddingDataNode* place = places.place.value(key, nullptr);
            if (place) {
                item->setTitleNode(place);
                item->setPlaceOfOrphan(
                    QStringLiteral("标题【%1】").arg(listRowLabel(place->xmlNode())));
            } else {
                item->setTitleRecord(rootRow);
                item->setPlaceOfOrphan(QStringLiteral("列表的根标题"));
            }
        }
    }
}

template<class Item>
void TKVJobNode::buildItemNodesUnder(const ItemsByKey& itemsByKey, const NUXRecord& titleRow)
{
    for (const QList<ListItem>& group : itemsByKey) {
        for (const ListItem& listItem : group)
            makeChild<Item>(listItem.element)->setTitleRecord(titleRow);
    }
}

} // namespace TaiZhouYuHuan
