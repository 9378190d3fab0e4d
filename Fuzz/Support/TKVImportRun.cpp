/*
 * Drives one import through a facade in the host's order and records what each step answered,
 * threw and changed. A first import and a re-import share one step routine and differ only in the
 * function that picks a unit's job model. The project steps run first and a failure among them
 * ends the run without units; the unit rows are then taken from the bid table that those steps
 * filled. A state from before the call is kept or rebuilt, so that a failed call can be checked
 * for changes it left behind. NUXModel values are handles on one shared model, which is why a real
 * copy goes through the file bytes.
 */
#include "TKVImportRun.h"

#include "TKVHostServices.h"
#include "TKVUnitOrder.h"
#include "TKVUnitPairing.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace {

// Runs one host call; an exception becomes its message. False when the call threw.
template<typename Call>
bool guarded(Call call, QString& error, bool& foreign)
{
    // MRWException is caught first and leaves foreign untouched, because it is an accepted
    // outcome; the two handlers below set the flag, which turns the outcome into a fault of the
    // run.
    try {
        call();
        return true;
    } catch (const MRWException& e) {
        // TKVUnitRun::failed() goes by the error text, so an empty message would pass for success;
        // the placeholder keeps the failure visible.
        error = e.message().isEmpty() ? QStringLiteral("(MRWException without a message)")
                                      : e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        foreign = true;
    } catch (...) {
        error = QStringLiteral("unknown exception");
        foreign = true;
    }
    return false;
}

// Where the model differs from the one it should equal; empty when it does not.
QString changeFrom(const NUXModel& expected, const NUXModel& actual)
{
    // Callers read an empty answer as "unchanged", so a difference that comes without a
    // description still has to give some text.
    QString difference;
    if (nuxModelsEqual(expected, actual, &difference))
        return QString();
    return difference.isEmpty() ? QStringLiteral("the model changed") : difference;
}

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// NodeType and position among the rows of the same parent, of the row and each row above it,
// from the top down. A PID cycle ends the walk.
QString treePlace(const NUXTable& bidNodes, const NUXRecord& row)
{
    // Position counts siblings of every NodeType in table order. A row of NodeType 2 with one
    // earlier row under the same parent gives "2.1"; its parent's step is then put in front, as in
    // "1.0/2.1".
    QStringList steps;
    QSet<int> seen;
    for (NUXRecord at = row; !at.isNull() && !seen.contains(at.id());) {
        seen.insert(at.id());
        // A null PID marks a top row, and parent means nothing then; top rows count as siblings of
        // one another.
        const bool hasParent = !at.isNull(TKVFieldNames::PID);
        const int parent = at.asInteger(TKVFieldNames::PID);
        int position = 0;
        for (int i = 0; i < bidNodes.recordCount() && bidNodes[i] != at; ++i) {
            const NUXRecord sibling = bidNodes[i];
            if (sibling.isNull(TKVFieldNames::PID) == !hasParent
                && (!hasParent || sibling.asInteger(TKVFieldNames::PID) == parent))
                ++position;
        }
        steps.prepend(
            QStringLiteral("%1.%2").arg(at.asInteger(TKVFieldNames::NodeType)).arg(position));
        at = hasParent ? bidNodes.findByID(parent) : NUXRecord();
    }
    return steps.join(QLatin1Char('/'));
}

} // namespace

// Wider than faults(): a unit that ends with an MRWException and changes nothing makes this true
// while faults() stays empty.
bool TKVImportRunResult::failed() const
{
    return !failedStep.isEmpty() || !failedUnits().isEmpty();
}

QList<TKVUnitRun> TKVImportRunResult::failedUnits() const
{
    QList<TKVUnitRun> failed;
    for (const TKVUnitRun& unit : units) {
        if (unit.failed())
            failed.append(unit);
    }
    return failed;
}

QString TKVImportRunResult::faults() const
{
    QStringList faults;
    if (foreignException)
        faults.append(QStringLiteral("%1 threw an exception that is not an MRWException: %2")
                          .arg(failedStep, error));
    if (!projectChange.isEmpty())
        faults.append(QStringLiteral("the failed %1 changed the project model: %2")
                          .arg(failedStep, projectChange));
    for (const TKVUnitRun& unit : units) {
        const QString what = QStringLiteral("%1 of \"%2\" (BidNodeID %3)")
                                 .arg(unit.operation, unit.name)
                                 .arg(unit.bidNodeId);
        if (unit.foreignException)
            faults.append(QStringLiteral("%1 threw an exception that is not an MRWException: %2")
                              .arg(what, unit.error));
        if (!unit.change.isEmpty())
            faults.append(QStringLiteral("the failed %1 (%2) changed its job model: %3")
                              .arg(what, unit.error, unit.change));
        if (!unit.projectChange.isEmpty())
            faults.append(QStringLiteral("the failed %1 (%2) changed the project model: %3")
                              .arg(what, unit.error, unit.projectChange));
    }
    return faults.join(QLatin1Char('\n'));
}

