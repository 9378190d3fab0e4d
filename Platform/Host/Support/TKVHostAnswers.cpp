/*
 * Answers the importers' questions from the region table, the bill library and a set of enabled
 * function ids. The templates object is held by reference and must outlive this one, while the set
 * is copied.
 */
#include "TKVHostAnswers.h"

#include "TKVHostServices.h"

#include "Vocabulary/TKVVocabulary.h"

TKVHostAnswers::TKVHostAnswers(const TKVHostTemplates& templates, const QSet<int>& enabledFunctions)
    : m_templates(templates)
    , m_enabledFunctions(enabledFunctions)
{ }

TKVHostAnswers::~TKVHostAnswers() = default;

void TKVHostAnswers::setEveryFunctionEnabled(bool everyFunction)
{
    m_everyFunction = everyFunction;
}

bool TKVHostAnswers::syncBQDBInfo(int, NUXRecord item)
{
    namespace F = TKVFieldNames;
    // A row whose table lacks the field, or one that already holds a rate, is left untouched and
    // still counts as synchronised.
    if (item.isNull() || !item.findField(F::LimitingRate).isValid()
        || !item.isNull(F::LimitingRate))
        return true;
    // A limiting rate the tender gave stays; the library fills in one it did not.
    if (const std::optional<double> rate = m_templates.limitingRateOf(item.asString(F::Code)))
        item.setAsFloat(F::LimitingRate, *rate);
    return true;
}

NUXRecord TKVHostAnswers::dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice)
{
    return makeProvisionalNormRow(bidNodeId, item, unitPrice);
}

void TKVHostAnswers::projectInfoReady() { }

void TKVHostAnswers::jobReady(int, NUXModel) { }

QString TKVHostAnswers::templateIdsOf(int functionId)
{
    const QString regionTemplates = m_templates.templateIdsOf(functionId);
    // The region's own list wins over the set. The every-function switch is not consulted here,
    // only in isFunctionEnabled.
    if (!regionTemplates.isEmpty() || !m_enabledFunctions.contains(functionId))
        return regionTemplates;
    return m_templates.allTemplateIds();
}

bool TKVHostAnswers::isFunctionEnabled(int functionId, const QString&)
{
    return m_everyFunction || m_enabledFunctions.contains(functionId);
}
