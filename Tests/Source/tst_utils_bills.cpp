/*
 * Exercises the static helpers of TKVEbiddingUtils on rows added to models loaded from JSON. For
 * quantities, a row gets its Unit first, then a text is written, and QuantityExpr, Precision and
 * Quantity are read back together because they depend on one another. Rate limits, price scaling
 * and ratio rounding are checked against worked numbers. The last part adds blank norm rows to
 * bill and measure items and checks which items qualify, that a repeated run adds nothing, and
 * that a failure rolls back, is logged and leaves the caller's update bracket open.
 */
#include "Support/TestLogReader.h"
#include "Support/TestModels.h"
#include "TKVEbiddingUtils.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;
using TestModels::addRow;
using TestModels::utilsModel;
using Utils = TKVEbiddingUtils;

// Shared by the bill rows and by the expected error message, which quotes it in brackets.
const QString BQItemCode = QStringLiteral("010101001001");

class BillHelpersTest : public UtilsTest
{
protected:
    // Code goes in last, so it replaces one passed by the caller; the error message test depends
    // on this value.
    NUXRecord bill(const QVariantMap& values)
    {
        QVariantMap all = values;
        all.insert(F::Code, BQItemCode);
        return addRow(job, T::FBFXBQItem, all);
    }

    NUXModel job = utilsModel(QStringLiteral("job.json"));
};

bool isGuidText(const QString& text)
{
    // Capital hexadecimal digits alone are accepted: a text with braces, dashes or small letters
    // fails. The static keeps the pattern compiled between calls.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{32}$"));
    return pattern.match(text).hasMatch();
}

TEST(NewGuidText, Is32HexadecimalDigitsAndFresh)
{
    const QString first = Utils::newGuidText();
    EXPECT_TRUE(isGuidText(first)) << first.toStdString();
    EXPECT_NE(first, Utils::newGuidText());
}

// Quantity texts ------------------------------------------------------------------------------

struct AcceptedQuantity
{
    const char* text;
    const char* unit;
    // Precision of the row before the call. It has to be set first, since the text may widen it
    // but in these cases does not narrow it: "7" leaves 2.
    int precisionBefore;
    const char* expression; // QuantityExpr afterwards
    int precision;
    double quantity;
};

TEST_F(BillHelpersTest, AcceptedQuantityTextsKeepTheTextOrScaleItByTheUnit)
{
    // With the unit 100m2 the text 250 becomes the expression 250 * 100 = 25000, and Quantity
    // divides by 100 again to give 250. In the same way 1.234 becomes 123.4, while the precision
    // follows the 1.234 and widens from 2 to 3.
    const AcceptedQuantity cases[] = {
        // Quantity shows the number at once: the text stays exactly as written.
        {"12.50", "m2", 2, "12.50", 2, 12.5},
        {"1e3", "m", 2, "1e3", 2, 1000},
        {" 7 ", "m", 2, " 7 ", 2, 7},
        {"-3.25", "m", 2, "-3.25", 2, -3.25},
        // The unit carries a number: the expression holds the scaled amount.
        {"250", "100m2", 2, "25000", 2, 250},
        {"1.234", "100m2", 2, "123.4", 3, 1.234},
        // More decimals than the precision shows: the precision widens, up to 8.
        {"2.5", "m3", 0, "2.5", 1, 2.5},
        {"0.123456789", "t", 2, "0.123456789", 8, 0.12345679},
    };
    for (const AcceptedQuantity& c : cases) {
        const NUXRecord item = bill({{F::Unit, c.unit}, {F::Precision, c.precisionBefore}});
        Utils::setBQQuantityText(item, QString::fromUtf8(c.text));
        EXPECT_EQ(item.expression(F::QuantityExpr), QString::fromUtf8(c.expression)) << c.text;
        EXPECT_EQ(item.asInteger(F::Precision), c.precision) << c.text;
        // Quantity reads back at the new precision: 0.123456789 is cut to 8 decimals and gives
        // 0.12345679.
        EXPECT_DOUBLE_EQ(item.asFloat(F::Quantity), c.quantity) << c.text;
    }
}

