/*
 * Carries the steps that tender imports share: loading the XML document, building the bid tree,
 * reading the project information and importing single units. Callers pass the actual reading as
 * functions, and the code here wraps them in a log scope and an update bracket or unit of work,
 * which is committed only if they return normally. init has to come first, because it sets m_model
 * and the document that later steps use. Tree nodes are found through findNodeByRecord and
 * isNodeOfType, whose defaults here match nothing.
 */
#include "TKVImportDataBase.h"

#include "TKVConfig.h"
#include "TKVDataNodeBase.h"
#include "TKVImportException.h"
#include "TKVLogName.h"
#include "TKVRunContext.h"
#include "TKVUnitWork.h"

#include "GCommon.h"
#include "GMessageBox.h"
#include "GTextCodecs.h"

#include "Vocabulary/TKVVocabulary.h"

#include <memory>
#include <optional>

TKVImportDataBase::TKVImportDataBase(int functionId)
    : m_functionId(functionId)
{ }

int TKVImportDataBase::functionId() const { return m_functionId; }

QString TKVImportDataBase::templateIdList()
{
    return TKVRunContext::instance().templateIdsOf(m_functionId);
}

void TKVImportDataBase::init()
{
    const TKVRegionLogScope scope(typeid(*this), "init");
    if (TKVConfig::instance().needDebug())
        gMessageBox(QStringLiteral("是否调试 TenderIntake 模块"));
    m_model = TKVRunContext::instance().model();
    const QString path = TKVRunContext::instance().filePath();
    if (!fileExists(path))
        throw TKVImportException(QStringLiteral("导入的招标文件不存在!"), -1);
    loadXMLStandardDocument(path);
}

void TKVImportDataBase::loadXMLStandardDocument(const QString& path)
{
    m_document = createMRWXMLDocument(true, true);
    NUXPropTable view;
    if (!m_model.isNull())
        view = NUXPropTable(m_model[0].findTable(decodeOptionTable()));
    // The option is set before loadFromFile so that it is in place for that read. Without a model
    // the view stays null, and the file is loaded without it.
    if (isXMLDecodeEnabled(view))
        m_document.setOptions(1);
    TKV_LOG_HERE(1, QStringLiteral("导入招标文件路径：") + path);
    m_document.loadFromFile(path);
    m_documentElement = m_document.documentElement();
}

QString TKVImportDataBase::decodeOptionTable() const { return QStringLiteral("BidOption"); }

bool TKVImportDataBase::isXMLDecodeEnabled(const NUXPropTable& view) const
{
    if (view.isNull() || !view.findField(QStringLiteral("XMLDecodeOpiton")).isValid())
        return false;
    return view.asBoolean(QStringLiteral("XMLDecodeOpiton"));
}

// With a null table, build runs without a bracket. The bracket lives inside the try, so a failure
// destroys it uncommitted before the handler logs. The caller gets a plain MRWException with the
// same message and code, even if a derived type was thrown.
void TKVImportDataBase::buildBidTree(
    const NUXTable& bidNodeTable, const std::function<void()>& build)
{
    const TKVRegionLogScope scope(typeid(*this), "initBidNodeTbl");
    try {
        // A tree that fails half-way must not leave its project row and first buildings behind.
        std::optional<NUXUpdateBracket> bracket;
        if (!bidNodeTable.isNull())
            bracket.emplace(bidNodeTable.model());
        build();
        if (bracket)
            bracket->commit();
    } catch (const MRWException& e) {
        TKV_LOG_AS(
            3, QStringLiteral("初始化标段结构模型发生异常！") + e.message(), "initBidNodeTbl");
        throw MRWException(e.message(), e.code());
    }
}

// Unlike buildBidTree, this neither logs nor converts a failure; the exception skips the commit
// and reaches the caller as thrown.
void TKVImportDataBase::readProjectInfo(const std::function<void()>& steps)
{
    const TKVRegionLogScope scope(typeid(*this), "importProjectInfo");
    std::optional<NUXUpdateBracket> bracket;
    if (!m_model.isNull())
        bracket.emplace(m_model);
    steps();
    if (bracket)
        bracket->commit();
}

