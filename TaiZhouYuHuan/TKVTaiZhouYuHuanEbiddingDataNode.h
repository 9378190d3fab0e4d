#pragma once

#include "TaiZhou/TKVTaiZhouEbiddingDataNode.h"

// The node classes of the TaiZhouYuHuan tender format. The format is its own (pinyin-initial
// names; inside a unit every section is one flat list, "<Row>Collector" holding "<Row>" elements,
// whose level codes tell titles from items), but the classes stand on TaiZhou's: its node base,
// its bid-structure classes and its job node, overriding what this format reads otherwise.
namespace TaiZhouYuHuan {

using TKVEbiddingDataNode = TaiZhou::TKVEbiddingDataNode;

// Element names of the format.
namespace Tags {
inline const QString Project = QStringLiteral("Gcxx");
inline const QString Building = QStringLiteral("Dwgc");
inline const QString Unit = QStringLiteral("Zygc");
// A list element is its rows' name followed by this ("DwgcCollector" holds the "Dwgc" rows).
inline const QString CollectorSuffix = QStringLiteral("Collector");
// The lists of a unit.
inline const QString Bills = QStringLiteral("Fbfx");
inline const QString TechnicalMeasures = QStringLiteral("Jscs");
inline const QString StandardFees = QStringLiteral("StdFee");
inline const QString ProvisionalSums = QStringLiteral("Zlje");
inline const QString ProvisionalEstimates = QStringLiteral("Gczg");
inline const QString ServiceFees = QStringLiteral("Zcb");
inline const QString DayWork = QStringLiteral("Jrg");
inline const QString TentativeMaterials = QStringLiteral("Clzg");
inline const QString ProvideRateMaterials = QStringLiteral("Cl");
inline const QString OtherItems = QStringLiteral("Qtxm");
} // namespace Tags

// Attribute names of the format.
namespace Attributes {
inline const QString Name = QStringLiteral("Mc");
// The specialty of a unit; the level code of a list row.
inline const QString Kind = QStringLiteral("Lx");
inline const QString ProjectCode = QStringLiteral("Bh");
inline const QString ProjectName = QStringLiteral("Gcmc");
inline const QString Tenderer = QStringLiteral("Zbrmc");
// Rows of the bill and technical-measure lists.
inline const QString RowKey = QStringLiteral("Wybm");
inline const QString TitleKey = QStringLiteral("Gsbm");
inline const QString SerialNo = QStringLiteral("Xh");
inline const QString ItemCode = QStringLiteral("Xmbm");
inline const QString ItemName = QStringLiteral("Xmmc");
inline const QString Features = QStringLiteral("Xmtz");
inline const QString UnitOfMeasure = QStringLiteral("Dw");
inline const QString Remark = QStringLiteral("Bz");
inline const QString Mark = QStringLiteral("Bj");
inline const QString MaximumPrice = QStringLiteral("Zdzhdj");
inline const QString Quantity = QStringLiteral("Gcl");
// Rows of the other lists.
inline const QString FeeCategory = QStringLiteral("Fylb");
inline const QString FeeRate = QStringLiteral("Fl");
inline const QString Amount = QStringLiteral("Je");
inline const QString Content = QStringLiteral("Nr");
inline const QString Price = QStringLiteral("Dj");
inline const QString ServiceContent = QStringLiteral("Fwnr");
inline const QString ProjectValue = QStringLiteral("Xmjz");
inline const QString Count = QStringLiteral("Sl");
inline const QString SizeAndModel = QStringLiteral("Ggxx");
inline const QString MaterialCode = QStringLiteral("Bm");
} // namespace Attributes

// Descriptions of the job template's rows that the sections find, and the code of a unit's
// tentative-price material until the project numbers it.
namespace Texts {
inline const QString OtherProvisionalSum = QStringLiteral("其他暂列金额");
inline const QString ProvisionalSum = QStringLiteral("暂列金额");
inline const QString QualityWorksFee = QStringLiteral("优质工程增加费");
inline const QString StandardSiteFee = QStringLiteral("标化工地增加费");
inline const QString SpecialtyEstimatesTotal = QStringLiteral("专业工程暂估价合计");
inline const QString ServiceFeeTotal = QStringLiteral("总承包服务费");
inline const QString DayWorkTotal = QStringLiteral("合计");
inline const QString TentativeMaterialCode = QStringLiteral("暂估材料");
} // namespace Texts

// The list element of a section: the first child of `parent` named `rowName` + "Collector".
MRWXMLNode collectorElement(const MRWXMLNode& parent, const QString& rowName);
// The rows of that list in document order; none without the list.
QList<MRWXMLNode> collectorRows(const MRWXMLNode& parent, const QString& rowName);
// How a warning names a row of the bill or technical-measure list: its code and name ("Xmbm",
// "Xmmc"), those that are not empty, else its key ("Wybm").
QString listRowLabel(const MRWXMLNode& row);

// A node whose rows lie in one table of the unit's job model, looked up on first use.
class TKVJobTableNode : public TKVEbiddingDataNode
{
public:
    TKVJobTableNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const QString& tableName);

