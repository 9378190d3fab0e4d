#pragma once

#include "TaiZhou/TKVTaiZhouEbiddingDataNode.h"

// The node classes of the WenZhouRuiAn tender format: pinyin-initial names, single projects
// (Dwgcxx) holding their units (Zygcxx) under the document element. The node base, the importer,
// the job node and the bill classes are TaiZhou's; each class here derives from the TaiZhou class
// of its name and overrides what this format reads otherwise.
namespace WenZhouRuiAn {

// The node base is TaiZhou's.
using TKVEbiddingDataNode = TaiZhou::TKVEbiddingDataNode;

namespace Tags {
inline const QString Building = QStringLiteral("Dwgcxx");
inline const QString Unit = QStringLiteral("Zygcxx");
// Sections of a unit.
inline const QString FeeSummary = QStringLiteral("Zyfywj");
inline const QString Bills = QStringLiteral("Qdxm");
inline const QString BillTitle = QStringLiteral("QdBt");
inline const QString BillItem = QStringLiteral("Qdmx");
inline const QString Measures = QStringLiteral("Csxm");
inline const QString OrganisationalMeasures = QStringLiteral("Csxm1");
inline const QString TechnicalMeasures = QStringLiteral("Csxm2");
inline const QString MeasureTitle = QStringLiteral("Csxm2Bt");
inline const QString MeasureItem = QStringLiteral("Csxm2Mx");
inline const QString ProvisionalSums = QStringLiteral("Zlje");
inline const QString ProvisionalEstimates = QStringLiteral("Zygczg");
inline const QString DayWork = QStringLiteral("Jrg");
inline const QString ServiceFees = QStringLiteral("Zcbfwf");
inline const QString TentativeMaterials = QStringLiteral("Clzg");
inline const QString OwnerSuppliedMaterials = QStringLiteral("FbrZyCl");
inline const QString OwnerProvidedMaterials = QStringLiteral("Fbrgycl");
} // namespace Tags

// Attribute names that several elements share.
namespace Attributes {
inline const QString SequenceNo = QStringLiteral("Xh");
inline const QString Name = QStringLiteral("Mc");
inline const QString Unit = QStringLiteral("Dw");
inline const QString Remark = QStringLiteral("Bz");
inline const QString Category = QStringLiteral("Lb");
inline const QString Rate = QStringLiteral("Fl");
} // namespace Attributes

// How a warning names an element of the format: its code (a bill item's "Qdbm", a measure
// item's "Xmbm", else its "Xh") and its name ("Mc"), those that are not empty.
QString labelOf(const MRWXMLNode& element);

// The construction project: the document element itself, its project row filled in place. The
// bid-level editor row takes the project's name only.
class TKVBidNode : public TaiZhou::TKVBidNode
{
public:
    using TaiZhou::TKVBidNode::TKVBidNode;

    ITKVEbiddingDataNode* createUnitNode(
        const MRWXMLNode& element, HangZhou::TKVBuildingNode* building) override;

protected:
    // One building per Dwgcxx.
    QList<MRWXMLNode> buildingElements() const override;
    ITKVEbiddingDataNode* createBuildingNode(const MRWXMLNode& element) override;
    void writeProjectFields(const NUXRecord& row) override;
    void fillBidEditorRow(const NUXRecord& editorRow, const QString& projectName) override;
};

// A single project (Dwgcxx): its row of NodeType 1 with name and code, and its editor row, which
// counts as the first trade and is not locked.
class TKVBuildingNode : public TaiZhou::TKVBuildingNode
{
public:
    using TaiZhou::TKVBuildingNode::TKVBuildingNode;

protected:
    // One unit per Zygcxx.
    QList<MRWXMLNode> unitElements() const override;
    void writeBuildingFields(const NUXRecord& row) override;
    void writeAppendedFields(const NUXRecord& row) override;
    bool isEditorRowLocked() const override;
};

// A unit project (Zygcxx): its row of NodeType 2, its trade from the specialty code Zylb.
class TKVBidNodeJobNode : public TaiZhou::TKVBidNodeJobNode
{
public:
    using TaiZhou::TKVBidNodeJobNode::TKVBidNodeJobNode;

protected:
    QString specialtyAttribute() const override;
    int tradeFromCode(int specialty) const override;
    void writeUnitFields(const NUXRecord& row) override;
    void writeAppendedFields(const NUXRecord& row) override;
};

// The project information from the document element: the options, a new tender GUID and the
// twelve ProjectInfo rows; no preface.
class TKVProjectInfoNode : public TaiZhou::TKVProjectInfoNode
{
public:
    using TaiZhou::TKVProjectInfoNode::TKVProjectInfoNode;

protected:
    QList<ProjectInfoEntry> projectInfoEntries() const override;
    void writeBidFileIdentity(const NUXPropTable& bidOptions) override;
    void writePreface() override;
};

} // namespace WenZhouRuiAn
