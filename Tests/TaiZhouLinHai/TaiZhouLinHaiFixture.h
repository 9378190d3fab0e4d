#pragma once

#include "Support/QtPrinters.h"
#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "NUXModel.h"

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace TaiZhouLinHaiTests {

// The template id the recording host serves for the importer's function id.
inline const QString TemplateId = QStringLiteral("LH-TPL");

// A region of the TaiZhouLinHai kind as the tests drive it: its importer, its host templates and
// the folder of Tests/fixtures its tenders come from.
struct KindRegion
{
    QString name;
    int functionId = 0;
    std::function<std::unique_ptr<TaiZhouLinHai::TKVImportData>()> create;
    QString fixtures;
};

// TaiZhouLinHai over the tenders of the folder.
KindRegion taiZhouLinHaiRegion(const QString& fixtures = QStringLiteral("TaiZhouLinHai"));
// NingBoYinZhou over the tenders of the folder (TaiZhouLinHai's for the behaviour they share).
KindRegion ningBoYinZhouRegion(const QString& fixtures = QStringLiteral("TaiZhouLinHai"));
// NingBoXiangShan over the tenders of the folder.
KindRegion ningBoXiangShanRegion(const QString& fixtures = QStringLiteral("NingBoXiangShan"));
// The regions that read a section as TaiZhouLinHai does, for the tests of that behaviour.
::testing::internal::ParamGenerator<KindRegion> regionsOfTheKind();
std::string regionName(const ::testing::TestParamInfo<KindRegion>& info);
void PrintTo(const KindRegion& region, std::ostream* out);

QString fixturePath(const QString& name, const QString& folder = QStringLiteral("TaiZhouLinHai"));
QString projectTemplatePath(const QString& region = QStringLiteral("TaiZhouLinHai"));
QString jobTemplatePath(const QString& region = QStringLiteral("TaiZhouLinHai"));

// A project model from the region's host template, the recording host, the run context set up for
// the region's importer and a tender loaded into it. TaiZhouLinHai unless a test says otherwise.
class ImportFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    virtual KindRegion region() const;
    // The tender the test starts with: the region's fixture tender.xml unless a suite has its own.
    virtual QString initialTender() const;
    // The project model the test starts with, and a fresh job model: from the region's host
    // templates.
    virtual NUXModel createProjectModel() const;
    virtual NUXModel newJobModel() const;
    // "TKV<Region>EbiddingDataNode.cpp" and "TKV<Region>ImportData.cpp", the files the region's
    // node and importer log lines name.
    QString nodeLogFile() const;
    QString importerLogFile() const;

    // Loads another tender (a fixture name or an absolute path) into a fresh importer.
    void loadTender(const QString& path);
    // Writes the XML text into a file of the test's own folder and loads it.
    void loadTenderText(const QString& xml);
    // Keys the host's request holds besides the template id and the file (FileType and the like).
    QJsonObject requestExtras;
    NUXTable bidNodes() const;
    NUXTable hostTable(const QString& name) const;
    // The BidNode rows in table order.
    QList<NUXRecord> bidRows() const;
    // The first (or last) row of that NodeType and OwnerGUID (any OwnerGUID when empty).
    NUXRecord bidRow(int nodeType, const QString& ownerGuid = QString(), bool last = false) const;
    // The ProjectInfo row's Content for a key.
    QString projectInfo(const QString& keyField, const QString& key, int titleId) const;
    // The host calls of a unit's after-import steps (jobReady, dealProvisionalBQ), in order.
    QStringList unitCalls() const;
    // The rows of a table of database 0 of the model, in table order, whose field holds the value
    // (all rows when the field is empty).
    static QList<NUXRecord> rowsOf(const NUXModel& model, const QString& table,
        const QString& field = QString(), const QVariant& value = QVariant());

    RecordingHost host;
    NUXModel project;
    std::unique_ptr<TaiZhouLinHai::TKVImportData> importer;
    QTemporaryDir folder;
    int m_tenderFiles = 0;
    KindRegion m_region;
};

// ImportFixture over each region of regionsOfTheKind().
class KindFixture : public ImportFixture, public ::testing::WithParamInterface<KindRegion>
{
protected:
    KindRegion region() const override { return GetParam(); }
};

} // namespace TaiZhouLinHaiTests
