// tender-intake on a tender's bytes in one encoding or another, under one declaration or another:
// what imports, what fails where, and what the message advises.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTextCodec>

#include <functional>
#include <random>

namespace {

// The bytes a case imports, and the place ("line L, column C") its message must name.
struct Tender
{
    QByteArray bytes;
    QString place;
};

// The place of the character that begins at `offset`, counted in the codec's characters.
QString placeOf(const QByteArray& bytes, int offset, const char* codec)
{
    const int lineStart = bytes.lastIndexOf('\n', offset - 1) + 1;
    const QString before
        = QTextCodec::codecForName(codec)->toUnicode(bytes.mid(lineStart, offset - lineStart));
    return QStringLiteral("line %1, column %2")
        .arg(bytes.left(offset).count('\n') + 1)
        .arg(before.toUcs4().size() + 1);
}

QByteArray exampleOf(const char* region)
{
    const QString folder = QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/") + region;
    const QString file = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files).value(0);
    return fileBytes(folder + QLatin1Char('/') + file);
}

// The offset of the first character of the first text in quotes that is not ASCII.
int firstChineseText(const QByteArray& bytes)
{
    for (int at = bytes.indexOf("=\""); at >= 0; at = bytes.indexOf("=\"", at + 1)) {
        if (uchar(bytes.at(at + 2)) >= 0x80)
            return at + 2;
    }
    return -1;
}

// The character there loses its second byte to a quote-free ASCII byte: one damaged byte.
Tender damaged(QByteArray bytes, const char* codec)
{
    const int at = firstChineseText(bytes);
    bytes[at + 1] = '?';
    return {bytes, placeOf(bytes, at, codec)};
}

Tender firstNonAscii(const QByteArray& bytes, const char* codec)
{
    int at = 0;
    while (uchar(bytes.at(at)) < 0x80)
        ++at;
    return {bytes, placeOf(bytes, at, codec)};
}

Tender randomBytes(const QByteArray&)
{
    std::mt19937 random(40);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random());
    return {bytes, QString()};
}

struct EncodingCase
{
    const char* name;
    const char* region; // its example is the tender the bytes are made from
    std::function<Tender(const QByteArray& utf8)> tender;
    int exitCode;
    QStringList present; // "{place}" stands for the tender's place
    QStringList absent;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

const QString noAdvice = QStringLiteral("declare it in its first line");

// The same declaration, other bytes; the same bytes, another declaration.
const EncodingCase encodingCases[] = {
    {"CleanGb18030DeclaredGbk", "HangZhou",
        [](const QByteArray& utf8) {
            return Tender {inGb18030(utf8, QStringLiteral("GBK")), QString()};
        },
        0, {}, {}},
    {"Gb18030WithABadByte", "HangZhou",
        [](const QByteArray& utf8) {
            return damaged(inGb18030(utf8, QStringLiteral("GB18030")), "GB18030");
        },
        1,
        {"the tender declares the encoding \"GB18030\", but its bytes are not GB18030: {place} is "
         "the first place that does not read as GB18030",
            "it does not read as UTF-8 either, so the file is damaged there"},
        {noAdvice}},
    {"Utf8WithABadByte", "HangZhou", [](const QByteArray& utf8) { return damaged(utf8, "UTF-8"); },
        1,
        {"the tender declares the encoding \"UTF-8\", but its bytes are not UTF-8: {place} is the "
         "first place that does not read as UTF-8",
            "the rest of it is UTF-8, so the file is damaged there"},
        {noAdvice, "reads as GB18030"}},
    {"Gb18030DeclaredUtf8", "HangZhou",
        [](const QByteArray& utf8) {
            return firstNonAscii(inGb18030(utf8, QStringLiteral("UTF-8")), "GB18030");
        },
        1,
        {"the tender declares the encoding \"UTF-8\", but its bytes are not UTF-8: {place} is the "
         "first place that does not read as UTF-8",
            "the file reads as GB18030: declare it in its first line (<?xml version=\"1.0\" "
            "encoding=\"GB18030\"?>) and import it again"},
        {}},
    // Chinese tags, and tags in ASCII that GB18030 would read whole, garbling every text.
    {"Utf8DeclaredGbk", "HangZhou",
        [](const QByteArray& utf8) {
            return Tender {declaring(utf8, QStringLiteral("GBK")), QString()};
        },
        1,
        {"the tender declares the encoding \"GBK\", but its text is UTF-8",
            "declare it in its first line (<?xml version=\"1.0\" encoding=\"UTF-8\"?>) and import "
            "it again"},
        {}},
    {"Utf8DeclaredGb2312AsciiTags", "TaiZhouYuHuan",
        [](const QByteArray& utf8) {
            return Tender {declaring(utf8, QStringLiteral("GB2312")), QString()};
        },
        1,
        {"the tender declares the encoding \"GB2312\", but its text is UTF-8",
            "encoding=\"UTF-8\"?>) and import it again"},
        {}},
    {"Utf8DeclaredGb18030AsciiTags", "WenZhouRuiAn",
        [](const QByteArray& utf8) {
            return Tender {declaring(utf8, QStringLiteral("GB18030")), QString()};
        },
        1,
        {"the tender declares the encoding \"GB18030\", but its text is UTF-8",
            "encoding=\"UTF-8\"?>) and import it again"},
        {}},
    {"RandomBytes", "HangZhou", randomBytes, 1,
        {"the tender declares no encoding, which makes it UTF-8, but its bytes are not UTF-8",
            "it does not read as GB18030 either, so the file is damaged there"},
        {noAdvice, "reads as"}},
};

class TenderEncoding : public testing::TestWithParam<EncodingCase>
{ };

TEST_P(TenderEncoding, importsOnlyTextThatReadsAndAdvisesOnlyWhatReads)
{
    const EncodingCase& c = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const Tender tender = c.tender(exampleOf(c.region));
    const QString path = sandbox.scratch() + QStringLiteral("/tender.xml");
    ASSERT_TRUE(writeBytes(path, tender.bytes));
    const QString out = sandbox.scratch() + QStringLiteral("/out");
    const HostSandbox::Run run = sandbox.run({QStringLiteral("import"), path,
        QStringLiteral("--out"), out, QStringLiteral("--region"), QLatin1String(c.region)});
    ASSERT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_EQ(folderEntries(sandbox.scratch()).contains(QStringLiteral("out")), c.exitCode == 0);
    for (QString part : c.present) {
        part.replace(QLatin1String("{place}"), tender.place);
        EXPECT_TRUE(run.err.contains(part)) << part.toStdString() << "\n" << run.err.toStdString();
    }
    for (const QString& part : c.absent)
        EXPECT_FALSE(run.err.contains(part)) << part.toStdString() << "\n" << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BytesAndDeclarations, TenderEncoding, testing::ValuesIn(encodingCases),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

} // namespace
