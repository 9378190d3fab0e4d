#pragma once

#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"
#include "TKVImportRun.h"

#include "TKVHostTemplates.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// The host templates of the build, made once per program.
const TKVHostTemplates& hostTemplates();
// A recording host that answers every region's template ids as the region table gives them.
void answerTemplateIds(RecordingHost& host);
// The build's region data folder (the host's RegionPath).
QString regionPath();
QString fixturePath(const QString& relative);
// Row counts of every table of the model, for comparing two imports.
QMap<QString, int> rowCounts(const NUXModel& model);

// A whole import of one region's tender through a fresh facade, with a recording host, a work
// folder of its own and the log read from the start of the test. The run context is reset after
// each test.
class ImportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Imports the tender through the facade (a fresh one when none is given).
    TKVImportRunResult import(const QString& region, const QString& tender,
        ITKVTenderIntakeFacade* facade = nullptr, bool checkProject = true);
    // Writes the tender text into a file of its own in the work folder and answers its path.
    QString writeTender(const QString& xml);
    // Whether a line of the log written since the test began holds every text.
    bool logHas(const QStringList& texts) const;
    // The lines of the log written since the test began that hold every text.
    QStringList logLines(const QStringList& texts) const;

    RecordingHost host;
    QTemporaryDir workDir;

private:
    TestLogReader m_log;
    int m_tenders = 0;
};
