/*
 * Turns elements of the tender XML into rows of the host's project model: the bid tree, the
 * project information, the preface and the tender materials. A node pairs an XML element with a
 * record, and its read() typically prepares a row, fills it, appends it and then creates and reads
 * the child nodes. The bid tree runs from the project row (NodeType 0) through buildings (1) to
 * units (2), and each building gets an extra row of NodeType 4. Steps that can differ sit in small
 * methods of their own, some with an empty body. The base class adds helpers that find the job
 * model and its tables.
 */
#include "TKVEbiddingDataNode.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Source/TKVRecordCopy.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "GTextCodecs.h"

namespace HangZhou {

namespace {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

// These must match the attribute names in the tender XML character for character.
const QString ProjectAttrGuid = QStringLiteral("项目ID");
const QString ProjectAttrVersion = QStringLiteral("招标版本");
const QString ProjectAttrDescription = QStringLiteral("编制说明");

} // namespace

// ---------------------------------------------------------------------------------------------
// Node base

TKVEbiddingDataNode::TKVEbiddingDataNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDataNodeBase(element, record, parent)
{ }

TKVEbiddingDataNode::~TKVEbiddingDataNode() = default;

void TKVEbiddingDataNode::deleteChildNodes() { deleteAllChildNodes(); }

void TKVEbiddingDataNode::addRecord(NUXRecord record) { appendRecord(record, true); }

// Tries the model set on the node, then the model of its own record, then that of the direct
// parent's record, so a node without a row yet can still find its job model. Farther ancestors are
// not asked, and the answer is a null model when all three are missing.
NUXModel TKVEbiddingDataNode::jobModel() const
{
    if (!m_jobModel.isNull())
        return m_jobModel;
    if (!m_record.isNull())
        return m_record.table().model();
    if (m_parentNode) {
        const NUXRecord parentRow = m_parentNode->record();
        if (!parentRow.isNull())
            return parentRow.table().model();
    }
    return NUXModel();
}

// Only the template name is copied from the project model; the lock and owner options are set to
// true whatever the project holds.
void TKVEbiddingDataNode::copyTemplateOptions(const NUXModel& hostModel, const NUXModel& jobModel)
{
    const NUXPropTable projectOptions(modelTable(hostModel, T::Option));
    const NUXPropTable jobOptions(modelTable(jobModel, T::Option));
    jobOptions.setAsString(
        TKVOptionNames::JobTplName, projectOptions.asString(TKVOptionNames::JobTplName));
    jobOptions.setAsBoolean(TKVOptionNames::BQLocked, true);
    jobOptions.setAsBoolean(TKVOptionNames::IsOwner, true);
}

NUXTable TKVEbiddingDataNode::jobTable(const QString& name) const
{
    return modelTable(jobModel(), name);
}

// Code "A1" and name "Fees" give "A1 Fees"; when one is missing or empty the other stands alone,
// without a stray space.
QString TKVEbiddingDataNode::tenderLabel(const MRWXMLNode& element) const
{
    QStringList parts;
    for (const QString& name : {Attributes::Code, Attributes::Name}) {
        const QString text = element.attribute(name, QString());
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

// Only logs: the line is dropped and the import goes on. The caller passes its own operation name
// so that the log entry carries it.
void TKVEbiddingDataNode::reportLineWithoutTable(
    const MRWXMLNode& item, const MRWXMLNode& line, const char* operation) const
{
    TKV_LOG_AS(2,
        QStringLiteral("其他项目【%1】的明细【%2】没有对应的明细表，未导入")
            .arg(tenderLabel(item), tenderLabel(line)),
        operation);
}

NUXRecord TKVEbiddingDataNode::firstJobRow(const QString& table) const
{
    return firstRow(jobTable(table));
}

// False tells the caller to skip the section, which has already been logged.
bool TKVEbiddingDataNode::hasTemplateRow(const QString& section) const
{
    if (!m_record.isNull())
        return true;
    // The section roots call it from their read.
    TKV_LOG_AS(2, QStringLiteral("【%1】 没有对应的模板记录，跳过导入").arg(section), "read");
    return false;
}

// Needs m_record to be set, since both the detail rows and the model come from it. The rows are
// collected first and then removed in one batch.
void TKVEbiddingDataNode::removeDetailRows(const QString& table, const QString& keyField) const
{
    const NUXRecordList rows = m_record.detailRecords(table, QStringLiteral("~") + keyField, false);
    m_record.table().model().batchRemoveRecord(rows);
}

// ---------------------------------------------------------------------------------------------
// Bid structure

TKVBidNode::TKVBidNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 3;
}

TKVBidNode::~TKVBidNode() { m_nodeMap.clear(); }

// The live map, not a copy. It is filled at the end of read(), so it has no entries from a read
// that stopped early for want of a row.
TKVBidNode::NodeMap& TKVBidNode::nodeMap() { return m_nodeMap; }

void TKVBidNode::read()
{
    // Without a row the whole subtree is skipped, as the children are made further down.
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeProjectFields(row);
    addRecord(row);

    // The row of NodeType 3 is looked up, not created: when the table has one it takes the
    // project's name, otherwise nothing is added.
    const NUXRecord editorRow = locateRow(hostTable(T::BidNode), F::NodeType, 3);
    if (!editorRow.isNull())
        fillBidEditorRow(editorRow, row.asString(F::NodeName));

    // All building nodes are created before the first is read. The map is built last because units
    // come into being only while their building is read.
    addChildNodes();
    readChildNodes();
    buildNodeMap(this, this, m_nodeMap);
}

void TKVBidNode::addChildNodes()
{
    for (const MRWXMLNode& building : buildingElements())
        createBuildingNode(building);
}

QList<MRWXMLNode> TKVBidNode::buildingElements() const
{
    return childElements(m_xmlNode, Tags::Building);
}

ITKVEbiddingDataNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return makeChild<TKVBuildingNode>(element);
}

// Called by the building, so that the bid node decides which class a unit gets. The building, not
// this node, becomes the parent.
ITKVEbiddingDataNode* TKVBidNode::createUnitNode(
    const MRWXMLNode& element, TKVBuildingNode* building)
{
    return makeChildOf<TKVBidNodeJobNode>(building, element);
}

// OwnerGUID carries the tender's own id, while GUID is generated at every read. Importing the same
// tender twice therefore gives the same OwnerGUID and different GUIDs, so only the former can
// match rows across imports.
void TKVBidNode::writeProjectFields(const NUXRecord& row)
{
    row.setAsString(F::NodeName, attribute(Attributes::Name));
    row.setAsInteger(F::NodeType, 0);
    row.setAsString(F::OwnerGUID, attribute(Attributes::ProjectGuid));
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
}

void TKVBidNode::fillBidEditorRow(const NUXRecord& editorRow, const QString& projectName)
{
    editorRow.setAsString(F::NodeName, projectName);
}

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
    addRecord(row);
    writeAppendedFields(row);
    // Appended before the units are read, so the building's NodeType 4 row is in the table ahead
    // of their rows.
    addBuildingEditorRec(row);
    addChildNodes();
    readChildNodes();
}

