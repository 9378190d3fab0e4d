// What the host does for the plug-in: its provisional norm rows, the order of its units, and
// which earlier unit a unit of an amended tender goes into.

#include "NUXTemplate.h"
#include "TKVHostAnswers.h"
#include "TKVHostServices.h"
#include "TKVHostTemplates.h"
#include "TKVUnitOrder.h"
#include "TKVUnitPairing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QTemporaryDir>

namespace {

NUXTable tableOf(const NUXModel& model, const QString& name)
{
    return model.findTable(QStringLiteral("BusinessDB"), name);
}

struct ItemKind
{
    const char* item;
    const char* norm;
    const char* link;
    const char* detail;
};

void PrintTo(const ItemKind& kind, std::ostream* out) { *out << kind.item; }

class ProvisionalNormRow : public testing::TestWithParam<ItemKind>
{
protected:
    NUXRecord addItem(const QString& description, const QString& unit, const QString& quantity)
    {
        const NUXTable items = tableOf(job, GetParam().item);
        const NUXRecord item = items.newRecord();
        item.setAsString("Description", description);
        item.setAsString("Unit", unit);
        item.setExpression("QuantityExpr", quantity);
        item.setAsBoolean("IsProvisional", true);
        items.append(item);
        return item;
    }

    NUXModel job = TKVHostTemplates().createJobModel(QString());
};

TEST_P(ProvisionalNormRow, carriesOneProvisionalMaterialAtThePrice)
{
    const NUXRecord item = addItem("暂估 防水卷材", "m2", "120");
    const NUXRecord norm = makeProvisionalNormRow(7, item, 85.5);
    ASSERT_FALSE(norm.isNull());
    EXPECT_TRUE(norm.table().isSelfName(GetParam().norm));
    EXPECT_EQ(norm.asInteger(GetParam().link), item.id());
    EXPECT_FALSE(norm.isNull("Code")) << "not the item's blank norm row";
    EXPECT_FALSE(norm.asString("GUID").isEmpty());
    EXPECT_DOUBLE_EQ(norm.asFloat("Quantity"), 120);

    // As the plug-in reaches the material: the norm row's details, and the resource of each.
    const NUXRecordList details = norm.detailRecords(GetParam().detail, "~NormItemID");
    ASSERT_EQ(details.count(), 1);
    const NUXRecord resource = details[0].masterRecord("~ResID");
    ASSERT_FALSE(resource.isNull());
    EXPECT_TRUE(resource.asString("Code").contains("BCCLF"))
        << resource.asString("Code").toStdString();
    EXPECT_DOUBLE_EQ(resource.asFloat("MarketRate"), 85.5);
    EXPECT_EQ(resource.asString("Description"), "暂估 防水卷材");
    EXPECT_DOUBLE_EQ(details[0].asFloat("Usage"), 1);
    // The item is priced from its one norm row.
    EXPECT_DOUBLE_EQ(item.asFloat("Rate"), 85.5);

    // A second item gets a material of its own.
    const NUXRecord other = makeProvisionalNormRow(7, addItem("暂估 门窗", "樘", "4"), 1200);
    const NUXRecord otherResource
        = other.detailRecords(GetParam().detail, "~NormItemID")[0].masterRecord("~ResID");
    EXPECT_NE(otherResource, resource);
    EXPECT_NE(otherResource.asString("Code"), resource.asString("Code"));
    EXPECT_EQ(tableOf(job, "Resource").recordCount(), 2);
}

// A job model of the item's tables only, with a detail table that lacks the resource link, and
// a resource table or none.
NUXModel leanModel(const ItemKind& kind, bool withResources)
{
    const QString item = QString::fromLatin1(kind.item);
    QString json = QStringLiteral(R"({"tables": [
        {"name": "%1", "namespace": "%2", "fields": [{"name": "Quantity", "type": "float"}]},
        {"name": "NormItem", "namespace": "%2", "fields": [{"name": "%3", "type": "integer"},
         {"name": "Code", "type": "text"}, {"name": "GUID", "type": "text"}]},
        {"name": "LMMDetail", "namespace": "%2", "fields": [
         {"name": "NormItemID", "type": "integer"}]}%4]})")
                       .arg(item.section(':', 1), item.section(':', 0, 0), kind.link,
                           withResources ? QStringLiteral(R"(, {"name": "Resource", "fields": [
         {"name": "Code", "type": "text"}, {"name": "MarketRate", "type": "float"}]})")
                                         : QString());
    QTemporaryDir folder;
    QFile file(folder.filePath("lean.json"));
    if (!file.open(QIODevice::WriteOnly))
        return NUXModel();
    file.write(json.toUtf8());
    file.close();
    return NUXTemplate::createModel(file.fileName());
}

