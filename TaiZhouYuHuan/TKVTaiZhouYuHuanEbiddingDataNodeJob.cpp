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
        if (!row.hasAttribute(Attributes::Kind))
            continue;
        const int level = strToInt(row.attribute(Attributes::Kind));
        if (level >= 1 && level <= DeepestTitleLevel) {
            titles.append(row);
            lastTitle = row;
        } else if (level == ItemLevels[0] || level == ItemLevels[1]) {
            QString key = row.attribute(Attributes::TitleKey);
            if (key.isEmpty() && !lastTitle.isNull())
                key = lastTitle.attribute(Attributes::RowKey);
            itemsByKey[key].append(row);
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
    collectListElements(m_billTitleElements, m_billItemsByKey, Tags::Bills);
    const NUXRecord root = firstRow(titleTable);
    removeItemsOnRoot(root, T::FBFXBQItem, F::BQItemTitleID);
    if (root.isNull()) {
        // A title's row needs the bill root to hang under: never the unit's BidNode row.
        if (!m_billTitleElements.isEmpty() || !m_billItemsByKey.isEmpty())
            reportMissingRoot(BillSectionName, "buildBQTree");
        return;
    }
    QMap<QString, ITKVEbiddingDataNode*> titlesByKey;
    buildTitleNodes(m_billTitleElements, root, true, titlesByKey);
    buildItemNodes<TKVBQNode>(m_billItemsByKey, titlesByKey, NUXRecord());
}

void TKVJobNode::buildMeasureTree()
{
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
        QMap<QString, ITKVEbiddingDataNode*> titlesByKey;
        buildTitleNodes(m_measureTitleElements, root, false, titlesByKey);
        buildItemNodes<TKVJSCSNode>(m_measureItemsByKey, titlesByKey, NUXRecord());
        return;
    }
    // A list without titles: its items go under the deepest first title of the earlier import,
    // in place of that title's items.
    NUXRecord deepest = root;
    while (!below.isEmpty()) {
        deepest = below[0];
        below = rowsWithKey(titleTable, F::PID, deepest.id());
    }
    if (m_measureItemsByKey.isEmpty())
        return;
    removeRows(jobModel(),
        deepest.detailRecords(T::CSXMMeasureItem, QStringLiteral("~") + F::MeasureItemTitleID));
    buildItemNodes<TKVJSCSNode>(m_measureItemsByKey, {}, deepest);
}

void TKVJobNode::removeItemsOnRoot(
    const NUXRecord& root, const QString& itemTable, const QString& titleKey)
{
    if (!root.isNull())
        removeRows(jobModel(),
            rowsWhere(rowsWithKey(jobTable(itemTable), titleKey, root.id()), isTenderRow));
}

void TKVJobNode::buildTitleNodes(const QList<MRWXMLNode>& titles, const NUXRecord& rootRow,
    bool isBill, QMap<QString, ITKVEbiddingDataNode*>& titlesByKey)
{
    // The latest title of each level 1 to 4; a title hangs under the latest one a level up, even
    // when that lies in an earlier branch.
    std::array<TKVTitleNode*, DeepestTitleLevel - 1> open {};
    for (const MRWXMLNode& element : titles) {
        const int level = strToInt(element.attribute(Attributes::Kind));
        TKVTitleNode* node = nullptr;
        if (level == 1)
            node = new TKVTitleNode(element, NUXRecord(), this, rootRow, isBill);
        else if (TKVTitleNode* parent = open[level - 2])
            node = new TKVTitleNode(element, NUXRecord(), parent, NUXRecord(), isBill);
        if (node)
            node->setJobModel(jobModel());
        if (level < DeepestTitleLevel)
            open[level - 1] = node;
        titlesByKey.insert(element.attribute(Attributes::RowKey), node);
    }
}

template<class Item>
void TKVJobNode::buildItemNodes(const ItemsByKey& itemsByKey,
    const QMap<QString, ITKVEbiddingDataNode*>& titlesByKey, const NUXRecord& titleRow)
{
    for (auto group = itemsByKey.cbegin(); group != itemsByKey.cend(); ++group) {
        ITKVEbiddingDataNode* title = titlesByKey.value(group.key(), nullptr);
        for (const MRWXMLNode& element : group.value()) {
            Item* item = makeChild<Item>(element);
            if (titleRow.isNull())
                item->setTitleNode(title);
            else
                item->setTitleRecord(titleRow);
        }
    }
}

} // namespace TaiZhouYuHuan
