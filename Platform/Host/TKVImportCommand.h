#pragma once

#include "TKVHostTemplates.h"
#include "TKVImportReport.h"

#include <QSet>
#include <QString>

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
class TKVImportCommand
{
public:
    TKVImportCommand(const TKVHostTemplates& templates, const TKVImportSettings& settings);

    // Fills the report; its outcome says how the import ended.
    void run(TKVImportReport& report);

private:
    void checkRegionData(TKVImportReport& report) const;
    bool importAll(TKVImportReport& report, QList<NUXModel>& unitModels, NUXModel& project);
    bool writeOutput(
        TKVImportReport& report, const NUXModel& project, const QList<NUXModel>& unitModels);
    QString failureOfTender(const QString& cause) const;

    const TKVHostTemplates& m_templates;
    TKVImportSettings m_settings;
};
