// The node operations every region shares, on a small model.
#include "Support/TestModels.h"
#include "TestLogReader.h"

#include "TKVDataNodeBase.h"
#include "TKVMeasureItemType.h"
#include "TKVRunContext.h"

#include "NUXTemplate.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A node of the shape every region's nodes have: reads one row, then its children.
class TestNode : public TKVDataNodeBase
{
public:
    // The counter behind deleted is raised by the destructor, so it must outlive the node; null
    // turns the counting off.
    TestNode(const NUXRecord& record, ITKVEbiddingDataNode* parent, int* deleted = nullptr)
        : TKVDataNodeBase(MRWXMLNode(), record, parent)
        , m_deleted(deleted)
    {
        // The log messages expected below show this number as 【5】.
        m_nodeKind = 5;
    }
    ~TestNode() override
    {
        if (m_deleted)
            ++*m_deleted;
    }

    void read() override
    {
        ++reads;
        if (onRead)
            onRead(*this);
        // Children come after the hook, so nodes that the hook adds under this one are read in the
        // same pass.
        readChildNodes();
    }

    // Makes appendRecord callable from the tests. Although the record is passed by value, the
    // caller's handle refers to the same row and shows afterwards that it is attached.
    void addRecord(NUXRecord record, bool link = true) { appendRecord(record, link); }
    int bidNodeType() const { return m_bidNodeType; }
    int taxMethod() const { return m_taxMethod; }

    int reads = 0;
    // Lets a test change the tree in the middle of a read; left empty, it is skipped.
    std::function<void(TestNode&)> onRead;

private:
    int* m_deleted;
};

// Gives each test a freshly loaded model, reachable both directly and through the run context that
// the nodes consult.
class DataNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = NUXTemplate::createModel(
            QStringLiteral(TENDERINTAKE_FIXTURES "/framework/nodes.json"));
        // Must come before any node is made, because a node already has its tax method right after
        // construction.
        TKVRunContext::instance().setModel(model);
        bidNodes = model[0].findTable(QStringLiteral("BidNode"));
        items = model[0].findTable(QStringLiteral("Item"));
        log = TestLogReader();
    }
    // The run context is shared by all tests in the process, so the model is taken out again.
    void TearDown() override { TKVRunContext::instance().setModel(NUXModel()); }

    NUXModel model;
    NUXTable bidNodes;
    NUXTable items;
    TestLogReader log;
};

TEST_F(DataNodeTest, parentOwnsItsChildrenAndDeletesTheSubtree)
{
    int deleted = 0;
    // Made with new because a parent deletes its children; the test itself deletes just the root
    // and nodes it has taken out.
    auto* root = new TestNode(bidNodes.findByID(2), nullptr, &deleted);
    auto* child = new TestNode(NUXRecord(), root, &deleted);
    auto* grandChild = new TestNode(NUXRecord(), child, &deleted);
    EXPECT_EQ(root->childNodes(), ITKVEbiddingDataNode::NodeList {child});
    EXPECT_EQ(child->parentNode(), root);

    // Children carry the bid node of the parent from the moment they are made.
    EXPECT_EQ(root->bidNodeId(), 2);
    EXPECT_EQ(grandChild->bidNodeId(), 2);
    auto* late = new TestNode(NUXRecord(), root, &deleted);
    EXPECT_EQ(late->bidNodeId(), 2);

    // Lives on the stack without a counter, so it does not disturb the count of deletions.
    TestNode stranger(NUXRecord(), nullptr);
    EXPECT_FALSE(root->removeChildNode(&stranger));
    EXPECT_EQ(root->childNodes().size(), 2);
    EXPECT_TRUE(root->removeChildNode(late));
    // Removing a child hands its ownership back, so the caller has to delete it.
    delete late;
    EXPECT_EQ(deleted, 1);

    delete root;
    // The late node counted one; the root, its child and the grandchild add three.
    EXPECT_EQ(deleted, 4);
}

TEST_F(DataNodeTest, takesTheRunContextAndTheBidNodeType)
{
    TestNode unit(bidNodes.findByID(2), nullptr);
    EXPECT_EQ(unit.taxMethod(), 2);
    // The tax method is known at once, but the type of the bid node stays -1 until prepareRead
    // looks it up.
    EXPECT_EQ(unit.bidNodeType(), -1);
    unit.prepareRead();
    EXPECT_EQ(unit.bidNodeType(), 2);
    // A row of another table gives no bid node.
    TestNode item(items.findByID(1), nullptr);
    EXPECT_EQ(item.bidNodeId(), -1);
}

