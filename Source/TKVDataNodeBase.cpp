/*
 * Holds the common part of the tree that pairs tender elements with host rows. A node joins its
 * parent on construction, belongs to it from then on, and takes its bid node id and, when needed,
 * its table from it. A container first creates its child nodes and then reads them in order;
 * record nodes obtain a row from createRecord and add it with appendRecord. Parent rows must be in
 * place before their children are appended, since a child copies the parent's row id as its key.
 * The static helpers look up, filter and remove rows and tolerate null tables.
 */
#include "TKVDataNodeBase.h"

#include "TKVLogName.h"
#include "TKVRunContext.h"

#include "Vocabulary/TKVVocabulary.h"

// Passing a parent hands ownership over: the parent deletes its children, so such a node must be
// created with new.
TKVDataNodeBase::TKVDataNodeBase(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : m_record(record)
    , m_xmlNode(element)
    , m_parentNode(parent)
{
    // These values are copied once; a later change in the run context does not reach nodes that
    // already exist.
    const TKVRunContext& context = TKVRunContext::instance();
    m_ebiddingType = context.ebiddingType();
    m_taxMethod = context.taxMethod();
    m_hostModel = context.model();
    if (parent) {
        m_bidNodeId = parent->bidNodeId();
        parent->addChildNode(this);
    }
}

// Only the subtree is deleted; the node is not taken off its parent's list. Call removeChildNode
// on the parent before deleting a child directly, or the parent will delete it a second time.
TKVDataNodeBase::~TKVDataNodeBase() { deleteAllChildNodes(); }

void TKVDataNodeBase::deleteAllChildNodes()
{
    // The list is emptied before the first delete, so a child's destructor that looks back at this
    // node finds no half-deleted siblings.
    const NodeList children = std::exchange(m_childNodes, NodeList());
    for (ITKVEbiddingDataNode* child : children)
        delete child;
}

// Takes the node into the list that deleteAllChildNodes frees, but does not set its parent link;
// that is the constructor's or setParentNode's part.
void TKVDataNodeBase::addChildNode(ITKVEbiddingDataNode* node) { m_childNodes.append(node); }

// Does not delete the node, so ownership passes to the caller. False means it was not a child.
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

// Removes the element from the parent node's element, while this node keeps its own handle to it.
// Without a parent or an element there is nothing to do.
void TKVDataNodeBase::detachXmlNode()
{
    if (!m_parentNode || m_xmlNode.isNull())
        return;
    MRWXMLNode parentElement = m_parentNode->xmlNode();
    if (!parentElement.isNull())
        parentElement.removeChild(m_xmlNode);
}

// -1 stands for not yet known. The id is then taken from the node's own row, but only if that row
// is in the BidNode table, and is kept for later calls.
int TKVDataNodeBase::bidNodeId()
{
    if (m_bidNodeId == -1 && !m_record.isNull()
        && m_record.table().fullName().compare(QLatin1String("BidNode"), Qt::CaseInsensitive) == 0)
        m_bidNodeId = m_record.id();
    return m_bidNodeId;
}

// Asks upwards until an ancestor has a table, and each node on the way keeps the answer. A table
// set on the parent afterwards does not replace one already kept here.
NUXTable TKVDataNodeBase::table()
{
    if (m_table.isNull() && m_parentNode)
        m_table = m_parentNode->table();
    return m_table;
}

void TKVDataNodeBase::addChildNodes() { }

// Changes only the upward link; the child lists of the old and new parent stay as they are.
void TKVDataNodeBase::setParentNode(ITKVEbiddingDataNode* parent) { m_parentNode = parent; }

ITKVEbiddingDataNode* TKVDataNodeBase::parentNode() const { return m_parentNode; }

QString TKVDataNodeBase::parentKeyField() const { return QStringLiteral("PID"); }

// Returns the row the node already holds, or a new one. A new row is not yet remembered in
// m_record; appendRecord does that once the table has accepted it.
NUXRecord TKVDataNodeBase::createRecord()
{
    const NUXTable own = table();
    if (own.isNull()) {
        TKV_LOG_AS_CLASS(3, QStringLiteral("类型为：【%1】 获取表为空").arg(m_nodeKind),
            "TKVEbiddingDataNode", "createRecord");
        return NUXRecord();
    }
    return m_record.isNull() ? own.newRecord() : m_record;
}

// Links the row to its parent, appends it to the node's table and remembers it. Without a table
// the call is logged and the row dropped, so record() does not change.
void TKVDataNodeBase::appendRecord(NUXRecord record, bool linkToParent)
{
    // A row this node already holds was appended before; a second call must not add it again.
    if (!m_record.isNull() && record == m_record)
        return;
    NUXTable own = table();
    if (own.isNull()) {
        TKV_LOG_AS_CLASS(3, QStringLiteral("类型为：【%1】 获取表为空").arg(m_nodeKind),
            "TKVEbiddingDataNode", "addRecord");
        return;
    }
    const QString keyField = parentKeyField();
    // The key is set before the append, so the row enters the table already linked. A forced null
    // key wins over the parent's id; if the parent has no row, the key keeps its present value.
    if (linkToParent && record.findField(keyField).isValid()) {
        if (m_nullParentKey) {
            record.setIsNull(keyField, true);
        } else if (m_parentNode && !m_parentNode->record().isNull()) {
            record.setAsInteger(keyField, m_parentNode->record().id());
        }
    }
    // The exception is logged with the table's name and passed on. m_record is set only after this
    // point, so a failed append leaves the node without the row.
    try {
        own.append(record);
    } catch (const MRWException& e) {
        TKV_LOG_AS_CLASS(3,
            QStringLiteral("添加记录异常：") + own.fullName() + QLatin1Char(' ') + e.message(),
            "TKVEbiddingDataNode", "addRecord");
        throw;
    }
    m_record = record;
}

// Settles the bid node id first, because the lookup of the node type depends on it. If the model,
// the table or the row is missing, the type keeps its earlier value.
void TKVDataNodeBase::prepareRead()
{
    if (m_hostModel.isNull())
        return;
    bidNodeId();
    const TKVRunContext& context = TKVRunContext::instance();
    // For the host's own project model the run context already holds the table; for another model
    // it is looked up by name.
    const NUXTable bidNodes = m_hostModel == context.model() ? context.bidNodeTable()
                                                             : hostTable(TKVTableNames::BidNode);
    if (bidNodes.isNull())
        return;
    const NUXRecord row = bidNodes.findByID(m_bidNodeId);
    if (!row.isNull())
        m_bidNodeType = row.asInteger(QStringLiteral("NodeType"));
}

// A null result means there is either no element or no table; callers must check it before filling
// fields.
NUXRecord TKVDataNodeBase::prepareRecord()
{
    prepareRead();
    return m_xmlNode.isNull() ? NUXRecord() : createRecord();
}

bool TKVDataNodeBase::startProjectInfoRead()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return false;
    TKV_LOG_AS(1, QStringLiteral("填充项目信息"), "read");
    return true;
}

