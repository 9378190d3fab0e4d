// Log places name the region whose import runs, whichever class's body runs, and the operation of
// the region's code; a line number only where it points into the file the place names.
#include "TestLogReader.h"

#include "TKVDataNodeBase.h"
#include "TKVLogName.h"

#include "HangZhou/TKVEbiddingDataNodeBills.h"
#include "HangZhou/TKVHangZhouImportData.h"
#include "NingBoXiangShan/TKVNingBoXiangShanImportData.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "NUXTemplate.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class BaseNode : public TKVDataNodeBase
{
public:
    BaseNode()
        : TKVDataNodeBase(MRWXMLNode(), NUXRecord(), nullptr)
    { }
    void append(const NUXRecord& row) { appendRecord(row, true); }
};

struct PlaceCase
{
    const char* name;
    const std::type_info* importer; // the running import; null for none
    std::function<void()> logOnce;
    QString place; // "[ file[:line] Class::operation ]", the line as "#"
};

// The place part of the last line written, with its line number (if any) shown as "#".
QString lastPlace(const QStringList& lines)
{
    if (lines.isEmpty())
        return QString();
    const QString& line = lines.last();
    const int start = line.indexOf(QLatin1String("] [ ")) + 2;
    const int end = line.indexOf(QLatin1String(" ]"), start) + 2;
    QString place = line.mid(start, end - start);
    place.replace(QRegularExpression(QStringLiteral("\\.cpp:\\d+ ")), QStringLiteral(".cpp:# "));
    return place;
}

