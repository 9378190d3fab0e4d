/*
 * Pins down how numbers turn into text, text into numbers, and how doubles are rounded and
 * compared. Tables of cases fix the exact results, including rejected input, while two loops over
 * seeded random data cover what a table cannot: doubles must survive a trip to text and back, and
 * short integer texts must read as Qt reads them. The parsing tables feed one text to several
 * entry points, so that these cannot drift apart.
 */
#include "GCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

TEST(FloatToStr, WritesTheShortestTextThatReadsBack)
{
    // Plain notation runs down to 0.000001 and up to the 21 digits of 123456789012345680000;
    // 1.5e-7 and 1e21 already take an exponent. Negative zero loses its sign.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {100, "100"},
        {1234.5, "1234.5"},
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5e-7"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(floatToStr(c.value), QString::fromLatin1(c.text));
    }
}

TEST(FloatToStr, RoundTripsRandomDoubles)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const quint64 bits = random();
        double value = 0;
        // Random bits, unlike a random range, reach huge, tiny and subnormal values alike; copying
        // them avoids reading an integer through a double pointer.
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaN have no number text that strToFloat reads, and NaN would not even
        // equal itself.
        if (!std::isfinite(value))
            continue;
        const QString text = floatToStr(value);
        ASSERT_EQ(strToFloat(text), value) << qPrintable(text);
    }
}

TEST(FRound, RoundsHalfAwayFromZeroAfterTheEpsilonNudge)
{
    // 2.6749999999995 lies 5e-13 below the half 2.675, inside an epsilon of 1e-12, so it rounds up
    // to 2.68; 2.674999999 lies 1e-9 below and stays at 2.67. Negative digits round left of the
    // point: 125 to -1 digits gives 130.
    const struct
    {
        double value;
        int digits;
        double epsilon;
        double expected;
    } cases[] = {
        {2.675, 2, 1e-12, 2.68}, // stored as 2.67499999...
        {1.005, 2, 1e-12, 1.01},
        {0.285, 2, 1e-12, 0.29},
        {2.5, 0, 1e-12, 3},
        {-2.5, 0, 1e-12, -3},
        {-1.005, 2, 1e-12, -1.01},
        {1234.5675, 3, 1e-12, 1234.568},
        {123456.1234565, 6, 1e-12, 123456.123457},
        {2.6749999999995, 2, 1e-12, 2.68}, // within epsilon below the half
        {2.6749999999995, 2, 0, 2.67},
        {2.674999999, 2, 1e-12, 2.67},
        {125, -1, 1e-12, 130},
        {0.999, 2, 1e-12, 1},
        {1e-13, 2, 1e-12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " to " << c.digits);
        EXPECT_EQ(fRound(c.value, c.digits, c.epsilon), c.expected);
    }
    // Equality cannot tell -0 from 0, so the sign bit shows that a negative value rounded away
    // leaves no minus.
    EXPECT_FALSE(std::signbit(fRound(-0.004, 2)));
    EXPECT_EQ(fRound(2.675, 2), 2.68); // the default epsilon
}

TEST(SameValue, ComparesWithinEpsilon)
{
    EXPECT_TRUE(sameValue(0.1 + 0.2, 0.3, 1e-12));
    EXPECT_TRUE(sameValue(1, 1 + 5e-13, 1e-12));
    EXPECT_FALSE(sameValue(1, 1 + 1e-11, 1e-12));
    // Ordered comparisons with NaN are false, so a test written as "not further apart than
    // epsilon" would wrongly accept it.
    EXPECT_FALSE(sameValue(0, std::nan(""), 1e-12));
    EXPECT_TRUE(sameFloat(static_cast<float>(0.1), 0.1f));
    EXPECT_FALSE(sameFloat(0, 0.001f));
}

