/*
 * Tracks the running unit import through one static pointer. Each work remembers the one it
 * replaced, so nested works form a chain and must end in reverse order.
 */
#include "TKVUnitWork.h"

#include "TKVEbiddingUtils.h"

namespace {

TKVUnitWork*& runningWork()
{
    static TKVUnitWork* running = nullptr;
    return running;
}

} // namespace

TKVUnitWork::TKVUnitWork(const NUXModel& projectModel, const NUXModel& jobModel)
    : m_bracket(projectModel, jobModel)
    , m_provisionalNumber(TKVEbiddingUtils::lastProvisionalMaterialNumber())
    , m_outer(runningWork())
{
    runningWork() = this;
}

TKVUnitWork::~TKVUnitWork()
{
    runningWork() = m_outer;
    if (!m_committed)
        TKVEbiddingUtils::giveBackProvisionalMaterialNumbers(m_provisionalNumber);
}

void TKVUnitWork::commit()
{
    m_bracket.commit();
    m_committed = true;
    // Must come before the loop below: with this work still registered, afterCommit would queue
    // the steps on it again instead of running them or passing them outwards.
    runningWork() = m_outer;
    std::vector<std::function<void()>> steps;
    steps.swap(m_afterCommit);
    // Inside an outer work nothing has landed yet: the steps wait for that one.
    for (std::function<void()>& step : steps)
        afterCommit(std::move(step));
}

void TKVUnitWork::afterCommit(std::function<void()> step)
{
    if (TKVUnitWork* running = runningWork())
        running->m_afterCommit.push_back(std::move(step));
    else
        step();
}