// The key is the row's own id for type 2 and its parent row's id for types 3 and 4, so a type-3
// row under row 7 is looked up as 7. The node found must also pass isNodeOfType for the row's
// type, or the answer is null.
ITKVEbiddingDataNode* TKVImportDataBase::findTreeNode(
    const QMap<int, ITKVEbiddingDataNode*>& map, const NUXRecord& bidNode) const
{
    if (bidNode.isNull())
        return nullptr;
    const int nodeType = bidNode.asInteger(TKVFieldNames::NodeType);
    int key = 0;
    switch (nodeType) {
    case 2:
        key = bidNode.id();
        break;
    case 3:
    case 4: {
        const NUXRecord parentRow = bidNode.masterRecord(QStringLiteral("~") + TKVFieldNames::PID);
        if (parentRow.isNull())
            return nullptr;
        key = parentRow.id();
        break;
    }
    default:
        return nullptr;
    }
    ITKVEbiddingDataNode* node = map.value(key, nullptr);
    return node && isNodeOfType(node, nodeType) ? node : nullptr;
}

// Returns true when the node is missing and false after a normal read. A missing node is logged
// but is not a failure: the work is still committed, with whatever first changed. An MRWException
// is logged and thrown on, and the work stays uncommitted.
bool TKVImportDataBase::importUnit(const char* operation, UnitLevel level, const NUXModel& jobModel,
    const NUXRecord& bidNode, const QString& name,
    const std::function<void(ITKVEbiddingDataNode*)>& read, const std::function<void()>& first)
{
    const QString unit = level == UnitLevel::BidEditor ? QStringLiteral("标段整体")
        : level == UnitLevel::BuildingEditor           ? QStringLiteral("单项整体")
                                                       : QStringLiteral("单位工程");
    const TKVRegionLogScope scope(typeid(*this), operation);
    bool notFound = false;
    try {
        // The sections, the after-import steps and the host's hand-offs of the unit: a failure
        // in any of them, after inner brackets have committed, still undoes the whole unit.
        TKVUnitWork work(m_model, jobModel);
        if (first)
            first();
        if (ITKVEbiddingDataNode* node = findNodeByRecord(bidNode)) {
            read(node);
        } else {
            // The editors' texts keep a space before the name.
            const QString gap = level == UnitLevel::Job ? QString() : QStringLiteral(" ");
            TKV_LOG_AS(
                3, QStringLiteral("%1%2【%3】对应的节点没找到！").arg(unit, gap, name), operation);
            notFound = true;
        }
        work.commit();
    } catch (const MRWException& e) {
        TKV_LOG_AS(
            3, QStringLiteral("导入%1【%2】异常： ").arg(unit, name) + e.message(), operation);
        throw MRWException(e.message(), e.code());
    }
    return notFound;
}

// With this default, importUnit logs every unit as not found and read is not called.
ITKVEbiddingDataNode* TKVImportDataBase::findNodeByRecord(const NUXRecord&) const
{
    return nullptr;
}

bool TKVImportDataBase::isNodeOfType(ITKVEbiddingDataNode*, int) const { return false; }

void TKVImportDataBase::requireProjectRow(const NUXRecord& projectRow)
{
    if (projectRow.isNull())
        throw MRWException(QStringLiteral("标段表中没有建设项目节点（NodeType 为 0）"), -1);
}

// Takes ownership of the node and deletes it; null is ignored. Detaching comes first so that the
// parent's list does not keep a pointer to a deleted node.
void TKVImportDataBase::releaseTreeNode(ITKVEbiddingDataNode* node)
{
    if (!node)
        return;
    if (ITKVEbiddingDataNode* parent = node->parentNode())
        parent->removeChildNode(node);
    // Out of its parent's list, the node is ours to delete.
    const std::unique_ptr<ITKVEbiddingDataNode> released(node);
}

void TKVImportDataBase::readUnitNode(TKVDataNodeBase& unit, ITKVEbiddingDataNode* treeNode,
    const NUXModel& jobModel, const NUXRecord& bidNode)
{
    // The parent, job model and bid-node id are set before read, so that reading starts with its
    // context complete.
    unit.setParentNode(treeNode);
    unit.setJobModel(jobModel);
    unit.setBidNodeId(bidNode.id());
    unit.read();
}
