#pragma once

#include "TKVHostTemplates.h"
#include "TKVImportReport.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TKVOutputFolder;

// What `tender-intake import` was asked to do, checked and resolved.
struct TKVImportSettings
{
    QString tender; // absolute path
    TKVHostRegion region; // null when no region serves the template id
    QString templateId;
    QString output; // absolute path
    QString plugin;
    QString workFolder; // empty: a fresh temporary folder
    QString regionData; // ends with a separator
    QSet<int> enabledFunctions;
    bool json = false;
};

// Drives the plug-in through one import in the host's order and writes the models into the
// output folder, all of them or none. An import that found no unit project writes nothing: its
// models would replace an earlier output with empty ones.
//
// Each unit's file goes into the output's staging folder while the next unit is imported, on a
// thread of its own, and its model is let go once the file is written: the import holds two unit
// models at a time beside the project's. The project's file comes last, once every unit's file is
// written, and the staging folder takes the output's place only then.
class TKVImportCommand
{
public:
    TKVImportCommand(const TKVHostTemplates& templates, const TKVImportSettings& settings);
    ~TKVImportCommand();

    // Fills the report; its outcome says how the import ended.
    void run(TKVImportReport& report);

private:
    void checkRegionData(TKVImportReport& report) const;
    // Imports everything, writing each unit's file into `output`, which it makes.
    bool importAll(
        TKVImportReport& report, NUXModel& project, std::unique_ptr<TKVOutputFolder>& output);
    // Runs a step of the output; a failure of it fails the import as the output's.
    bool outputStep(TKVImportReport& report, const std::function<void()>& step);
    bool writeModel(TKVImportReport& report, TKVOutputFolder& output, const NUXModel& model,
        const QString& file);
    // The project's file, then the folder in place.
    bool writeOutput(TKVImportReport& report, const NUXModel& project, TKVOutputFolder& output);
    QString failureOfTender(const QString& cause) const;
    void failOutput(TKVImportReport& report, const MRWException& e) const;

    const TKVHostTemplates& m_templates;
    TKVImportSettings m_settings;
};
