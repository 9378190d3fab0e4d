/*
 * Logs each host call into one list and answers it from the public fields that a test sets. Every
 * override appends its Call before it works out an answer, so a handler that looks at the list
 * already finds the call it is serving. The queries read the list in call order, and clearing it
 * leaves the scripted answers in place.
 */
#include "RecordingHost.h"

#include "TKVHostServices.h"

RecordingHost::RecordingHost()
    : provisionalHandler(makeProvisionalNormRow)
{ }

RecordingHost::~RecordingHost() = default;

bool RecordingHost::syncBQDBInfo(int bidNodeId, NUXRecord item)
{
    Call call;
    call.name = QStringLiteral("syncBQDBInfo");
    call.bidNodeId = bidNodeId;
    call.record = item;
    calls.append(call);
    // The handler has no say in the result: syncAnswer is returned with or without one.
    if (syncHandler)
        syncHandler(item);
    return syncAnswer;
}

NUXRecord RecordingHost::dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice)
{
    Call call;
    call.name = QStringLiteral("dealProvisionalBQ");
    call.bidNodeId = bidNodeId;
    call.record = item;
    call.price = unitPrice;
    calls.append(call);
    // A test may empty the handler to get a default-built record; calling an empty std::function
    // would throw.
    return provisionalHandler ? provisionalHandler(bidNodeId, item, unitPrice) : NUXRecord();
}

void RecordingHost::projectInfoReady()
{
    Call call;
    call.name = QStringLiteral("projectInfoReady");
    calls.append(call);
}

void RecordingHost::jobReady(int bidNodeId, NUXModel jobModel)
{
    Call call;
    call.name = QStringLiteral("jobReady");
    call.bidNodeId = bidNodeId;
    call.model = jobModel;
    calls.append(call);
}

QString RecordingHost::templateIdsOf(int functionId)
{
    Call call;
    call.name = QStringLiteral("templateIdsOf");
    call.functionId = functionId;
    calls.append(call);
    return templateIds.value(functionId);
}

bool RecordingHost::isFunctionEnabled(int functionId, const QString& templateId)
{
    Call call;
    call.name = QStringLiteral("isFunctionEnabled");
    call.functionId = functionId;
    call.templateId = templateId;
    calls.append(call);
    // Only the function id decides. The template id is logged for the test to look at but does not
    // change the answer.
    return enabledFunctions.contains(functionId);
}

QStringList RecordingHost::callNames(bool withTemplateQuestions) const
{
    QStringList names;
    for (const Call& call : calls) {
        // Only templateIdsOf is left out; isFunctionEnabled stays in the list either way.
        if (!withTemplateQuestions && call.name == QLatin1String("templateIdsOf"))
            continue;
        names.append(call.name);
    }
    return names;
}

// Returns copies of the entries, so the result outlasts clearCalls.
QList<RecordingHost::Call> RecordingHost::callsNamed(const QString& name) const
{
    QList<Call> named;
    for (const Call& call : calls) {
        if (call.name == name)
            named.append(call);
    }
    return named;
}

void RecordingHost::clearCalls() { calls.clear(); }