void TKVBuildingNode::writeBuildingFields(const NUXRecord& row)
{
    row.setAsString(F::NodeName, attribute(Attributes::Name));
    row.setAsInteger(F::NodeType, 1);
    row.setAsBoolean(F::IsOwnerNode, true);
}

// Runs once the row has been appended, unlike writeBuildingFields, which runs before.
void TKVBuildingNode::writeAppendedFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, attribute(Attributes::BuildingGuid));
}

// With false, BQLocked is left unwritten on the NodeType 4 row, not set to false.
bool TKVBuildingNode::isEditorRowLocked() const { return true; }

void TKVBuildingNode::addChildNodes()
{
    // Below a bid node the units are made through it, so its choice of class applies; under any
    // other parent, or none, the cast gives null and the standard unit node is used.
    auto* root = dynamic_cast<TKVBidNode*>(m_parentNode);
    for (const MRWXMLNode& unit : unitElements()) {
        if (root)
            root->createUnitNode(unit, this);
        else
            makeChild<TKVBidNodeJobNode>(unit);
    }
}

QList<MRWXMLNode> TKVBuildingNode::unitElements() const
{
    return childElements(m_xmlNode, Tags::Unit);
}

// Adds nothing here. It is called when the row has its common fields but is not yet appended.
void TKVBuildingNode::fillBuildingEditorRow(const NUXRecord&) { }

// The extra row hangs below the building through PID and repeats its name, but has a GUID of its
// own. It is appended last, so a failure while it is being filled comes before the append.
void TKVBuildingNode::addBuildingEditorRec(const NUXRecord& buildingRow)
{
    try {
        const NUXTable table = buildingRow.table();
        const NUXRecord editorRow = table.newRecord();
        editorRow.setAsInteger(F::PID, buildingRow.id());
        editorRow.setAsString(F::NodeName, buildingRow.asString(F::NodeName));
        editorRow.setAsInteger(F::NodeType, 4);
        editorRow.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
        if (isEditorRowLocked())
            editorRow.setAsBoolean(F::BQLocked, true);
        fillBuildingEditorRow(editorRow);
        table.append(editorRow);
    } catch (const MRWException& e) {
        // Logged for context only: the bare throw passes the same exception on, so the building's
        // units are not read.
        TKV_LOG_HERE(3, QStringLiteral("添加单项整体节点异常：") + e.message());
        throw;
    }
}

