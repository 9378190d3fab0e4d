/*
 * Checks the text helpers: searching and cutting, Base64, GUID text and the delimited string list.
 * Many cases sit at the edges, such as indexes out of range, broken Base64 and empty or quoted
 * list items, where the answer is an empty result or -1 and not an error. One test swaps the
 * locale codec of the whole process and must restore it before it ends.
 */
#include "GCommon.h"
#include "GStringObjectList.h"
#include "GTextCodecs.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

TEST(PosAndCopy, AreZeroBasedAndClamp)
{
    EXPECT_EQ(pos(QStringLiteral("b"), QStringLiteral("abc")), 1);
    EXPECT_EQ(pos(QStringLiteral("x"), QStringLiteral("abc")), -1);
    EXPECT_EQ(pos(QStringLiteral("a"), QStringLiteral("aba"), 1), 2);
    EXPECT_EQ(pos(QString(), QStringLiteral("abc")), -1);
    EXPECT_EQ(copy(QStringLiteral("abcdef"), 2, 3), QStringLiteral("cde"));
    // A start below zero moves to 0 and the count stays whole: two characters, not one.
    EXPECT_EQ(copy(QStringLiteral("abc"), -1, 2), QStringLiteral("ab"));
    EXPECT_EQ(copy(QStringLiteral("abc"), 1, 10), QStringLiteral("bc"));
    EXPECT_EQ(copy(QStringLiteral("abc"), 5, 1), QString());
    EXPECT_EQ(copy(QStringLiteral("abc"), 0, -1), QString());
}

TEST(Base64Decode, DecodesStandardBase64AndRejectsJunk)
{
    // Line breaks are skipped and missing padding is accepted, but data after the padding voids
    // the whole text. A single character carries only 6 bits, too few for a byte.
    const struct
    {
        const char* encoded;
        QByteArray decoded;
    } cases[] = {
        {"5Lit5paH", QByteArray("\xE4\xB8\xAD\xE6\x96\x87")},
        {"5Lit\r\n5paH", QByteArray("\xE4\xB8\xAD\xE6\x96\x87")},
        {"YQ==", QByteArray("a")},
        {"YQ", QByteArray("a")},
        {"", QByteArray()},
        {"@@@@", QByteArray()},
        {"YQ==YQ==", QByteArray()},
        {"Y", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(base64Decode(QByteArray(c.encoded)), c.decoded);
    }
}

TEST(Base64DecodeText, ReadsGb18030WhateverTheLocale)
{
    const QString text = QStringLiteral("编制说明：喆镕");
    const QByteArray encoded = QTextCodec::codecForName("GB18030")->fromUnicode(text).toBase64();
    QTextCodec* const saved = QTextCodec::codecForLocale();
    // ISO-8859-1 cannot express Chinese, so a decoder that went by the locale would fail here.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QString decoded = base64DecodeText(QString::fromLatin1(encoded));
    QTextCodec::setCodecForLocale(saved);
    EXPECT_EQ(decoded, text);
    EXPECT_EQ(base64DecodeText(QStringLiteral("中文")), QString());
    EXPECT_EQ(localCodec(), QTextCodec::codecForLocale());
}

TEST(CreateGuidString, IsBracedHyphenatedUpperCase)
{
    const QRegularExpression shape(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = createGuidString();
    EXPECT_TRUE(shape.match(first).hasMatch()) << qPrintable(first);
    EXPECT_NE(first, createGuidString());
}

TEST(GStringObjectList, SplitsStrictlyAndFindsNamesIgnoringCase)
{
    GStringObjectList list;
    list.setDelimiter(QLatin1Char(';'));
    list.setStrictDelimiter(true);
    // Strict splitting leaves blanks inside items and keeps the empty piece between the two
    // semicolons; a name ends at the first =, so B holds x=y.
    list.setDelimitedText(QStringLiteral("{A1} Upper=1.5;{A1}Lower=0.5;;B=x=y"));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.at(0), QStringLiteral("{A1} Upper=1.5"));
    EXPECT_EQ(list.at(2), QString());
    EXPECT_EQ(list.indexOfName(QStringLiteral("{a1} upper")), 0);
    EXPECT_EQ(list.indexOfName(QStringLiteral("{A1}Lower")), 1);
    EXPECT_EQ(list.indexOfName(QStringLiteral("{A1}")), -1);
    EXPECT_EQ(list.value(QStringLiteral("B")), QStringLiteral("x=y"));
    EXPECT_EQ(list.at(9), QString());

    // Inside quotes the semicolon is text and a doubled quote stands for one.
    list.setDelimitedText(QStringLiteral("\"x;\"\"y\";z"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0), QStringLiteral("x;\"y"));

    // Without strictness blanks separate as well, and those at the ends add no empty items.
    list.setStrictDelimiter(false);
    list.setDelimitedText(QStringLiteral(" a b;c "));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(1), QStringLiteral("b"));
}

} // namespace