// The templates are held by reference and must outlive this object; the region's two templates are
// looked up once, here.
TKVImportRun::TKVImportRun(const TKVHostTemplates& templates, const QString& regionName)
    : m_templates(templates)
    , m_region(regionName)
    , m_projectTemplate(templates.projectTemplate(regionName))
    , m_jobTemplate(templates.jobTemplate(regionName))
{ }

QString TKVImportRun::regionName() const { return m_region; }

// Empty when the region has no template id; request() then sends that empty text.
QString TKVImportRun::templateId() const
{
    const TKVHostRegion region = m_templates.findRegion(m_region);
    return region.templateIds.isEmpty() ? QString() : region.templateIds.first();
}

QJsonObject TKVImportRun::request(
    const QString& tenderPath, const QString& workPath, const QString& regionPath) const
{
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, templateId());
    request.insert(TKVRequestKeys::FilePath, tenderPath);
    request.insert(TKVRequestKeys::EBiddingType, 0);
    request.insert(TKVRequestKeys::FileType, 0);
    request.insert(TKVRequestKeys::RegionPath, withSeparator(regionPath));
    request.insert(TKVRequestKeys::WorkPath, withSeparator(workPath));
    return request;
}

NUXModel TKVImportRun::createProjectModel() const { return m_projectTemplate.createModel(); }

NUXModel TKVImportRun::createJobModel() const
{
    // As the host hands it out: with its rules on new rows.
    const NUXModel model = m_jobTemplate.createModel();
    // The rules are on the model before the preparation runs. runSteps calls this method again to
    // rebuild the state before a failed call, so the preparation must give the same result each
    // time, or its own variation is reported as a change.
    addHostJobRules(model);
    if (m_prepareJobModel)
        m_prepareJobModel(model);
    return model;
}

void TKVImportRun::setJobModelPreparation(std::function<void(const NUXModel&)> prepare)
{
    m_prepareJobModel = std::move(prepare);
}

void TKVImportRun::setStopAtFirstFailure(bool stop) { m_stopAtFirstFailure = stop; }

// When off, projectChange stays empty everywhere; a failed unit's job model is still compared.
void TKVImportRun::setCheckProjectModel(bool check) { m_checkProject = check; }

TKVImportRunResult TKVImportRun::run(
    ITKVTenderIntakeFacade& facade, ITKVImportHost* host, const QJsonObject& request) const
{
    // A null model for each unit makes runSteps create a fresh one.
    return runSteps(
        facade, host, request, [](const NUXTable&, const NUXRecord&) { return NUXModel(); });
}

TKVImportRunResult TKVImportRun::reimport(ITKVTenderIntakeFacade& facade, ITKVImportHost* host,
    const QJsonObject& request, const TKVImportRunResult& earlier) const
{
    // Keyed by the ids of the earlier tree, which the new tree's rows need not share; the pairing
    // below translates between them.
    QHash<int, NUXModel> earlierModels;
    for (const TKVUnitRun& unit : earlier.units)
        earlierModels.insert(unit.bidNodeId, unit.model);
    const NUXTable earlierBidNodes = earlier.project.isNull()
        ? NUXTable()
        : earlier.project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);
    const QList<TKVBidNodeKey> earlierRows
        = earlierBidNodes.isNull() ? QList<TKVBidNodeKey>() : bidNodeKeys(earlierBidNodes);
    // Paired once the new tree is built, at the first unit.
    std::optional<TKVUnitPairing> pairing;
    // The lambda holds these locals by reference, which works because runSteps calls it only
    // before it returns.
    return runSteps(facade, host, request, [&](const NUXTable& bidNodes, const NUXRecord& row) {
        if (!pairing)
            pairing = pairUnits(earlierRows, bidNodeKeys(bidNodes));
        // A unit whose paired id is not in the map gets a null model and so starts from the
        // template.
        return earlierModels.value(pairing->earlierUnitOf(row.id()));
    });
}