TEST_F(BillHelpersTest, RefusedQuantityTextsThrowWithCodeAndTextAndChangeNothing)
{
    // "0x10", "inf" and "nan" are texts that C's strtod would read as numbers, so they must be
    // turned away separately. "5m" has a number in front, but the whole text has to be one.
    for (const char* text : {"", " ", "12,5", "abc", "1.2.3", "0x10", "inf", "nan", "5m"}) {
        const NUXRecord item = bill({{F::Unit, QStringLiteral("m")}});
        // An accepted text comes first so that there is a state to lose: 4 and precision 2 must
        // outlive the refused call.
        Utils::setBQQuantityText(item, QStringLiteral("4"));
        try {
            Utils::setBQQuantityText(item, QString::fromUtf8(text));
            // Without this a call that does not throw would pass unnoticed, as the expectations in
            // the catch block would not run.
            ADD_FAILURE() << "accepted [" << text << "]";
        } catch (const MRWException& e) {
            EXPECT_EQ(
                e.message(), QStringLiteral("[010101001001]清单工程量值非法: [%1]").arg(text));
            EXPECT_EQ(e.code(), -1);
        }
        EXPECT_EQ(item.expression(F::QuantityExpr), QStringLiteral("4")) << text;
        EXPECT_EQ(item.asInteger(F::Precision), 2) << text;
    }
}

TEST_F(BillHelpersTest, PrecisionCountsTheQuantitysDecimalsUpToEight)
{
    // 100.1 has no exact binary form and yet counts one decimal, so the stray digits far behind do
    // not count. Beyond eight decimals the count stops at 8, and the sign plays no part.
    const struct
    {
        double quantity;
        int precision;
    } cases[] = {{2.5, 1}, {3, 0}, {0.123456789, 8}, {1.123456789012, 8}, {100.1, 1}, {-0.75, 2},
        {12.3456, 4}};
    for (const auto& c : cases) {
        // 9.99999 matches none of the quantities, so the shortcut for a matching quantity, tested
        // next, does not apply here.
        const NUXRecord item = bill({{F::Unit, QStringLiteral("m")}, {F::QuantityExpr, "9.99999"}});
        Utils::setQuantityPrecision(item, c.quantity);
        EXPECT_EQ(item.asInteger(F::Precision), c.precision) << c.quantity;
    }
}

TEST_F(BillHelpersTest, PrecisionIsLeftAloneWhenTheRescaledQuantityMatches)
{
    // The expression 3 with the unit 10m means a quantity of 0.3. Rescaling 3 gives the expression
    // 30, which yields 3 again, so the precision stays 5; counting the decimals of 3 would have
    // made it 0.
    const NUXRecord item = bill({{F::Unit, QStringLiteral("10m")}, {F::Precision, 5},
        {F::QuantityExpr, QStringLiteral("3")}});
    Utils::setQuantityPrecision(item, 3);
    EXPECT_EQ(item.expression(F::QuantityExpr), QStringLiteral("30"));
    EXPECT_EQ(item.asInteger(F::Precision), 5);
}

// Rate limits ---------------------------------------------------------------------------------

struct RateLimitCase
{
    // Label for the failure messages.
    const char* what;
    bool withOptions;
    double hyper; // the options' percentages, when the options have them
    double lower;
    double defaultUpper;
    double defaultLower;
    double limitingRate;
    double upperRate;
    double lowerRate;
};

