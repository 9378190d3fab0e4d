#include "TKVCommandLineHost.h"

#include "TKVConsole.h"

void TKVCommandLineHost::projectInfoReady()
{
    reportLine(QStringLiteral("project information read"));
}

void TKVCommandLineHost::jobReady(int bidNodeId, NUXModel)
{
    reportLine(QStringLiteral("  sections of BidNodeID %1 read").arg(bidNodeId));
}
