/*
 * Redirects two entries of TaiZhou's project information list to other codes and leaves the
 * preface unwritten.
 */
#include "TKVJinHuaHengDianEbiddingDataNode.h"

#include "Vocabulary/TKVVocabulary.h"

namespace JinHuaHengDian {

QList<TKVProjectInfoNode::ProjectInfoEntry> TKVProjectInfoNode::projectInfoEntries() const
{
    namespace C = TKVProjectInfoCodes;
    QList<ProjectInfoEntry> entries = TaiZhou::TKVProjectInfoNode::projectInfoEntries();
    // Iterating by reference changes the local list itself; only the code of a matching entry is
    // replaced, and the order stays.
    for (ProjectInfoEntry& entry : entries) {
        if (entry.code == C::TenderAgent)
            entry.code = C::TenderCostConsultant;
        else if (entry.code == C::TenderAgentLegal)
            entry.code = C::TenderCostfictitiousPerson;
    }
    return entries;
}

void TKVProjectInfoNode::writePreface() { }

} // namespace JinHuaHengDian
