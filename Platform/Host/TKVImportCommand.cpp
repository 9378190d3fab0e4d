/*
 * Carries out one tender import: loads the host templates and the plug-in, lets the plug-in build
 * the bid tree and then each unit, and puts the resulting model files in place as one output
 * folder. run() drives it, and importAll() does the work up to the last unit file, handing back
 * the project model and an output folder that is not yet committed. writeOutput() adds the note
 * and the project file and then commits, so a failure before the commit leaves nothing in place.
 * Outcomes go into the shared TKVImportReport: the helpers record the fault there and answer
 * false, and the caller just stops.
 */
#include "TKVImportCommand.h"

#include "TKVHostServices.h"

#include "TKVCommandLineHost.h"
#include "TKVConsole.h"
#include "TKVEarlierOutput.h"
#include "TKVInterruption.h"
#include "TKVModelFileWriter.h"
#include "TKVOutputFolder.h"
#include "TKVPlugin.h"
#include "TKVPluginLog.h"
#include "TKVTenderEncoding.h"
#include "TKVTextLayout.h"
#include "TKVUnitOrder.h"
#include "TKVUnitPairing.h"

#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <system_error>

namespace {

namespace Fields = TKVFieldNames;

// The NodeType value that marks a unit project. run() wants at least one such unit before it
// writes, and withinUnitLimit() counts the units of every other type as editor units.
constexpr int unitProjectNodeType = 2;

// Ends a folder path with exactly the slash it lacks: "/data/region" becomes "/data/region/",
// while "/data/region/" stays as it is. An empty path would become "/", the root, so importAll()
// fills in an empty work folder before it calls this.
QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString quotedPath(const QString& path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// A working folder of the run's own. It is made and removed as one step with its cleanup, so
// that a signal finds it either registered for removal or not there at all.
class TemporaryWorkFolder
{
public:
    // The step is held over both the making of the folder and its registration. When the folder
    // cannot be made, no cleanup is registered, but m_folder is still set, so isValid() and
    // errorString() can be asked.
    TemporaryWorkFolder()
    {
        const TKVInterruption::Step step;
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            return;
        // The path is copied into the cleanup, which therefore needs nothing from this object when
        // it runs.
        const QString path = m_folder->path();
        m_cleanup = std::make_unique<TKVInterruption::Cleanup>(
            [path] { QDir(path).removeRecursively(); });
    }
    ~TemporaryWorkFolder()
    {
        // The registration goes first and the folder second; QTemporaryDir deletes its directory
        // when it is destroyed. The step covers both, so no signal can fall between them and find
        // the folder still there without a cleanup.
        const TKVInterruption::Step step;
        m_cleanup.reset();
        m_folder.reset();
    }
    TemporaryWorkFolder(const TemporaryWorkFolder&) = delete;
    TemporaryWorkFolder& operator=(const TemporaryWorkFolder&) = delete;

    bool isValid() const { return m_folder->isValid(); }
    QString path() const { return m_folder->path(); }
    QString errorString() const { return m_folder->errorString(); }

private:
    // Held by pointer so that both are made in the constructor's body, under its step; a plain
    // member would be made before the body starts.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TKVInterruption::Cleanup> m_cleanup;
};
// Stops the plug-in's bid tree at the first row past what the unit limit allows, which the count
// of units after it could refuse only once the whole tree is built: the plug-in builds it in time
// that grows with the square of the units (about 12 s for 20,000). A tree of n units has at most
// 2n rows appended below the project: a building comes with its editor unit.
class BidRowLimit
{
public:
    // Sets the hook for as long as this object lives. The flag is held by reference and must
    // outlive it; importAll() declares its flag before the scope that holds the limit.
    BidRowLimit(const NUXModel& project, int maxUnits, bool& reached)
        : m_project(project)
    {
        // Reckoned in 64 bits, as doubling a large --max-units could overflow an int. With a limit
        // of 3 the hook lets 6 rows through and throws on the seventh.
        const qint64 maxRows = 2 * qint64(maxUnits);
        project.setChangeHook([maxRows, &reached, rows = qint64(0)](
                                  const NUXChange& change) mutable {
            // The order of the tests matters: rows goes up only when the change is an append to
            // the bid node table, so other changes to the project do not use up the allowance.
            if (change.kind != NUXChange::Appended
                || !change.record.table().isSelfName(TKVTableNames::BidNode) || ++rows <= maxRows)
                return;
            // The exception passes through the plug-in on its way out, so the flag, not the
            // message, tells importAll() that the limit was the cause.
            reached = true;
            throw MRWException(QStringLiteral("the bid structure has more rows than the unit "
                                              "limit (--max-units) allows"));
        });
    }
    // Takes the hook away, so rows appended later are not counted and the captured flag is no
    // longer referred to.
    ~BidRowLimit() { m_project.setChangeHook(nullptr); }
    BidRowLimit(const BidRowLimit&) = delete;
    BidRowLimit& operator=(const BidRowLimit&) = delete;

private:
    // A copy of the handle, kept for the destructor; this relies on copies of an NUXModel
    // referring to the same model.
    NUXModel m_project;
};

} // namespace

TKVImportCommand::TKVImportCommand(
    const TKVHostTemplates& templates, const TKVImportSettings& settings)
    : m_templates(templates)
    , m_settings(settings)
{ }

TKVImportCommand::~TKVImportCommand() = default;

// The report gets the tender, region and paths before anything can fail, so an early refusal still
// says what it was about. Once importAll() has answered true, the output pointer is set and may be
// dereferenced; on the earlier returns it may be null.
void TKVImportCommand::run(TKVImportReport& report)
{
    report.tender = m_settings.tender;
    report.region = m_settings.region;
    report.templateId = m_settings.templateId;
    report.outputFolder = m_settings.output;
    if (m_settings.into)
        report.into = m_settings.into->path();
    // Asked before the run makes or commits an output folder, as afterwards the answer could no
    // longer tell an earlier folder from the new one.
    report.outputExisted = QFileInfo::exists(m_settings.output);

    TKVPluginLog log(exePath() + TKVFileNames::DataFolder);
    report.logFile = log.path();
    try {
        log.begin();
    } catch (const MRWException& e) {
        report.fail(QStringLiteral("log"),
            QStringLiteral("cannot import %1: ").arg(quotedPath(m_settings.tender)) + e.message(),
            e.message());
        return;
    }
    checkRegionData(report);
    checkEnabledFunctions(report);

    NUXModel project;
    std::unique_ptr<TKVOutputFolder> output; // removed unless it is put in place
    const bool imported = importAll(report, project, output);
    try {
        // Read before the result of importAll() is looked at, so that a failed import also keeps
        // the plug-in's warnings and errors. A log that cannot be read is added as a problem but
        // does not stop the output from being written.
        log.read(report.warnings, report.errors);
    } catch (const MRWException& e) {
        report.addProblem(TKVProblem::Error, QStringLiteral("logUnreadable"),
            e.message() + QStringLiteral(": this import's warnings and errors are unknown"));
    }
    if (!imported)
        return;

    report.describeProject(project);
    bool unitProject = false;
    for (const TKVUnitReport& unit : report.units)
        unitProject = unitProject || unit.nodeType == unitProjectNodeType;
    // The unit files of such an import were already handed to the output folder. Returning here
    // without a commit lets the folder go, which makes the message's "nothing was written" hold.
    if (!unitProject) {
        report.addProblem(TKVProblem::Error, QStringLiteral("noUnitProject"),
            QStringLiteral("the tender gave no unit project (单位工程) as the region %1 reads "
                           "it, so nothing was written: check that it is a tender of %1 "
                           "(--region; \"tender-intake regions\" lists the regions), and see the "
                           "warnings")
                .arg(m_settings.region.name));
        return;
    }
    writeOutput(report, project, *output);
}

void TKVImportCommand::checkRegionData(TKVImportReport& report) const
{
    // A dictionary that is there but cannot be read fails the import in the plug-in.
    if (QFileInfo::exists(withSeparator(m_settings.regionData) + TKVFileNames::BQIndexDict))
        return;
    report.addProblem(TKVProblem::Warning, QStringLiteral("indexDictionaryMissing"),
        QStringLiteral("the region data folder %1 has no bill-index dictionary %2: every bill "
                       "item's index fields (BQIndexTypeID, BQIndexTypeFactor) stay empty")
            .arg(QDir::toNativeSeparators(m_settings.regionData),
                QDir::toNativeSeparators(TKVFileNames::BQIndexDict)));
}

// Warns of each --enable number that the chosen region's importer does not ask about. Say region A
// asks about 3 and region B about 3 and 7, and A is chosen: --enable 7 is answered with B's name
// and A's list "3", while --enable 9 gets the whole list, "3 (A, B); 7 (B)". A null region is
// passed over because importAll() refuses it with its own message.
void TKVImportCommand::checkEnabledFunctions(TKVImportReport& report) const
{
    if (m_settings.region.isNull())
        return;
    QMap<int, QStringList> askedBy; // function -> the regions whose importer asks about it
    for (const TKVHostRegion& region : m_templates.regions()) {
        for (const int function : region.hostFunctions)
            askedBy[function].append(region.name);
    }
    const auto numbers = [](const QList<int>& functions) {
        QStringList texts;
        for (const int function : functions)
            texts.append(QString::number(function));
        return texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "));
    };
    QList<int> enabled = m_settings.enabledFunctions.values();
    // Sorted so that the warnings come in ascending order of the function numbers.
    std::sort(enabled.begin(), enabled.end());
    for (const int function : qAsConst(enabled)) {
        if (m_settings.region.hostFunctions.contains(function))
            continue;
        const QString region = m_settings.region.name;
        QString message;
        if (askedBy.contains(function)) {
            // The first arg() fills both places of %1. The three texts then go in with one call,
            // so a percent sign inside a region's name is not taken for another place.
            message = QStringLiteral("--enable %1 changes nothing here: the importer of %2 does "
                                     "not ask about the host function %1 (that of %3 does); it "
                                     "asks about %4")
                          .arg(function)
                          .arg(region, askedBy.value(function).join(QStringLiteral(", ")),
                              numbers(m_settings.region.hostFunctions));
        } else {
            QStringList all;
            for (auto it = askedBy.cbegin(); it != askedBy.cend(); ++it)
                all.append(QStringLiteral("%1 (%2)").arg(it.key()).arg(
                    it.value().join(QStringLiteral(", "))));
            message = QStringLiteral("--enable %1 changes nothing: no region's importer asks "
                                     "about the host function %1; the functions they ask about: "
                                     "%2")
                          .arg(function)
                          .arg(all.join(QStringLiteral("; ")));
        }
        report.addProblem(TKVProblem::Warning, QStringLiteral("functionNotAsked"), message);
    }
}

// Looks for a better reason after the plug-in has failed on the tender: an encoding mismatch found
// in the file's bytes takes the place of the plug-in's message. When the file cannot be opened or
// shows no mismatch, the given cause is returned unchanged.
QString TKVImportCommand::failureOfTender(const QString& cause) const
{
    QFile file(m_settings.tender);
    if (!file.open(QIODevice::ReadOnly))
        return cause;
    const QString mismatch = tenderEncodingMismatch(file.readAll());
    return mismatch.isEmpty() ? cause : mismatch;
}

// Answers true only when every unit was imported and its file went through the writer; each false
// answer has already been recorded in the report. The output folder is made late, after the unit
// limit and the project information, so that most refusals never touch it.
bool TKVImportCommand::importAll(
    TKVImportReport& report, NUXModel& project, std::unique_ptr<TKVOutputFolder>& output)
{
    const QString failurePrefix
        = QStringLiteral("cannot import %1: ").arg(quotedPath(m_settings.tender));
    // The plug-in would select its null importer and import nothing.
    if (m_settings.region.isNull()) {
        report.fail(QStringLiteral("init"),
            failurePrefix
                + QStringLiteral("no region serves the template id \"%1\" "
                                 "(tender-intake regions lists them)")
                      .arg(m_settings.templateId));
        return false;
    }
    NUXTemplate jobTemplate;
    NUXTemplate projectTemplate;
    // The job template loads beside the project template and the plug-in; their faults are told
    // in the order they are checked in, the job template's first.
    std::future<NUXTemplate> jobLoad = loadJobTemplate();
    std::unique_ptr<TKVPlugin> plugin;
    QString pluginFailure;
    try {
        plugin = std::make_unique<TKVPlugin>(m_settings.plugin);
    } catch (const MRWException& e) {
        // Only kept here, and reported after the templates, the earlier output and the bid node
        // table have been checked, so the order of the messages does not depend on which load
        // failed first.
        pluginFailure = e.message();
    }
    try {
        std::exception_ptr projectFailure;
        try {
            // Loaded even when an earlier output is continued, as its table titles and model file
            // layouts are needed all the same; only the empty project model is left out then.
            projectTemplate = m_templates.projectTemplate(m_settings.region.name);
            if (!m_settings.into)
                project = projectTemplate.createModel();
        } catch (...) {
            projectFailure = std::current_exception();
        }
        // The get() comes before the stored project failure is thrown again, so when both
        // templates are faulty the job template's fault is the one told.
        jobTemplate = jobLoad.get();
        if (projectFailure)
            std::rethrow_exception(projectFailure);
        report.tableTitles = TKVTableTitles::of({projectTemplate, jobTemplate});
    } catch (const MRWException& e) {
        report.fail(QStringLiteral("templates"),
            failurePrefix + QStringLiteral("the host templates cannot be used: ") + e.message(),
            e.message());
        return false;
    }
    // The future has to be kept in a variable: one that comes from std::async waits in its
    // destructor, so dropping the result would block right here and gain nothing.
    const std::future<void> layouts = prepareModelFiles(projectTemplate, jobTemplate);
    if (m_settings.into) {
        try {
            project = m_settings.into->loadProject();
        } catch (const MRWException& e) {
            report.fail(QStringLiteral("into"), failurePrefix + e.message(), e.message());
            return false;
        }
    }
    // Looked up only after project has its final model, from the template or from the earlier
    // output; a table taken before that would belong to another model.
    const NUXTable bidNodes = project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);
    if (bidNodes.isNull()) {
        report.fail(QStringLiteral("templates"),
            failurePrefix + QStringLiteral("the project template has no BidNode table"));
        return false;
    }

