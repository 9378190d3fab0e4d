#pragma once

#include "TKVHostTemplates.h"
#include "TKVImportReport.h"

#include <QSet>
#include <QString>

#include <functional>
#include <future>
#include <memory>

class TKVEarlierOutput;
class TKVFolderHandle;
class TKVOutputFolder;
struct TKVUnitPairing;

// Far above the units of any real tender (the 100 MB benchmark tenders have at most 323 unit
// projects): each unit becomes a model file of about 200 KB whatever it holds.
constexpr int defaultMaxUnits = 2000;

// What `tender-intake import` was asked to do, checked and resolved.
struct TKVImportSettings
{
    QString tender; // absolute path
    TKVHostRegion region; // null when no region serves the template id
    QString templateId;
    QString output; // absolute path
    // The folder that stands at the output path when the import begins, held open: the only one
    // the import replaces. Null when there is none.
    std::shared_ptr<const TKVFolderHandle> outputAtStart;
    // The earlier output the import goes into; null for an import into fresh models.
    std::shared_ptr<const TKVEarlierOutput> into;
    QString plugin;
    QString workFolder; // empty: a fresh temporary folder
    QString regionData; // ends with a separator
    QSet<int> enabledFunctions;
    // A tender that gives more units (unit projects and editor units, a model file each) is
    // refused before anything is written.
    int maxUnits = defaultMaxUnits;
    bool json = false;
};

// Drives the plug-in through one import in the host's order and writes the models into the
// output folder, all of them or none, with the note of the region they were imported for. An import
// that found no unit project writes nothing: its models would replace an earlier output with empty
// ones.
//
// Each unit's file goes into the output's staging folder while the next unit is imported, on a
// thread of its own, and its model is let go once the file is written: the import holds two unit
// models at a time beside the project's. The project's file comes last, once every unit's file is
// written, and the staging folder takes the output's place only then.
//
// An import into an earlier output starts from its models: the project model without the bid
// structure the earlier import appended, which the plug-in builds anew, and for each new unit
// the model of the earlier unit it pairs with (or a fresh one when there is none).
class TKVImportCommand
{
public:
    TKVImportCommand(const TKVHostTemplates& templates, const TKVImportSettings& settings);
    ~TKVImportCommand();

    // Fills the report; its outcome says how the import ended.
    void run(TKVImportReport& report);

private:
    void checkRegionData(TKVImportReport& report) const;
    // A warning for each --enable id the region's importer does not ask about.
    void checkEnabledFunctions(TKVImportReport& report) const;
    // Imports everything, writing each unit's file into `output`, which it makes.
    bool importAll(
        TKVImportReport& report, NUXModel& project, std::unique_ptr<TKVOutputFolder>& output);
    // Runs a step of the output; a failure of it fails the import as the output's.
    bool outputStep(TKVImportReport& report, const std::function<void()>& step);
    bool writeModel(TKVImportReport& report, TKVOutputFolder& output, const NUXModel& model,
        const QString& file);
    // The project's file, then the folder in place.
    bool writeOutput(TKVImportReport& report, const NUXModel& project, TKVOutputFolder& output);
    // The output and its files, in place.
    static void describeOutput(TKVImportReport& report, const TKVOutputFolder& output);
    // What a signal reports once the output is in place.
    void prepareInterruptedReport(
        const TKVImportReport& report, const TKVOutputFolder& output) const;
    // A warning for each earlier unit that the new tender has no counterpart of.
    void reportDroppedUnits(TKVImportReport& report, const TKVUnitPairing& pairing) const;
    // The region's job template, loading on a thread of its own when one can be had.
    std::future<NUXTemplate> loadJobTemplate() const;
    // The layouts of the two templates' model files, made on a thread of their own while the
    // plug-in reads the tender; not valid when no thread can be had.
    static std::future<void> prepareModelFiles(
        const NUXTemplate& projectTemplate, const NUXTemplate& jobTemplate);
    // Fails the import when the tender gives more units than the settings allow.
    bool withinUnitLimit(
        TKVImportReport& report, const QList<NUXRecord>& units, const QString& failurePrefix) const;
    // "the tender gives <units> that --max-units allows ...".
    void failUnitLimit(
        TKVImportReport& report, const QString& failurePrefix, const QString& units) const;
    QString failureOfTender(const QString& cause) const;
    void failOutput(TKVImportReport& report, const MRWException& e) const;

    const TKVHostTemplates& m_templates;
    TKVImportSettings m_settings;
};
