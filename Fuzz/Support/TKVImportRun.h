#pragma once

#include "ITKVImportHost.h"
#include "ITKVTenderIntakeFacade.h"
#include "TKVHostAnswers.h"
#include "TKVHostTemplates.h"

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// What one unit import left behind.
struct TKVUnitRun
{
    int bidNodeId = 0;
    int nodeType = 0;
    QString name;
    // Where the unit stands in the bid tree: NodeType and position among its siblings of each row
    // from the root down ("0.0/1.0/2.1"), by which a test lines up the units of two runs.
    QString place;
    QString operation; // the facade operation that imported it
    NUXModel model; // the unit's job model after the call
    bool answeredTrue = false; // the plug-in found no node for the row
    QString error; // the message of the exception that ended the call; empty when none did
    bool foreignException = false; // the exception was not an MRWException
    // After a failure: where the job model differs from its state before the call; empty when it
    // is as it was.
    QString change;
    // After a failure: where the project model differs from its state before the call; empty when
    // it is as it was (or was not checked).
    QString projectChange;

    bool failed() const { return !error.isEmpty() || foreignException; }
};

struct TKVImportRunResult
{
    // The step whose exception ended the project steps ("init", "initBidNodeTbl",
    // "importProjectInfo"); empty when they all ran.
    QString failedStep;
    QString error;
    bool foreignException = false;
    // After a failed project step: where the project model differs from its state before that
    // step; empty when it is as it was (or was not checked).
    QString projectChange;
    NUXModel project;
    QList<TKVUnitRun> units;

    bool failed() const;
    // The units that failed.
    QList<TKVUnitRun> failedUnits() const;
    // Every fault of the run in one text, empty when there is none: an exception that was not an
    // MRWException, or a model that a failed step changed.
    QString faults() const;
};

// Drives a facade through one import in the host's order: setCallback, init, initBidNodeTbl,
// importProjectInfo, then every unit row of the bid structure in tree order, each into a fresh
// job model of the region's job template. It records what every step answered, threw and left
// behind; a model that a failed step changed counts as a fault of the run: the project model for
// every step, and for a unit its job model too.
class TKVImportRun
{
public:
    TKVImportRun(const TKVHostTemplates& templates, const QString& regionName);

    QString regionName() const;
    // The first template id the host serves the region with.
    QString templateId() const;
    // The host's request for the tender file; the two folders end with a separator.
    QJsonObject request(
        const QString& tenderPath, const QString& workPath, const QString& regionPath) const;
    NUXModel createProjectModel() const;
    // A fresh job model of the region's template, with the host's rules on it.
    NUXModel createJobModel() const;

    // The run stops at the first failed unit, as a host that gives up does. Off by default: the
    // other units are still imported.
    void setStopAtFirstFailure(bool stop);
    // Whether a failed step, a project step or a unit, is checked for changes to the project
    // model (costs a copy of the model before a step that follows one which changed it). On by
    // default.
    void setCheckProjectModel(bool check);

    // What the host does to each job model it makes from the template, before the plug-in sees
    // it (a test's own template values); none by default.
    void setJobModelPreparation(std::function<void(const NUXModel&)> prepare);

    TKVImportRunResult run(
        ITKVTenderIntakeFacade& facade, ITKVImportHost* host, const QJsonObject& request) const;
    // A re-import, as a user takes in an amended tender: the same steps into a fresh project model
    // (the bid tree is built anew), and each unit imported into the job model that the earlier run
    // left for the earlier unit it pairs with, as the command-line host pairs them (pairUnits: by
    // OwnerGUID, else by the path of names; that model itself, changed in place; a unit without
    // one starts from the template). A failed unit is checked against a copy of its model from
    // before the call.
    TKVImportRunResult reimport(ITKVTenderIntakeFacade& facade, ITKVImportHost* host,
        const QJsonObject& request, const TKVImportRunResult& earlier) const;

private:
    // The job model each unit is imported into; a null model means a fresh one from the template.
    using JobModelOf = std::function<NUXModel(const NUXTable& bidNodes, const NUXRecord& row)>;
    TKVImportRunResult runSteps(ITKVTenderIntakeFacade& facade, ITKVImportHost* host,
        const QJsonObject& request, const JobModelOf& jobModelOf) const;

    const TKVHostTemplates& m_templates;
    QString m_region;
    NUXTemplate m_projectTemplate;
    NUXTemplate m_jobTemplate;
    bool m_stopAtFirstFailure = false;
    bool m_checkProject = true;
    std::function<void(const NUXModel&)> m_prepareJobModel;
};

// A host callback that answers as the command-line host does: the template ids of the region
// table, every bill item synchronised, the host's own provisional norm rows, and the functions
// it was given switched on. The ready calls are counted.
class TKVTemplateHost : public TKVHostAnswers
{
public:
    explicit TKVTemplateHost(const TKVHostTemplates& templates, QSet<int> enabledFunctions = {});

    void projectInfoReady() override;
    void jobReady(int bidNodeId, NUXModel jobModel) override;

    int readyCalls = 0;
};

// A copy of a model (schema, rows, ids), through the host's file format.
NUXModel copyOfModel(const NUXModel& model);
