#pragma once

#include "Support/QtPrinters.h"
#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "HangZhou/TKVHangZhouImportData.h"

#include "NUXModel.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// The tests of the TaiZhou kind run as a table over the regions whose importers behave as
// TaiZhou's does: a region built on TaiZhou's classes adds itself to the table of each suite it
// shares (kindRegions), and tests what it does otherwise in its own folder.
namespace TaiZhouKind {

// How a region reads where the regions of the kind read otherwise, as far as the shared suites
// meet it; TaiZhou's reading is the default. A suite about one of these differences runs over
// the regions that have it (kindRegionsWhere); the region's own folder tests the rest.
struct RegionTraits
{
    // The line that tells of a unit row ("创建单位节点 ： " before the append in TaiZhou); empty
    // where none does.
    QString unitRowLog = QStringLiteral("创建单位节点 ： ");
    bool readsProjectCode = true; // BidCode takes 项目编号
    // The ProjectInfo rows of 招标代理人 and 招标代理人法人.
    QString agentCode = QStringLiteral("TenderAgent");
    QString agentLegalCode = QStringLiteral("TenderAgentLegal");
    bool readsPreface = true; // 编制说明 into the Preface row
    bool tellsHostOfProjectInfo = true; // projectInfoReady
    bool editorsTakeTemplateOptions = true; // an editor import copies JobTplName, BQLocked, IsOwner
    // The materials' bid quantity limits, and the price of those whose price the bidders quote.
    bool readsAllMaterialFields = true;
    bool nestsOrganisationalItems = false; // 组措记录 children are items of their own
    bool readsOrganisationalQuantity = false; // an organisational item's 数量 into QuantityExpr
    bool ownsOrganisationalItems = true; // IsOwnerNode on each organisational item
};

struct KindRegion
{
    std::string name; // the region's namespace, as its log places and templates name it
    int functionId;
    std::function<std::unique_ptr<HangZhou::TKVImportData>()> create;
    RegionTraits traits = {};
};

inline void PrintTo(const KindRegion& region, std::ostream* out) { *out << region.name; }

// The regions of the kind; every suite of what they share runs over them.
std::vector<KindRegion> kindRegions();
// The regions of the kind but those named: a suite of what the named regions do otherwise.
std::vector<KindRegion> kindRegionsExcept(const std::vector<std::string>& names);
// The regions of the kind that have the trait: a suite of what only they share.
std::vector<KindRegion> kindRegionsWhere(const std::function<bool(const RegionTraits&)>& trait);
// The region of the kind of that name alone, for the tests of its own folder.
std::vector<KindRegion> kindRegionNamed(const std::string& name);
std::string regionName(const ::testing::TestParamInfo<KindRegion>& info);

// A host that can look at the job model when the plug-in reports it ready.
class ProbeHost : public RecordingHost
{
public:
    void jobReady(int bidNodeId, NUXModel jobModel) override;

    std::function<void(int, const NUXModel&)> onJobReady;
};

// The region's importer over a host project model of the region's template, with a recording
// host and a work folder of the test's own.
class KindTest : public ::testing::TestWithParam<KindRegion>
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    QString region() const;
    const RegionTraits& traits() const;
    // A tender of the kind in Tests/fixtures/TaiZhou.
    static QString fixture(const QString& name = QStringLiteral("tender.xml"));
    // A tender of the test's own (the XML after its declaration), written into the work folder.
    QString writeTender(const QByteArray& xml);

    // Points the run at the tender and loads it.
    void initWith(const QString& tenderPath);
    // init and initBidNodeTbl on the host's BidNode table.
    void initTree(const QString& tenderPath);
    // initTree and importProjectInfo, then the host's call record starts afresh.
    void initProject(const QString& tenderPath);

    NUXModel newJobModel() const;
    // A fresh job model with the unit of that name imported into it.
    NUXModel importUnit(const QString& name);

    NUXTable hostTable(const QString& name) const;
    static NUXTable jobTable(const NUXModel& job, const QString& name);
    // The BidNode rows of a NodeType, in table order.
    QList<NUXRecord> bidRows(int nodeType) const;
    NUXRecord bidRowNamed(const QString& name, int nodeType) const;

    void markLog();
    // The log lines written since the mark that hold the text.
    QStringList logLinesWith(const QString& text) const;
    // The place of a log line: "[ TKV<Region>EbiddingDataNode.cpp... <Class>::<operation> ]",
    // and the importer's "[ TKV<Region>ImportData.cpp... ]".
    QString nodeFile() const;
    QString importerFile() const;

    ProbeHost host;
    NUXModel hostModel;
    QTemporaryDir workDir;
    QString workPath;
    std::unique_ptr<HangZhou::TKVImportData> importer;

private:
    TestLogReader m_log;
    int m_tenders = 0;
};

// The rows of a table in table order, or those whose field holds the value.
QList<NUXRecord> rowsOf(
    const NUXTable& table, const QString& field = QString(), const QVariant& value = QVariant());
// The first row whose field holds the value; a null row when there is none.
NUXRecord rowWith(const NUXTable& table, const QString& field, const QVariant& value);

} // namespace TaiZhouKind