    NUXTable table() override;

protected:
    // The row of a list row under the job template's row of that description: a new row of the
    // node's table (see newRowUnder); null without the element, that row or the table.
    NUXRecord startRowUnder(const QString& templateRow);
    // A new row of the node's table under the parent row, with the list row's serial number,
    // name (of `nameAttribute`) and remark; null without the table.
    NUXRecord newRowUnder(const NUXRecord& parentRow, const QString& nameAttribute);

private:
    QString m_tableName;
};

// The project (Gcxx): the root of the bid-structure tree. It names the host's project row and
// bid-level editor row and fills no other field of them; without a project row the tree is built
// all the same.
class TKVBidNode : public TaiZhou::TKVBidNode
{
public:
    using TaiZhou::TKVBidNode::TKVBidNode;

    void read() override;
    ITKVEbiddingDataNode* createUnitNode(
        const MRWXMLNode& element, HangZhou::TKVBuildingNode* building) override;

protected:
    // The rows of its DwgcCollector.
    QList<MRWXMLNode> buildingElements() const override;
    ITKVEbiddingDataNode* createBuildingNode(const MRWXMLNode& element) override;
};

// A single item (Dwgc): its BidNode row, PID 0 until the append links it to the project row, and
// its unlocked editor row.
class TKVBuildingNode : public TaiZhou::TKVBuildingNode
{
public:
    using TaiZhou::TKVBuildingNode::TKVBuildingNode;

protected:
    // The rows of its ZygcCollector.
    QList<MRWXMLNode> unitElements() const override;
    void writeBuildingFields(const NUXRecord& row) override;
    void writeAppendedFields(const NUXRecord& row) override;
    bool isEditorRowLocked() const override;
};

// A unit project (Zygc): its BidNode row with the Trade of its specialty.
class TKVBidNodeJobNode : public TaiZhou::TKVBidNodeJobNode
{
public:
    using TaiZhou::TKVBidNodeJobNode::TKVBidNodeJobNode;

    // The Trade of the specialty "Lx" ("Zy_1" ... "Zy_11", without regard to letter case); -1
    // for none or an unknown one, which writes no Trade.
    int tradeFromSpecialty() const;

protected:
    void writeUnitFields(const NUXRecord& row) override;
    void writeAppendedFields(const NUXRecord& row) override;
};

// The project information of the Gcxx element: the import flags, the project's code and name and
// the tenderer.
class TKVProjectInfoNode : public TaiZhou::TKVProjectInfoNode
{
public:
    using TaiZhou::TKVProjectInfoNode::TKVProjectInfoNode;

protected:
    QList<ProjectInfoEntry> projectInfoEntries() const override;
    // BidOption's import flags alone.
    void writeOwnerOption() override;
    void writeBidFileIdentity(const NUXPropTable& bidOptions) override;
    void writeProjectInfo(const NUXTable& projectInfo) override;
    void writePreface() override;
};

} // namespace TaiZhouYuHuan