TEST_F(DataNodeTest, tableComesFromTheParentUnlessSet)
{
    TestNode root(NUXRecord(), nullptr);
    auto* child = new TestNode(NUXRecord(), &root);
    // Neither the node nor its parent has a table yet, which gives a null table and no error.
    EXPECT_TRUE(child->table().isNull());
    root.setTable(items);
    // An empty table is asked for again.
    EXPECT_EQ(child->table(), items);
    TestNode other(NUXRecord(), nullptr);
    other.setTable(model[0].findTable(QStringLiteral("Flat")));
    child->setParentNode(&other);
    // A table once found stays.
    EXPECT_EQ(child->table(), items);
}

// The section of a node follows its parent's row: none while the parent has no row, and the new
// one's when the parent's row changes.
TEST_F(DataNodeTest, sectionFollowsTheParentsRow)
{
    const NUXModel job = TestModels::utilsModel(QStringLiteral("job-base.json"));
    const NUXTable bills = job[0].findTable(QStringLiteral("FBFX:BQItem"));
    const NUXTable measures = job[0].findTable(QStringLiteral("CSXM:MeasureItem"));
    ASSERT_FALSE(bills.isNull());
    ASSERT_FALSE(measures.isNull());
    TestNode parent(NUXRecord(), nullptr);
    const auto* child = new TestNode(NUXRecord(), &parent);
    EXPECT_FALSE(child->isUnderBillItems());
    EXPECT_FALSE(child->isUnderMeasures());

    parent.setTable(bills);
    // The new row becomes the parent's own record, and the child's answer depends on that record,
    // not on the table set before.
    parent.addRecord(bills.newRecord(), false);
    EXPECT_TRUE(child->isUnderBillItems());
    EXPECT_FALSE(child->isUnderMeasures());

    parent.setTable(measures);
    // The second append replaces the parent's record. The child is not told, so an answer it had
    // remembered would now be wrong.
    parent.addRecord(measures.newRecord(), false);
    EXPECT_FALSE(child->isUnderBillItems());
    EXPECT_TRUE(child->isUnderMeasures());
}

TEST_F(DataNodeTest, createRecordGivesTheOwnRowANewRowOrNothing)
{
    TestNode withRow(items.findByID(1), nullptr);
    withRow.setTable(items);
    EXPECT_EQ(withRow.createRecord(), items.findByID(1));

    TestNode withoutRow(NUXRecord(), nullptr);
    withoutRow.setTable(items);
    const NUXRecord fresh = withoutRow.createRecord();
    ASSERT_FALSE(fresh.isNull());
    // A new row stays outside the table until addRecord appends it, so creating one alone leaves
    // the table unchanged.
    EXPECT_FALSE(fresh.isAttached());

    TestNode noTable(NUXRecord(), nullptr);
    // Without a table the answer is a null record plus a log entry, so callers have to check for
    // null.
    EXPECT_TRUE(noTable.createRecord().isNull());
    EXPECT_TRUE(log.has(QStringLiteral("类型为：【5】 获取表为空")));
}

// One way to append a row: what the parent offers, which flags are set and which parent key must
// result.
struct AppendCase
{
    // Used as the suffix of the test name, so it must be unique and consist of letters and digits.
    const char* name;
    const char* table;
    bool parentHasRow;
    bool link;
    bool nullParentKey;
    // The PID of the appended row: -1 for NULL, -2 for a table without PID.
    int expectedPid;
};

// Found by googletest through the namespace of AppendCase; without it, a failure would print the
// raw bytes of the struct.
void PrintTo(const AppendCase& c, std::ostream* out) { *out << c.name; }

class AddRecordTest : public DataNodeTest, public ::testing::WithParamInterface<AppendCase>
{ };

