/*
 * Tests the expressions that rows store and evaluate, all on measure item 2 of the sample model. A
 * write to Unit, QuantityExpr or Precision must renew the stored Quantity, and cancelling an
 * update must put back both the input and the result. An expression field keeps its text as typed
 * and gives a number when read as one. Text that can't be evaluated must yield a result without a
 * value instead of an exception, which the last test repeats with thousands of generated texts.
 */
#include "ModelTestSupport.h"

#include <cmath>

namespace {

class Expressions : public ::testing::Test
{
protected:
    NUXModel model = sampleModel();
    // Members are initialised in the order they are declared, so model must stay above items, and
    // items above item. The tests also count on sampleModel giving unchanged rows each time: one
    // test leaves Unit at "1.5t", while another expects Quantity to start at 2.5.
    NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    NUXRecord item = items.findByID(2); // Unit "100m2", QuantityExpr "250", Precision 2
};

TEST_F(Expressions, QuantityFollowsQuantityExprUnitAndPrecision)
{
    // 250 divided by the 100 that leads the unit "100m2" is 2.5, before any write.
    EXPECT_EQ(item.asFloat(QStringLiteral("Quantity")), 2.5);
    // The steps build on each other, as nothing is reset between them: 25 is the 250 still in
    // QuantityExpr divided by the new 10, and Precision 0 later turns 82.3 into 82. Moving or
    // removing a step changes the numbers expected after it.
    const struct
    {
        const char* field;
        QString value;
        double quantity;
    } steps[] = {
        {"Unit", QStringLiteral("m"), 250}, // no number in the unit: divide by 1
        {"Unit", QStringLiteral("10m3"), 25},
        {"QuantityExpr", QStringLiteral("12.345 * 10"), 12.35}, // 123.45 / 10, to 2 digits
        {"Precision", QStringLiteral("1"), 12.3},
        {"Precision", QStringLiteral("0"), 12},
        {"Unit", QStringLiteral("1.5t"), 82}, // 123.45 / 1.5 = 82.3
        {"QuantityExpr", QStringLiteral("?"), 0}, // no value
        {"QuantityExpr", QString(), 0},
    };
    for (const auto& step : steps) {
        item.setAsString(QLatin1String(step.field), step.value);
        EXPECT_DOUBLE_EQ(item.asFloat(QStringLiteral("Quantity")), step.quantity)
            << step.field << " = " << step.value.toStdString();
    }
    // The derived value is kept in its field, so that the filters and the index see it.
    item.setExpression(QStringLiteral("QuantityExpr"), QStringLiteral("300"));
    // Unit is still "1.5t" and Precision 0 from the last steps, so 300 / 1.5 gives 200.
    EXPECT_EQ(
        idsOf(items.createRecordList(QStringLiteral("Quantity = 200"), false)), QList<int>({2}));
}

TEST_F(Expressions, CancelRestoresTheDerivedValue)
{
    model.beginUpdate();
    item.setExpression(QStringLiteral("QuantityExpr"), QStringLiteral("1000"));
    // Inside the update the derived value is already renewed: 1000 / 100 = 10. The cancel must
    // then undo two fields, the one written here and the Quantity computed from it.
    EXPECT_EQ(item.asFloat(QStringLiteral("Quantity")), 10.0);
    model.cancelUpdate();
    EXPECT_EQ(item.expression(QStringLiteral("QuantityExpr")), QStringLiteral("250"));
    EXPECT_EQ(item.asFloat(QStringLiteral("Quantity")), 2.5);
}

TEST_F(Expressions, ExpressionFieldsKeepTheirTextAndGiveTheirValue)
{
    item.setExpression(QStringLiteral("QuantityExpr"), QStringLiteral(" 2 * (3 + 4) "));
    EXPECT_EQ(item.expression(QStringLiteral("QuantityExpr")), QStringLiteral(" 2 * (3 + 4) "));
    EXPECT_EQ(item.asString(QStringLiteral("QuantityExpr")), QStringLiteral(" 2 * (3 + 4) "));
    EXPECT_EQ(item.asFloat(QStringLiteral("QuantityExpr")), 14.0);
    EXPECT_EQ(item.asInteger(QStringLiteral("QuantityExpr")), 14);
    EXPECT_EQ(item.asVariant(QStringLiteral("QuantityExpr")), QVariant(14.0));
    // A number written to an expression field becomes its text, so expression() returns "0.125".
    item.setAsFloat(QStringLiteral("QuantityExpr"), 0.125);
    EXPECT_EQ(item.expression(QStringLiteral("QuantityExpr")), QStringLiteral("0.125"));
    item.setExpression(
        QStringLiteral("QuantityExpr"), QStringLiteral("QuantityExpr + 1")); // refers to itself
    // A field that refers to itself has no value: the float reads as 0 and the variant is invalid.
    // The evaluation has to notice the cycle, or it would never end.
    EXPECT_EQ(item.asFloat(QStringLiteral("QuantityExpr")), 0.0);
    EXPECT_FALSE(item.asVariant(QStringLiteral("QuantityExpr")).isValid());
    item.setExpression(QStringLiteral("QuantityExpr"), QString());
    EXPECT_TRUE(item.isNull(QStringLiteral("QuantityExpr")));
}

TEST_F(Expressions, EvaluateArithmeticOnlyAndNeverThrow)
{
    // Names and functions match without regard to case, and fields are read from item: 100 * 250 =
    // 25000. fRound takes halves away from zero, so -2.5 gives -3, and it works on the decimal
    // reading: 2.675 gives 2.68 although the nearest double lies just below it. Negative digits
    // round left of the point, 1234 to 1200. The runs of 100000 brackets or signs would exhaust
    // the stack of a parser that recursed without a limit.
    const struct
    {
        QString text;
        bool hasValue;
        double value;
    } cases[] = {
        {QStringLiteral("1+2*3"), true, 7},
        {QStringLiteral("-(2-5)/2"), true, 1.5},
        {QStringLiteral("1e3 / 4"), true, 250},
        {QStringLiteral("2.5E-1"), true, 0.25},
        {QStringLiteral("--1"), true, 1},
        {QStringLiteral("ExtractNumeric(Unit) * QuantityExpr"), true, 25000},
        {QStringLiteral("extractnumeric(Code)"), true, 1.1},
        {QStringLiteral("fRound(ExtractNumeric(Unit) * 1.23456, PrecisionOption.GrossRate)"), true,
            123.46},
        {QStringLiteral("fRound(2.675, 2)"), true, 2.68},
        {QStringLiteral("fRound(-2.5, 0)"), true, -3},
        {QStringLiteral("fRound(1234, -2)"), true, 1200},
        {QStringLiteral("Option.BQItemRateHyper + 1"), true, 16},
        {QStringLiteral("Quantity * Precision"), true, 5},
        {QStringLiteral("?"), false, 0},
        {QString(), false, 0},
        {QStringLiteral("1/0"), false, 0},
        {QStringLiteral("Unknown * 2"), false, 0},
        {QStringLiteral("Code * 2"), true, 2.2}, // the text "1.1" reads as a number
        {QStringLiteral("Unit * 2"), false, 0},
        {QStringLiteral("Nope.Field"), false, 0},
        {QStringLiteral("Option.Nope"), false, 0},
        {QStringLiteral("system(1)"), false, 0},
        {QStringLiteral("fRound(1)"), false, 0},
        {QStringLiteral("1 +"), false, 0},
        {QStringLiteral("(1"), false, 0},
        {QStringLiteral("1 2"), false, 0},
        {QStringLiteral("'text'"), false, 0},
        {QStringLiteral("1e999"), false, 0},
        {QString(100000, QLatin1Char('(')), false, 0},
        {QString(100000, QLatin1Char('-')) + QStringLiteral("1"), false, 0},
    };
    for (const auto& c : cases) {
        const HWOData data = item.evalExpr(c.text);
        // Both checks are needed: a result without a value also reads as 0, so the number alone
        // could not tell it from a true zero.
        EXPECT_EQ(data.hasValue(), c.hasValue) << c.text.left(40).toStdString();
        EXPECT_DOUBLE_EQ(data.asFloat(), c.value) << c.text.left(40).toStdString();
    }
    // The same expression gave 2.2 while Code held "1.1"; text that doesn't read as a number takes
    // the value away.
    item.setAsString(QStringLiteral("Code"), QStringLiteral("abc"));
    EXPECT_FALSE(item.evalExpr(QStringLiteral("Code * 2")).hasValue());
    EXPECT_EQ(model.expressionEngine().evaluate(item, QStringLiteral("6/4")).asFloat(), 1.5);
    EXPECT_EQ(HWOData(2.5).asString(), QStringLiteral("2.5"));
    EXPECT_EQ(HWOData().asString(), QString());
}

TEST_F(Expressions, ExtractNumericTakesTheLeadingNumber)
{
    // Leading blanks are skipped and a point without digits after it is dropped, but digits behind
    // a letter don't count, so "m3" gives 0. The Quantity rule divides by 1 for such a unit, as
    // the step with "m" shows.
    const struct
    {
        QString unit;
        double value;
    } cases[] = {
        {QStringLiteral("100m2"), 100},
        {QStringLiteral("m3"), 0},
        {QStringLiteral("1.5t"), 1.5},
        {QStringLiteral(" 10 m"), 10},
        {QStringLiteral("10.m"), 10},
        {QString(), 0},
    };
    for (const auto& c : cases) {
        item.setAsString(QStringLiteral("Unit"), c.unit);
        EXPECT_EQ(item.evalExpr(QStringLiteral("ExtractNumeric(Unit)")).asFloat(), c.value)
            << c.unit.toStdString();
    }
}

} // namespace

