/*
 * Builds the project tree of a tender: the project row is filled in place, then a row is appended
 * for each building and each unit below it. Control runs from the root's read() down through
 * addChildNodes(), which makes the nodes, and readChildNodes(), which lets them read themselves. A
 * parent's row has to be appended before its children read, because they store its id. The virtual
 * create and write steps let a region change one part while the order stays fixed.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

#include "TKVTaiZhouLinHaiEbiddingDataNodeJob.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVRecordCopy.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <QDebug>

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

TKVEbiddingDataNode::TKVEbiddingDataNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDataNodeBase(element, record, parent)
{ }

void TKVEbiddingDataNode::addRecord(NUXRecord record, bool linkToParent)
{
    appendRecord(record, linkToParent);
}

NUXModel TKVEbiddingDataNode::jobModel()
{
    if (m_jobModel.isNull()) {
        // The node's own row gives only a provisional model; a parent with a row replaces it
        // below. While neither yields a model nothing is kept, so a later call searches again.
        if (!m_record.isNull())
            m_jobModel = m_record.table().model();
        if (m_parentNode && !m_parentNode->record().isNull())
            m_jobModel = m_parentNode->record().table().model();
    }
    return m_jobModel;
}

void TKVEbiddingDataNode::setRootElement(const MRWXMLNode& element) { m_rootElement = element; }

void TKVEbiddingDataNode::setXmlNode(const MRWXMLNode& element) { m_xmlNode = element; }

NUXTable TKVEbiddingDataNode::jobTable(const QString& name) { return modelTable(jobModel(), name); }

TKVEbiddingDataNode* TKVEbiddingDataNode::parentDataNode() const
{
    return dynamic_cast<TKVEbiddingDataNode*>(m_parentNode);
}

void TKVEbiddingDataNode::writeProjectInfoContent(const NUXTable& info, const QString& keyField,
    const QString& key, int titleId, const QString& content)
{
    // The write is tried even for an empty content; being empty only suppresses the warning when
    // no row matched.
    if (info.isNull() || setContentByTitle(info, keyField, key, titleId, content)
        || content.isEmpty())
        return;
    TKV_LOG_AS(2,
        QStringLiteral("项目信息【%1】模板中没有对应的记录，未导入：[%2]").arg(key, content),
        "read");
}

QString TKVEbiddingDataNode::elementLabel(
    const MRWXMLNode& element, const QString& codeAttribute, const QString& nameAttribute)
{
    const QString code = element.attribute(codeAttribute);
    const QString name = element.attribute(nameAttribute);
    // The space goes in only when both parts are there: "01" and "A" give "01 A", while an empty
    // code gives plain "A".
    return code.isEmpty() || name.isEmpty() ? code + name : code + QLatin1Char(' ') + name;
}

TKVJobNode* TKVEbiddingDataNode::enclosingJobNode() const
{
    // The kept job counts only while the parent is the one the search began at, so moving the node
    // under another parent forces a new climb. A failed search is not kept.
    if (m_job && m_jobSearchStart == m_parentNode)
        return m_job;
    // The climb ends at the first ancestor that is no TKVEbiddingDataNode, since parentDataNode()
    // gives null for it.
    for (TKVEbiddingDataNode* node = parentDataNode(); node; node = node->parentDataNode()) {
        if (auto* job = dynamic_cast<TKVJobNode*>(node)) {
            m_jobSearchStart = m_parentNode;
            m_job = job;
            return job;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

TKVBidNode::TKVBidNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 3;
}

TKVBidNode::NodeMap& TKVBidNode::nodeMap() { return m_nodeMap; }

void TKVBidNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    fillBidNodeRecords();
    addChildNodes();
    readChildNodes();
    // The map comes last because it covers the whole tree by row id, and buildings and units get
    // their rows only while the children are read.
    buildNodeMap(this, this, m_nodeMap);
}

void TKVBidNode::fillBidNodeRecords()
{
    const NUXTable bidNodes = hostTable(T::BidNode);
    if (bidNodes.isNull())
        return;
    // The rows of type 0 and 3 are looked up, not created; one that is missing is skipped.
    const NUXRecord project = bidNodes.locate(F::NodeType, 0);
    if (!project.isNull())
        writeProjectRow(project);
    const NUXRecord bidEditor = bidNodes.locate(F::NodeType, 3);
    if (!bidEditor.isNull()) {
        // Has to follow writeProjectRow() to pick up the name from this tender. Without a project
        // row the editor's name is emptied.
        bidEditor.setAsString(
            F::NodeName, project.isNull() ? QString() : project.asString(F::NodeName));
        bidEditor.setAsBoolean(F::BQLocked, true);
    }
}

void TKVBidNode::writeProjectRow(const NUXRecord& project)
{
    qDebug().noquote() << attribute(Attrs::ProjectName);
    project.setAsString(F::NodeName, attribute(Attrs::ProjectName));
    project.setAsInteger(F::NodeType, 0);
    writeProjectCode(project);
    project.setAsString(F::FloorArea, attribute(Attrs::FloorArea));
    project.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
}

void TKVBidNode::writeProjectCode(const NUXRecord& project)
{
    project.setAsString(F::OwnerGUID, attribute(Attrs::ProjectCode));
    project.setAsBoolean(F::IsOwnerNode, true);
}

TKVBuildingNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return new TKVBuildingNode(element, NUXRecord(), this);
}

TKVBidNodeJobNode* TKVBidNode::createUnitNode(const MRWXMLNode& element, TKVBuildingNode* building)
{
    return new TKVBidNodeJobNode(element, NUXRecord(), building);
}

void TKVBidNode::addChildNodes()
{
    // The root element must be set before read(); without it the project row is still filled but
    // no building is made.
    if (m_rootElement.isNull())
        return;
    const MRWXMLNode buildings
        = firstChildElement(firstChildElement(m_rootElement, Tags::ProjectData), Tags::Buildings);
    // The returned pointer is dropped, so a region's override must pass this root as the parent;
    // that is the node's only link to the tree.
    for (const MRWXMLNode& building : childElements(buildings, Tags::Building))
        createBuildingNode(building);
}

// ---------------------------------------------------------------------------------------------

TKVBuildingNode::TKVBuildingNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 9;
}

void TKVBuildingNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeBuildingFields(row);
    TKV_LOG_HERE(1, QStringLiteral("创建单项节点 ： ") + row.asString(F::NodeName));
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
    // The append links the row to the project. The editor row and the units follow it, as both
    // refer to this building's row.
    addRecord(row, true);
    writeAppendedFields(row);
    addBuildingEditorRec(row);
    addChildNodes();
    readChildNodes();
}

void TKVBuildingNode::writeBuildingFields(const NUXRecord& row)
{
    row.setAsInteger(F::NodeType, 1);
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::NodeName, attribute(Attrs::BuildingName));
    row.setAsString(F::FloorArea, attribute(Attrs::FloorArea));
}

void TKVBuildingNode::writeAppendedFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, attribute(Attrs::BuildingCode));
}

void TKVBuildingNode::addBuildingEditorRec(const NUXRecord& building)
{
    // The row is appended directly, not through addRecord(), so its parent id is set by hand from
    // the building, which must already be in the table. Its name is copied too, so the name has to
    // be written earlier.
    try {
        const NUXTable table = building.table();
        m_editorRecord = table.newRecord();
        m_editorRecord.setAsInteger(F::PID, building.id());
        m_editorRecord.setAsInteger(F::Trade, 1);
        m_editorRecord.setAsInteger(F::TradeTypeID, 1);
        m_editorRecord.setAsString(F::NodeName, building.asString(F::NodeName));
        m_editorRecord.setAsInteger(F::NodeType, 4);
        m_editorRecord.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
        m_editorRecord.setAsBoolean(F::BQLocked, true);
        table.append(m_editorRecord);
    } catch (const MRWException& e) {
        TKV_LOG_HERE(3, QStringLiteral("添加单项整体节点异常：") + e.message());
        // The exception is logged and passed on, so the building's units are not read after a
        // failure here.
        throw;
    }
}

void TKVBuildingNode::addChildNodes()
{
    // Units are made through the root so that a region replaces their class in one place. The
    // plain class is the fallback when the parent is not a TKVBidNode.
    auto* root = dynamic_cast<TKVBidNode*>(parentDataNode());
    for (const MRWXMLNode& unit : childElements(m_xmlNode, Tags::Unit)) {
        if (root)
            root->createUnitNode(unit, this);
        else
            new TKVBidNodeJobNode(unit, NUXRecord(), this);
    }
}

// ---------------------------------------------------------------------------------------------

TKVBidNodeJobNode::TKVBidNodeJobNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

void TKVBidNodeJobNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeUnitFields(row);
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
    TKV_LOG_HERE(1, QStringLiteral("创建单位节点 ： ") + row.asString(F::NodeName));
    addRecord(row, true);
    writeAppendedFields(row);
    // Runs last, once the unit's row has all its fields and is in the table.
    syncEditorDBInfo();
}

void TKVBidNodeJobNode::writeUnitFields(const NUXRecord& row)
{
    row.setAsInteger(F::NodeType, 2);
    row.setAsString(F::NodeName, attribute(Attrs::UnitName));
    row.setAsInteger(F::Trade, tradeFromSpecialty());
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::FloorArea, attribute(Attrs::FloorArea));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
}

void TKVBidNodeJobNode::writeAppendedFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, attribute(Attrs::UnitCode));
}

int TKVBidNodeJobNode::tradeFromSpecialty() const
{
    // Without the attribute the trade is 1 straight away, and a region's tradeOfSpecialty() is not
    // asked. A text that is no number does reach it, as -1.
    if (!m_xmlNode.hasAttribute(Attrs::Specialty))
        return 1;
    return tradeOfSpecialty(strToIntDef(m_xmlNode.attributeView(Attrs::Specialty), -1));
}

int TKVBidNodeJobNode::tradeOfSpecialty(int specialty) const
{
    // The codes are shifted against the trades, not equal to them: "5" gives 2 and "2" gives 3,
    // while 8 stays 8. Codes not listed, such as 1, 6 or -1, give 1.
    switch (specialty) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 2;
    case 8:
        return 8;
    default:
        return 1;
    }
}

void TKVBidNodeJobNode::syncEditorDBInfo()
{
    copyLibrariesToEditorRow(hostTable(T::BidNode), m_record);
}

} // namespace TaiZhouLinHai
