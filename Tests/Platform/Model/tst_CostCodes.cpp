// A deleted row's cost code, as the base-amount expressions of its table then show it.

#include "ModelTestSupport.h"

namespace {

const QString baseAmount = QStringLiteral("BaseAmount");

NUXModel feesModel()
{
    static const NUXTemplate fees = NUXTemplate::load(
        QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Tests/Platform/Model/templates/fees.json"));
    return fees.createModel();
}

class DeletedCostCodes : public ::testing::Test
{
protected:
    QString amountOf(int id) const { return summary.findByID(id).expression(baseAmount); }
    NUXRecord addRow(const QString& code, const QString& expression) const
    {
        const NUXRecord row = summary.newRecord();
        row.setAsString(QStringLiteral("CostCode"), code);
        if (!expression.isNull())
            row.setExpression(baseAmount, expression);
        summary.append(row);
        return row;
    }

    NUXModel model = feesModel();
    NUXTable summary = table(model, QStringLiteral("Summary"));
};

// A reference is the whole code without regard to case; a longer name that holds the code is
// none, nor is a field of another table or a number.
TEST_F(DeletedCostCodes, EachWholeReferenceReadsAsQuestionMark)
{
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"F685", "?"},
        {"F685+200", "?+200"},
        {"f685 * 2", "? * 2"},
        {"(F685)", "(?)"},
        {"fRound(F685,2)", "fRound(?,2)"},
        {"F685-F685/f685", "?-?/?"},
        {"200-  F685", "200-  ?"},
        {"F6850+1", "F6850+1"},
        {"XF685", "XF685"},
        {"F685_1", "F685_1"},
        {"1F685", "1F685"},
        {"A.F685", "A.F685"},
        {"F685.A", "F685.A"},
        {"F68", "F68"},
        {"", ""},
    };
    QList<NUXRecord> rows;
    for (const auto& c : cases)
        rows << addRow(QStringLiteral("Z"), QString::fromUtf8(c.before));
    const NUXRecord untouched = addRow(QStringLiteral("Y"), QString());
    const NUXRecord citing = summary.findByID(2);
    const NUXRecord citingTheCascade = summary.findByID(4);
    // The Delete answers the rows it rewrote, in table order.
    const NUXRecordList rewritten = summary.findByID(1).deleteListingRewrites();
    QList<NUXRecord> expected = {citing, citingTheCascade};
    for (int i = 0; i < rows.count(); ++i) {
        EXPECT_EQ(rows[i].expression(baseAmount), QString::fromUtf8(cases[i].after))
            << cases[i].before;
        if (qstrcmp(cases[i].before, cases[i].after) != 0)
            expected.append(rows[i]);
    }
    ASSERT_EQ(rewritten.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rewritten[i], expected[i]) << i;
    EXPECT_TRUE(untouched.isNull(baseAmount));
    // The code of a row removed with it through the cascade goes too; other tables keep theirs.
    EXPECT_EQ(amountOf(4), QStringLiteral("A+?"));
    EXPECT_EQ(table(model, QStringLiteral("OtherItem"))[0].expression(baseAmount),
        QStringLiteral("F685+1"));
}

TEST_F(DeletedCostCodes, RewriteBelongsToTheRunningBracket)
{
    const NUXModel before = snapshot(model);
    {
        NUXUpdateBracket bracket(model);
        NUXRecordList rows = nuxEngine(QString()).createRecordList();
        rows.add(summary.findByID(2));
        rows.add(summary.findByID(3));
        model.batchRemoveRecord(rows);
        EXPECT_EQ(amountOf(4), QStringLiteral("?+?"));
    }
    EXPECT_MODELS_EQUAL(model, before);
    EXPECT_EQ(amountOf(2), QStringLiteral("F685+200"));
    EXPECT_EQ(amountOf(4), QStringLiteral("A+F686"));

    int writes = 0;
    model.setChangeHook(
        [&](const NUXChange& change) { writes += change.kind == NUXChange::FieldWritten; });
    const NUXRecord removed = summary.findByID(2);
    removed.Delete(); // outside a bracket: at once, as the removal
    EXPECT_EQ(amountOf(4), QStringLiteral("?+F686"));
    EXPECT_EQ(writes, 1);
    // A row no longer in its table is removed no second time and rewrites nothing.
    EXPECT_TRUE(removed.deleteListingRewrites().isEmpty());
    EXPECT_EQ(writes, 1);
}

// A code is deleted only with the last row that carries it; a row without a code deletes none.
TEST_F(DeletedCostCodes, CodeStillCarriedOrEmptyChangesNothing)
{
    addRow(QStringLiteral("f685"), QStringLiteral("3"));
    summary.findByID(1).Delete();
    EXPECT_EQ(amountOf(2), QStringLiteral("F685+200"));
    summary.findByID(4).Delete();
    summary.findByID(5).Delete();
    EXPECT_EQ(amountOf(2), QStringLiteral("F685+200"));
    summary.clear();
    EXPECT_EQ(summary.recordCount(), 0);
}

} // namespace
