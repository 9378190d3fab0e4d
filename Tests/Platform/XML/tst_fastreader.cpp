/*
 * Holds the fast XML reader to the tree the Qt reader builds from the same bytes, and to declining
 * documents it must not take. Inputs come from the source tree, from TenderGenerator and from
 * literals; expectSameTree compares in-memory bytes, while the large-file tests write to a
 * temporary folder and compare by path. A declined document is expected to show no difference, so
 * sameness alone would pass even if the fast reader took nothing. That is why most tests ask about
 * acceptance separately. The last test goes through the public load of a document instead and
 * checks the values it gives.
 */
#include "MRWXML.h"
#include "MRWXMLFastReaderCheck.h"
#include "TenderGenerator.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

// Both readers agree on the bytes, with and without the option's further decoding.
void expectSameTree(const QByteArray& bytes, const QString& what)
{
    // The first value is cast because a braced list in a range-for must hold elements of one type;
    // a plain 0 would be an int and the list would not compile.
    for (const quint8 options : {quint8(0), MRWXMLDecodeOption}) {
        // The result is a description of the difference, not a flag: empty means agreement, and
        // otherwise it becomes the failure text.
        const QString difference = mrwxmlFastReaderDifference(bytes, options);
        EXPECT_TRUE(difference.isEmpty()) << what.toStdString() << " (options " << int(options)
                                          << "): " << difference.toStdString();
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An ASSERT cannot stand here, since it returns without a value and this function returns
    // bytes. When the open fails, the test is marked failed and goes on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Judges by the first bytes alone: a "<", with or without a UTF-8 mark before it, or a UTF-16 mark
// in either byte order. Empty input and input that starts with white space give false.
bool looksLikeXml(const QByteArray& bytes)
{
    // The UTF-8 mark takes bytes 0 to 2, so with a mark the byte to look at is byte 3. Both calls
    // return an empty array when the input is too short, which then fails the comparison with "<".
    const QByteArray start = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3, 1) : bytes.left(1);
    return start == "<" || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The XML files under a folder of the source tree.
QStringList xmlFilesUnder(const QString& folder)
{
    QStringList paths;
    // The macro has to expand to a string literal, as it is joined with "/" at compile time. A
    // folder that does not exist gives an empty list and no error, so callers check how many paths
    // they got.
    QDirIterator it(QStringLiteral(TENDERINTAKE_SOURCE_DIR "/") + folder, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // The order matters: the size is asked before opening, so files of 64 MiB (67,108,864
        // bytes) or more are passed over unopened, and the read in the last condition needs the
        // open before it. A name ending in .xml is enough whatever the content; other files count
        // by their first 8 bytes, of which looksLikeXml needs at most 4.
        if (file.size() < (64 << 20) && file.open(QIODevice::ReadOnly)
            && (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
                || looksLikeXml(file.read(8))))
            paths << path;
    }
    return paths;
}

TEST(MRWXMLFastReader, AcceptsEveryExampleAndBuildsTheQtTree)
{
    const QStringList examples = xmlFilesUnder(QStringLiteral("examples"));
    // Without a lower bound, a moved or empty folder would leave the loop with nothing to do and
    // the test would pass.
    ASSERT_GE(examples.size(), 15);
    for (const QString& path : examples) {
        const QByteArray bytes = readFile(path);
        // Asked besides sameness, because a reader that declined an example would still show no
        // difference. An example added to the folder therefore has to be one the fast reader
        // takes.
        EXPECT_TRUE(mrwxmlFastReaderAccepts(bytes, 0)) << path.toStdString();
        expectSameTree(bytes, path);
    }
}

TEST(MRWXMLFastReader, AgreesOnEveryFixtureAndFuzzInput)
{
    QStringList paths = xmlFilesUnder(QStringLiteral("Tests"));
    paths << xmlFilesUnder(QStringLiteral("Fuzz/seeds/xml"))
          << xmlFilesUnder(QStringLiteral("Fuzz/regressions/xml"));
    // The bound is on the three folders together, so it does not show that each of them gave
    // files.
    ASSERT_GE(paths.size(), 50);
    // Only sameness is asked here. The inputs may be broken on purpose or not, and whether the
    // fast reader takes a given one is left open.
    for (const QString& path : paths)
        expectSameTree(readFile(path), path);
}

TEST(MRWXMLFastReader, AcceptsGeneratedTendersOfEveryFormat)
{
    TenderShape shape;
    shape.units = 2;
    shape.unitsPerBuilding = 1;
    shape.billItemsPerUnit = 40;
    shape.measuresPerUnit = 4;
    shape.otherItemsPerUnit = 3;
    shape.materials = 20;
    // Seven formats in two encodings give 14 documents, each compared under both option values. A
    // new format has to be added to this list by hand to be covered.
    for (const TenderFormat format : {TenderFormat::HangZhou, TenderFormat::TaiZhouLinHai,
             TenderFormat::TaiZhou, TenderFormat::TaiZhouYuHuan, TenderFormat::WenZhouRuiAn,
             TenderFormat::ShaoXingXinChang, TenderFormat::NingBoYinZhou}) {
        for (const TenderEncoding encoding : {TenderEncoding::Utf8, TenderEncoding::Gb18030}) {
            const QByteArray bytes = TenderGenerator(format, shape, encoding).toBytes();
            // The failure text names format and encoding by their enumerator values, so reordering
            // either enum changes what a number in a message refers to.
            const QString what
                = QStringLiteral("format %1, encoding %2").arg(int(format)).arg(int(encoding));
            EXPECT_TRUE(mrwxmlFastReaderAccepts(bytes, 0)) << what.toStdString();
            expectSameTree(bytes, what);
        }
    }
}

// What the fast reader should do with a document. Either leaves acceptance unchecked, but the
// trees must still agree.
enum class Expect
{
    Accepts,
    Declines,
    Either
};

// One document and its expected fate. A string literal turned into a QByteArray ends at its first
// NUL, so cases holding NUL bytes give their length explicitly: the UTF-16 one and the NUL one are
// 10 bytes each.
struct EdgeCase
{
    const char* name;
    QByteArray bytes;
    Expect expect;
};

// Takes UTF-8 source text and gives its GB18030 bytes. ASCII keeps its single bytes, so tags,
// quotes and declarations can go through it along with the Chinese text.
QByteArray gb(const char* utf8)
{
    return QTextCodec::codecForName("GB18030")->fromUnicode(QString::fromUtf8(utf8));
}

TEST(MRWXMLFastReader, EdgeDocumentsAreReadAsTheQtReaderReadsThemOrDeclined)
{
    // The loop includes the limit, which makes one attribute too many. The number in each name
    // keeps them distinct, so the document is not declined as one with a duplicate attribute.
    QByteArray manyAttributes("<a");
    for (int i = 0; i <= MRWXMLMaxAttributes; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"1\"";
    manyAttributes += "/>";
    // One level deeper than allowed, and well formed, so that depth is the only ground for
    // declining it.
    QByteArray deep;
    for (int i = 0; i <= MRWXMLMaxDepth; ++i)
        deep += "<d>";
    for (int i = 0; i <= MRWXMLMaxDepth; ++i)
        deep += "</d>";
    // Exactly at the limit: these loops stop before MRWXMLMaxDepth where those above include it.
    // The pair pins the boundary from both sides.
    QByteArray deepest;
    for (int i = 0; i < MRWXMLMaxDepth; ++i)
        deepest += "<d>";
    for (int i = 0; i < MRWXMLMaxDepth; ++i)
        deepest += "</d>";
    // MRWXMLMaxNames + 1 distinct child names, and the root's own name on top of them.
    QByteArray manyNames("<a>");
    for (int i = 0; i <= MRWXMLMaxNames; ++i)
        manyNames += "<n" + QByteArray::number(i) + "/>";
    manyNames += "</a>";
    // The run of 100,000 spaces lies between two letters, the run of 70,000 tabs ends the text
    // just before the end tag. Both are longer than 65,536 characters, and a CR LF pair stands
    // between them.
    QByteArray longText("<a>x");
    longText += QByteArray(100000, ' ') + "y\r\n" + QByteArray(70000, '\t') + "</a>";

    // For the empty element past the depth, each start tag in deepest is 3 bytes, so the cut at
    // MRWXMLMaxDepth * 3 falls between the last start tag and the first end tag. With a limit of
    // 2, e would sit inside two d elements, at level 3. In the case of GB trail bytes, the second
    // byte of a two-byte form may equal an ASCII character such as "]" (0x5D), so a search for
    // markup byte by byte could stop inside a character.
    const std::vector<EdgeCase> cases = {
        {"bare root", "<a/>", Expect::Accepts},
        {"declaration and epilog",
            "<?xml version=\"1.0\" encoding='utf-8' standalone=\"yes\" ?>\n<a/>\n<!-- end -->\n",
            Expect::Accepts},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
            Expect::Accepts},
        {"mark without declaration", "\xEF\xBB\xBF<a>x</a>", Expect::Accepts},
        {"mark and GBK", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"GBK\"?><a/>",
            Expect::Declines},
        {"declaration 1.1", "<?xml version=\"1.1\"?><a/>", Expect::Declines},
        {"declaration out of order",
            "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?><a/>", Expect::Declines},
        {"declaration after a space", " <?xml version=\"1.0\"?><a/>", Expect::Declines},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE9\"/>",
            Expect::Declines},
        {"UTF-16", QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), Expect::Declines},
        {"Chinese names", "<工程 名称=\"土建\" 编号=\"1\"><单位工程/></工程>", Expect::Accepts},
        {"name outside the ideographs", "<\xE3\x90\x80/>", Expect::Declines},
        {"name with a colon", "<a:b/>", Expect::Declines},
        {"name starting with a digit", "<a 1b=\"1\"/>", Expect::Declines},
        {"name starting with a dot", "<a .b=\"1\"/>", Expect::Declines},
        {"names of every ASCII kind", "<_a-.9 Z_=\"1\"/>", Expect::Accepts},
        {"attribute names of every kind", "<a b-.9=\"1\" _c=\"2\" 名称1=\"3\"/>", Expect::Accepts},
        {"names starting with xml", "<xml xmlfoo=\"1\"/>", Expect::Either},
        {"line ends at a value's end", "<a b=\"x\r\" c=\"\r\n\"/>", Expect::Accepts},
        {"space characters in values", "<a x=\"1\t2\n3\r4\r\n5\"/>", Expect::Accepts},
        {"references in values",
            "<a x=\"&#9;&#10;&#13;&#32;&lt;&gt;&amp;&quot;&apos;&#x41;&#x4a;&#0065;&#x10000;\"/>",
            Expect::Accepts},
        {"twice escaped value", "<a x=\"&amp;lt;b&amp;gt; &amp;amp;\">&amp;#65;</a>",
            Expect::Accepts},
        {"quote and > in values", "<a x='\"q\"' y=\"a>b\"/>", Expect::Accepts},
        {"< in a value", "<a x=\"a<b\"/>", Expect::Declines},
        {"bare & in a value", "<a x=\"a&b\"/>", Expect::Declines},
        {"unknown entity", "<a>&foo;</a>", Expect::Declines},
        {"upper-case hex reference", "<a>&#X41;</a>", Expect::Declines},
        {"reference to a control", "<a>&#1;</a>", Expect::Declines},
        {"reference to U+FFFE", "<a>&#xFFFE;</a>", Expect::Declines},
        {"reference to a surrogate", "<a>&#xD800;</a>", Expect::Declines},
        {"reference past Unicode", "<a>&#x110000;</a>", Expect::Declines},
        {"empty reference", "<a>&#;</a>", Expect::Declines},
        {"line ends in text", "<a>x\r\ny\rz\n</a>", Expect::Accepts},
        {"text around children and comments", "<a> x <b>t</b>\n  <!-- c --> y\r\n<c/>  </a>",
            Expect::Accepts},
        {"references in text", "<a>x&amp;y&#32;z &lt;</a>", Expect::Accepts},
        {"spaces only as references", "<a> &#32; </a>", Expect::Declines},
        {"spaces between references", "<a>&amp;  &amp;</a>", Expect::Either},
        {"spaces between comments", "<a>x<!--c-->  <!--d-->y</a>", Expect::Either},
        {"indentation only", "<a>\n  <b/>\n</a>", Expect::Accepts},
        {"long text with long space runs", longText, Expect::Accepts},
        {"]]> in text", "<a>x]]>y</a>", Expect::Declines},
        {"> in text", "<a>x>y</a>", Expect::Accepts},
        {"]]> in a value", "<a b=\"x]]>y\"/>", Expect::Either},
        {"]]> split by a comment", "<a>x]]<!-- c -->>y</a>", Expect::Either},
        {"CDATA section", "<a><![CDATA[<x>]]></a>", Expect::Declines},
        {"instruction", "<a><?pi x?></a>", Expect::Declines},
        {"DOCTYPE", "<!DOCTYPE a><a/>", Expect::Declines},
        {"comment with --", "<a><!-- a -- b --></a>", Expect::Declines},
        {"comment ending --->", "<a><!-- a ---></a>", Expect::Declines},
        {"empty comment", "<a><!----></a>", Expect::Accepts},
        {"unclosed comment", "<a><!-- x</a>", Expect::Declines},
        {"text before the root", "x<a/>", Expect::Declines},
        {"text after the root", "<a/>x", Expect::Declines},
        {"two roots", "<a/><b/>", Expect::Declines},
        {"mismatched end tag", "<a><b></a></b>", Expect::Declines},
        {"end tag longer than the start", "<a></ab>", Expect::Declines},
        {"end tag with a space", "<a></a \n>", Expect::Accepts},
        {"unclosed document", "<a><b/>", Expect::Declines},
        {"empty document", "", Expect::Declines},
        {"only a declaration", "<?xml version=\"1.0\"?>", Expect::Declines},
        {"attributes without a space", "<a x=\"1\"y=\"2\"/>", Expect::Declines},
        {"spaces around =", "<a  x \n= \t'1'  y=\"2\"\n/>", Expect::Accepts},
        {"duplicate attribute", "<a b=\"1\" b=\"2\"/>", Expect::Declines},
        {"xmlns attribute", "<a xmlns=\"u\" b=\"c\"/>", Expect::Accepts},
        {"too many attributes", manyAttributes, Expect::Declines},
        {"too deep", deep, Expect::Declines},
        {"as deep as allowed", deepest, Expect::Accepts},
        {"an empty element past the depth",
            deepest.left(MRWXMLMaxDepth * 3) + "<e/>" + deepest.mid(MRWXMLMaxDepth * 3),
            Expect::Declines},
        {"too many names", manyNames, Expect::Declines},
        {"control character", "<a>\x01</a>", Expect::Declines},
        {"NUL", QByteArray("<a>x\0y</a>", 10), Expect::Declines},
        {"U+FFFF", "<a>\xEF\xBF\xBF</a>", Expect::Declines},
        {"noncharacter U+FDD0 and C1", "<a b=\"\xEF\xB7\x90\">\xC2\x85\x7F</a>", Expect::Accepts},
        {"overlong UTF-8", "<a>\xC0\xAF</a>", Expect::Declines},
        {"UTF-8 surrogate", "<a>\xED\xA0\x80</a>", Expect::Declines},
        {"UTF-8 past Unicode", "<a>\xF4\x90\x80\x80</a>", Expect::Declines},
        {"UTF-8 cut at the end", "<a/>\xE5\xB7", Expect::Declines},
        {"UTF-8 cut inside", "<a>\xE5\xB7</a>", Expect::Declines},
        {"four-byte UTF-8", "<a b=\"\xF0\xA0\x80\x80\">\xF0\xA0\x80\x80</a>", Expect::Accepts},
        {"GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + gb("<工程 名称=\"喆镕\">说明</工程>"),
            Expect::Accepts},
        {"gb2312 lower case",
            "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + gb("<工程 名称=\"土建\"/>"),
            Expect::Accepts},
        {"GB18030 four-byte characters",
            "<?xml version=\"1.0\" encoding=\"GB18030\"?>" + gb("<工程 名称=\"𠀀€\">𠀀</工程>"),
            Expect::Accepts},
        {"GB trail bytes that look like markup",
            "<?xml version=\"1.0\" encoding=\"GBK\"?>"
                + gb("<工程 名称=\"乗丂乙乛\">乗]]丂乛</工程>"),
            Expect::Either},
        {"GBK declared, UTF-8 written",
            "<?xml version=\"1.0\" encoding=\"GBK\"?><工程 名称=\"土建工程说明\">说明文字</工程>",
            Expect::Declines},
        {"bad GB18030 bytes", "<?xml version=\"1.0\" encoding=\"GBK\"?><a>\x81\x20</a>",
            Expect::Declines},
        {"GB18030 comment", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + gb("<a><!-- 注释 --></a>"),
            Expect::Accepts},
    };
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(edge.name);
        expectSameTree(edge.bytes, QString::fromUtf8(edge.name));
        // Acceptance is asked without the decode option only, while the comparison above ran with
        // both values. Declines expects false here, as the right-hand side is true for Accepts
        // alone.
        if (edge.expect != Expect::Either) {
            EXPECT_EQ(mrwxmlFastReaderAccepts(edge.bytes, 0), edge.expect == Expect::Accepts);
        }
    }
}

