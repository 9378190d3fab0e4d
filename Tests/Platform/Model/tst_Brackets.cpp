/*
 * Checks that update brackets undo exactly their own changes in a NUXModel, alone, nested and over
 * two models at once. The usual path is to take a snapshot, open a bracket, change rows, then
 * cancel and compare the model with the snapshot; updateLevel shows how many brackets are open. An
 * inner end hands its changes to the bracket around it, and only the outermost end makes them
 * final. The guards NUXUpdateBracket and NUXJointUpdateBracket cancel in their destructors unless
 * commit was called. The replaced operator new serves a single test, which makes memory run out
 * during a cancel.
 */
#include "ModelTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

// While set, the program's operator new refuses every request, as when memory runs out.
static std::atomic<bool> refuseNew {false};

#ifndef __SANITIZE_ADDRESS__ // the sanitizer has operator new of its own
// Replaces operator new for the whole program, so the flag also reaches requests made inside the
// model and not just those of the test. The delete forms below belong to it: the blocks come from
// malloc and must go back through free.
void* operator new(std::size_t size)
{
    if (refuseNew.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like a failure, so a request for nothing takes
    // one byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace {

// googletest builds a new fixture for each test, so each starts from an unchanged sample model.
// The tables are looked up in `model`, which therefore has to be declared before them.
class Brackets : public ::testing::Test
{
protected:
    // Fills the row while it is still detached, so the append is the single change the model sees.
    // Title 20 puts the new row into the same index group as item 3.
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
    // Taken while the outer bracket is open: the inner cancel must lead back to this state, not to
    // the sample.
    const NUXModel afterOuter = snapshot(model);

    model.beginUpdate();
    const NUXRecord inner = appendItem(QStringLiteral("inner"));
    items.findByID(3).setAsString(QStringLiteral("Code"), QStringLiteral("inner write"));
    // Moves item 3 from title 20 to title 10, so the cancel has an index entry to move back
    // besides the value.
    items.findByID(3).setAsInteger(QStringLiteral("MeasureItemTitleID"), 10);
    NUXRecordList batch = nuxEngine(QString()).createRecordList();
    batch.add(norms.newRecord());
    model.batchInsertRecord(batch, 0);
    items.findByID(1).Delete(); // takes item 2 and two norm rows with it
    NUXRecordList removal = nuxEngine(QString()).createRecordList();
    removal.add(norms.findByID(3));
    model.batchRemoveRecord(removal);
    // Three sample items plus outer and inner make five; deleting item 1 took item 2 along, which
    // leaves three.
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
    // Both rows were appended inside the outer bracket, so undoing cannot rely on removing them:
    // their fields need their own earlier values back.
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
    // Clearing the titles removes the items below them too, so the cancel has to bring back rows
    // of more than one table.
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
    // The length is given because the bytes start with a zero, where a plain C string would end.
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
        // Unit changes twice, to NULL and then to a long text; the cancel has to reach the state
        // before the first write.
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

// A cancel runs in destructors, where running out of memory would end the program: putting back
// the texts it overwrote, long and many, asks for none.
TEST_F(Brackets, CancelTakesNoMemory)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "operator new is the sanitizer's";
#endif
    const QString code = QStringLiteral("Code");
    std::vector<NUXRecord> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back(appendItem(QString(2000, QLatin1Char('a' + i % 26))));
    model.beginUpdate();
    for (const NUXRecord& row : rows)
        row.setAsString(code, QString(2000, QLatin1Char('z')));
    // Refusal covers the cancel and nothing else. An assertion may need memory itself, so the
    // outcome waits in `threw` until requests are granted again.
    refuseNew = true;
    bool threw = false;
    try {
        model.cancelUpdate();
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    refuseNew = false;
    EXPECT_FALSE(threw);
    // The letters vary by row, for example b for row 1 and c for row 2, so texts put back into the
    // wrong row show up.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(rows[size_t(i)].asString(code), QString(2000, QLatin1Char('a' + i % 26)));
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
        // The ID takes no such text: the write throws, commit is skipped, and unwinding runs the
        // guard's destructor before the catch. The append made just before goes away with it.
        items.findByID(1).setAsString(QStringLiteral("ID"), QStringLiteral("not a number"));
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
    // Each entry reads kind:table:field. Kind 0 is an append, 1 a deletion and 2 a field write; a
    // change of a whole row has the field index -1.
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
        // Pauses are counted: the guard opens one and this call a second, so the single end below
        // leaves events paused until the guard goes.
        model.beginPauseEvents();
        EXPECT_TRUE(model.eventsPaused());
        row.Delete();
        model.endPauseEvents();
        EXPECT_TRUE(model.eventsPaused());
    }
    EXPECT_FALSE(model.eventsPaused());
    // Events from a pause are dropped, not delivered when it ends.
    EXPECT_TRUE(seen.isEmpty());
    // Item 3 takes its norm row along, and the hook hears of the item first.
    items.findByID(3).Delete();
    EXPECT_EQ(
        seen, QStringList({QStringLiteral("1:MeasureItem:-1"), QStringLiteral("1:NormItem:-1")}));
}

// One bracket over two models, as a unit import over the project model and its job model.
class JointBrackets : public ::testing::Test
{
protected:
    // Makes one append and one overwrite of item 1 with the same code, so a cancel has both kinds
    // of change to undo.
    static void write(const NUXModel& model, const QString& code)
    {
        const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
        const NUXRecord row = items.newRecord();
        row.setAsString(QStringLiteral("Code"), code);
        row.setAsInteger(QStringLiteral("MeasureItemTitleID"), 20);
        items.append(row);
        items.findByID(1).setAsString(QStringLiteral("Code"), code);
    }
    static bool holds(const NUXModel& model, const QString& code)
    {
        return !table(model, QStringLiteral("CSXM:MeasureItem"))
                    .locate(QStringLiteral("Code"), code)
                    .isNull();
    }

    NUXModel project = sampleModel();
    NUXModel job = sampleModel();
    NUXModel projectBefore = snapshot(project);
    NUXModel jobBefore = snapshot(job);
};

TEST_F(JointBrackets, CommitKeepsBothAndAFailureCancelsBoth)
{
    try {
        NUXJointUpdateBracket bracket(project, job);
        EXPECT_EQ(project.updateLevel(), 1);
        EXPECT_EQ(job.updateLevel(), 1);
        write(project, QStringLiteral("host row"));
        write(job, QStringLiteral("job row"));
        throw MRWException(QStringLiteral("the unit fails"));
    } catch (const MRWException&) { }
    EXPECT_EQ(project.updateLevel(), 0);
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_MODELS_EQUAL(project, projectBefore);
    EXPECT_MODELS_EQUAL(job, jobBefore);

    {
        NUXJointUpdateBracket bracket(project, job);
        write(project, QStringLiteral("host row"));
        write(job, QStringLiteral("job row"));
        bracket.commit();
        EXPECT_FALSE(bracket.isOpen());
        // A closed bracket refuses a second commit, and its destructor has nothing left to cancel:
        // the rows checked below stay.
        EXPECT_TRUE(mrwMessage([&] { bracket.commit(); }).contains(QStringLiteral("closed")));
    }
    EXPECT_EQ(project.updateLevel(), 0);
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_TRUE(holds(project, QStringLiteral("host row")));
    EXPECT_TRUE(holds(job, QStringLiteral("job row")));
}

TEST_F(JointBrackets, NullModelTakesNoPartAndOneModelTwiceIsBracketedOnce)
{
    // A copied NUXModel refers to the same model, so the brackets opened through these copies show
    // in `job`.
    const struct
    {
        const char* what;
        NUXModel first;
        NUXModel second;
    } cases[] = {
        {"no project model", NUXModel(), job},
        {"no job model", job, NUXModel()},
        {"the same model twice", job, job},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, since the commit of the case before stays in `job`.
        const NUXModel before = snapshot(job);
        {
            NUXJointUpdateBracket bracket(c.first, c.second);
            // One level even when both arguments are the same model; a second bracket on it would
            // show 2.
            EXPECT_EQ(job.updateLevel(), 1);
            write(job, QStringLiteral("cancelled"));
        }
        EXPECT_EQ(job.updateLevel(), 0);
        EXPECT_MODELS_EQUAL(job, before);
        {
            NUXJointUpdateBracket bracket(c.first, c.second);
            write(job, QString::fromUtf8(c.what));
            bracket.commit();
        }
        EXPECT_EQ(job.updateLevel(), 0);
        EXPECT_TRUE(holds(job, QString::fromUtf8(c.what)));
    }
    // The extra parentheses keep this from being read as the declaration of a function.
    NUXJointUpdateBracket none((NUXModel()), NUXModel());
    none.commit();
}

// Inside a bracket of the caller, the joint bracket's commit is no commit yet: the caller's
// cancel still undoes it.
TEST_F(JointBrackets, NestsInsideTheCallersBrackets)
{
    job.beginUpdate();
    {
        NUXJointUpdateBracket bracket(project, job);
        // Level 2 for `job`, which the caller had already opened, but 1 for `project`: after the
        // commit `project` is final and `job` still waits for the caller.
        EXPECT_EQ(job.updateLevel(), 2);
        write(project, QStringLiteral("host row"));
        write(job, QStringLiteral("job row"));
        bracket.commit();
    }
    EXPECT_EQ(job.updateLevel(), 1);
    EXPECT_EQ(project.updateLevel(), 0);
    job.cancelUpdate();
    EXPECT_MODELS_EQUAL(job, jobBefore);
    EXPECT_TRUE(holds(project, QStringLiteral("host row")));
}

// A model whose bracket was closed behind the joint bracket's back cannot commit with the other:
// the other is cancelled and commit throws, so no model is committed without its partner.
TEST_F(JointBrackets, UnbalancedBracketInsideCancelsBothAndCommitThrows)
{
    const struct
    {
        const char* what;
        std::function<void(const NUXModel& project, const NUXModel& job)> fault;
        // False where the fault ended the project model's only bracket: that made its writes
        // final, and a later cancel cannot reach them.
        bool projectUndone; // the project model's own writes are undone
    } cases[] = {
        {"the project model's bracket ended behind its back",
            [](const NUXModel& p, const NUXModel&) { p.endUpdate(); }, false},
        {"the job model's bracket cancelled behind its back",
            [](const NUXModel&, const NUXModel& j) { j.cancelUpdate(); }, true},
        {"an inner bracket of the job model left open",
            [](const NUXModel&, const NUXModel& j) {
                // Raises the level from 1 to 2, so one end would close this bracket and leave the
                // joint one open.
                j.beginUpdate();
                write(j, QStringLiteral("inner"));
            },
            true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves a committed row in `project`, so each case needs fresh models.
        project = sampleModel();
        job = sampleModel();
        {
            NUXJointUpdateBracket bracket(project, job);
            write(project, QStringLiteral("host row"));
            write(job, QStringLiteral("job row"));
            c.fault(project, job);
            EXPECT_TRUE(mrwMessage([&] {
                bracket.commit();
            }).contains(QStringLiteral("both models were cancelled")));
            EXPECT_FALSE(bracket.isOpen());
        }
        EXPECT_EQ(project.updateLevel(), 0);
        EXPECT_EQ(job.updateLevel(), 0);
        EXPECT_MODELS_EQUAL(job, jobBefore);
        EXPECT_EQ(holds(project, QStringLiteral("host row")), !c.projectUndone);
    }
    // Without commit, the destructor cancels the inner bracket left open and its own.
    {
        NUXJointUpdateBracket bracket(project, job);
        write(job, QStringLiteral("job row"));
        // With this bracket open the level is 2, and one cancel would undo only the inner row.
        job.beginUpdate();
        write(job, QStringLiteral("inner"));
    }
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_MODELS_EQUAL(job, jobBefore);
}

} // namespace
