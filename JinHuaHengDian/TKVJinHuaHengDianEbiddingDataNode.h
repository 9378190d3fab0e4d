#pragma once

#include "TaiZhou/TKVTaiZhouEbiddingDataNode.h"

// The node classes of the JinHuaHengDian tender format: TaiZhou's, with the region's own where it
// reads otherwise. Its bid structure is TaiZhou's.
namespace JinHuaHengDian {

// The project information: the tender agent and its legal person go into the rows of the cost
// consultant (TenderCostConsultant, TenderCostfictitiousPerson), and the preface is left as it
// is.
class TKVProjectInfoNode : public TaiZhou::TKVProjectInfoNode
{
public:
    using TaiZhou::TKVProjectInfoNode::TKVProjectInfoNode;

protected:
    QList<ProjectInfoEntry> projectInfoEntries() const override;
    void writePreface() override;
};

} // namespace JinHuaHengDian
