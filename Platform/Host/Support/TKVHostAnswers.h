#pragma once

#include "ITKVImportHost.h"
#include "TKVHostTemplates.h"

#include <QSet>

// The host's own answers to the plug-in, as the command-line host gives them: the template ids
// from the region table, every bill item counted as synchronised, the host's own provisional norm
// rows, and the functions of the set switched on (or every function). The two "ready" calls do
// nothing here; a host that reports progress overrides them.
class TKVHostAnswers : public ITKVImportHost
{
public:
    TKVHostAnswers(const TKVHostTemplates& templates, const QSet<int>& enabledFunctions);
    ~TKVHostAnswers() override;

    // Every function counts as switched on, so that every path of the importers runs.
    void setEveryFunctionEnabled(bool everyFunction);

    bool syncBQDBInfo(int bidNodeId, NUXRecord item) override;
    NUXRecord dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice) override;
    void projectInfoReady() override;
    void jobReady(int bidNodeId, NUXModel jobModel) override;
    QString templateIdsOf(int functionId) override;
    bool isFunctionEnabled(int functionId, const QString& templateId) override;

private:
    const TKVHostTemplates& m_templates;
    QSet<int> m_enabledFunctions;
    bool m_everyFunction = false;
};