    if (!plugin) {
        report.fail(QStringLiteral("plugin"), failurePrefix + pluginFailure, pluginFailure);
        return false;
    }

    // A fresh working folder per run unless one is given; removed when the run ends, also by a
    // signal.
    std::unique_ptr<TemporaryWorkFolder> temporaryWork;
    QString workFolder = m_settings.workFolder;
    if (workFolder.isEmpty()) {
        temporaryWork = std::make_unique<TemporaryWorkFolder>();
        if (!temporaryWork->isValid()) {
            report.fail(QStringLiteral("init"),
                failurePrefix + QStringLiteral("cannot make a working folder: ")
                    + temporaryWork->errorString());
            return false;
        }
        workFolder = temporaryWork->path();
    }
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, m_settings.templateId);
    request.insert(TKVRequestKeys::FilePath, QDir::toNativeSeparators(m_settings.tender));
    request.insert(TKVRequestKeys::EBiddingType, 0);
    request.insert(TKVRequestKeys::FileType, 0);
    request.insert(TKVRequestKeys::RegionPath, withSeparator(m_settings.regionData));
    request.insert(TKVRequestKeys::WorkPath, withSeparator(workFolder));

    // Declared before the facade, so it outlives every call the facade makes.
    TKVCommandLineHost host(m_templates, m_settings.enabledFunctions);
    // stage and part are moved on before the calls they describe, because the handlers at the end
    // build the failure message from them. A new call into the plug-in needs them set first, or
    // its failure is told as that of the step before.
    QString stage = QStringLiteral("init");
    QString part = QStringLiteral("reading the tender");
    bool limitReached = false;
    try {
        TKVFacadePtr facade = plugin->createFacade();
        facade->setCallback(&host);
        reportProgress(QStringLiteral("reading the tender %1")
                           .arg(QDir::toNativeSeparators(m_settings.tender)));
        // Has its own handler because only a failure to read the tender is checked for a wrong
        // encoding. The plug-in's own message still goes into the report as the cause.
        try {
            facade->init(project, QJsonDocument(request));
        } catch (const MRWException& e) {
            const QString message = failureOfTender(e.message());
            report.fail(
                stage, failurePrefix + part + QStringLiteral(" failed: ") + message, e.message());
            return false;
        }

        stage = QStringLiteral("initBidNodeTbl");
        part = QStringLiteral("reading the bid structure");
        // Taken before the plug-in fills the table, while the project still holds the earlier
        // output's bid tree. The pairing further down compares it with the new rows.
        const TKVEarlierBidTree earlierTree
            = m_settings.into ? TKVEarlierBidTree::takeFrom(project) : TKVEarlierBidTree();
        bool noImporter = false;
        {
            // The inner block ends the limit as soon as the tree is built, which removes the hook
            // before the project information and the units are imported.
            const BidRowLimit limit(project, m_settings.maxUnits, limitReached);
            noImporter = facade->initBidNodeTbl(bidNodes);
        }
        if (noImporter) {
            report.fail(stage,
                failurePrefix
                    + QStringLiteral("the plug-in selected no importer for the template "
                                     "id \"%1\"")
                          .arg(m_settings.templateId));
            return false;
        }

        // Refused before any unit is imported or anything is written.
        if (!withinUnitLimit(report, unitRowsInTreeOrder(bidNodes), failurePrefix))
            return false;
        stage = QStringLiteral("importProjectInfo");
        part = QStringLiteral("reading the project information");
        facade->importProjectInfo(project);

        // The rows are listed afresh instead of reusing the list from the limit check, so they are
        // taken as importProjectInfo() left them.
        const QList<NUXRecord> rows = unitRowsInTreeOrder(bidNodes);
        const TKVUnitPairing pairing
            = m_settings.into ? earlierTree.pair(bidNodes) : TKVUnitPairing();
        reportDroppedUnits(report, pairing);
        try {
            // Caught here so that a folder that cannot be made is reported as an output failure
            // and not under the stage of the project information.
            output = std::make_unique<TKVOutputFolder>(m_settings.output, m_settings.outputAtStart);
        } catch (const MRWException& e) {
            failOutput(report, e);
            return false;
        }
        // Each unit's file is written while the next unit is imported; what the project's file at
        // the end needs is made ready before the first, here when it is not made already.
        TKVModelFileWriter writer(*output);
        // The future is invalid only when no thread could be started for the layouts; otherwise
        // they are being made, or have been, in the background.
        if (!layouts.valid())
            writer.prepare(projectTemplate);
        for (int i = 0; i < rows.size(); ++i) {
            const NUXRecord& row = rows.at(i);
            TKVUnitReport unit;
            unit.bidNodeId = row.id();
            unit.nodeType = row.asInteger(Fields::NodeType);
            unit.name = row.asString(Fields::NodeName);
            report.units.append(unit);
            // Marks the unit as the failed one until its import is through. An exception leaves
            // the index standing for the report, and the reset to -1 below keeps a later file
            // failure from being blamed on this unit.
            report.failedUnit = i;

            // The node type picks both the facade operation called for this unit and the stage
            // name under which its failure is reported.
            const TKVUnitImport import = unitImportOf(unit.nodeType);
            stage = QLatin1String(import.name);
            part = QStringLiteral("the %1 \"%2\" (BidNodeID %3)")
                       .arg(unitKindName(unit.nodeType), unit.name)
                       .arg(unit.bidNodeId);
            reportProgress(QStringLiteral("[%1/%2] %3").arg(i + 1).arg(rows.size()).arg(part));
            NUXModel job;
            // An answer of 0 means that the unit has no earlier counterpart. The stage is "into"
            // just while the earlier file loads, so a fault in that file is not put down to the
            // importer.
            if (const int earlier = pairing.earlierUnitOf(unit.bidNodeId)) {
                stage = QStringLiteral("into");
                job = m_settings.into->loadUnit(earlier);
                stage = QLatin1String(import.name);
                report.units.last().earlierBidNodeId = job.isNull() ? 0 : earlier;
            }
            // Covers both a unit without a counterpart and one whose earlier model came back null;
            // the latter is reported with an earlier id of 0 and starts from the template like a
            // new unit.
            if (job.isNull())
                job = jobTemplate.createModel();
            addHostJobRules(job);
            (facade.get()->*import.operation)(job, row);
            report.units.last().tables = countRows(job);
            report.failedUnit = -1;
            // The wrapper turns a write failure into an output failure. Without it the handler
            // below would report it as a failed import of this unit.
            if (!outputStep(report,
                    [&] { writer.write(TKVOutputFolder::unitFileName(unit.bidNodeId), job); }))
                return false;
        }
        if (!outputStep(report, [&] { writer.finish(); }))
            return false;
    } catch (const MRWException& e) {
        // The flag is asked first: when the row limit stopped the plug-in, the user is told about
        // --max-units rather than that the bid structure could not be read.
        if (limitReached)
            failUnitLimit(report, failurePrefix,
                QStringLiteral("more units to import than the %1").arg(m_settings.maxUnits));
        else
            report.fail(stage, failurePrefix + part + QStringLiteral(" failed: ") + e.message(),
                e.message());
        return false;
    } catch (const std::bad_alloc&) {
        // This handler must stay ahead of the one for std::exception, the base class of
        // std::bad_alloc, which would otherwise catch it and give only its what() text.
        const QString cause = QStringLiteral("out of memory: the tender needs more memory than "
                                             "this process may use");
        report.fail(stage, failurePrefix + part + QStringLiteral(" failed: ") + cause, cause);
        return false;
    } catch (const std::exception& e) {
        const QString cause = QString::fromLocal8Bit(e.what());
        report.fail(stage, failurePrefix + part + QStringLiteral(" failed: ") + cause, cause);
        return false;
    } catch (...) {
        const QString cause = QStringLiteral("unknown exception");
        report.fail(stage, failurePrefix + part + QStringLiteral(" failed: ") + cause, cause);
        return false;
    }
    report.projectTables = countRows(project);
    return true;
}

