#pragma once

#include "Support/QtPrinters.h"
#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "WenZhouRuiAn/TKVWenZhouRuiAnImportData.h"

#include "NUXModel.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A host that can look at the job model when the plug-in reports it ready.
class ProbeHost : public RecordingHost
{
public:
    void jobReady(int bidNodeId, NUXModel jobModel) override;

    std::function<void(int, const NUXModel&)> onJobReady;
};

// The WenZhouRuiAn importer over a host project model of the region's template, with a probe
// host and a work folder of the test's own.
class WenZhouRuiAnTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The fixture tender of Tests/fixtures/WenZhouRuiAn.
    static QString fixture(const QString& name = QStringLiteral("tender.xml"));
    // A tender of the test's own (the XML after its declaration), written into the work folder.
    QString writeTender(const QByteArray& xml);
    // A file of the test's own in the work folder.
    QString writeFile(const QString& name, const QByteArray& content) const;
    // A tender of one single project "B" with one unit "U" of these sections.
    QString unitTender(const QByteArray& sections, const QByteArray& unitAttributes = QByteArray());

    // Points the run at the tender and loads it.
    void initWith(const QString& tenderPath);
    // init and initBidNodeTbl on the host's BidNode table.
    void initTree(const QString& tenderPath);
    // initTree and importProjectInfo, then the host's call record starts afresh.
    void initProject(const QString& tenderPath);

    static QString templatePath(const QString& file);
    NUXModel newJobModel() const;
    // A fresh job model with the unit of that name imported into it.
    NUXModel importUnit(const QString& name);
    // The unit's import into the job model; the exception's text, or empty when it imported.
    QString failedImport(const NUXModel& job, const QString& name);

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
    std::unique_ptr<WenZhouRuiAn::TKVImportData> importer;

private:
    TestLogReader m_log;
    int m_tenders = 0;
};

// The rows of a table in table order, or those whose field holds the value.
QList<NUXRecord> rowsOf(
    const NUXTable& table, const QString& field = QString(), const QVariant& value = QVariant());
// The first row whose field holds the value; a null row when there is none.
NUXRecord rowWith(const NUXTable& table, const QString& field, const QVariant& value);
// Whether the text is a GUID as the plug-in makes them: 32 hexadecimal digits.
bool isGuidText(const QString& text);
