#pragma once

#include "HangZhou/TKVEbiddingDataNode.h"

// The node classes of the TaiZhou tender format, a format of the HangZhou kind. Each class
// derives from the HangZhou class of its name and overrides only what TaiZhou reads otherwise;
// every child it makes comes from a virtual factory, so that the regions built on TaiZhou's
// classes (QuZhouXE, JinHuaHengDian, HangZhouYuanLin, TaiZhouYuHuan, WenZhouRuiAn) replace only
// what they read otherwise in turn.
namespace TaiZhou {

// TaiZhou's node base and project information are HangZhou's.
using TKVEbiddingDataNode = HangZhou::TKVEbiddingDataNode;
using TKVProjectInfoNode = HangZhou::TKVProjectInfoNode;

namespace Tags = HangZhou::Tags;
namespace Attributes = HangZhou::Attributes;

// The construction project (项目管理). The project row is the host's, filled in place.
class TKVBidNode : public HangZhou::TKVBidNode
{
public:
    using HangZhou::TKVBidNode::TKVBidNode;

protected:
    ITKVEbiddingDataNode* createBuildingNode(const MRWXMLNode& element) override;
    // The bid-level editor row takes the project's name and is locked.
    void fillBidEditorRow(const NUXRecord& editorRow, const QString& projectName) override;
};

// A single item (单位工程); its editor row counts as the first trade.
class TKVBuildingNode : public HangZhou::TKVBuildingNode
{
public:
    using HangZhou::TKVBuildingNode::TKVBuildingNode;

protected:
    ITKVEbiddingDataNode* createUnitNode(const MRWXMLNode& element) override;
    void fillBuildingEditorRow(const NUXRecord& editorRow) override;
};

// A unit project (专业工程): its BidNode row of NodeType 2, numbered by its 编号.
class TKVBidNodeJobNode : public HangZhou::TKVBidNodeJobNode
{
public:
    using HangZhou::TKVBidNodeJobNode::TKVBidNodeJobNode;

protected:
    int tradeFromCode(int specialty) const override;
    void writeUnitFields(const NUXRecord& row) override;
    // The line that tells of the unit row, written before the row is appended.
    virtual void logUnitBeforeAppend(const QString& name);
};

// The bid-level editor unit: TaiZhou's editors carry no sections, so the node reads nothing.
class TKVBidEditorNode : public TKVEbiddingDataNode
{
public:
    TKVBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

// A building-level editor unit; it reads nothing either.
class TKVBuildingEditorNode : public TKVEbiddingDataNode
{
public:
    TKVBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

} // namespace TaiZhou