// The order matters: addChildNodes fills the list that readChildNodes then walks. Without an
// element no children are created.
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

// Tells from the namespace of the parent's row which section this node lies in. The answer is kept
// together with that row and worked out again when the parent has a different one. A parent
// without a row gives Other and is not remembered, so the question is asked afresh once it has
// one.
TKVDataNodeBase::Section TKVDataNodeBase::parentSection() const
{
    if (!m_parentNode)
        return Section::Other;
    const NUXRecord row = m_parentNode->record();
    if (row.isNull())
        return Section::Other;
    if (row == m_sectionParentRow)
        return m_parentSection;
    // The templates spell the namespaces as the vocabulary does.
    const QString own = row.table().nameSpace();
    // The exact comparison comes first as the quick path; the one without regard to case is only
    // the fallback.
    const auto isNameSpace = [&own](const QString& nameSpace) {
        return own == nameSpace || own.compare(nameSpace, Qt::CaseInsensitive) == 0;
    };
    m_parentSection = isNameSpace(TKVTableNames::NameSpaceFBFX) ? Section::BillItems
        : isNameSpace(TKVTableNames::NameSpaceCSXM)             ? Section::Measures
                                                                : Section::Other;
    m_sectionParentRow = row;
    return m_parentSection;
}

bool TKVDataNodeBase::isUnderBillItems() const { return parentSection() == Section::BillItems; }

bool TKVDataNodeBase::isUnderMeasures() const { return parentSection() == Section::Measures; }

// Outside both sections the name is empty, which callers must expect.
QString TKVDataNodeBase::nameForSection(const QString& billName, const QString& measureName) const
{
    if (isUnderBillItems())
        return billName;
    if (isUnderMeasures())
        return measureName;
    return QString();
}

// Without an element the result is empty but not null, whereas attributeView gives a null view.
QString TKVDataNodeBase::attribute(const QString& name) const
{
    return m_xmlNode.isNull() ? QStringLiteral("") : m_xmlNode.attribute(name);
}

QStringView TKVDataNodeBase::attributeView(const QString& name) const
{
    return m_xmlNode.isNull() ? QStringView() : m_xmlNode.attributeView(name);
}

NUXTable TKVDataNodeBase::hostTable(const QString& name) const
{
    return modelTable(m_hostModel, name);
}

MRWXMLNode TKVDataNodeBase::sectionElement(const QString& tag) const
{
    return firstChildElement(m_xmlNode, tag);
}

// Walks the subtree depth first and enters each node under its row id. A node without a row is
// left out, but its children are still visited.
void TKVDataNodeBase::buildNodeMap(
    ITKVEbiddingDataNode* root, ITKVEbiddingDataNode* node, NodeMap& map)
{
    if (!node)
        return;
    if (!node->record().isNull())
        map.insert(node->record().id(), node);
    for (ITKVEbiddingDataNode* child : node->childNodes())
        buildNodeMap(root, child, map);
}