// The tree ends here: a unit makes no child nodes. The library sync comes last because it works
// from m_record, when the unit's fields are written.
void TKVBidNodeJobNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeUnitFields(row);
    addRecord(row);
    writeAppendedFields(row);
    syncEditorDBInfo();
}

void TKVBidNodeJobNode::writeAppendedFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, attribute(Attributes::UnitGuid));
}

// Everything here is written before the append; the tender's unit id follows after it, in
// writeAppendedFields.
void TKVBidNodeJobNode::writeUnitFields(const NUXRecord& row)
{
    const QString name = attribute(Attributes::Name);
    row.setAsString(F::NodeName, name);
    writeUnitNumber(row);
    row.setAsInteger(F::NodeType, 2);
    row.setAsInteger(F::Trade, tradeFromSpecialty());
    row.setAsBoolean(F::IsOwnerNode, true);
    logUnitBeforeAppend(name);
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
    if (isUnitRowLocked())
        row.setAsBoolean(F::BQLocked, true);
}

void TKVBidNodeJobNode::writeUnitNumber(const NUXRecord& row)
{
    row.setAsString(F::NodeCode, attribute(Attributes::Code));
}

// Writes no log here; it receives the unit's name before the row is appended.
void TKVBidNodeJobNode::logUnitBeforeAppend(const QString&) { }

bool TKVBidNodeJobNode::isUnitRowLocked() const { return true; }

int TKVBidNodeJobNode::tradeFromSpecialty() const
{
    const QString specialty = specialtyAttribute();
    // A missing attribute gives trade 1 at once. Text that is not a number becomes -1, which
    // tradeFromCode does not list, and so ends at 1 as well.
    if (m_xmlNode.isNull() || !m_xmlNode.hasAttribute(specialty))
        return 1;
    return tradeFromCode(strToIntDef(attributeView(specialty), -1));
}

QString TKVBidNodeJobNode::specialtyAttribute() const { return Attributes::Specialty; }

// Translates the tender's specialty code into the host's trade number. Codes 2, 3 and 10 change
// (to 3, 5 and 2), while 4, 8, 11, 12 and 13 keep their number. An unlisted code such as 5 falls
// back to 1.
int TKVBidNodeJobNode::tradeFromCode(int specialty) const
{
    switch (specialty) {
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 4;
    case 8:
        return 8;
    case 10:
        return 2;
    case 11:
        return 11;
    case 12:
        return 12;
    case 13:
        return 13;
    default:
        return 1;
    }
}

void TKVBidNodeJobNode::syncEditorDBInfo()
{
    copyLibrariesToEditorRow(hostTable(T::BidNode), m_record);
}

// ---------------------------------------------------------------------------------------------
// Project information and tender materials

TKVProjectInfoNode::TKVProjectInfoNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 2;
}

void TKVProjectInfoNode::read()
{
    if (!startProjectInfoRead())
        return;
    writeOptions();
    // A missing table costs only the project information: the preface and the child nodes are
    // still handled.
    const NUXTable projectInfo = hostTable(T::ProjectInfo);
    if (projectInfo.isNull())
        TKV_LOG_HERE(2, QStringLiteral("项目模型缺少表【%1】，项目信息未导入").arg(T::ProjectInfo));
    else
        writeProjectInfo(projectInfo);
    writePreface();
    addChildNodes();
    readChildNodes();
}

void TKVProjectInfoNode::writeOptions()
{
    // Comes first because it writes to another table: the return below, for a model without bid
    // options, must not skip it.
    writeOwnerOption();
    const NUXPropTable bidOptions(hostTable(T::BidOption));
    if (bidOptions.isNull())
        return;
    bidOptions.setAsBoolean(TKVOptionNames::IsImportBidFile, true);
    bidOptions.setAsBoolean(TKVOptionNames::BidStruLocked, true);
    bidOptions.setAsBoolean(TKVOptionNames::OwnerLocked, true);
    writeBidFileIdentity(bidOptions);
}

void TKVProjectInfoNode::writeOwnerOption()
{
    const NUXPropTable options(hostTable(T::Option));
    if (!options.isNull())
        options.setAsBoolean(TKVOptionNames::IsOwner, true);
}

// This GUID is the tender's own, not a generated one as on the rows of the bid tree.
void TKVProjectInfoNode::writeBidFileIdentity(const NUXPropTable& bidOptions)
{
    bidOptions.setAsString(TKVOptionNames::GUID, attribute(ProjectAttrGuid));
    bidOptions.setAsString(TKVOptionNames::Version, attribute(ProjectAttrVersion));
}

