#include "TKVCommandLineHost.h"

#include "TKVConsole.h"
#include "TKVHostServices.h"

TKVCommandLineHost::TKVCommandLineHost(
    const TKVHostTemplates& templates, const QSet<int>& enabledFunctions)
    : m_templates(templates)
    , m_enabledFunctions(enabledFunctions)
{ }

TKVCommandLineHost::~TKVCommandLineHost() = default;

bool TKVCommandLineHost::syncBQDBInfo(int, NUXRecord) { return true; }

NUXRecord TKVCommandLineHost::dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice)
{
    return makeProvisionalNormRow(bidNodeId, item, unitPrice);
}

void TKVCommandLineHost::projectInfoReady()
{
    reportLine(QStringLiteral("project information read"));
}

void TKVCommandLineHost::jobReady(int bidNodeId, NUXModel)
{
    reportLine(QStringLiteral("  sections of BidNodeID %1 read").arg(bidNodeId));
}

QString TKVCommandLineHost::templateIdsOf(int functionId)
{
    return m_templates.templateIdsOf(functionId);
}

bool TKVCommandLineHost::isFunctionEnabled(int functionId, const QString&)
{
    return m_enabledFunctions.contains(functionId);
}