// Starts loading on another thread and hands back the future; a fault in the template comes out of
// get(). In the deferred case the load runs inside get(), on the caller's thread, so the caller
// needs no second path.
std::future<NUXTemplate> TKVImportCommand::loadJobTemplate() const
{
    const auto load = [this] { return m_templates.jobTemplate(m_settings.region.name); };
    try {
        return std::async(std::launch::async, load);
    } catch (const std::system_error&) {
        // Without a thread of its own it loads here.
        return std::async(std::launch::deferred, load);
    }
}

// Both templates are captured by value, so the thread does not depend on the caller's variables.
// An invalid future tells the caller that nothing was started and that it has to prepare the
// layouts itself.
std::future<void> TKVImportCommand::prepareModelFiles(
    const NUXTemplate& projectTemplate, const NUXTemplate& jobTemplate)
{
    try {
        return std::async(std::launch::async, [projectTemplate, jobTemplate] {
            // Made again with the first file that needs it when it fails here.
            try {
                projectTemplate.prepareModelFiles();
                jobTemplate.prepareModelFiles();
            } catch (...) { }
        });
    } catch (const std::system_error&) {
        return std::future<void>();
    }
}

// Counts the units exactly, where BidRowLimit only bounds the rows: with a limit of 100, a tree of
// 150 units in 180 rows gets past the hook and is refused here. If 50 of them are unit projects,
// the message speaks of 50 unit projects and 100 editor units. A count equal to the limit passes.
bool TKVImportCommand::withinUnitLimit(
    TKVImportReport& report, const QList<NUXRecord>& units, const QString& failurePrefix) const
{
    if (units.size() <= m_settings.maxUnits)
        return true;
    int unitProjects = 0;
    for (const NUXRecord& row : units)
        unitProjects += row.asInteger(Fields::NodeType) == unitProjectNodeType ? 1 : 0;
    failUnitLimit(report, failurePrefix,
        QStringLiteral(
            "%1 units to import (%2 unit projects and %3 editor units), more than the %4")
            .arg(units.size())
            .arg(unitProjects)
            .arg(units.size() - unitProjects)
            .arg(m_settings.maxUnits));
    return false;
}

