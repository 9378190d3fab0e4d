#pragma once

#include "NUXModel.h"

#include <QtGlobal>

#include <functional>
#include <vector>

// One unit import as one piece of work over the project model and the unit's job model: every
// write of the unit, whatever brackets it opens inside, lands when `commit` ends the work, or not
// at all. What the unit takes besides model rows goes the same way: the provisional-material
// numbers it gave are given back when it is cancelled, and a step that consumes something outside
// the models (the deletion of a file it read) waits for the commit, so that a retry of a failed
// unit finds what its first attempt found. One unit is imported at a time.
class TKVUnitWork
{
public:
    TKVUnitWork(const NUXModel& projectModel, const NUXModel& jobModel);
    // Without a commit: both models as they were, the provisional numbers given back, the waiting
    // steps dropped.
    ~TKVUnitWork();
    TKVUnitWork(const TKVUnitWork&) = delete;
    TKVUnitWork& operator=(const TKVUnitWork&) = delete;

    // Commits both models, then runs the steps that waited for it.
    void commit();

    // Runs the step once the unit being imported has committed; at once when no unit is being
    // imported. The step must not throw: the unit has landed by then.
    static void afterCommit(std::function<void()> step);

private:
    NUXJointUpdateBracket m_bracket;
    quint32 m_provisionalNumber;
    std::vector<std::function<void()>> m_afterCommit;
    TKVUnitWork* m_outer;
    bool m_committed = false;
};
