/*
 * Turns the plug-in's two ready calls into progress lines; the job model itself goes unused.
 */
#include "TKVCommandLineHost.h"

#include "TKVConsole.h"

void TKVCommandLineHost::projectInfoReady()
{
    reportProgress(QStringLiteral("project information read"));
}

void TKVCommandLineHost::jobReady(int bidNodeId, NUXModel)
{
    reportProgress(QStringLiteral("  sections of BidNodeID %1 read").arg(bidNodeId));
}
