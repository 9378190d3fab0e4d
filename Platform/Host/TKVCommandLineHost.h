#pragma once

#include "ITKVImportHost.h"
#include "TKVHostTemplates.h"

#include <QSet>

// The command-line host's answers to the plug-in: the template ids from the bundled region
// table, the functions switched on from the command line, its own provisional norm rows; every
// bill item counts as synchronised. The two "ready" calls report progress.
class TKVCommandLineHost : public ITKVImportHost
{
public:
    TKVCommandLineHost(const TKVHostTemplates& templates, const QSet<int>& enabledFunctions);
    ~TKVCommandLineHost() override;

    bool syncBQDBInfo(int bidNodeId, NUXRecord item) override;
    NUXRecord dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice) override;
    void projectInfoReady() override;
    void jobReady(int bidNodeId, NUXModel jobModel) override;
    QString templateIdsOf(int functionId) override;
    bool isFunctionEnabled(int functionId, const QString& templateId) override;

private:
    const TKVHostTemplates& m_templates;
    QSet<int> m_enabledFunctions;
};
