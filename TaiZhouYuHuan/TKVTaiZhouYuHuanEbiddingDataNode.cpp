/*
 * Builds the bid tree and the project information from a format that wraps the rows of each kind
 * in a collector element, and offers helpers that find such rows and create job-table rows for
 * them. TKVBidNode::read names the host's rows, then creates the children, reads them and maps
 * them. The TaiZhou base classes drive most steps and call the overrides here for the elements and
 * fields of this format; an override with an empty body writes nothing at its step.
 */
#include "TKVTaiZhouYuHuanEbiddingDataNode.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVRecordCopy.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhouYuHuan {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

MRWXMLNode collectorElement(const MRWXMLNode& parent, const QString& rowName)
{
    return TKVDataNodeBase::firstChildElement(parent, rowName + Tags::CollectorSuffix);
}

QList<MRWXMLNode> collectorRows(const MRWXMLNode& parent, const QString& rowName)
{
    const MRWXMLNode list = collectorElement(parent, rowName);
    return list.isNull() ? QList<MRWXMLNode>() : TKVDataNodeBase::childElements(list, rowName);
}

// A code 0101 with the name Wall gives "0101 Wall". If one of them is empty the other stands alone
// without a stray space, and the key is used only when both are empty.
QString listRowLabel(const MRWXMLNode& row)
{
    QStringList parts;
    for (const QString& name : {Attributes::ItemCode, Attributes::ItemName}) {
        const QString text = row.attribute(name);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.isEmpty() ? row.attribute(Attributes::RowKey) : parts.join(QLatin1Char(' '));
}

TKVJobTableNode::TKVJobTableNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, const QString& tableName)
    : TKVEbiddingDataNode(element, record, parent)
    , m_tableName(tableName)
{ }

NUXTable TKVJobTableNode::table()
{
    // A lookup that finds no table leaves the member null, so the next call tries again.
    if (m_table.isNull())
        m_table = jobTable(m_tableName);
    return m_table;
}

NUXRecord TKVJobTableNode::startRowUnder(const QString& templateRow)
{
    prepareRead();
    if (m_xmlNode.isNull())
        return NUXRecord();
    // The template row is found by its description text. Both checks come before newRowUnder, so a
    // missing element or template row leaves no orphan row in the table.
    const NUXRecord parentRow = locateRow(table(), F::Description, templateRow);
    return parentRow.isNull() ? NUXRecord() : newRowUnder(parentRow, Attributes::Name);
}

NUXRecord TKVJobTableNode::newRowUnder(const NUXRecord& parentRow, const QString& nameAttribute)
{
    const NUXRecord row = createRecord();
    if (row.isNull())
        return row;
    row.setAsString(F::SequenceNo, attribute(Attributes::SerialNo));
    row.setAsString(F::Description, attribute(nameAttribute));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    // The parent's id is what places the new row beneath it. It is taken unchecked, so the caller
    // must pass a parent row that is not null.
    row.setAsInteger(F::PID, parentRow.id());
    return row;
}

// ---------------------------------------------------------------------------------------------
// Bid structure

void TKVBidNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    // The host's project row and bid-level editor row take the project's name, nothing else.
    const NUXTable bidNodes = hostTable(T::BidNode);
    const QString name = attribute(Attributes::ProjectName);
    // Type 0 is the project row and 3 the bid-level editor row; a missing one is skipped without
    // holding up the other or the tree.
    for (const int nodeType : {0, 3}) {
        const NUXRecord row = locateRow(bidNodes, F::NodeType, nodeType);
        if (!row.isNull())
            row.setAsString(F::NodeName, name);
    }
    addChildNodes();
    readChildNodes();
    // Mapping comes last so that it walks a tree whose children have been created and read.
    buildNodeMap(this, this, nodeMap());
}

QList<MRWXMLNode> TKVBidNode::buildingElements() const
{
    return collectorRows(m_xmlNode, Tags::Building);
}

ITKVEbiddingDataNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return makeChild<TKVBuildingNode>(element);
}