TEST_P(ProvisionalNormRow, writesNothingWhenItCannotWriteEverything)
{
    const NUXModel lean = leanModel(GetParam(), true);
    ASSERT_FALSE(lean.isNull());
    const NUXTable items = tableOf(lean, GetParam().item);
    const NUXRecord item = items.newRecord();
    items.append(item);
    EXPECT_THROW(makeProvisionalNormRow(1, item, 10), MRWException);
    EXPECT_EQ(tableOf(lean, GetParam().norm).recordCount(), 0);
    EXPECT_EQ(tableOf(lean, "Resource").recordCount(), 0);
    EXPECT_EQ(lean.updateLevel(), 0);

    const NUXModel bare = leanModel(GetParam(), false);
    const NUXTable bareItems = tableOf(bare, GetParam().item);
    const NUXRecord bareItem = bareItems.newRecord();
    bareItems.append(bareItem);
    try {
        makeProvisionalNormRow(1, bareItem, 10);
        ADD_FAILURE() << "no resource table, yet a norm row";
    } catch (const MRWException& e) {
        EXPECT_TRUE(e.message().contains("Resource")) << e.message().toStdString();
    }
    EXPECT_EQ(tableOf(bare, GetParam().norm).recordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Items, ProvisionalNormRow,
    testing::Values(ItemKind {"FBFX:BQItem", "FBFX:NormItem", "BQItemID", "FBFX:LMMDetail"},
        ItemKind {"CSXM:MeasureItem", "CSXM:NormItem", "MeasureItemID", "CSXM:LMMDetail"}),
    [](const testing::TestParamInfo<ItemKind>& info) {
        return std::string(info.index == 0 ? "BillItem" : "MeasureItem");
    });

TEST(ProvisionalNormRowInput, rowsTheHostMakesNoNormRowFor)
{
    const NUXModel job = TKVHostTemplates().createJobModel(QString());
    const NUXTable items = tableOf(job, "FBFX:BQItem");
    EXPECT_TRUE(makeProvisionalNormRow(1, NUXRecord(), 10).isNull());
    EXPECT_TRUE(makeProvisionalNormRow(1, items.newRecord(), 10).isNull()) << "not in its table";
    const NUXRecord resource = tableOf(job, "Resource").newRecord();
    tableOf(job, "Resource").append(resource);
    EXPECT_TRUE(makeProvisionalNormRow(1, resource, 10).isNull()) << "not an item";
    EXPECT_EQ(tableOf(job, "FBFX:NormItem").recordCount(), 0);
    EXPECT_EQ(tableOf(job, "Resource").recordCount(), 1);
}

// Depth first along PID, siblings in table order; rows on a cycle still come, last.
TEST(HostJobRules, everyNewMeasureItemGetsItsFormulaRowInsideTheBracket)
{
    const NUXModel job = TKVHostTemplates().createJobModel(QStringLiteral("HangZhou"));
    const NUXTable items = tableOf(job, "CSXM:MeasureItem");
    const NUXTable formulas = tableOf(job, "CSXM:FormulaEstiItem");
    const int before = formulas.recordCount();

    const NUXRecord organisational
        = tableOf(job, "CSXM:MeasureItemTitle").locateEx("MeasureItemTitleTypeID = 1");
    const NUXRecord technical
        = tableOf(job, "CSXM:MeasureItemTitle").locateEx("MeasureItemTitleTypeID = 2");
    ASSERT_FALSE(organisational.isNull());
    ASSERT_FALSE(technical.isNull());
    const auto newItem = [&](const NUXRecord& title) {
        const NUXRecord item = items.newRecord();
        item.setAsInteger("MeasureItemTitleID", title.id());
        items.append(item);
        return item;
    };
    const NUXRecord item = newItem(organisational);
    const NUXRecord formula = formulas.locate("MeasureItemID", item.id());
    ASSERT_FALSE(formula.isNull());
    EXPECT_EQ(formulas.recordCount(), before + 1);

    // The rule's rows go with the bracket of the row that made them.
    job.beginUpdate();
    newItem(organisational);
    EXPECT_EQ(formulas.recordCount(), before + 2);
    job.cancelUpdate();
    EXPECT_EQ(formulas.recordCount(), before + 1);

    // Technical measures and bills get none.
    newItem(technical);
    EXPECT_EQ(formulas.recordCount(), before + 1);
    const NUXTable bills = tableOf(job, "FBFX:BQItem");
    const NUXRecord bill = bills.newRecord();
    bills.append(bill);
    EXPECT_EQ(formulas.recordCount(), before + 1);
}

// The host's bill library gives an item the limiting rate of its code where the item holds none;
// a rate the item holds stays, and an item of a code the library lacks keeps none.
TEST(HostAnswers, theBillLibraryFillsAMissingLimitingRate)
{
    const TKVHostTemplates templates;
    TKVHostAnswers host(templates, {});
    const NUXModel job = templates.createJobModel(QString());
    for (const char* name : {"FBFX:BQItem", "CSXM:MeasureItem"}) {
        SCOPED_TRACE(name);
        const NUXTable items = tableOf(job, name);
        const auto item = [&](const char* code, const QVariant& rate) {
            const NUXRecord row = items.newRecord();
            row.setAsString("Code", QLatin1String(code));
            if (rate.isValid())
                row.setAsFloat("LimitingRate", rate.toDouble());
            items.append(row);
            EXPECT_TRUE(host.syncBQDBInfo(1, row));
            return row;
        };
        EXPECT_DOUBLE_EQ(item("011701001001", QVariant()).asFloat("LimitingRate"), 30);
        EXPECT_DOUBLE_EQ(item("011701001001", 26.5).asFloat("LimitingRate"), 26.5);
        EXPECT_TRUE(item("999999999001", QVariant()).isNull("LimitingRate"));
    }
    EXPECT_TRUE(host.syncBQDBInfo(1, NUXRecord()));
}

// A function of the set that is no region's is a setting of template lists: it lists every
// template, the running one among them. Region functions answer their region's templates.
TEST(HostAnswers, aTemplateListSwitchedOnHoldsEveryTemplate)
{
    const TKVHostTemplates templates;
    TKVHostAnswers host(templates, {322, 4});
    const QStringList all = host.templateIdsOf(322).split(',');
    for (const TKVHostRegion& region : templates.regions()) {
        for (const QString& id : region.templateIds)
            EXPECT_TRUE(all.contains(id)) << id.toStdString();
    }
    EXPECT_EQ(host.templateIdsOf(4), templates.templateIdsOf(4));
    EXPECT_EQ(host.templateIdsOf(204), QString());
    // Every function switched on leaves the lists as the set gives them.
    host.setEveryFunctionEnabled(true);
    EXPECT_TRUE(host.isFunctionEnabled(204, QString()));
    EXPECT_EQ(host.templateIdsOf(204), QString());
}

TEST(UnitOrder, followsTheBidTreeNotTheTable)
{
    const NUXModel project = TKVHostTemplates().createProjectModel(QString());
    const NUXTable nodes = tableOf(project, "BidNode");
    nodes.clear();
    const auto add = [&](int id, int pid, int type) {
        const NUXRecord row = nodes.newRecord();
        row.setID(id);
        if (pid)
            row.setAsInteger("PID", pid);
        row.setAsInteger("NodeType", type);
        nodes.append(row);
    };
    add(1, 0, 0); // project
    add(2, 1, 1); // building A
    add(3, 2, 2); // unit of A
    add(4, 1, 3); // bid editor
    add(6, 1, 1); // building B
    add(7, 6, 2); // unit of B
    add(5, 2, 4); // building editor of A, appended after B's rows
    add(8, 2, 2); // a later unit of A
    add(9, 10, 2); // a PID cycle
    add(10, 9, 2);
    QList<int> ids;
    for (const NUXRecord& row : unitRowsInTreeOrder(nodes))
        ids.append(row.id());
    EXPECT_EQ(ids, (QList<int> {3, 5, 8, 4, 7, 9, 10}));
}

// A bid structure written as lines "id parent type name [code] [guid]", "-" for an empty field.
QList<TKVBidNodeKey> bidTree(const QStringList& lines)
{
    QList<TKVBidNodeKey> rows;
    for (const QString& line : lines) {
        const QStringList f = line.split(' ');
        TKVBidNodeKey row;
        row.bidNodeId = f.value(0).toInt();
        row.parentId = f.value(1).toInt();
        row.nodeType = f.value(2).toInt();
        row.name = f.value(3);
        row.code = f.value(4) == QLatin1String("-") ? QString() : f.value(4);
        row.ownerGuid = f.value(5) == QLatin1String("-") ? QString() : f.value(5);
        rows.append(row);
    }
    return rows;
}

// The earlier tree: a project with its bid editor, two buildings with their editors and units.
const QStringList earlierTree {"1 0 0 项目", "2 1 3 招标控制", "3 1 1 教学楼 - B1", "4 3 4 教学楼",
    "5 3 2 建筑 01 U1", "6 3 2 安装 02 U2", "7 1 1 门卫室 - B2", "8 7 4 门卫室",
    "9 7 2 建筑 01 U3"};

struct PairingCase
{
    const char* name;
    QStringList current; // ids from 10 on
    QList<QPair<int, int>> pairs; // new -> earlier
    QList<int> dropped;
};

void PrintTo(const PairingCase& c, std::ostream* out) { *out << c.name; }

class UnitPairing : public testing::TestWithParam<PairingCase>
{ };

TEST_P(UnitPairing, takesTheEarlierUnitOfTheSameNode)
{
    const PairingCase& c = GetParam();
    const TKVUnitPairing pairing = pairUnits(
        bidTree(earlierTree), bidTree(QStringList {"1 0 0 项目", "2 1 3 招标控制"} + c.current));
    QList<QPair<int, int>> pairs;
    for (auto it = pairing.earlierOf.cbegin(); it != pairing.earlierOf.cend(); ++it)
        pairs.append({it.key(), it.value()});
    std::sort(pairs.begin(), pairs.end());
    QList<QPair<int, int>> expected = c.pairs;
    expected.prepend({2, 2}); // the bid editor, the template's row
    EXPECT_EQ(pairs, expected);
    QList<int> dropped;
    for (const TKVBidNodeKey& row : pairing.dropped)
        dropped.append(row.bidNodeId);
    EXPECT_EQ(dropped, c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Host, UnitPairing,
    testing::Values(
        PairingCase {"TheSameTree",
            {"10 1 1 教学楼 - B1", "11 10 4 教学楼", "12 10 2 建筑 01 U1", "13 10 2 安装 02 U2",
                "14 1 1 门卫室 - B2", "15 14 4 门卫室", "16 14 2 建筑 01 U3"},
            {{11, 4}, {12, 5}, {13, 6}, {15, 8}, {16, 9}}, {}},
        // The amended tender renamed a unit and a building and moved a unit: their ids hold.
        PairingCase {"RenamedAndMovedByTheirGuids",
            {"10 1 1 教学楼(改) - B1", "11 10 4 教学楼(改)", "12 10 2 土建 01 U1",
                "14 1 1 门卫室 - B2", "15 14 4 门卫室", "16 14 2 安装 02 U2", "17 14 2 建筑 01 U3"},
            {{11, 4}, {12, 5}, {15, 8}, {16, 6}, {17, 9}}, {}},
        // A format without ids: the path of names and codes; the two 建筑 01 are told apart by
        // their buildings.
        PairingCase {"WithoutGuidsByTheirPaths",
            {"10 1 1 门卫室 - -", "11 10 4 门卫室", "12 10 2 建筑 01 -", "13 1 1 教学楼 - -",
                "14 13 4 教学楼", "15 13 2 安装 02 -", "16 13 2 建筑 01 -"},
            {{11, 8}, {12, 9}, {14, 4}, {15, 6}, {16, 5}}, {}},
        // An id the amended tender gives twice tells nothing: names decide.
        PairingCase {"AGuidGivenTwiceByTheirPaths",
            {"10 1 1 教学楼 - B1", "11 10 4 教学楼", "12 10 2 安装 02 U1", "13 10 2 建筑 01 U1"},
            {{11, 4}, {12, 6}, {13, 5}}, {8, 9}},
        // The same name and code twice in one building: in table order.
        PairingCase {"EqualPathsInTableOrder",
            {"10 1 1 教学楼 - -", "11 10 2 建筑 01 -", "12 10 2 建筑 01 -"}, {{11, 5}},
            {4, 6, 8, 9}},
        // A unit left out, a new one added, and a building that pairs with none: its editor and
        // units start from the template, and the earlier ones are dropped.
        PairingCase {"LeftOutAddedAndNew",
            {"10 1 1 教学楼 - B1", "11 10 4 教学楼", "12 10 2 建筑 01 U1", "13 10 2 装饰 03 U9",
                "14 1 1 食堂 - B7", "15 14 4 食堂", "16 14 2 建筑 01 -"},
            {{11, 4}, {12, 5}}, {6, 8, 9}}),
    [](const testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.name); });

TEST(EarlierBidTree, leavesTheTemplateRowsAndTakesTheRowsOfTheUnits)
{
    const NUXModel project = TKVHostTemplates().createProjectModel(QStringLiteral("TaiZhou"));
    const NUXTable bidNodes = tableOf(project, "BidNode");
    const NUXTable links = tableOf(project, "BQZBMaterial");
    ASSERT_EQ(bidNodes.recordCount(), 2);
    const auto append = [&](int parent, int type, const QString& name) {
        const NUXRecord row = bidNodes.newRecord();
        row.setAsInteger("PID", parent);
        row.setAsInteger("NodeType", type);
        row.setAsString("NodeName", name);
        bidNodes.append(row);
        return row.id();
    };
    const int building = append(1, 1, "教学楼");
    append(building, 4, "教学楼");
    const int unit = append(building, 2, "建筑");
    for (const int owner : {unit, 2, unit}) {
        const NUXRecord link = links.newRecord();
        link.setAsInteger("BidNodeID", owner);
        links.append(link);
    }
    const TKVEarlierBidTree earlier = TKVEarlierBidTree::takeFrom(project);
    EXPECT_EQ(earlier.rows().size(), 5);
    ASSERT_EQ(bidNodes.recordCount(), 2);
    EXPECT_EQ(bidNodes[0].asInteger("NodeType"), 0);
    EXPECT_EQ(bidNodes[1].asInteger("NodeType"), 3);
    ASSERT_EQ(links.recordCount(), 1) << "the links of the bid editor stay";
    EXPECT_EQ(links[0].asInteger("BidNodeID"), 2);
}

} // namespace