// A file is read into memory of the reader's own, which goes back behind the parse: nothing that
// is read after that may lie behind it. Large enough to give back many 2 MB pieces.
TEST(MRWXMLFastReader, ReadsALargeFileAsTheQtReaderWhileItsMemoryGoesBack)
{
    const QTemporaryDir folder;
    for (const TenderEncoding encoding : {TenderEncoding::Utf8, TenderEncoding::Gb18030}) {
        const QString path = folder.filePath(QStringLiteral("large-%1.xml").arg(int(encoding)));
        const TenderShape shape
            = TenderGenerator::shapeForSize(TenderFormat::TaiZhou, encoding, 9 << 20);
        ASSERT_GT(TenderGenerator(TenderFormat::TaiZhou, shape, encoding).writeFile(path), 0);
        // Starts as false so that a call which never sets it fails the expectation below. An empty
        // difference alone would not show that the fast reader did the work.
        bool accepted = false;
        EXPECT_EQ(mrwxmlFastReaderFileDifference(path, 0, accepted), QString());
        EXPECT_TRUE(accepted) << int(encoding);
    }
}

// A large file is read and checked on a thread while the reader parses what is in, a look-ahead
// at a time: a token that goes on past the bytes in must wait for them, not fail or end early,
// and a byte that fails its check, however late it comes, must still make the reader decline.
TEST(MRWXMLFastReader, ReadsALargeFileAsItComesInAsTheQtReader)
{
    // Each line is 55 bytes in UTF-8, so one filler is 2,200,000 bytes.
    const QByteArray filler
        = QByteArray("<项 名称=\"现浇混凝土矩形柱\" 数量=\"12.5\"/>\n").repeated(40000);
    const QByteArray utf8Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<工程>\n";
    // 14 bytes repeated 200,000 times make 2,800,000 bytes. This has to stay longer than the
    // reader's look-ahead, or the cases built on it no longer make a token wait for bytes.
    const QByteArray longValue = QByteArray("混凝土 C30 ").repeated(200000);
    const struct
    {
        const char* name;
        QByteArray middle; // between two fillers, each about 1.6 MB
        bool accepted;
    } cases[] = {
        {"a value longer than the look-ahead", "<项 说明=\"" + longValue + "\"/>", true},
        {"a text longer than the look-ahead", "<项>" + longValue + "</项>", true},
        {"a comment longer than the look-ahead", "<!-- " + longValue + " -->", true},
        {"spaces in a tag longer than the look-ahead",
            "<项" + QByteArray(3 << 20, ' ') + "名称=\"1\"/>", true},
        {"a byte that is no character, late", "<项 名称=\"\xFF\"/>", false},
        {"an element left open", "<项>", false},
    };
    const QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = utf8Head + filler + c.middle + filler + "</工程>\n";
        // Moves the open element behind both fillers, so the mismatch shows only at the last end
        // tag, after the reader has parsed everything before it.
        if (!c.accepted && c.middle == "<项>") // left open at the very end
            bytes = utf8Head + filler + filler + c.middle + "</工程>\n";
        // The two fillers alone come to 4,400,000 bytes, above the 4,194,304 asked for, so cases
        // with a short middle pass too. Shortening the filler would trip this before the
        // comparison runs.
        ASSERT_GT(bytes.size(), 4 << 20);
        const QString path = folder.filePath(QStringLiteral("aside.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // QFile buffers its writes, so the file must be closed before the readers open the path,
        // or they could find it cut short. The same path serves each case, which is why it is
        // opened with Truncate.
        file.close();
        for (const quint8 options : {quint8(0), MRWXMLDecodeOption}) {
            bool accepted = false;
            EXPECT_EQ(mrwxmlFastReaderFileDifference(path, options, accepted), QString());
            EXPECT_EQ(accepted, c.accepted) << int(options);
        }
    }
    // Declared GBK, written in UTF-8 whose every character is a GB18030 one too: only the check of
    // the last piece can tell.
    const QString path = folder.filePath(QStringLiteral("utf8-as-gb.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes C3 A9 are é in UTF-8 and also one whole two-byte form in GB18030, so decoding as
    // declared meets no bad byte. At 21 bytes a line, the items come to 5,250,000 bytes.
    const QByteArray items = QByteArray("<item name=\"caf\xC3\xA9\"/>\n").repeated(250000);
    file.write("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n" + items + "</root>\n");
    file.close();
    // Starts as true, the opposite of the expected result, so the call itself has to report that
    // the reader declined.
    bool accepted = true;
    EXPECT_EQ(mrwxmlFastReaderFileDifference(path, 0, accepted), QString());
    EXPECT_FALSE(accepted);
}

// A large GB18030 file decodes its two-byte forms through a table made from the codec: every
// form the codec reads as one character, in texts and values, alone and in runs with four-byte
// forms, must come out as the Qt reader reads it.
TEST(MRWXMLFastReader, ReadsEveryTwoByteFormOfALargeGbFileAsTheQtReader)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    QByteArray forms;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char form[] = {char(lead), char(trail)};
            const QString decoded = codec->toUnicode(form, 2);
            // A pair is kept if it decodes to a single UTF-16 unit other than U+FFFD, which drops
            // pairs the codec cannot read. The trail 0x7F is left out outright.
            if (trail != 0x7F && decoded.size() == 1 && decoded.at(0) != QChar(0xFFFD))
                forms.append(form, 2);
        }
    }
    // Counted in bytes, two to a form, so this asks for more than 20,000 forms. The loops can give
    // at most 126 leads times 190 trails, 23,940 forms or 47,880 bytes.
    ASSERT_GT(forms.size(), 40000);
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"GBK\"?><工程>";
    bytes = gb(bytes.constData());
    // The step must stay even: 64 bytes are 32 whole forms, while an odd step would split a pair.
    // The runs need no escaping inside the markup, as the lowest trail byte is 0x40, above the
    // quote (0x22), "&" (0x26) and "<" (0x3C).
    for (int at = 0; at < forms.size(); at += 64) {
        const QByteArray run = forms.mid(at, 64);
        bytes += gb("<项 名称=\"") + run + gb("\">") + run + gb("𠀀") + run + gb("</项>");
    }
    // The runs come to no more than about 160,000 bytes, so lines of mixed Chinese and ASCII pad
    // the document to at least 1,572,864 bytes, to make it the large file this test is about.
    while (bytes.size() < (3 << 19))
        bytes += gb("<项 名称=\"中文\">中文 ascii</项>\n");
    bytes += gb("</工程>");
    EXPECT_TRUE(mrwxmlFastReaderAccepts(bytes, 0));
    EXPECT_EQ(mrwxmlFastReaderDifference(bytes, 0), QString());
}

// The fast reader leaves the document as the Qt reader builds it, through the public load.
TEST(MRWXMLFastReader, LoadsFromAFileAndFromMemoryAlike)
{
    const QByteArray bytes = "<?xml version=\"1.0\"?>\r\n<工程 名称=\"土建\">\r\n  <单位 "
                             "编号=\"1\">说明\r\n第二行</单位>\r\n</工程>\r\n";
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tender.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
        // Made anew in each pass, so the load from the file cannot pass on what the load from
        // memory left behind.
        MRWXMLDocument document = createMRWXMLDocument(true, true);
        if (fromFile)
            document.loadFromFile(path);
        else
            document.loadFromData(bytes, QStringLiteral("tender.xml"));
        const MRWXMLNode unit = document.documentElement().firstChildElement();
        EXPECT_EQ(unit.attribute(QStringLiteral("编号")), QStringLiteral("1"));
        // The source has CR LF inside this text, and XML turns a line end into a single LF, so the
        // expected string holds only "\n".
        EXPECT_EQ(unit.text(), QStringLiteral("说明\n第二行"));
    }
}

} // namespace