TKVImportRunResult TKVImportRun::runSteps(ITKVTenderIntakeFacade& facade, ITKVImportHost* host,
    const QJsonObject& request, const JobModelOf& jobModelOf) const
{
    TKVImportRunResult result;
    const NUXModel project = createProjectModel();
    result.project = project;
    // Taken while the steps have yet to run; the same handle is read for the unit rows afterwards.
    const NUXTable bidNodes = project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);

    struct Step
    {
        const char* name;
        std::function<void()> call;
    };
    const Step steps[] = {
        {"init", [&] { facade.init(project, QJsonDocument(request)); }},
        {"initBidNodeTbl", [&] { facade.initBidNodeTbl(bidNodes); }},
        {"importProjectInfo", [&] { facade.importProjectInfo(project); }},
    };
    // The state before each step: a fresh model while the steps have changed nothing, else a
    // copy (which costs far more).
    const NUXModel pristine = m_checkProject ? createProjectModel() : NUXModel();
    // The host pointer is handed on as it is and must stay valid for the whole run.
    facade.setCallback(host);
    for (const Step& step : steps) {
        // Set anew for each step, so a failure is measured against what the previous step left:
        // changes made by a successful init are not held against importProjectInfo.
        NUXModel before;
        if (m_checkProject)
            before = nuxModelsEqual(pristine, project) ? pristine : copyOfModel(project);
        if (guarded(step.call, result.error, result.foreignException))
            continue;
        result.failedStep = QLatin1String(step.name);
        if (m_checkProject)
            result.projectChange = changeFrom(before, project);
        return result;
    }

    // The list is fixed before the first unit, so the loop does not depend on what an import does
    // to the table.
    const QList<NUXRecord> rows = unitRowsInTreeOrder(bidNodes);
    // The project model as the next unit finds it: copied again after a unit that changed it.
    NUXModel projectBeforeUnit
        = m_checkProject && !rows.isEmpty() ? copyOfModel(project) : NUXModel();
    for (const NUXRecord& row : rows) {
        TKVUnitRun unit;
        unit.bidNodeId = row.id();
        unit.nodeType = row.asInteger(TKVFieldNames::NodeType);
        unit.name = row.asString(TKVFieldNames::NodeName);
        unit.place = treePlace(bidNodes, row);
        const TKVUnitImport import = unitImportOf(unit.nodeType);
        unit.operation = QLatin1String(import.name);
        unit.model = jobModelOf(bidNodes, row);
        // A fresh model's state before the call is another fresh one, made only when needed.
        const NUXModel earlier = unit.model.isNull() ? NUXModel() : copyOfModel(unit.model);
        // Comes after the copy above: earlier stays null for a fresh model, and that null later
        // tells the check to compare with a new template model.
        if (unit.model.isNull())
            unit.model = createJobModel();
        // Another handle on the same model, so what the import writes shows in unit.model.
        const NUXModel job = unit.model;
        const bool returned
            = guarded([&] { unit.answeredTrue = (facade.*import.operation)(job, row); }, unit.error,
                unit.foreignException);
        if (!returned)
            unit.change = changeFrom(earlier.isNull() ? createJobModel() : earlier, job);
        // Compared after successful units too, since they may change the project model. The base
        // then moves along, or the next failing unit would be blamed for the change.
        if (m_checkProject) {
            const QString projectChange = changeFrom(projectBeforeUnit, project);
            if (!returned)
                unit.projectChange = projectChange;
            if (!projectChange.isEmpty())
                projectBeforeUnit = copyOfModel(project);
        }
        // Recorded before the stop test, so the unit that ends the run is in the result.
        result.units.append(unit);
        if (!returned && m_stopAtFirstFailure)
            break;
    }
    return result;
}

TKVTemplateHost::TKVTemplateHost(const TKVHostTemplates& templates, QSet<int> enabledFunctions)
    : TKVHostAnswers(templates, enabledFunctions)
{ }

// Shares its counter with jobReady: one call here and three there leave readyCalls at 4.
void TKVTemplateHost::projectInfoReady() { ++readyCalls; }

void TKVTemplateHost::jobReady(int, NUXModel) { ++readyCalls; }

NUXModel copyOfModel(const NUXModel& model)
{
    // Assigning a NUXModel would only give a second handle. An exception from here is not recorded
    // as a step's failure, because runSteps makes its copies outside guarded().
    const NUXEngine engine = nuxEngine(QString());
    const NUXModel copy = engine.createModel(false, engine.defaultHWOEngine());
    NUXModelPersistent(copy).loadFromBytes(NUXModelPersistent(model).saveToBytes());
    return copy;
}