TEST_P(AddRecordTest, appendsTheRowWithItsParentKey)
{
    const AppendCase& c = GetParam();
    const NUXTable table = model[0].findTable(QLatin1String(c.table));
    TestNode parent(c.parentHasRow ? items.findByID(1) : NUXRecord(), nullptr);
    auto* node = new TestNode(NUXRecord(), &parent);
    node->setTable(table);
    node->setNullParentKey(c.nullParentKey);
    NUXRecord row = node->createRecord();
    // 99 is a marker: if it is still there afterwards, the append left the key alone. The Flat
    // table has no such field, hence the check.
    if (row.findField(QStringLiteral("PID")).isValid())
        row.setAsInteger(QStringLiteral("PID"), 99);
    node->addRecord(row, c.link);
    ASSERT_TRUE(row.isAttached());
    EXPECT_EQ(node->record(), row);
    if (c.expectedPid == -2)
        EXPECT_FALSE(row.findField(QStringLiteral("PID")).isValid());
    else if (c.expectedPid == -1)
        EXPECT_TRUE(row.isNull(QStringLiteral("PID")));
    else
        EXPECT_EQ(row.asInteger(QStringLiteral("PID")), c.expectedPid);
}

// In the first case the parent's row 1 replaces the marker 99. Without a parent row or without the
// link, 99 stays, and the null flag wins even when a link is asked for.
INSTANTIATE_TEST_SUITE_P(Cases, AddRecordTest,
    ::testing::Values(AppendCase {"linkedToTheParentRow", "Item", true, true, false, 1},
        AppendCase {"parentWithoutRowLeavesTheKey", "Item", false, true, false, 99},
        AppendCase {"noLinkLeavesTheKey", "Item", true, false, false, 99},
        AppendCase {"nullParentKeyWins", "Item", true, true, true, -1},
        AppendCase {"tableWithoutParentKey", "Flat", true, true, false, -2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataNodeTest, addRecordOfTheOwnRowAppendsNothing)
{
    TestNode parent(items.findByID(1), nullptr);
    NUXRecord own = items.newRecord();
    own.setAsInteger(QStringLiteral("PID"), 7);
    // Attached beforehand, so the table already holds two rows when the node gets this one.
    items.append(own);
    auto* node = new TestNode(own, &parent);
    node->setTable(items);
    // createRecord hands back the node's own row, and addRecord must recognise it. Otherwise the
    // row would go in twice, or its key 7 would become the parent's 1.
    node->addRecord(node->createRecord());
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(own.asInteger(QStringLiteral("PID")), 7);
}

TEST_F(DataNodeTest, addRecordWithoutTableLogsAndAddsNothing)
{
    TestNode node(NUXRecord(), nullptr);
    node.addRecord(items.newRecord());
    // The row was created by items but never attached, so the count stays at the one row of the
    // fixture.
    EXPECT_EQ(items.recordCount(), 1);
    EXPECT_TRUE(log.has(QStringLiteral("类型为：【5】 获取表为空")));
    EXPECT_TRUE(node.record().isNull());
}

TEST_F(DataNodeTest, failingAppendIsLoggedAndThrownOn)
{
    TestNode node(NUXRecord(), nullptr);
    node.setTable(items);
    // A row of another table cannot go into this one.
    const NUXRecord foreign = model[0].findTable(QStringLiteral("Flat")).newRecord();
    // The exception is logged and then passed on, so the caller still learns that the row is
    // missing.
    EXPECT_THROW(node.addRecord(foreign), MRWException);
    EXPECT_TRUE(log.has(QStringLiteral("添加记录异常：Item ")));
}

TEST_F(DataNodeTest, childAddedWhileReadingIsRead)
{
    TestNode root(NUXRecord(), nullptr);
    auto* first = new TestNode(NUXRecord(), &root);
    TestNode* added = nullptr;
    // Adds a sibling to the very list that the root is walking through. A count taken before the
    // loop would miss it, and an iterator kept across the change could become invalid. The check
    // on added keeps it to one new node.
    first->onRead = [&](TestNode&) {
        if (!added)
            added = new TestNode(NUXRecord(), &root);
    };
    root.readChildNodes();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(first->reads, 1);
    EXPECT_EQ(added->reads, 1);
}

TEST(MeasureItemType, mapsTheTenderCodes)
{
    // Each pair is a code and its expected type. The codes 1, 4, 7, 12 and -1 have no type of
    // their own and share 9, so gaps, too large and negative values are all covered.
    const QList<QPair<int, int>> cases = {
        {0, 1}, {2, 6}, {3, 7}, {5, 2}, {6, 8}, {11, 5}, {1, 9}, {4, 9}, {7, 9}, {12, 9}, {-1, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(measureItemTypeFromCode(c.first), c.second) << c.first;
}

} // namespace