namespace {

TEST(ExpressionTexts, ArbitraryTextsNeverThrow)
{
    const QStringList pieces = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("+"),
        QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("1"),
        QStringLiteral("2.5e3"), QStringLiteral("Unit"), QStringLiteral("QuantityExpr"),
        QStringLiteral("ExtractNumeric("), QStringLiteral("fRound("), QStringLiteral(","),
        QStringLiteral("PrecisionOption.GrossRate"), QStringLiteral("?"), QStringLiteral("."),
        QStringLiteral(" "), QStringLiteral("'")};
    const NUXModel model = sampleModel();
    const NUXRecord item = table(model, QStringLiteral("CSXM:MeasureItem")).findByID(2);
    // The fixed seed makes each run build the same texts, so a failure can be repeated.
    quint32 seed = 777;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int length = 1 + int(seed % 10);
        for (int j = 0; j < length; ++j) {
            // Unsigned arithmetic wraps at 32 bits by definition. The piece is picked from the
            // upper bits because the low bits of such a generator repeat in short cycles.
            seed = seed * 1103515245u + 12345u;
            text += pieces[int((seed >> 16) % quint32(pieces.size()))];
        }
        EXPECT_NO_THROW(item.evalExpr(text)) << text.toStdString();
        // The text stays in the row, so the next round's evalExpr may read it through the piece
        // QuantityExpr. A text holding that piece also refers to itself once stored here.
        EXPECT_NO_THROW(item.setExpression(QStringLiteral("QuantityExpr"), text))
            << text.toStdString();
    }
}

} // namespace
