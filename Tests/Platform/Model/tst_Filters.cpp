/*
 * Runs filter texts against the sample tables and compares the ids of the rows they select.
 * Well-formed filters go through both createRecordList and locateEx, which must agree on the first
 * match. Malformed ones must throw an MRWException that quotes the filter and says what is wrong
 * with it. Further tests cover the quoting of values put into a filter, filters run again after
 * writes, and generated texts that may parse or throw but do nothing else.
 */
#include "ModelTestSupport.h"

namespace {

struct FilterCase
{
    const char* table;
    QString filter;
    // In the order the filter returns them, since the first is also the row locateEx must find. An
    // empty list means that no row matches.
    QList<int> ids;
};

// Every filter shape the importers pass, over the sample rows (CSXM:MeasureItem: 1 top item of
// title type 1, 2 its provisional child, 3 a top item of title type 2 whose IsProvisional is NULL).
TEST(Filters, SelectTheExpectedRows)
{
    // A NULL counts as false under "!" and "not", so these take row 3, but it equals nothing, so
    // "IsProvisional = false" and "<> true" leave that row out. "~PID.Code" reads Code from the
    // row PID points to, and is null where PID is null. Numbers and quoted texts compare across
    // types, as in "Code = 1". "like" ignores case, so '%M2' finds "100m2", while "=" heeds it:
    // 'owner' does not find "Owner".
    const FilterCase cases[] = {
        {"CSXM:MeasureItem", QString(), {1, 2, 3}},
        {"CSXM:MeasureItem", QStringLiteral("!IsProvisional"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("(!IsProvisional) and (IsQuantifiableBill)"), {1}},
        {"CSXM:MeasureItem", QStringLiteral("not IsProvisional"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("isNUll(PID)"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("IsNull(PID)"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("ISNULL(pid)"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("not isNull(PID)"), {2}},
        {"CSXM:MeasureItem", QStringLiteral("~MeasureItemTitleID.MeasureItemTitleTypeID = 1"),
            {1, 2}},
        {"CSXM:MeasureItem", QStringLiteral("~PID.~MeasureItemTitleID.MeasureItemTitleTypeID = 1"),
            {2}},
        {"CSXM:MeasureItem", QStringLiteral("~PID.Code = '1'"), {2}},
        {"CSXM:MeasureItem", QStringLiteral("isNull(~PID.Code)"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("MeasureItemTypeID <> 4"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("MeasureItemTypeID = '4'"), {2}},
        {"CSXM:MeasureItem", QStringLiteral("MeasureItemTypeID=%1").arg(4), {2}},
        {"CSXM:MeasureItem", QStringLiteral("IsProvisional = false"), {1}},
        {"CSXM:MeasureItem", QStringLiteral("IsProvisional <> true"), {1}},
        {"CSXM:MeasureItem", QStringLiteral("Quantity >= 2.5"), {2}},
        {"CSXM:MeasureItem", QStringLiteral("Quantity < 2.5"), {}},
        {"CSXM:MeasureItem", QStringLiteral("QuantityExpr = 250"), {2}},
        {"CSXM:MeasureItem", QStringLiteral("Code like '1%'"), {1, 2}},
        {"CSXM:MeasureItem", QStringLiteral("Code like '_._'"), {2}},
        {"CSXM:MeasureItem", QStringLiteral("Unit like '%M2'"), {2}},
        {"CSXM:MeasureItem", QStringLiteral("Code = 1"), {1}},
        {"CSXM:MeasureItem", QStringLiteral("(Code = '1') or (Code = '2')"), {1, 3}},
        {"CSXM:MeasureItem", QStringLiteral("Code = '1' or Code = '1.1' and MeasureItemTypeID = 3"),
            {1}},
        {"CSXM:MeasureItem", QStringLiteral("Note = 'x' or not (Note = 'x')"), {1, 2, 3}},
        {"ProjectInfo", QStringLiteral("(Code='Owner') and (ProjectInfoTitleID=2)"), {2}},
        {"ProjectInfo", QStringLiteral("(Description = '招标人') and (ProjectInfoTitleID = 2)"),
            {2}},
        {"ProjectInfo", QStringLiteral("Code = ") + nuxQuote(QStringLiteral("It's")), {3}},
        {"ProjectInfo", QStringLiteral("Code = 'owner'"), {}},
        {"BidNode", QStringLiteral("(PID=2) and (NodeType=4)"), {3}},
        {"ZJCostRatios",
            QStringLiteral("(ApplyTableName like '%CSXM:MeasureItem%') and (CostID = '5')"), {1}},
        {"ZJCostRatios", QStringLiteral("(ApplyTableName like '%OtherItem%') and (CostID = '5')"),
            {2}},
        {"ZJCostRatios", QStringLiteral("(CostID='11')"), {3}},
        {"ZJCostRatios", QStringLiteral("Value > 0.5 and Value <= 1"), {1}},
    };
    const NUXModel model = sampleModel();
    for (const FilterCase& c : cases) {
        const NUXTable t = table(model, QLatin1String(c.table));
        EXPECT_EQ(idsOf(t.createRecordList(c.filter, false)), c.ids)
            << c.table << ": " << c.filter.toStdString();
        // locateEx gives a null record when nothing matches; -1 stands for that on both sides, so
        // id() isn't asked of a null record.
        const NUXRecord first = t.locateEx(c.filter, 0);
        EXPECT_EQ(first.isNull() ? -1 : first.id(), c.ids.isEmpty() ? -1 : c.ids.first())
            << c.filter.toStdString();
    }
}

TEST(Filters, QuotingKeepsOutsideValuesOutOfTheFilter)
{
    EXPECT_EQ(nuxQuote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    const NUXModel model = sampleModel();
    const NUXTable info = table(model, QStringLiteral("ProjectInfo"));
    // A value that would widen the filter if it were pasted in.
    const QString hostile = QStringLiteral("x' or '1'='1");
    // nuxQuote doubles the inner quotes, so the whole value stays one text literal, which no Code
    // equals. The list must be empty and the filter must still parse.
    EXPECT_TRUE(
        info.createRecordList(QStringLiteral("Code = ") + nuxQuote(hostile), false).isEmpty());
}

TEST(Filters, MalformedTextsThrowWithTextAndPosition)
{
    // Positions count from 1. An error at the end points one past the last character: "(Code =
    // 'x'" has 11 characters and reports 12. An unterminated text is reported at its opening
    // quote, position 8, and not where the input ends. The 300 brackets have to hit a nesting
    // limit even though they are balanced.
    const struct
    {
        QString filter;
        QString expected;
    } cases[] = {
        {QStringLiteral("(Code = 'x'"), QStringLiteral("expected [)] at position 12")},
        {QStringLiteral("Code = "),
            QStringLiteral("unexpected end, expected a value at position 8")},
        {QStringLiteral("Code == 1"), QStringLiteral("position 7")},
        {QStringLiteral("Code = 'abc"), QStringLiteral("unterminated text at position 8")},
        {QStringLiteral("foo(PID)"), QStringLiteral("unknown function [foo] at position 1")},
        {QStringLiteral("Code = 1 2"), QStringLiteral("unexpected [2] at position 10")},
        {QStringLiteral("Code # 1"), QStringLiteral("unexpected character [#] at position 6")},
        {QStringLiteral("Nope = 1"),
            QStringLiteral("no field [Nope] in table [CSXM:MeasureItem] at position 1")},
        {QStringLiteral("~Code.ID = 1"), QStringLiteral("no foreign key [Code]")},
        {QStringLiteral("~PID = 1"), QStringLiteral("expected [.] after [~PID]")},
        {QString(300, QLatin1Char('(')) + QStringLiteral("1") + QString(300, QLatin1Char(')')),
            QStringLiteral("nested too deeply")},
    };
    // The model is a temporary that is gone after this statement, so the loop needs a table handle
    // that stays usable without it.
    const NUXTable items = table(sampleModel(), QStringLiteral("CSXM:MeasureItem"));
    for (const auto& c : cases) {
        const QString message = mrwMessage([&] { items.locateEx(c.filter, 0); });
        // The first 50 characters are enough to recognise the filter; only the case with 300
        // brackets is longer than that.
        EXPECT_TRUE(message.contains(c.filter.left(50))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.expected))
            << c.filter.toStdString() << " -> " << message.toStdString();
    }
}

TEST(Filters, FollowWritesToTheRows)
{
    const NUXModel model = sampleModel();
    const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    const QString filter = QStringLiteral("~MeasureItemTitleID.MeasureItemTitleTypeID = 2");
    EXPECT_EQ(idsOf(items.createRecordList(filter, false)), QList<int>({3}));
    // Two kinds of write are covered: row 1 gets another title, while row 2 isn't touched itself
    // and matches only because the title it points to changes its type.
    items.findByID(1).setAsInteger(QStringLiteral("MeasureItemTitleID"), 20);
    table(model, QStringLiteral("CSXM:MeasureItemTitle"))
        .findByID(10)
        .setAsInteger(QStringLiteral("MeasureItemTitleTypeID"), 2);
    // The filter text is the same as before the writes, so a result kept from the first run would
    // still give only row 3.
    EXPECT_EQ(idsOf(items.createRecordList(filter, false)), QList<int>({1, 2, 3}));
}

} // namespace

namespace {

// Texts made of the grammar's own pieces, in random order: each parses or throws MRWException.
TEST(Filters, ArbitraryTextsParseOrThrowButNeverCrash)
{
    // Some pieces are incomplete on purpose, such as the lone quote or "isnull(", and some join up
    // with their neighbours: "1.5" followed by "e9" reads as one number.
    const QStringList pieces = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("~PID."),
        QStringLiteral("Code"), QStringLiteral("PID"), QStringLiteral(" and "),
        QStringLiteral(" or "), QStringLiteral("!"), QStringLiteral("not "), QStringLiteral("="),
        QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(" like "),
        QStringLiteral("'x%'"), QStringLiteral("'"), QStringLiteral("1.5"), QStringLiteral("-2"),
        QStringLiteral("isnull("), QStringLiteral("true"), QStringLiteral("."), QStringLiteral("~"),
        QStringLiteral(" "), QStringLiteral("e9")};
    const NUXModel model = sampleModel();
    const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    // With a fixed seed the 3000 texts are the same in each run. The first has 1 + 12345 % 12 = 10
    // pieces.
    quint32 seed = 12345;
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int length = 1 + int(seed % 12);
        for (int j = 0; j < length; ++j) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[int((seed >> 16) % quint32(pieces.size()))];
        }
        // Only MRWException is caught, so an exception of another type leaves the test body and
        // fails it.
        try {
            items.createRecordList(text, false);
            ++parsed;
        } catch (const MRWException& e) {
            // The message has to open with the complete text, which makes a failing filter
            // recognisable from the message alone.
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("Filter [") + text + QLatin1Char(']')))
                << e.message().toStdString();
        }
    }
    // Without this check the test would also pass if each text were rejected, and running a parsed
    // filter over the rows would go untested.
    EXPECT_GT(parsed, 0);
}

} // namespace