// The units text is set in the middle of a sentence and has to end with the number: "more units to
// import than the 100" gives "the tender gives more units to import than the 100 that --max-units
// allows".
void TKVImportCommand::failUnitLimit(
    TKVImportReport& report, const QString& failurePrefix, const QString& units) const
{
    const QString cause = QStringLiteral("the tender gives %1 that --max-units allows: each unit "
                                         "becomes a model file of about 200 KB, so nothing was "
                                         "written (a greater --max-units imports it)")
                              .arg(units);
    report.fail(QStringLiteral("limits"), failurePrefix + cause, cause);
}

void TKVImportCommand::failOutput(TKVImportReport& report, const MRWException& e) const
{
    report.fail(QStringLiteral("output"),
        QStringLiteral("cannot write the output folder %1: %2")
            .arg(quotedPath(m_settings.output), e.message()),
        e.message());
}

// Runs one step of writing and turns an MRWException into a recorded output failure. Other
// exceptions pass through to the caller; around the unit loop the handlers of importAll() take
// them.
bool TKVImportCommand::outputStep(TKVImportReport& report, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const MRWException& e) {
        failOutput(report, e);
        return false;
    }
}

bool TKVImportCommand::writeModel(
    TKVImportReport& report, TKVOutputFolder& output, const NUXModel& model, const QString& file)
{
    // The model is turned into bytes inside the step, so a failure to serialize it is reported in
    // the same way as a failure to write the file.
    return outputStep(
        report, [&] { output.writeFile(file, NUXModelPersistent(model).saveToBytes()); });
}