TEST_F(BillHelpersTest, RateLimitsFollowTheOptionsOrTheDefaultsInSinglePrecision)
{
    // The limits are the rate plus and minus a percentage: 200 with 15 gives 230 and 170. A
    // negative lower option loses its sign (-10 gives 180), but a negative default keeps it and
    // raises the lower limit to 220. An option of 0 is a real value and does not fall back to the
    // default of 15.
    const RateLimitCase cases[] = {
        {"defaults", false, 0, 0, 15, 15, 200, 230, 170},
        {"options", true, 10, 5, 15, 15, 200, 220, 190},
        {"negative lower option", true, 10, -10, 15, 15, 200, 220, 180},
        {"negative lower default", false, 0, 0, 15, -10, 200, 230, 220},
        {"option of 0", true, 0, 0, 15, 15, 200, 200, 200},
        // 100.005 and 99.975 in single precision lie below the half: double would give 100.01
        // and 99.98.
        {"single precision", true, 0.005, 0.025, 15, 15, 100, 100, 99.97},
        {"rounded to cents", false, 0, 0, 15, 15, 12.345, 14.2, 10.49},
    };
    for (const RateLimitCase& c : cases) {
        // A new model for each case, so options set for one case cannot reach the next.
        const NUXModel model = utilsModel(
            c.withOptions ? QStringLiteral("job-rate-options.json") : QStringLiteral("job.json"));
        if (c.withOptions) {
            const NUXPropTable options(model.database(0).findTable(T::Option));
            options.setAsFloat(TKVOptionNames::BQItemRateHyper, c.hyper);
            options.setAsFloat(TKVOptionNames::BQItemRateLower, c.lower);
        }
        const NUXRecord item = addRow(model, T::FBFXBQItem, {{F::LimitingRate, c.limitingRate}});
        Utils::applyBQRateLimits(model, item, c.defaultUpper, c.defaultLower);
        EXPECT_DOUBLE_EQ(item.asFloat(F::UpperRate), c.upperRate) << c.what;
        EXPECT_DOUBLE_EQ(item.asFloat(F::LowerRate), c.lowerRate) << c.what;
    }
}

TEST_F(BillHelpersTest, NoLimitingRateMeansNoLimits)
{
    // Limits of 50 and 40 are already on the row: they must be cleared to NULL, not left over from
    // an earlier rate.
    const NUXRecord item
        = bill({{F::LimitingRate, QVariant()}, {F::UpperRate, 50.0}, {F::LowerRate, 40.0}});
    Utils::applyBQRateLimits(job, item, 15, 15);
    EXPECT_TRUE(item.isNull(F::UpperRate));
    EXPECT_TRUE(item.isNull(F::LowerRate));
}

// All-in price --------------------------------------------------------------------------------

