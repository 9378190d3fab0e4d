#pragma once

#include "Support/RecordingHost.h"

#include "HangZhou/TKVHangZhouImportData.h"

#include "MRWXML.h"
#include "NUXModel.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A HangZhou importer over a host project model made from the test templates, with a
// recording host and a work folder of its own. The log goes to a folder of the test program.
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

    NUXTable hostTable(const QString& name) const;
    // The BidNode rows of a NodeType, in table order.
    QList<NUXRecord> bidRows(int nodeType) const;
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
    qint64 m_logMark = 0;
};
