#include "TKVHostAnswers.h"

#include "TKVHostServices.h"

TKVHostAnswers::TKVHostAnswers(const TKVHostTemplates& templates, const QSet<int>& enabledFunctions)
    : m_templates(templates)
    , m_enabledFunctions(enabledFunctions)
{ }

TKVHostAnswers::~TKVHostAnswers() = default;

void TKVHostAnswers::setEveryFunctionEnabled(bool everyFunction)
{
    m_everyFunction = everyFunction;
}

bool TKVHostAnswers::syncBQDBInfo(int, NUXRecord) { return true; }

NUXRecord TKVHostAnswers::dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice)
{
    return makeProvisionalNormRow(bidNodeId, item, unitPrice);
}

void TKVHostAnswers::projectInfoReady() { }

void TKVHostAnswers::jobReady(int, NUXModel) { }

QString TKVHostAnswers::templateIdsOf(int functionId)
{
    return m_templates.templateIdsOf(functionId);
}

bool TKVHostAnswers::isFunctionEnabled(int functionId, const QString&)
{
    return m_everyFunction || m_enabledFunctions.contains(functionId);
}
