#pragma once

#include "Support/QtPrinters.h"
#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "NUXModel.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace NingBoXiangShanTests {

// A region of the TaiZhouLinHai kind: its importer and its host templates.
struct Region
{
    const char* name;
    int functionId;
    std::function<std::unique_ptr<TaiZhouLinHai::TKVImportData>()> create;
};

const Region& taiZhouLinHai();
const Region& ningBoXiangShan();
// The regions whose importers share the behaviour under test.
std::vector<Region> kindRegions();
inline void PrintTo(const Region& region, std::ostream* out) { *out << region.name; }

QString fixturePath(const QString& name);
QString templatePath(const QString& region, const QString& file);

// A tender of one building with one unit "U" whose 专业工程列表 holds `content`; `parties` and
// `materials` are the attributes of 建设项目招标信息表 and the records of 人材机汇总表.
QString unitTender(const QString& content, const QString& parties = QString(),
    const QString& materials = QString());

// The project model of a region's template, the recording host and the run context set up for
// the region's importer, with a tender loaded into it.
class KindFixture : public ::testing::Test
{
protected:
    // The region under test.
    virtual const Region& region() const = 0;
    void SetUp() override;
    void TearDown() override;

    // Loads a tender (a fixture name or an absolute path) into a fresh importer.
    void loadTender(const QString& path);
    // Writes the XML text into a file of the test's own folder and loads it.
    void loadTenderText(const QString& xml);
    // initBidNodeTbl and importProjectInfo, then the host's calls are forgotten.
    void buildProject();
    NUXTable hostTable(const QString& name) const;
    NUXTable bidNodes() const;
    // The BidNode row of that NodeType and OwnerGUID (any OwnerGUID when empty).
    NUXRecord bidRow(int nodeType, const QString& ownerGuid = QString()) const;
    NUXModel newJobModel() const;
    bool importUnit(const QString& code, const NUXModel& job);
    // The calls the host gets about a unit, in order.
    QStringList unitCalls() const;

    static QList<NUXRecord> rows(const NUXModel& model, const QString& table,
        const QString& field = QString(), const QVariant& value = QVariant());
    static NUXRecord row(
        const NUXModel& model, const QString& table, const QString& field, const QVariant& value);
    // Whether the table holds the rows of the other model's table of that name, value for value
    // (expressions by their texts), in the same order; `difference` says where not.
    static bool sameRows(
        const NUXModel& model, const NUXModel& other, const QString& table, QString* difference);

    RecordingHost host;
    NUXModel project;
    std::unique_ptr<TaiZhouLinHai::TKVImportData> importer;
    QTemporaryDir folder;
    int m_tenderFiles = 0;
};

// The behaviour every region of the kind shares, run for each of them.
class KindRegions : public KindFixture, public ::testing::WithParamInterface<Region>
{
protected:
    const Region& region() const override;
    bool isXiangShan() const;
};

// NingBoXiangShan's own behaviour.
class XiangShan : public KindFixture
{
protected:
    const Region& region() const override;
};

} // namespace NingBoXiangShanTests