TEST(StrToInt, ReadsDecimalIntegersAndFallsBackOnJunk)
{
    const struct
    {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"42", true, 42},
        {" 42 ", true, 42},
        {"-7", true, -7},
        {"+7", true, 7},
        {"", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"1.5", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
        {"99999999999", false, 0},
        // Up to nine digits are read directly, longer ones by Qt.
        {"-123456789", true, -123456789},
        {"000000000042", true, 42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-0", true, 0},
        {"-", false, 0},
        {"- 5", false, 0},
        {"5-", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // -99 is no case's value, so a fallback cannot be mistaken for a number read; strToInt
        // falls back to 0, the value the invalid rows hold.
        EXPECT_EQ(strToIntDef(text, -99), c.valid ? c.value : -99);
        EXPECT_EQ(strToInt(text), c.value);
        // The same from the characters of a longer text, as an attribute's come.
        const QString longer = text + QStringLiteral("7x");
        // The view stops before the 7: a reader that ran past its end would turn 42 into 427.
        const QStringView view = QStringView(longer).left(text.size());
        EXPECT_EQ(strToIntDef(view, -99), c.valid ? c.value : -99);
        int read = -99;
        EXPECT_EQ(readInt(view, &read), c.valid);
        // On failure the output keeps what it held before the call.
        EXPECT_EQ(read, c.valid ? c.value : -99);
    }
}

// What is read directly is read as Qt reads it, over texts of digits, signs, blanks and points.
TEST(StrToInt, ReadsEveryShortTextAsQtDoes)
{
    std::mt19937 random(11);
    const char alphabet[] = "0123456789-+ .";
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Lengths 0 to 11 fall on both sides of the nine digits that are read directly.
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k)
            text += QLatin1Char(alphabet[random() % (sizeof alphabet - 1)]);
        bool ok = false;
        const int expected = text.trimmed().toInt(&ok, 10);
        int read = -99;
        ASSERT_EQ(readInt(text, &read), ok) << qPrintable(text);
        ASSERT_EQ(read, ok ? expected : -99) << qPrintable(text);
    }
}

TEST(StrToFloat, ReadsCLocaleNumbersAndFallsBackOnJunk)
{
    // A decimal comma and the words inf and nan are refused, though Qt's own conversion accepts
    // the two words.
    const struct
    {
        const char* text;
        bool valid;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},
        {" 2.5e3 ", true, 2500},
        {"-.5", true, -0.5},
        {"7", true, 7},
        {"1,5", false, 0},
        {"1e", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"", false, 0},
        {"12m", false, 0},
        {"1.5.2", false, 0},
        // Plain decimals, read directly, and their neighbours, read by Qt.
        {"007", true, 7},
        {"-007.50", true, -7.5},
        {"\t3666.7 ", true, 3666.7},
        {"123456789012345678901234567890", true, 1.2345678901234568e+29},
        {"0.1234567890123456789012345", true, 0.12345678901234568},
        {"0.000000000000000000000000000000000000000001", true, 1e-42},
        {"1.", true, 1},
        {"+5", true, 5},
        {"-", false, 0},
        {"--1", false, 0},
        {"1-", false, 0},
        {"3 5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(strToFloatDef(text, 70), c.valid ? c.value : 70);
        EXPECT_EQ(strToFloat(text), c.value);
        EXPECT_EQ(isNumeric(text), c.valid);
        const QString longer = text + QStringLiteral("7x");
        const QStringView view = QStringView(longer).left(text.size());
        EXPECT_EQ(strToFloatDef(view, 70), c.valid ? c.value : 70);
        EXPECT_EQ(isNumeric(view), c.valid);
    }
    // -0 equals 0, so the table could not show that reading keeps the sign.
    EXPECT_TRUE(std::signbit(strToFloat(QStringLiteral("-0"))));
}

TEST(FormatFloat, FollowsThePattern)
{
    // A 0 forces a digit and a # shows one only when needed, so 0.5 under #.## loses its leading
    // zero. Digits beyond the pattern are rounded, not cut: 0.000000005 becomes 0.00000001. Quoted
    // text is copied as it is, so '%' does not multiply by 100.
    const struct
    {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"0.########", 1.5, "1.5"},
        {"0.########", 2, "2"},
        {"0.########", 0.1 + 0.2, "0.3"},
        {"0.########", 1.23456789012, "1.23456789"},
        {"0.########", 0.000000005, "0.00000001"},
        {"0.########", -0.000000001, "0"},
        {"0.########", -12.5, "-12.5"},
        {"0.00", 1.005, "1.01"},
        {"0.0#", 1, "1.0"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#.##", 0.5, ".5"},
        {"0", 2.5, "3"},
        {"000", 7, "007"},
        {"0.00'%'", 12.345, "12.35%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.text));
    }
}

TEST(IntToStr, WritesDecimal)
{
    EXPECT_EQ(intToStr(-1), QStringLiteral("-1"));
    EXPECT_EQ(intToStr(9000000000LL), QStringLiteral("9000000000"));
}

} // namespace
