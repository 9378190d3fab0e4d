#pragma once

#include "ITKVImportHost.h"
#include "QtPrinters.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>

// A host callback for tests: scriptable answers and a log of every call in order.
class RecordingHost : public ITKVImportHost
{
public:
    struct Call
    {
        QString name; // "syncBQDBInfo", "dealProvisionalBQ", "projectInfoReady", "jobReady", ...
        int bidNodeId = -1;
        NUXRecord record; // the item handed in
        double price = 0;
        int functionId = 0;
        QString templateId;
        NUXModel model; // the job model of jobReady
    };

    RecordingHost();
    ~RecordingHost() override;

    bool syncBQDBInfo(int bidNodeId, NUXRecord item) override;
    NUXRecord dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice) override;
    void projectInfoReady() override;
    void jobReady(int bidNodeId, NUXModel jobModel) override;
    QString templateIdsOf(int functionId) override;
    bool isFunctionEnabled(int functionId, const QString& templateId) override;

    // The names of the calls in order, without the template-list questions of registration.
    QStringList callNames(bool withTemplateQuestions = false) const;
    QList<Call> callsNamed(const QString& name) const;
    void clearCalls();

    // Answers. Function ids without an entry answer "".
    QMap<int, QString> templateIds;
    QSet<int> enabledFunctions;
    bool syncAnswer = true;
    // What the bill library writes into an item it syncs (nothing by default).
    std::function<void(NUXRecord)> syncHandler;
    // Default: what the command-line host does (a norm row with its provisional material).
    std::function<NUXRecord(int, NUXRecord, double)> provisionalHandler;

    QList<Call> calls;
};
