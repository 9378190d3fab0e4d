#include "ModelTestSupport.h"

namespace {

class Brackets : public ::testing::Test
{
protected:
    NUXRecord appendItem(const QString& code)
    {
        const NUXRecord row = items.newRecord();
        row.setAsString(QStringLiteral("Code"), code);
        row.setAsInteger(QStringLiteral("MeasureItemTitleID"), 20);
        items.append(row);
        return row;
    }

    NUXModel model = sampleModel();
    NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    NUXTable norms = table(model, QStringLiteral("CSXM:NormItem"));
};

TEST_F(Brackets, CancelUndoesOnlyItsOwnBracket)
{
    model.beginUpdate();
    const NUXRecord outer = appendItem(QStringLiteral("outer"));
    items.findByID(3).setAsString(QStringLiteral("Code"), QStringLiteral("outer write"));
    const NUXModel afterOuter = snapshot(model);

    model.beginUpdate();
    const NUXRecord inner = appendItem(QStringLiteral("inner"));
    items.findByID(3).setAsString(QStringLiteral("Code"), QStringLiteral("inner write"));
    items.findByID(3).setAsInteger(QStringLiteral("MeasureItemTitleID"), 10);
    NUXRecordList batch = nuxEngine(QString()).createRecordList();
    batch.add(norms.newRecord());
    model.batchInsertRecord(batch, 0);
    items.findByID(1).Delete(); // takes item 2 and two norm rows with it
    NUXRecordList removal = nuxEngine(QString()).createRecordList();
    removal.add(norms.findByID(3));
    model.batchRemoveRecord(removal);
    EXPECT_EQ(items.recordCount(), 3);
    EXPECT_EQ(model.updateLevel(), 2);
    model.cancelUpdate();

    EXPECT_EQ(model.updateLevel(), 1);
    EXPECT_MODELS_EQUAL(model, afterOuter);
    EXPECT_FALSE(inner.isAttached());
    EXPECT_EQ(inner.id(), 0); // back to a detached row without an id
    EXPECT_TRUE(outer.isAttached());
    // The indexes came back with the rows and the writes.
    const NUXIndexFile byTitle = items.indexFiles().find(QStringLiteral("MeasureItemTitleID"));
    EXPECT_EQ(idsOf(byTitle.records(10)), QList<int>({1, 2}));
    EXPECT_EQ(idsOf(byTitle.records(20)), QList<int>({3, outer.id()}));
    EXPECT_EQ(
        idsOf(items.findByID(2).detailRecords(norms, QStringLiteral("~MeasureItemID"), false)),
        QList<int>({1, 2}));

    model.endUpdate(); // the outermost end commits
    EXPECT_EQ(model.updateLevel(), 0);
    EXPECT_TRUE(mrwMessage([&] {
        model.cancelUpdate();
    }).contains(QStringLiteral("no update bracket is open")));
    EXPECT_TRUE(outer.isAttached());
    EXPECT_EQ(items.findByID(3).asString(QStringLiteral("Code")), QStringLiteral("outer write"));
}

TEST_F(Brackets, InnerCancelRestoresRowsAppendedBeforeIt)
{
    model.beginUpdate();
    const NUXRecord outer = appendItem(QStringLiteral("outer"));
    model.beginUpdate();
    const NUXRecord merged = appendItem(QStringLiteral("merged"));
    model.endUpdate(); // `merged` now belongs to the outer bracket
    model.beginUpdate();
    outer.setAsString(QStringLiteral("Code"), QStringLiteral("changed"));
    merged.setAsString(QStringLiteral("Code"), QStringLiteral("changed"));
    merged.setAsString(QStringLiteral("Unit"), QStringLiteral("10m"));
    const NUXRecord inner = appendItem(QStringLiteral("inner"));
    inner.setAsString(QStringLiteral("Code"), QStringLiteral("written after its append"));
    model.cancelUpdate();
    EXPECT_EQ(outer.asString(QStringLiteral("Code")), QStringLiteral("outer"));
    EXPECT_EQ(merged.asString(QStringLiteral("Code")), QStringLiteral("merged"));
    EXPECT_TRUE(merged.isNull(QStringLiteral("Unit")));
    EXPECT_FALSE(inner.isAttached());
    EXPECT_EQ(
        idsOf(items.createRecordList(QStringLiteral("Code = 'changed'"), false)), QList<int>());
    model.endUpdate();
}

TEST_F(Brackets, OuterCancelRestoresTheModelAsItWas)
{
    const NUXModel before = snapshot(model);
    model.beginUpdate();
    appendItem(QStringLiteral("a"));
    model.beginUpdate();
    appendItem(QStringLiteral("b"));
    items.findByID(2).setExpression(QStringLiteral("QuantityExpr"), QStringLiteral("7"));
    model.endUpdate(); // the inner end keeps its changes for the outer bracket
    table(model, QStringLiteral("CSXM:MeasureItemTitle")).clear();
    EXPECT_EQ(items.recordCount(), 0);
    model.cancelUpdate();
    EXPECT_MODELS_EQUAL(model, before);
    EXPECT_EQ(items.findByID(2).asFloat(QStringLiteral("Quantity")), 2.5);
    // Ids are never reused, not even those of cancelled appends.
    EXPECT_EQ(appendItem(QStringLiteral("c")).id(), 6);
}

// The undo log keeps each value in its stored type: a cancel gives back long Latin-1 texts,
// variants of another type, data-null states and NULLs, and the index finds the rows again.
TEST_F(Brackets, CancelRestoresEveryStoredType)
{
    const NUXRecord row = items.findByID(2);
    const QString guid = QStringLiteral("6F9619FF8B86D011B42D00C04FC964FF");
    row.setAsString(QStringLiteral("Code"), guid);
    row.setAsVariant(QStringLiteral("Note"), QByteArray("\0\x01zz", 4));
    row.setAsFloat(QStringLiteral("CostRatio"), 1.5);
    row.setDataIsNull(QStringLiteral("CostRatio"), true);
    const NUXModel before = snapshot(model);
    {
        NUXUpdateBracket bracket(model);
        row.setAsString(QStringLiteral("Code"), QStringLiteral("short"));
        row.setAsVariant(QStringLiteral("Note"), 42);
        row.setAsFloat(QStringLiteral("CostRatio"), 2); // data again
        row.setAsInteger(QStringLiteral("MeasureItemTypeID"), 7);
        row.setAsInteger(QStringLiteral("MeasureItemTitleID"), 20);
        row.setIsNull(QStringLiteral("Unit"));
        row.setAsString(QStringLiteral("Unit"), guid);
    }
    EXPECT_MODELS_EQUAL(model, before);
    EXPECT_EQ(row.asString(QStringLiteral("Code")), guid);
    EXPECT_TRUE(row.dataIsNull(QStringLiteral("CostRatio")));
    EXPECT_EQ(row.asVariant(QStringLiteral("Note")), QVariant(QByteArray("\0\x01zz", 4)));
    const NUXIndexFile titles = items.indexFiles().find(QStringLiteral("MeasureItemTitleID"));
    EXPECT_TRUE(idsOf(titles.records(10)).contains(2));
    EXPECT_FALSE(idsOf(titles.records(20)).contains(2));
}

TEST_F(Brackets, WritesOutsideABracketAreImmediateAndUnbalancedEndsThrow)
{
    items.findByID(1).setAsString(QStringLiteral("Code"), QStringLiteral("x"));
    EXPECT_TRUE(mrwMessage([&] {
        model.endUpdate();
    }).contains(QStringLiteral("NUXModel::endUpdate: no update bracket is open")));
    EXPECT_TRUE(mrwMessage([&] {
        model.cancelUpdate();
    }).contains(QStringLiteral("NUXModel::cancelUpdate")));
    EXPECT_TRUE(mrwMessage([&] {
        model.endPauseEvents();
    }).contains(QStringLiteral("events are not paused")));
    EXPECT_EQ(items.findByID(1).asString(QStringLiteral("Code")), QStringLiteral("x"));
}

TEST_F(Brackets, GuardCancelsUnlessCommitted)
{
    const NUXModel before = snapshot(model);
    try {
        NUXUpdateBracket bracket(model);
        appendItem(QStringLiteral("lost"));
        items.findByID(1).setAsString(
            QStringLiteral("IsProvisional"), QStringLiteral("not a boolean"));
        bracket.commit();
    } catch (const MRWException&) { }
    EXPECT_EQ(model.updateLevel(), 0);
    EXPECT_MODELS_EQUAL(model, before);
    {
        NUXUpdateBracket bracket(model);
        appendItem(QStringLiteral("kept"));
        bracket.commit();
    }
    EXPECT_FALSE(items.locate(QStringLiteral("Code"), QStringLiteral("kept")).isNull());
}

TEST_F(Brackets, ChangeHookSeesChangesUnlessPaused)
{
    QStringList seen;
    model.setChangeHook([&](const NUXChange& change) {
        seen << QStringLiteral("%1:%2:%3")
                    .arg(change.kind)
                    .arg(change.record.table().name())
                    .arg(change.fieldIndex);
    });
    const NUXRecord row = appendItem(QStringLiteral("x"));
    row.setAsString(QStringLiteral("Code"), QStringLiteral("y"));
    const int codeField = row.findField(QStringLiteral("Code")).fieldSchema().fieldIndex();
    // Writes to the detached row before its append changed no table: no event for them.
    EXPECT_EQ(seen,
        QStringList({QStringLiteral("0:MeasureItem:-1"),
            QStringLiteral("2:MeasureItem:%1").arg(codeField)}));
    seen.clear();
    {
        NUXEventPause pause(model);
        model.beginPauseEvents();
        EXPECT_TRUE(model.eventsPaused());
        row.Delete();
        model.endPauseEvents();
        EXPECT_TRUE(model.eventsPaused());
    }
    EXPECT_FALSE(model.eventsPaused());
    EXPECT_TRUE(seen.isEmpty());
    items.findByID(3).Delete();
    EXPECT_EQ(
        seen, QStringList({QStringLiteral("1:MeasureItem:-1"), QStringLiteral("1:NormItem:-1")}));
}

} // namespace
