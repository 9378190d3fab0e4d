#pragma once

// The sections this format keeps apart from the bills: provisional sums (Zlje), provisional
// estimates (Zygczg), day work (Jrg) and general-contractor service fees (Zcbfwf), each read into
// its own detail table under the template's section row.

#include "TKVWenZhouRuiAnEbiddingDataNode.h"

#include "Source/TKVDetailSectionRoot.h"

namespace WenZhouRuiAn {

// A section root over the top row of its table: the rows the previous import left directly
// below that row go, the row becomes the tender's, and each child element it takes writes a row
// below it.
class TKVDetailRootNode : public TKVDetailSectionRoot<TKVEbiddingDataNode>
{
public:
    TKVDetailRootNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const QString& tableName);

    void addChildNodes() override;

protected:
    // The section row is the tender's no longer once the rows an earlier import hung below it go.
    bool removeRowsOfMissingSection() override;
    // Whether the child is a row of this section; all are.
    virtual bool takesChild(const MRWXMLNode& element) const;
    virtual ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) = 0;
};

// Provisional sums (Zlje) on the top row of ProvisionalAmountDetail.
class TKVProvisionalAmountDetailRootNode : public TKVDetailRootNode
{
public:
    TKVProvisionalAmountDetailRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

protected:
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

// One provisional sum. Its Lb 1, 2, 3 makes it of type 11, 12, 14; a sum of any other category
// belongs to the first sum of type 14, whose amount then stands for its parts.
class TKVProvisionalAmountDetailNode : public TKVEbiddingDataNode
{
public:
    TKVProvisionalAmountDetailNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
};

// Provisional estimates (Zygczg): one root on the top row of ProjectProvisionalResDetail, which
// takes the estimates of specialty works (Lb "1"), one on the top row of
// SpecialTechnicalMeasuresDetail, which takes those of technical measures (Lb "2"); an estimate
// of any other category goes into both.
class TKVProjectProvisionalResDetailRootNode : public TKVDetailRootNode
{
public:
    TKVProjectProvisionalResDetailRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

protected:
    bool takesChild(const MRWXMLNode& element) const override;
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

// One provisional estimate, a row of its root's table.
class TKVProjectProvisionalResDetailNode : public TKVEbiddingDataNode
{
public:
    TKVProjectProvisionalResDetailNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
};

// Day work (Jrg) on the top row of DayWorkItemTitle: one title per child, its items below it.
class TKVJRGTitleRootNode : public TKVDetailRootNode
{
public:
    TKVJRGTitleRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

protected:
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

// One day-work title; its Lb is the cost type (0: none).
class TKVJRGTitleNode : public TKVEbiddingDataNode
{
public:
    TKVJRGTitleNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;
};

// One day-work item under its title.
class TKVJRGNode : public TKVEbiddingDataNode
{
public:
    TKVJRGNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
    QString parentKeyField() const override;
};

// General-contractor service fees (Zcbfwf) on the top row of OverallServiceCost.
class TKVOverallServiceCostRootNode : public TKVDetailRootNode
{
public:
    TKVOverallServiceCostRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

protected:
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

// One service fee. Lb "1" and "2" make it of type 15 and 16; "1.1" and "2.1" a part of the first
// fee of that type, whose rate and amount then stand for its parts. Its children are not read.
class TKVOverallServiceCostNode : public TKVEbiddingDataNode
{
public:
    TKVOverallServiceCostNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
};

} // namespace WenZhouRuiAn