void TKVImportCommand::reportDroppedUnits(
    TKVImportReport& report, const TKVUnitPairing& pairing) const
{
    for (const TKVBidNodeKey& unit : pairing.dropped) {
        report.addProblem(TKVProblem::Warning, QStringLiteral("earlierUnitDropped"),
            QStringLiteral("the earlier output's %1 \"%2\" (BidNodeID %3, %4) has no counterpart "
                           "in this tender: it is not carried over")
                .arg(unitKindName(unit.nodeType), unit.name)
                .arg(unit.bidNodeId)
                .arg(TKVOutputFolder::unitFileName(unit.bidNodeId)));
    }
}

// The commit comes last, when the note and the project file are in the folder beside the unit
// files from importAll(). The number announced is the units plus the project file: 12 units make
// 13 model files.
bool TKVImportCommand::writeOutput(
    TKVImportReport& report, const NUXModel& project, TKVOutputFolder& output)
{
    reportProgress(QStringLiteral("writing %1 model files into %2")
                       .arg(report.units.size() + 1)
                       .arg(QDir::toNativeSeparators(m_settings.output)));
    try {
        output.writeFile(TKVOutputFolder::noteFileName(),
            TKVOutputFolder::noteBytes({m_settings.region.name, m_settings.templateId}));
    } catch (const MRWException& e) {
        failOutput(report, e);
        return false;
    }
    if (!writeModel(report, output, project, TKVOutputFolder::projectFileName()))
        return false;
    try {
        // Has to come before the commit: a signal right after it must already find the report that
        // says the new output is in place.
        prepareInterruptedReport(report, output);
        output.commit();
    } catch (const MRWException& e) {
        // commit() can throw on either side of the point where the folder is in place. Before it,
        // this is a plain output failure. After it, the new files are there, so the report
        // describes them and adds the fault, and the answer is true.
        if (!output.isCommitted()) {
            failOutput(report, e);
            return false;
        }
        describeOutput(report, output);
        report.failAfterOutput(QStringLiteral("output"),
            QStringLiteral("the new import is in place in %1, but %2")
                .arg(quotedPath(m_settings.output), e.message()));
        return true;
    }
    describeOutput(report, output);
    return true;
}