ITKVEbiddingDataNode* TKVBidNode::createUnitNode(
    const MRWXMLNode& element, HangZhou::TKVBuildingNode* building)
{
    // The unit becomes a child of the building passed in, not of this root, although the root
    // creates it.
    return makeChildOf<TKVBidNodeJobNode>(building, element);
}

QList<MRWXMLNode> TKVBuildingNode::unitElements() const
{
    return collectorRows(m_xmlNode, Tags::Unit);
}

void TKVBuildingNode::writeBuildingFields(const NUXRecord& row)
{
    row.setAsString(F::NodeName, attribute(Attributes::Name));
    row.setAsInteger(F::NodeType, 1);
    // Without a project row the append links nothing and the building stays at the top.
    row.setAsInteger(F::PID, 0);
}

void TKVBuildingNode::writeAppendedFields(const NUXRecord&) { }

bool TKVBuildingNode::isEditorRowLocked() const { return false; }

// The trade cannot be derived from the number in the specialty: "Zy_11" stands for 8, so the pairs
// are listed. "zy_3" gives 3 because case is ignored, and "Zy_2", which is not listed, gives -1.
int TKVBidNodeJobNode::tradeFromSpecialty() const
{
    if (m_xmlNode.isNull() || !m_xmlNode.hasAttribute(Attributes::Kind))
        return -1;
    static const struct
    {
        QLatin1String specialty;
        int trade;
    } trades[] = {{QLatin1String("Zy_1"), 1}, {QLatin1String("Zy_3"), 3},
        {QLatin1String("Zy_5"), 5}, {QLatin1String("Zy_4"), 4}, {QLatin1String("Zy_11"), 8}};
    const QString specialty = attribute(Attributes::Kind);
    for (const auto& entry : trades) {
        if (specialty.compare(entry.specialty, Qt::CaseInsensitive) == 0)
            return entry.trade;
    }
    return -1;
}

void TKVBidNodeJobNode::writeUnitFields(const NUXRecord& row)
{
    const QString name = attribute(Attributes::Name);
    row.setAsString(F::NodeName, name);
    row.setAsInteger(F::NodeType, 2);
    // On -1 the Trade field is not written. A warning is logged only when the specialty has text,
    // so a unit without one passes silently.
    const int trade = tradeFromSpecialty();
    if (trade != -1)
        row.setAsInteger(F::Trade, trade);
    else if (!attribute(Attributes::Kind).isEmpty())
        TKV_LOG_AS(2,
            QStringLiteral("单位工程【%1】的专业【%2】没有对应的专业类型，未写入")
                .arg(name, attribute(Attributes::Kind)),
            "read");
    TKV_LOG_AS(1, QStringLiteral("创建单位节点 ： ") + name, "read");
    // The GUID is generated at each read and not taken from the document, so reading the same file
    // again gives the unit a different one.
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
}

void TKVBidNodeJobNode::writeAppendedFields(const NUXRecord&) { }

// ---------------------------------------------------------------------------------------------
// Project information

QList<TKVProjectInfoNode::ProjectInfoEntry> TKVProjectInfoNode::projectInfoEntries() const
{
    namespace C = TKVProjectInfoCodes;
    // Each pair joins a project-information code to the attribute that supplies its value: "Bh"
    // for the code, "Gcmc" for the name.
    return {{C::BidCode, Attributes::ProjectCode}, {C::BidName, Attributes::ProjectName}};
}

void TKVProjectInfoNode::writeOwnerOption() { }

void TKVProjectInfoNode::writeBidFileIdentity(const NUXPropTable&) { }

void TKVProjectInfoNode::writeProjectInfo(const NUXTable& projectInfo)
{
    // The base class writes first. The tenderer is handled apart because its row is found by
    // description and title, not by a code as the entries above are.
    TaiZhou::TKVProjectInfoNode::writeProjectInfo(projectInfo);
    // The tenderer is the 招标人 row among the parties (title 2).
    setContentByTitle(
        projectInfo, F::Description, QStringLiteral("招标人"), 2, attribute(Attributes::Tenderer));
}

void TKVProjectInfoNode::writePreface() { }

} // namespace TaiZhouYuHuan
