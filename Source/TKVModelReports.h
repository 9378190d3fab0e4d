#pragma once

#include "NUXModel.h"

#include <QString>

// What the data model reports goes into the log while the plug-in is loaded.

// The level-2 line of a tender text that a number field did not take (the model left the field
// NULL): table, field and text, and the row's Code where it has a non-empty one. It is logged
// under the importer operation that runs.
void tkvLogNotANumber(const NUXRecord& record, const QString& field, const QString& text);

// Installs tkvLogNotANumber as the data model's handler for its own life: the plug-in holds one
// while it is loaded, so that an unloaded plug-in leaves no handler behind.
class TKVModelReportHandler
{
public:
    TKVModelReportHandler();
    ~TKVModelReportHandler();
    TKVModelReportHandler(const TKVModelReportHandler&) = delete;
    TKVModelReportHandler& operator=(const TKVModelReportHandler&) = delete;

private:
    int m_token;
};
