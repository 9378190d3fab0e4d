/*
 * Adapts TaiZhou's project, single-project and unit nodes to this format. The overrides choose the
 * child elements to read, make this namespace's node classes for them and map pinyin-initial
 * attributes to row fields. The three levels are told apart by NodeType: 0 for the project, 1 for
 * a single project, 2 for a unit. The project information node pairs attributes of the document
 * element with the host's information codes and fills the bid options. labelOf serves the warnings
 * of the bill and measure nodes too.
 */
#include "TKVWenZhouRuiAnEbiddingDataNode.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace WenZhouRuiAn {

namespace F = TKVFieldNames;

// The first code that is not empty ends the search, so Qdbm "0101" with Xh "3" and Mc "Wall" gives
// "0101 Wall". An element with no code and no name gives an empty text.
QString labelOf(const MRWXMLNode& element)
{
    QStringList parts;
    for (const char* code : {"Qdbm", "Xmbm", "Xh"}) {
        const QString text = element.attribute(QLatin1String(code), QString());
        if (!text.isEmpty()) {
            parts.append(text);
            break;
        }
    }
    const QString name = element.attribute(Attributes::Name, QString());
    if (!name.isEmpty())
        parts.append(name);
    // Empty parts were never added, so a missing code or name leaves no stray space.
    return parts.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------------------------
// Bid structure

QList<MRWXMLNode> TKVBidNode::buildingElements() const
{
    return childElements(m_xmlNode, Tags::Building);
}

// The unqualified class name finds this namespace's TKVBuildingNode. TaiZhou's class of the same
// name would look for other elements and attributes.
ITKVEbiddingDataNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return makeChild<TKVBuildingNode>(element);
}

// The unit's parent is the building passed in, not this project node.
ITKVEbiddingDataNode* TKVBidNode::createUnitNode(
    const MRWXMLNode& element, HangZhou::TKVBuildingNode* building)
{
    return makeChildOf<TKVBidNodeJobNode>(building, element);
}

// The GUID is new on each call, so reading the same file twice gives two different ones.
void TKVBidNode::writeProjectFields(const NUXRecord& row)
{
    row.setAsString(F::NodeCode, attribute(QStringLiteral("Xmbh")));
    row.setAsString(F::NodeName, attribute(QStringLiteral("Xmmc")));
    row.setAsInteger(F::NodeType, 0);
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
}

void TKVBidNode::fillBidEditorRow(const NUXRecord& editorRow, const QString& projectName)
{
    // Named as in HangZhou; TaiZhou's lock is not this format's.
    HangZhou::TKVBidNode::fillBidEditorRow(editorRow, projectName);
}

QList<MRWXMLNode> TKVBuildingNode::unitElements() const
{
    return childElements(m_xmlNode, Tags::Unit);
}

// No GUID is written here, unlike in the project and unit rows.
void TKVBuildingNode::writeBuildingFields(const NUXRecord& row)
{
    row.setAsString(F::NodeName, attribute(QStringLiteral("Dwgcmc")));
    row.setAsString(F::NodeCode, attribute(QStringLiteral("Dwgcbh")));
    row.setAsInteger(F::NodeType, 1);
}

// The empty override keeps the inherited version from writing its fields to this format's
// buildings.
void TKVBuildingNode::writeAppendedFields(const NUXRecord&) { }

bool TKVBuildingNode::isEditorRowLocked() const { return false; }

QString TKVBidNodeJobNode::specialtyAttribute() const { return QStringLiteral("Zylb"); }

// The codes follow no formula: 2, 3 and 4 go up by one, but 5 becomes 8 and 6 becomes 2. Code 1
// shares the default with 0 and unknown codes, so the result is always a valid switch outcome, at
// worst 1.
int TKVBidNodeJobNode::tradeFromCode(int specialty) const
{
    switch (specialty) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 8;
    case 6:
        return 2;
    default:
        return 1;
    }
}

void TKVBidNodeJobNode::writeUnitFields(const NUXRecord& row)
{
    // Read once, as both the row and the log line need it.
    const QString name = attribute(QStringLiteral("Zygcmc"));
    row.setAsString(F::NodeName, name);
    row.setAsString(F::NodeCode, attribute(QStringLiteral("Zygcbh")));
    row.setAsInteger(F::NodeType, 2);
    row.setAsInteger(F::Trade, tradeFromSpecialty());
    TKV_LOG_AS(1, QStringLiteral("创建单位节点 ： ") + name, "read");
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
}

void TKVBidNodeJobNode::writeAppendedFields(const NUXRecord&) { }

// ---------------------------------------------------------------------------------------------
// Project information

QList<TKVProjectInfoNode::ProjectInfoEntry> TKVProjectInfoNode::projectInfoEntries() const
{
    namespace C = TKVProjectInfoCodes;
    // Each entry pairs a host information code with the attribute that holds its text. A wrong
    // pairing would still compile and put one party's name under another's heading.
    return {
        {C::BidCode, QStringLiteral("Xmbh")},
        {C::BidName, QStringLiteral("Xmmc")},
        {C::TenderPerson, QStringLiteral("Zbr")},
        {C::TenderCostConsultant, QStringLiteral("Zxr")},
        {C::BidPerson, QStringLiteral("Tbr")},
        {C::TenderLegal, QStringLiteral("ZbrDb")},
        {C::TenderCostfictitiousPerson, QStringLiteral("ZxrDb")},
        {C::BidLegal, QStringLiteral("TbrDb")},
        {C::TenderEstablishPerson, QStringLiteral("Bzr")},
        {C::TenderCheckPerson, QStringLiteral("Fhr")},
        {C::TenderEstablishDate, QStringLiteral("BzTime")},
        {C::TenderCheckDate, QStringLiteral("FhTime")},
    };
}

// The version comes from the file, while the GUID is made anew on each call and so can't identify
// the file across two imports.
void TKVProjectInfoNode::writeBidFileIdentity(const NUXPropTable& bidOptions)
{
    bidOptions.setAsString(TKVOptionNames::Version, attribute(QStringLiteral("InterfaceVersion")));
    bidOptions.setAsString(TKVOptionNames::GUID, TKVEbiddingUtils::newGuidText());
}

void TKVProjectInfoNode::writePreface() { }

} // namespace WenZhouRuiAn
