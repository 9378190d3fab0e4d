/*
 * Checks how NUXDataSource turns the rows of its views into a tree of row nodes. Views are added
 * first, setActive(true) builds the tree, and allRowNodes then lists it from a root that has no
 * record of its own. The fixture supplies a sample model and appends detail rows linked through
 * PID, so each test shapes its own hierarchy.
 */
#include "../Model/ModelTestSupport.h"

#include "NUXWidgets.h"

namespace {

class DataSource : public ::testing::Test
{
protected:
    // Appends a detail row under `parent` (0: no parent) and answers its id.
    int add(const QString& guid, int parent)
    {
        // The row is filled before it is appended, and its id is read afterwards.
        const NUXRecord row = details.newRecord();
        row.setAsString(QStringLiteral("OwnerGUID"), guid);
        if (parent != 0)
            row.setAsInteger(QStringLiteral("PID"), parent);
        details.append(row);
        return row.id();
    }

    // With leavesOnly set, nodes that have children are skipped; the order of the list is kept.
    static QStringList guids(const QList<NUXCustomRowNode*>& nodes, bool leavesOnly)
    {
        QStringList result;
        for (const NUXCustomRowNode* node : nodes)
            if (!leavesOnly || !node->hasChildren())
                result << node->record().asString(QStringLiteral("OwnerGUID"));
        return result;
    }

    // Must stay above the table below, which is initialised from it: members are built in order of
    // declaration.
    NUXModel model = sampleModel();
    NUXTable details = table(model, QStringLiteral("AWHLDetail"));
};

TEST_F(DataSource, RowNodesFollowTheParentLinkInViewOrder)
{
    const int root = add(QStringLiteral("root"), 0);
    const int a = add(QStringLiteral("a"), root);
    add(QStringLiteral("b"), root);
    add(QStringLiteral("a1"), a);
    add(QStringLiteral("orphan"), 999); // its parent is missing: shown at the top
    add(QStringLiteral("a2"), a);

    NUXDataSource source;
    // There is no root until the source is activated.
    EXPECT_EQ(source.rootRowNode(), nullptr);
    source.viewNodes().add(NUXView(details));
    source.setActive(true);
    ASSERT_NE(source.rootRowNode(), nullptr);
    EXPECT_TRUE(source.rootRowNode()->record().isNull());
    QList<NUXCustomRowNode*> nodes;
    source.rootRowNode()->allRowNodes(nodes);
    // Depth first: a1 and a2 come right after their parent a, ahead of b, although b was appended
    // before them.
    EXPECT_EQ(guids(nodes, false),
        QStringList({QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("a1"),
            QStringLiteral("a2"), QStringLiteral("b"), QStringLiteral("orphan")}));
    EXPECT_EQ(guids(nodes, true),
        QStringList({QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b"),
            QStringLiteral("orphan")}));
    EXPECT_EQ(nodes[1]->parentNode(), nodes[0]);
    // The two top rows are root and orphan.
    EXPECT_EQ(source.rootRowNode()->childCount(), 2);

    // A row written through a node is written in the table.
    nodes[2]->record().setAsString(QStringLiteral("Unit"), QStringLiteral("m2"));
    EXPECT_EQ(details.locate(QStringLiteral("OwnerGUID"), QStringLiteral("a1"))
                  .asString(QStringLiteral("Unit")),
        QStringLiteral("m2"));

    // A snapshot: removals show after the next activation.
    details.findByID(a).Delete(); // the link does not cascade: a1 and a2 go to the top
    // Activating again rebuilds the tree even though the source is already active.
    source.setActive(true);
    // These pointers came from the earlier activation and must not be used any more.
    nodes.clear();
    source.rootRowNode()->allRowNodes(nodes);
    // The top level keeps the order of the table: a1, orphan and a2 follow root in the order they
    // were appended.
    EXPECT_EQ(guids(nodes, false),
        QStringList({QStringLiteral("root"), QStringLiteral("b"), QStringLiteral("a1"),
            QStringLiteral("orphan"), QStringLiteral("a2")}));
    source.setActive(false);
    EXPECT_FALSE(source.isActive());
    EXPECT_EQ(source.rootRowNode(), nullptr);
}

TEST_F(DataSource, LoopsAndFlatTablesShowEveryRowOnce)
{
    const int first = add(QStringLiteral("first"), 0);
    const int second = add(QStringLiteral("second"), first);
    // Now each row is the parent of the other, so neither can be reached from a top row.
    details.findByID(first).setAsInteger(QStringLiteral("PID"), second); // a loop
    NUXDataSource source;
    source.viewNodes().add(NUXView(details));
    source.viewNodes().add(NUXView(table(model, QStringLiteral("ProjectInfo")))); // no parent link
    EXPECT_EQ(NUXView(table(model, QStringLiteral("ProjectInfo"))).parentField(), QString());
    EXPECT_EQ(NUXView(details).parentField(), QStringLiteral("PID"));
    source.setActive(true);
    QList<NUXCustomRowNode*> nodes;
    source.rootRowNode()->allRowNodes(nodes);
    // Two detail rows plus three from ProjectInfo: the loop neither hides rows nor repeats them.
    ASSERT_EQ(nodes.size(), 5);
    // The row that comes first in the view opens the loop, and the nodes of the second view follow
    // those of the first.
    EXPECT_EQ(nodes[0]->record().asString(QStringLiteral("OwnerGUID")), QStringLiteral("first"));
    EXPECT_EQ(nodes[1]->record().asString(QStringLiteral("OwnerGUID")), QStringLiteral("second"));
    EXPECT_EQ(nodes[2]->record().asString(QStringLiteral("Code")), QStringLiteral("ProjectName"));
    EXPECT_FALSE(nodes[4]->hasChildren());
}

TEST_F(DataSource, NullViewsAreRefused)
{
    NUXDataSource source;
    // A view of a table that does not exist is null as well.
    EXPECT_TRUE(NUXView(table(model, QStringLiteral("Nope"))).isNull());
    // The refusal has to name the method, and the null view must not stay in the list, as the
    // childless root below confirms.
    EXPECT_TRUE(mrwMessage([&] {
        source.viewNodes().add(NUXView());
    }).contains(QStringLiteral("NUXViewNodes::add")));
    source.setActive(true); // no views: a root without children
    EXPECT_FALSE(source.rootRowNode()->hasChildren());
}

} // namespace