// Fills in the fields that state the output as present. The run's own report gets them only once
// the commit has taken effect; before that they are set just on the copy made for an interruption.
void TKVImportCommand::describeOutput(TKVImportReport& report, const TKVOutputFolder& output)
{
    report.output = output.path();
    report.outputInPlace = true;
    report.projectFile = TKVOutputFolder::projectFileName();
    for (TKVUnitReport& unit : report.units)
        unit.file = TKVOutputFolder::unitFileName(unit.bidNodeId);
}

void TKVImportCommand::prepareInterruptedReport(
    const TKVImportReport& report, const TKVOutputFolder& output) const
{
    // A copy, because it claims an output in place and a signal, neither of which is true of the
    // run's own report at this time.
    TKVImportReport interrupted = report;
    describeOutput(interrupted, output);
    const QString inPlace = QStringLiteral("the new import was put in place: %1 holds it (%2 "
                                           "model files), and the report was cut short")
                                .arg(quotedPath(m_settings.output))
                                .arg(report.units.size() + 1);
    interrupted.failAfterOutput(
        QStringLiteral("signal"), QStringLiteral("interrupted by a signal after ") + inPlace);
    // Both texts are made up in full now and handed over ready for use. The JSON one is converted
    // to the locale's encoding, and it stays empty when the run was not asked for JSON.
    TKVInterruption::setOutputInPlaceReport(terminalText(QStringLiteral("after ") + inPlace),
        m_settings.json
            ? QString::fromUtf8(QJsonDocument(interrupted.toJson()).toJson(QJsonDocument::Indented))
                  .toLocal8Bit()
            : QByteArray());
}