TEST(LogPlaces, nameTheRunningRegionAndTheOperationOfItsCode)
{
    const NUXModel model
        = NUXTemplate::createModel(QStringLiteral(TENDERINTAKE_FIXTURES "/framework/nodes.json"));
    const NUXTable items = model[0].findTable(QStringLiteral("Item"));
    const NUXRecord foreign = model[0].findTable(QStringLiteral("Flat")).newRecord();

    const auto taiZhouLinHaiBills = [] {
        TaiZhouLinHai::TKVFBFXNode node(MRWXMLNode(), NUXRecord(), nullptr);
        node.read(); // no element: "分部分项 节点为空"
    };
    const auto hangZhouBills = [] {
        HangZhou::TKVFBFXNode node(MRWXMLNode(), NUXRecord(), nullptr);
        node.read();
    };
    const auto createRecord = [] {
        BaseNode node;
        node.createRecord();
    };
    const auto addRecord = [&] {
        BaseNode node;
        node.setTable(items);
        try {
            node.append(foreign);
        } catch (const MRWException&) { }
    };
    const auto& ningBoXiangShan = typeid(NingBoXiangShan::TKVImportData);
    const auto& taiZhouLinHai = typeid(TaiZhouLinHai::TKVImportData);
    const auto& hangZhou = typeid(HangZhou::TKVImportData);

    const QList<PlaceCase> cases = {
        // One body, run by two regions.
        {"TaiZhouLinHai body, own import", &taiZhouLinHai, taiZhouLinHaiBills,
            "[ TKVTaiZhouLinHaiEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        {"TaiZhouLinHai body, NingBoXiangShan import", &ningBoXiangShan, taiZhouLinHaiBills,
            "[ TKVNingBoXiangShanEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        {"TaiZhouLinHai body, no import", nullptr, taiZhouLinHaiBills,
            "[ TKVTaiZhouLinHaiEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        // HangZhou's empty-section warning logs under read, not the helper that finds it.
        {"HangZhou empty section", &hangZhou, hangZhouBills,
            "[ TKVEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        // The node base's own operations.
        {"createRecord without table", &ningBoXiangShan, createRecord,
            "[ TKVNingBoXiangShanEbiddingDataNode.cpp TKVEbiddingDataNode::createRecord ]"},
        {"addRecord failure", &hangZhou, addRecord,
            "[ TKVEbiddingDataNode.cpp TKVEbiddingDataNode::addRecord ]"},
    };
    for (const PlaceCase& c : cases) {
        const TestLogReader log;
        {
            std::optional<TKVRegionLogScope> scope;
            if (c.importer)
                scope.emplace(*c.importer, "importJobModelInfo");
            c.logOnce();
        }
        EXPECT_EQ(lastPlace(log.linesSinceMark()).toStdString(), c.place.toStdString()) << c.name;
    }
}

TEST(LogPlaces, keepTheLineOnlyInTheFileTheyName)
{
    struct Case
    {
        const char* name;
        const char* sourceFile;
        int line;
    };
    const QList<Case> cases = {
        {"the region's own file", "/src/TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNode.cpp", 139},
        {"a file the region's classes are split into",
            "/src/TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.cpp", -1},
        {"the shared node base", "/src/Source/TKVDataNodeBase.cpp", -1},
    };
    for (const Case& c : cases) {
        const TKVLogPlace place
            = tkvLogPlace(typeid(TaiZhouLinHai::TKVFBFXNode), nullptr, "read", c.sourceFile, 139);
        EXPECT_EQ(place.file, QStringLiteral("TKVTaiZhouLinHaiEbiddingDataNode.cpp")) << c.name;
        EXPECT_EQ(place.function, QStringLiteral("TaiZhouLinHai::TKVFBFXNode::read")) << c.name;
        EXPECT_EQ(place.line, c.line) << c.name;
    }
    const TKVRegionLogScope scope(typeid(NingBoXiangShan::TKVImportData), "initBidNodeTbl");
    const TKVLogPlace importer = tkvLogPlace(typeid(TaiZhouLinHai::TKVImportData), nullptr,
        "initBidNodeTbl", "/src/TaiZhouLinHai/TKVTaiZhouLinHaiImportData.cpp", 12);
    EXPECT_EQ(importer.file, QStringLiteral("TKVNingBoXiangShanImportData.cpp"));
    EXPECT_EQ(importer.function, QStringLiteral("NingBoXiangShan::TKVImportData::initBidNodeTbl"));
    EXPECT_EQ(importer.line, -1);
}

TEST(LogPlaces, scopesNestAndRestore)
{
    EXPECT_TRUE(TKVRegionLogScope::region().isEmpty());
    {
        const TKVRegionLogScope outer(typeid(TaiZhouLinHai::TKVImportData), "importJobModelInfo");
        {
            const TKVRegionLogScope inner(typeid(NingBoXiangShan::TKVImportData), "init");
            EXPECT_EQ(TKVRegionLogScope::region(), QStringLiteral("NingBoXiangShan"));
            EXPECT_EQ(TKVRegionLogScope::operation(), QStringLiteral("init"));
        }
        EXPECT_EQ(TKVRegionLogScope::region(), QStringLiteral("TaiZhouLinHai"));
        EXPECT_EQ(TKVRegionLogScope::operation(), QStringLiteral("importJobModelInfo"));
    }
    EXPECT_TRUE(TKVRegionLogScope::region().isEmpty());
}

TEST(LogPlaces, reportsOfTheDataModelNameTheRunningImport)
{
    const TestLogReader log;
    {
        const TKVRegionLogScope scope(typeid(NingBoXiangShan::TKVImportData), "importJobModelInfo");
        tkvLogInRunningImport(
            2, QStringLiteral("m"), QStringLiteral("F.cpp"), QStringLiteral("F::f"));
    }
    tkvLogInRunningImport(2, QStringLiteral("m"), QStringLiteral("F.cpp"), QStringLiteral("F::f"));
    const QStringList lines = log.linesSinceMark();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lastPlace(lines.mid(0, 1)).toStdString(),
        "[ TKVNingBoXiangShanImportData.cpp TKVImportData::importJobModelInfo ]");
    EXPECT_EQ(lastPlace(lines).toStdString(), "[ F.cpp f ]");
}

} // namespace