// The database count is checked before model[0], so a model without databases gives a null table.
NUXTable TKVDataNodeBase::modelTable(const NUXModel& model, const QString& name)
{
    if (model.isNull() || model.databaseCount() == 0 || name.isEmpty())
        return NUXTable();
    return model[0].findTable(name);
}

NUXRecord TKVDataNodeBase::firstRow(const NUXTable& table)
{
    return table.isNull() ? NUXRecord() : table[0];
}

NUXRecord TKVDataNodeBase::locateRow(
    const NUXTable& table, const QString& field, const QVariant& value)
{
    return table.isNull() ? NUXRecord() : table.locate(field, value);
}

// Uses the field's index when there is one and otherwise filters the table. A null table gives an
// empty list, not a null one, so callers can loop without a check.
NUXRecordList TKVDataNodeBase::rowsWithKey(
    const NUXTable& table, const QString& field, const QVariant& key)
{
    if (table.isNull())
        return nuxEngine(QString()).createRecordList();
    const NUXIndexFile index = table.indexFiles().find(field);
    if (!index.isNull())
        return index.records(key);
    // In the filter, text keys are quoted and others are written as numbers, so a key that is not
    // text must convert to a number.
    const QString value
        = key.type() == QVariant::String ? nuxQuote(key.toString()) : nuxNumber(key.toDouble());
    return table.createRecordList(QStringLiteral("%1 = %2").arg(field, value), true);
}

void TKVDataNodeBase::removeRowsWithKey(
    const NUXTable& table, const QString& field, const QVariant& key)
{
    if (!table.isNull())
        removeRows(table.model(), rowsWithKey(table, field, key));
}

// Removes the rows in one batch; a null model and a null or empty list are ignored.
void TKVDataNodeBase::removeRows(const NUXModel& model, const NUXRecordList& rows)
{
    if (!model.isNull() && !rows.isNull() && !rows.isEmpty())
        model.batchRemoveRecord(rows);
}

// A table without the IsOwnerNode field counts as having no tender rows.
bool TKVDataNodeBase::isTenderRow(const NUXRecord& row)
{
    return !row.isNull() && row.findField(TKVFieldNames::IsOwnerNode).isValid()
        && row.asBoolean(TKVFieldNames::IsOwnerNode);
}

// True only if the Option table has the IsOwner field and it is set; a model without it counts as
// not imported.
bool TKVDataNodeBase::isImportedModel(const NUXModel& model)
{
    const NUXPropTable options(modelTable(model, TKVTableNames::Option));
    return !options.isNull() && options.findField(TKVOptionNames::IsOwner).isValid()
        && options.asBoolean(TKVOptionNames::IsOwner);
}

// Builds a new list in the same order and leaves the given one alone. A null input gives an empty
// list.
NUXRecordList TKVDataNodeBase::rowsWhere(
    const NUXRecordList& rows, const std::function<bool(const NUXRecord&)>& accepts)
{
    const NUXRecordList accepted = nuxEngine(QString()).createRecordList();
    for (int i = 0; !rows.isNull() && i < rows.count(); ++i) {
        if (accepts(rows[i]))
            accepted.add(rows[i]);
    }
    return accepted;
}

// Lets callers set a flag without knowing whether the row's table has that field.
void TKVDataNodeBase::setBooleanIfPresent(const NUXRecord& row, const QString& field, bool value)
{
    if (!row.isNull() && row.findField(field).isValid())
        row.setAsBoolean(field, value);
}

MRWXMLNode TKVDataNodeBase::firstChildElement(const MRWXMLNode& parent, const QString& tag)
{
    return parent.isNull() ? MRWXMLNode() : parent.firstChildElement(tag);
}

// Collects direct children only, in document order; deeper elements of the same tag are not
// included.
QList<MRWXMLNode> TKVDataNodeBase::childElements(const MRWXMLNode& parent, const QString& tag)
{
    QList<MRWXMLNode> children;
    if (parent.isNull())
        return children;
    for (MRWXMLNode child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        children.append(child);
    return children;
}

void TKVDataNodeBase::copyLibrariesToEditorRow(const NUXTable& bidNodes, const NUXRecord& unitRow)
{
    namespace F = TKVFieldNames;
    if (bidNodes.isNull() || unitRow.isNull())
        return;
    // The editor row is a sibling of the unit row: same PID, node type 4. If there are several,
    // only the first is filled.
    const NUXRecordList editors
        = bidNodes.createRecordList(QStringLiteral("(PID=%1) and (NodeType=%2)")
                                        .arg(nuxNumber(unitRow.asInteger(F::PID)), nuxNumber(4)));
    if (editors.isNull() || editors.isEmpty())
        return;
    const NUXRecord editor = editors[0];
    // Fills gaps only: a library id already present in the editor row is kept, and a null in the
    // unit row is not copied.
    for (const QString& field : {F::NormDBID, F::BQDBID}) {
        if (editor.findField(field).isValid() && unitRow.findField(field).isValid()
            && editor.isNull(field) && !unitRow.isNull(field))
            editor.setAsVariant(field, unitRow.asVariant(field));
    }
}
