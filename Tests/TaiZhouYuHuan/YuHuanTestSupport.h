#pragma once

#include "Support/QtPrinters.h"
#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "TaiZhouYuHuan/TKVTaiZhouYuHuanImportData.h"

#include "NUXModel.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

namespace YuHuan {

// A host that can look at the job model when the plug-in reports it ready.
class ProbeHost : public RecordingHost
{
public:
    void jobReady(int bidNodeId, NUXModel jobModel) override;

    std::function<void(int, const NUXModel&)> onJobReady;
};

// The TaiZhouYuHuan importer over a host project model of the region's template, with a
// recording host and a work folder of the test's own.
class YuHuanTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A tender in Tests/fixtures/TaiZhouYuHuan.
    static QString fixture(const QString& name = QStringLiteral("tender.xml"));
    // A tender of the test's own (the XML after its declaration), written into the work folder.
    QString writeTender(const QByteArray& xml);
    // A tender of one building "B" with one unit of that name holding these lists.
    QString writeUnitTender(const QByteArray& lists, const QByteArray& unitName = "U");

    // Points the run at the tender and loads it.
    void initWith(const QString& tenderPath);
    // init and initBidNodeTbl on the host's BidNode table.
    void initTree(const QString& tenderPath);
    // initTree and importProjectInfo, then the host's call record starts afresh.
    void initProject(const QString& tenderPath);

    NUXModel newJobModel() const;
    // Imports the unit of that name into the job model (a fresh one when none is given).
    NUXModel importUnit(const QString& name, NUXModel job = NUXModel());

    NUXTable hostTable(const QString& name) const;
    static NUXTable jobTable(const NUXModel& job, const QString& name);
    // The BidNode rows of a NodeType, in table order.
    QList<NUXRecord> bidRows(int nodeType) const;
    NUXRecord bidRowNamed(const QString& name, int nodeType = 2) const;

    void markLog();
    // The log lines written since the mark that hold the text.
    QStringList logLinesWith(const QString& text) const;

    ProbeHost host;
    NUXModel hostModel;
    QTemporaryDir workDir;
    QString workPath;
    std::unique_ptr<TaiZhouYuHuan::TKVImportData> importer;

private:
    TestLogReader m_log;
    int m_tenders = 0;
};

// The rows of a table in table order, or those whose field holds the value.
QList<NUXRecord> rowsOf(
    const NUXTable& table, const QString& field = QString(), const QVariant& value = QVariant());
// The first row whose field holds the value; a null row when there is none.
NUXRecord rowWith(const NUXTable& table, const QString& field, const QVariant& value);
// The texts of a field over rows.
QStringList textsOf(const QList<NUXRecord>& rows, const QString& field);
// Appends a row with these values to a table of database 0.
NUXRecord addRow(const NUXModel& model, const QString& table, const QVariantMap& values);

} // namespace YuHuan
