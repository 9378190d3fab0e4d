#pragma once

#include "ITKVImportHost.h"
#include "TKVHostTemplates.h"

#include <QSet>

// The host's own answers to the plug-in, as the command-line host gives them: the template ids
// from the region table, every bill item synchronised with the host's bill library (which gives
// an item without a limiting rate the one it holds for the item's code), the host's own
// provisional norm rows, and the functions of the set switched on (or every function). A
// function of the set that is no region's is a setting that lists the templates it holds for:
// it holds for every template, the running one included. The two "ready" calls do nothing here;
// a host that reports progress overrides them.
class TKVHostAnswers : public ITKVImportHost
{
public:
    TKVHostAnswers(const TKVHostTemplates& templates, const QSet<int>& enabledFunctions);
    ~TKVHostAnswers() override;

    // Every function counts as switched on, so that every path of the importers runs. The
    // template-list settings stay as the set gives them.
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
