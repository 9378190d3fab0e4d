#pragma once

#include "TKVHostAnswers.h"

// The command-line host's answers to the plug-in; the two "ready" calls report progress.
class TKVCommandLineHost : public TKVHostAnswers
{
public:
    using TKVHostAnswers::TKVHostAnswers;

    void projectInfoReady() override;
    void jobReady(int bidNodeId, NUXModel jobModel) override;
};