TEST_F(BillHelpersTest, GrossQuantityScalesThePriceOnlyWhenTheUnitCarriesANumber)
{
    // For 100m the price is multiplied by 100 and rounded to cents: 1234.56789 becomes 1234.57.
    // For 2m, 0.001 * 2 = 0.002 rounds to 0, and the unscaled price is returned so that it does
    // not vanish.
    const struct
    {
        const char* unit;
        double price;
        double result;
    } cases[] = {
        {"m3", 12.3456789, 12.3456789}, // QuantityExpr equals Quantity: the price as it is
        {"100m", 12.3456789, 1234.57},
        {"100m", 12345.678, 1234567.8}, // the whole price, not six digits of it (1234570)
        {"100m", -2.5, -250}, {"2m", 0.001, 0.001}, // rounds to 0: the price as it is
    };
    for (const auto& c : cases) {
        const NUXRecord item = bill({{F::Unit, c.unit}});
        // Sets up the ratio that the scaling uses: with 100m the expression becomes 500 against a
        // quantity of 5, a factor of 100; with m3 both are 5.
        Utils::setBQQuantityText(item, QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(Utils::evalGrossQuantity(item, c.price), c.result)
            << c.unit << " " << c.price;
    }
}

TEST_F(BillHelpersTest, CivilGradingFactorKeepsSixDecimalsOtherRatiosTwo)
{
    // 2.675 lies slightly below the half as a double, yet 2.68 is expected, so the rounding has to
    // make up for the binary error. The description alone decides between six and two decimals.
    const struct
    {
        const char* description;
        double value;
        double result;
    } cases[] = {
        {"土建分档系数", 1.23456789, 1.234568},
        {"综合单价上浮率", 1.23456789, 1.23},
        {"", 2.675, 2.68},
        {"土建分档系数", 0.0000005, 0.000001},
    };
    for (const auto& c : cases) {
        const NUXRecord row
            = addRow(job, T::ZJCostRatios, {{F::Description, QString::fromUtf8(c.description)}});
        Utils::applyCivilGradingFactor(row, c.value);
        // The three fields take the same rounded number, so none of them may keep the raw value.
        for (const QString& field : {F::Value, F::OrignalValue, F::OldValue})
            EXPECT_DOUBLE_EQ(row.asFloat(field), c.result) << c.description;
    }
}

// Blank norm rows -----------------------------------------------------------------------------

class BlankNormRowsTest : public UtilsTest
{
protected:
    // An invalid QVariant for provisional leaves the flag unset, a state the tests tell apart from
    // true and false.
    NUXRecord bill(const QString& code, const QVariant& provisional)
    {
        return addRow(job, T::FBFXBQItem, {{F::Code, code}, {F::IsProvisional, provisional}});
    }
    NUXRecord measure(
        const QString& code, const QVariant& provisional, const QVariant& quantifiable)
    {
        return addRow(job, T::CSXMMeasureItem,
            {{F::Code, code}, {F::IsProvisional, provisional},
                {F::IsQuantifiableBill, quantifiable}});
    }
    void norm(const NUXRecord& item, const QVariant& code)
    {
        // The item's own table decides both the norm table and the field that links to it, so one
        // helper serves bills and measures.
        const bool isBill = item.table().fullName() == T::FBFXBQItem;
        addRow(job, isBill ? T::FBFXNormItem : T::CSXMNormItem,
            {{isBill ? F::BQItemID : F::MeasureItemID, item.id()}, {F::Code, code}});
    }
    // The norm rows of the item whose Code is NULL.
    QList<NUXRecord> blankRowsOf(const NUXRecord& item) const
    {
        const bool isBill = item.table().fullName() == T::FBFXBQItem;
        QList<NUXRecord> blank;
        for (const NUXRecord& row :
            TestModels::rowsWhere(job, isBill ? T::FBFXNormItem : T::CSXMNormItem,
                isBill ? F::BQItemID : F::MeasureItemID, item.id())) {
            if (row.isNull(F::Code))
                blank.append(row);
        }
        return blank;
    }
    // Counts both norm tables together, so a row added to the wrong one is noticed too.
    int normCount() const
    {
        return job.database(0).findTable(T::FBFXNormItem).recordCount()
            + job.database(0).findTable(T::CSXMNormItem).recordCount();
    }

    // Measure norm rows without OwnerGUID: the blank rows do without one.
    NUXModel job = utilsModel(QStringLiteral("job-base.json"));
};

TEST_F(BlankNormRowsTest, ItemsWithoutABlankNormRowGetOneAndASecondRunAddsNone)
{
    const NUXRecord plain = bill(QStringLiteral("B1"), false);
    const NUXRecord withCodedNorms = bill(QStringLiteral("B2"), false);
    norm(withCodedNorms, QStringLiteral("A1-1"));
    norm(withCodedNorms, QStringLiteral("A1-2"));
    const NUXRecord withBlank = bill(QStringLiteral("B3"), false);
    norm(withBlank, QStringLiteral("A1-1"));
    // A row whose Code is NULL is what counts as blank; the coded row beside it does not.
    norm(withBlank, QVariant());
    const NUXRecord provisional = bill(QStringLiteral("B4"), true);
    const NUXRecord provisionalUnset = bill(QStringLiteral("B5"), QVariant());
    const NUXRecord quantifiable = measure(QStringLiteral("M1"), false, true);
    const NUXRecord notQuantifiable = measure(QStringLiteral("M2"), false, false);
    const NUXRecord provisionalMeasure = measure(QStringLiteral("M3"), true, true);
    const NUXRecord measureWithBlank = measure(QStringLiteral("M4"), false, true);
    norm(measureWithBlank, QVariant());

    // Provisional items and measures that are not quantifiable get no row. An unset provisional
    // flag counts as not provisional, and coded norms do not replace a blank row.
    const struct
    {
        NUXRecord item;
        int blankRows;
    } expected[] = {{plain, 1}, {withCodedNorms, 1}, {withBlank, 1}, {provisional, 0},
        {provisionalUnset, 1}, {quantifiable, 1}, {notQuantifiable, 0}, {provisionalMeasure, 0},
        {measureWithBlank, 1}};

    const int before = normCount();
    Utils::addNormItemBlankRows(job, 7);
    // The four new rows belong to B1, B2, B5 and M1. B3 and M4 had their blank row before.
    EXPECT_EQ(normCount(), before + 4);
    // Back at 0, so the update bracket opened during the run was closed again.
    EXPECT_EQ(job.updateLevel(), 0);
    for (const auto& e : expected)
        EXPECT_EQ(blankRowsOf(e.item).count(), e.blankRows)
            << e.item.asString(F::Code).toStdString();

    // value(0) returns a default record on an empty list instead of reading out of range, so a
    // missing row fails the checks below.
    const NUXRecord billBlank = blankRowsOf(plain).value(0);
    EXPECT_TRUE(billBlank.isAttached());
    EXPECT_TRUE(isGuidText(billBlank.asString(F::GUID)));
    EXPECT_TRUE(isGuidText(billBlank.asString(F::OwnerGUID)));
    EXPECT_NE(billBlank.asString(F::GUID), billBlank.asString(F::OwnerGUID));
    EXPECT_TRUE(billBlank.isNull(F::Description));
    EXPECT_TRUE(isGuidText(blankRowsOf(quantifiable).value(0).asString(F::GUID)));

    Utils::addNormItemBlankRows(job);
    EXPECT_EQ(normCount(), before + 4);
}

TEST_F(BlankNormRowsTest, WithoutACollectorTheRowIsAppendedAtOnce)
{
    const NUXRecord item = bill(QStringLiteral("B1"), false);
    EXPECT_FALSE(Utils::hasNormItems(item));
    // The empty record list means that no collector is given, so the row goes straight into the
    // table. The second call finds that blank row and adds no other.
    Utils::addNormItemBlankRow(item, NUXRecordList());
    EXPECT_TRUE(Utils::hasNormItems(item));
    Utils::addNormItemBlankRow(item, NUXRecordList());
    EXPECT_EQ(blankRowsOf(item).count(), 1);
}

TEST_F(BlankNormRowsTest, AFailureAddsNoRowCancelsItsBracketAndIsLogged)
{
    const TestLogReader log;
    if (!log.available())
        GTEST_SKIP() << "this process logs nothing";
    // Three items that each need a blank row, enough for the second append to fail with one row
    // already added.
    bill(QStringLiteral("B1"), false);
    bill(QStringLiteral("B2"), false);
    measure(QStringLiteral("M1"), false, true);

    // The log carries the message of an MRWException, while another exception type is logged as
    // unknown and its own text is dropped.
    const struct
    {
        std::function<void()> fail;
        QString logged;
    } cases[] = {
        {[] { throw MRWException(QStringLiteral("磁盘已满"), 5); },
            QStringLiteral("添加空定额失败! : 磁盘已满")},
        {[] { throw std::runtime_error("bad_alloc"); },
            QStringLiteral("添加空定额失败! : 未知异常")},
    };
    for (const auto& c : cases) {
        // The second blank row to reach its table fails.
        int appended = 0;
        // The hook lets the first append through and throws on the second, so the rollback has
        // something to remove. It holds references to the counter and the case, both of which last
        // for one pass of the loop.
        job.setChangeHook([&appended, &c](const NUXChange& change) {
            if (change.kind == NUXChange::Appended && ++appended == 2)
                c.fail();
        });
        const int before = normCount();
        job.beginUpdate(); // the caller's own bracket stays open
        EXPECT_NO_THROW(Utils::addNormItemBlankRows(job));
        // One level is left, the caller's: the failed run undid its own bracket and no more.
        EXPECT_EQ(job.updateLevel(), 1);
        job.endUpdate();
        // Read after the outer bracket is closed; the row appended before the failure must be gone
        // by then.
        EXPECT_EQ(normCount(), before);
        EXPECT_TRUE(log.has(c.logged)) << c.logged.toStdString();
    }
    // The references in the hook have gone out of scope with the loop, so it is removed before the
    // next append can call it. The run that follows then succeeds for B1, B2 and M1.
    job.setChangeHook(nullptr);
    Utils::addNormItemBlankRows(job);
    EXPECT_EQ(normCount(), 3);
}

TEST_F(BlankNormRowsTest, AJobModelWithoutItsNormTableLogsAndAddsNothing)
{
    const TestLogReader log;
    if (!log.available())
        GTEST_SKIP() << "this process logs nothing";
    // This model has no FBFX:BQItem table. The failure goes to the log under the same heading as
    // the others, nothing is thrown to the caller, and the update level returns to 0.
    const NUXModel lean = utilsModel(QStringLiteral("index-dictionary.json"));
    EXPECT_NO_THROW(Utils::addNormItemBlankRows(lean));
    EXPECT_EQ(lean.updateLevel(), 0);
    EXPECT_TRUE(log.has(QStringLiteral("添加空定额失败! : 表[FBFX:BQItem]不存在")));
}

} // namespace
