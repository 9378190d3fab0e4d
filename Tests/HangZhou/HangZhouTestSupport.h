#pragma once

#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "HangZhou/TKVHangZhouImportData.h"

#include "MRWXML.h"
#include "NUXModel.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A HangZhou importer over a host project model made from the test templates, with a
// recording host and a work folder of its own.
class HangZhouTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    // The fixture tender in Tests/fixtures/HangZhou.
    static QString fixture(const QString& name);
    // A tender file of the test's own, written into the work folder.
    QString writeTender(const QString& name, const QByteArray& xml) const;
    // A template file of the test's own (JSON), written into the work folder.
    QString writeFile(const QString& name, const QByteArray& content) const;

    // Points the run at a tender file and loads it.
    void initWith(const QString& tenderPath);
    // init and initBidNodeTbl on the host's BidNode table.
    void initTree(const QString& tenderPath);
    NUXModel newJobModel() const;
    // What the host does for a new measure item: it gets its formula row.
    static void giveNewMeasureItemsFormulaRows(const NUXModel& jobModel);
    // A fresh job model with the unit of that name imported into it.
    NUXModel importUnit(const QString& name);
    static NUXTable jobTable(const NUXModel& job, const QString& name);

    NUXTable hostTable(const QString& name) const;
    // The BidNode rows of a NodeType, in table order.
    QList<NUXRecord> bidRows(int nodeType) const;
    // The last row of that name: the one of the newest tree.
    NUXRecord bidRowNamed(const QString& name, int nodeType) const;

    // Log lines written since the mark.
    void markLog();
    QStringList logLinesSinceMark() const;
    bool logHas(const QString& text) const;

    RecordingHost host;
    NUXModel hostModel;
    QTemporaryDir workDir;
    QString workPath;
    std::unique_ptr<HangZhou::TKVImportData> importer;

private:
    TestLogReader m_log;
};