// Pairs each host code with the tender attribute that fills it. An entry may have an empty
// attribute name, and its row is then written with empty text. The order carries no meaning, as
// the project name is recognised by its code.
QList<TKVProjectInfoNode::ProjectInfoEntry> TKVProjectInfoNode::projectInfoEntries() const
{
    namespace C = TKVProjectInfoCodes;
    return {
        {C::BidCode, QStringLiteral("项目编号")},
        {C::BidName, QStringLiteral("项目名称")},
        {C::TenderPerson, QStringLiteral("招标人")},
        {C::TenderLegal, QStringLiteral("招标法人")},
        {C::TenderAgent, QStringLiteral("招标代理人")},
        {C::TenderAgentLegal, QStringLiteral("招标代理人法人")},
        {C::DurationRequirement, QStringLiteral("工期要求")},
        {C::QualityGradeStandard, QStringLiteral("质量要求")},
    };
}

void TKVProjectInfoNode::writeProjectInfo(const NUXTable& projectInfo)
{
    for (const ProjectInfoEntry& entry : projectInfoEntries()) {
        // A row the region takes no attribute for holds the empty text, as an empty one does.
        const QString text
            = entry.attribute.isEmpty() ? QStringLiteral("") : attribute(entry.attribute);
        // Rows other than the name are written with events on and without a handler, so an
        // exception here ends the whole read.
        if (entry.code != TKVProjectInfoCodes::BidName) {
            setContentByKey(projectInfo, F::Code, entry.code, text);
            continue;
        }
        // The host reacts to a new project name; its events wait until the name is written.
        // A failure here costs the name only.
        NUXEventPause pause(m_hostModel);
        // The pause is declared outside the try, so it also covers the handler, and it ends with
        // this pass of the loop; the entries after the name are written with events on again.
        try {
            setContentByKey(projectInfo, F::Code, entry.code, text);
        } catch (const MRWException& e) {
            TKV_LOG_AS(2, QStringLiteral("写入项目名称失败：") + e.message(), "read");
        }
    }
}

// A model without a preface row loses only the description, with a log entry; the read goes on.
void TKVProjectInfoNode::writePreface()
{
    const NUXRecord row = firstRow(hostTable(T::Preface));
    if (row.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("项目模型缺少【%1】记录，编制说明未导入").arg(T::Preface));
        return;
    }
    // The attribute holds the description as Base64. It is decoded once, and the same text goes
    // into the plain, formatted and preview fields.
    const QString text = base64DecodeText(attribute(ProjectAttrDescription));
    row.setAsString(F::Content, text);
    row.setAsString(F::FormatContent, text);
    row.setAsString(F::PreviewContent, text);
}

void TKVZBMaterialNode::read()
{
    prepareRead();
    // The node moves from the element it was given to the materials section two levels down. This
    // must happen before addChildNodes, which looks for the records directly below m_xmlNode. A
    // tender without the section ends the read with a log entry, not an error.
    m_xmlNode = firstChildElement(
        firstChildElement(m_xmlNode, Tags::ProjectManagement), Tags::TenderMaterials);
    if (m_xmlNode.isNull()) {
        TKV_LOG_HERE(1, QStringLiteral("没有 【招标要求材料】 节点"));
        return;
    }
    addChildNodes();
    readChildNodes();
}

void TKVZBMaterialNode::addChildNodes()
{
    for (const MRWXMLNode& material : childElements(m_xmlNode, Tags::TenderMaterialRecord))
        createMaterialNode(material);
}

ITKVEbiddingDataNode* TKVZBMaterialNode::createMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVProvideRateMaterialNode>(element);
}

TKVProvideRateMaterialNode::TKVProvideRateMaterialNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 6;
}

NUXTable TKVProvideRateMaterialNode::table() { return hostTable(T::ProvideRateMaterial); }

// Writes nothing here; read() calls it right after the limiting rate is set, before the row is
// appended.
void TKVProvideRateMaterialNode::writePriceFields(const NUXRecord&) { }

void TKVProvideRateMaterialNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    // Taken from the tender, unlike the GUID of the bid tree rows, which is generated at each
    // read.
    row.setAsString(F::GUID, attribute(QStringLiteral("招标材料ID")));
    row.setAsString(F::Code, attribute(Attributes::Code));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Spec, attribute(QStringLiteral("规格型号")));
    row.setAsString(F::Brand, attribute(QStringLiteral("品牌产地")));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    row.setAsString(F::LimitingRate, attribute(QStringLiteral("预算价")));
    writePriceFields(row);
    row.setAsInteger(F::CostTypeID,
        tkvReadInt(attributeView(QStringLiteral("工料机类型")), 0, row, F::CostTypeID));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(
        F::IsPrimary, tkvReadFlag(attributeView(QStringLiteral("重点工料机")), row, F::IsPrimary));
    // Appended last, when all fields are written, so the table never receives a half-filled
    // material row.
    addRecord(row);
}

} // namespace HangZhou
