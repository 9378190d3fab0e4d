#include "TKVDataNodeBase.h"

#include "TKVLogName.h"
#include "TKVRunContext.h"

TKVDataNodeBase::TKVDataNodeBase(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : m_record(record)
    , m_xmlNode(element)
    , m_parentNode(parent)
{
    const TKVRunContext& context = TKVRunContext::instance();
    m_ebiddingType = context.ebiddingType();
    m_taxMethod = context.taxMethod();
    m_hostModel = context.model();
    if (parent) {
        m_bidNodeId = parent->bidNodeId();
        parent->addChildNode(this);
    }
}

TKVDataNodeBase::~TKVDataNodeBase() { deleteAllChildNodes(); }

void TKVDataNodeBase::deleteAllChildNodes()
{
    const NodeList children = std::exchange(m_childNodes, NodeList());
    for (ITKVEbiddingDataNode* child : children)
        delete child;
}

void TKVDataNodeBase::addChildNode(ITKVEbiddingDataNode* node) { m_childNodes.append(node); }

bool TKVDataNodeBase::removeChildNode(ITKVEbiddingDataNode* node)
{
    return m_childNodes.removeOne(node);
}

void TKVDataNodeBase::read() { }

void TKVDataNodeBase::readChildNodes()
{
    // A child added while the walk runs is read too.
    for (int i = 0; i < m_childNodes.count(); ++i)
        m_childNodes.at(i)->read();
}

MRWXMLNode TKVDataNodeBase::xmlNode() const { return m_xmlNode; }

NUXRecord TKVDataNodeBase::record() const { return m_record; }

int TKVDataNodeBase::nodeKind() const { return m_nodeKind; }

ITKVEbiddingDataNode::NodeList& TKVDataNodeBase::childNodes() { return m_childNodes; }

bool TKVDataNodeBase::reservedPredicate() const { return false; }

void TKVDataNodeBase::detachXmlNode()
{
    if (!m_parentNode || m_xmlNode.isNull())
        return;
    MRWXMLNode parentElement = m_parentNode->xmlNode();
    if (!parentElement.isNull())
        parentElement.removeChild(m_xmlNode);
}

int TKVDataNodeBase::bidNodeId()
{
    if (m_bidNodeId == -1 && !m_record.isNull()
        && m_record.table().fullName().compare(QLatin1String("BidNode"), Qt::CaseInsensitive) == 0)
        m_bidNodeId = m_record.id();
    return m_bidNodeId;
}

NUXTable TKVDataNodeBase::table()
{
    if (m_table.isNull() && m_parentNode)
        m_table = m_parentNode->table();
    return m_table;
}

void TKVDataNodeBase::addChildNodes() { }

void TKVDataNodeBase::setParentNode(ITKVEbiddingDataNode* parent) { m_parentNode = parent; }

ITKVEbiddingDataNode* TKVDataNodeBase::parentNode() const { return m_parentNode; }

QString TKVDataNodeBase::parentKeyField() const { return QStringLiteral("PID"); }

NUXRecord TKVDataNodeBase::createRecord()
{
    const NUXTable own = table();
    if (own.isNull()) {
        TKV_LOG_HERE(3, QStringLiteral("类型为：【%1】 获取表为空").arg(m_nodeKind));
        return NUXRecord();
    }
    return m_record.isNull() ? own.newRecord() : m_record;
}

void TKVDataNodeBase::appendRecord(NUXRecord record, bool linkToParent)
{
    if (!m_record.isNull() && record == m_record)
        return;
    NUXTable own = table();
    if (own.isNull()) {
        TKV_LOG_HERE(3, QStringLiteral("类型为：【%1】 获取表为空").arg(m_nodeKind));
        return;
    }
    const QString keyField = parentKeyField();
    if (linkToParent && record.findField(keyField).isValid()) {
        if (m_nullParentKey) {
            record.setIsNull(keyField, true);
        } else if (m_parentNode && !m_parentNode->record().isNull()) {
            record.setAsInteger(keyField, m_parentNode->record().id());
        }
    }
    try {
        own.append(record);
    } catch (const MRWException& e) {
        TKV_LOG_HERE(
            3, QStringLiteral("添加记录异常：") + own.fullName() + QLatin1Char(' ') + e.message());
        throw;
    }
    m_record = record;
}

void TKVDataNodeBase::prepareRead()
{
    if (m_hostModel.isNull())
        return;
    bidNodeId();
    const NUXTable bidNodes = m_hostModel[0].findTable(QStringLiteral("BidNode"));
    if (bidNodes.isNull())
        return;
    const NUXRecord row = bidNodes.findByID(m_bidNodeId);
    if (!row.isNull())
        m_bidNodeType = row.asInteger(QStringLiteral("NodeType"));
}

void TKVDataNodeBase::readContainer()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    addChildNodes();
    readChildNodes();
}

void TKVDataNodeBase::setBidNodeId(int id) { m_bidNodeId = id; }

void TKVDataNodeBase::setJobModel(const NUXModel& jobModel) { m_jobModel = jobModel; }

NUXModel TKVDataNodeBase::jobModel() const { return m_jobModel; }

void TKVDataNodeBase::setTable(const NUXTable& table) { m_table = table; }

void TKVDataNodeBase::setNullParentKey(bool nullParentKey) { m_nullParentKey = nullParentKey; }
