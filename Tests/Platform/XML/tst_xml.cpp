/*
 * Feeds raw XML bytes to MRWXMLDocument and checks the tree, the message or the cost that comes
 * out. load() builds a document from bytes; loadError() runs load() and turns a thrown
 * MRWException into its message, so an empty text stands for success; timedLoad() puts a clock
 * around loadError(). dump() flattens a tree into one string, so that whole trees compare at once.
 * The limit tests size their inputs from MRWXMLMaxDepth, MRWXMLMaxNames and MRWXMLMaxAttributes,
 * with one input that just fits and one that goes past. The handle tests rely on nodes sharing
 * ownership of their tree, which also lets the other tests take a root element from a temporary
 * document.
 */
#include "MRWXML.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <functional>

namespace {

MRWXMLDocument load(const QByteArray& data, quint8 options = 0)
{
    // The options go in before the data, because decoding happens to the values of that load. The
    // name given to loadFromData is the one the error tests expect in brackets at the start of a
    // message.
    MRWXMLDocument document = createMRWXMLDocument(true, true);
    document.setOptions(options);
    document.loadFromData(data, QStringLiteral("tender.xml"));
    return document;
}

// The message of the MRWException that loading throws; empty when it loads.
QString loadError(const QByteArray& data)
{
    // Only MRWException counts as a refusal; an exception of another type passes through and fails
    // the calling test.
    try {
        load(data);
    } catch (const MRWException& e) {
        return e.message();
    }
    return QString();
}

// The tree written out: tags, the named attributes, texts, children.
QString dump(const MRWXMLNode& node, const QStringList& attributes)
{
    // The closing mark carries no tag name, yet nesting stays unambiguous: <a><b/></a> with no
    // attributes asked for gives "<a><b></></>".
    QString out = QLatin1Char('<') + node.tagName();
    // Attributes come out in the order of the given list, not of the file, so a tree that keeps
    // them in another order dumps the same. An attribute outside the list does not show.
    for (const QString& name : attributes) {
        // Asking first keeps a missing attribute, which leaves no trace, apart from an empty one,
        // which gives " name=". The two-argument arg() fills both places in one pass, so a "%1"
        // inside a value is left alone.
        if (node.hasAttribute(name))
            out += QStringLiteral(" %1=%2").arg(name, node.attribute(name));
    }
    // An element's text is written once, ahead of its children, so the dump does not tell where
    // among the children the text stood.
    out += QLatin1Char('>') + node.text();
    const MRWXMLNodeList children = node.childNodes();
    for (int i = 0; i < children.count(); ++i)
        out += dump(children.item(i), attributes);
    return out + QStringLiteral("</>");
}

// The %1 takes the encoding name. The name 喆镕 lies outside GB2312 and 𠀀 outside the 16-bit range,
// so it needs four bytes in GB18030 and a surrogate pair in UTF-16. Indentation, the comment and
// the processing instruction are there to vanish from the tree.
const QString tenderText
    = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                     "<工程 名称=\"喆镕大厦 𠀀\" 造价=\"1234.50\">\n"
                     "  <!-- 注释 -->\n"
                     "  <单位工程 名称=\"土建\"><清单 编码=\"010101001001\"/></单位工程>\n"
                     "  <?pi ignored?>\n"
                     "  <单位工程 名称=\"安装\">说明<![CDATA[<原文>]]></单位工程>\n"
                     "</工程>\n");
const QStringList tenderAttributes
    = {QStringLiteral("名称"), QStringLiteral("造价"), QStringLiteral("编码")};
// The root shows no text although line breaks and spaces stand between its children, and 说明 joins
// the CDATA content after it into one text, 说明<原文>.
const QString tenderDump = QStringLiteral("<工程 名称=喆镕大厦 𠀀 造价=1234.50><单位工程 名称=土建>"
                                          "<清单 编码=010101001001></></><单位工程 名称=安装>"
                                          "说明<原文></></>");

// Gives the bytes of the text in the named codec, with the mark in front. The codec must be one Qt
// has, since the looked-up pointer goes straight into the encoder.
QByteArray encoded(const QString& text, const char* codec, const QByteArray& mark = QByteArray())
{
    // Without IgnoreHeader the UTF-16 encoders put a byte-order mark of their own in front, which
    // would double the mark given here and spoil the case that must have none.
    QTextEncoder encoder(QTextCodec::codecForName(codec), QTextCodec::IgnoreHeader);
    return mark + encoder.fromUnicode(text);
}

// One text in nine byte forms must give one tree. The second case shows which source wins when
// they disagree: the UTF-8 mark counts, not the GB2312 in the declaration.
TEST(MRWXMLEncoding, EveryEncodingGivesTheSameTree)
{
    const struct
    {
        const char* label;
        QByteArray data;
    } cases[] = {
        {"UTF-8", encoded(tenderText.arg(QStringLiteral("UTF-8")), "UTF-8")},
        {"UTF-8 mark, GB2312 declared",
            encoded(tenderText.arg(QStringLiteral("GB2312")), "UTF-8", "\xEF\xBB\xBF")},
        {"UTF-16LE mark",
            encoded(tenderText.arg(QStringLiteral("UTF-16")), "UTF-16LE", "\xFF\xFE")},
        {"UTF-16BE mark",
            encoded(tenderText.arg(QStringLiteral("UTF-16")), "UTF-16BE", "\xFE\xFF")},
        {"UTF-16BE without mark", encoded(tenderText.arg(QStringLiteral("UTF-16")), "UTF-16BE")},
        // GBK-only and four-byte characters in files that declare the narrower sets.
        {"GB2312", encoded(tenderText.arg(QStringLiteral("GB2312")), "GB18030")},
        {"gbk", encoded(tenderText.arg(QStringLiteral("gbk")), "GB18030")},
        {"CP936", encoded(tenderText.arg(QStringLiteral("CP936")), "GB18030")},
        {"GB18030", encoded(tenderText.arg(QStringLiteral("GB18030")), "GB18030")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Catching inside the loop turns a refused encoding into a failure that carries its
        // message, and the encodings after it still run.
        try {
            EXPECT_EQ(dump(load(c.data).documentElement(), tenderAttributes), tenderDump);
        } catch (const MRWException& e) {
            ADD_FAILURE() << qPrintable(e.message());
        }
    }
}

TEST(MRWXMLEncoding, UnknownEncodingIsNamed)
{
    EXPECT_TRUE(loadError("<?xml version=\"1.0\" encoding=\"KLINGON-8\"?><a/>")
                    .contains(QStringLiteral("KLINGON-8")));
}

TEST(MRWXMLErrors, MalformedFilesThrowWithLineAndColumn)
{
    // Each entity from l1 to l9 holds ten references to the one before it, so &l9; would stand for
    // 10^9 copies of l0.
    QByteArray bomb = "<!DOCTYPE a [<!ENTITY l0 \"lollollollollollollollollollol\">";
    for (int i = 1; i < 10; ++i)
        bomb += "<!ENTITY l" + QByteArray::number(i) + " \""
            + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    bomb += "]>\n<a>&l9;</a>";
    const struct
    {
        const char* label;
        QByteArray data;
        // Where a column is given, it is that of the ">" closing the wrong end tag. In "<b></c>"
        // that is column 7; on the GB2312 line the declaration takes 39 columns and "<a></b>"
        // seven more, which makes 46.
        const char* where;
    } cases[] = {
        {"truncated", "<a>\n<b x=\"1\">\n", "line 3"},
        {"truncated in a value", "<a>\n<b x=\"1", "line 2"},
        {"mismatched", "<a>\n<b></c>\n</a>", "line 2, column 7"},
        {"undeclared entity", "<a>\n<b x=\"&nbsp;\"/></a>", "line 2"},
        {"external DTD", "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a x=\"&y;\">&x;</a>", "line 1"},
        {"external DTD by public id", "<!DOCTYPE a PUBLIC \"-//x//y\" \"a.dtd\" []>\n<a/>",
            "line 1"},
        {"external entity", "<!DOCTYPE a [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
            "line 2"},
        {"entity bomb", bomb, "line 1"}, // refused at its first declaration
        {"two roots", "<a/>\n<b/>", "line 2"},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", "line 1"},
        {"empty", "", "line 1"},
        {"no element", "<?xml version=\"1.0\"?>\n<!-- only -->\n", "line 3"},
        {"text only", "hello", "line 1"},
        {"bad UTF-8", "<a x=\"\xFF\"/>", "line 1"},
        // The rewritten declaration does not shift the columns of the first line.
        {"error on a GB2312 first line", "<?xml version=\"1.0\" encoding=\"GB2312\"?><a></b>",
            "line 1, column 46"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString message = loadError(c.data);
        // A file that loads gives an empty message and so fails both checks; no separate test for
        // "did it throw" is needed.
        EXPECT_TRUE(message.startsWith(QStringLiteral("XML file [tender.xml], ")))
            << qPrintable(message);
        EXPECT_TRUE(message.contains(QLatin1String(c.where))) << qPrintable(message);
    }
}

// The limit itself still loads and one level more does not. The expected message spells out 256,
// so it has to change along with the limit the message states.
TEST(MRWXMLErrors, NestingIsLimited)
{
    // nested(2) gives "<a><a></a></a>": the depth counts the root element too.
    const auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    EXPECT_EQ(loadError(nested(MRWXMLMaxDepth)), QString());
    EXPECT_TRUE(loadError(nested(MRWXMLMaxDepth + 1)).contains(QStringLiteral("256 levels")));
}

// A document whose reload fails does not fall back to its earlier tree: its root is null
// afterwards. The node taken before the reload still reads the first tree, because it holds that
// tree itself.
TEST(MRWXMLErrors, AFailedLoadLeavesNoDocumentButOldNodesLive)
{
    MRWXMLDocument document = load("<a x=\"1\"/>");
    const MRWXMLNode old = document.documentElement();
    EXPECT_THROW(document.loadFromData("<a><b></a>"), MRWException);
    EXPECT_TRUE(document.documentElement().isNull());
    EXPECT_EQ(old.attribute(QStringLiteral("x")), QStringLiteral("1"));
}

TEST(MRWXMLFile, LoadsWithEitherSeparatorAndNamesAMissingFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tender.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(tenderText.arg(QStringLiteral("GB2312")), "GB18030"));
    // Closing writes out what QFile still buffers, so the load below finds the whole file.
    file.close();

    MRWXMLDocument document = createMRWXMLDocument(true, true);
    // On systems where a backslash is an ordinary character of a file name, this path opens only
    // if loadFromFile turns the separators round itself.
    document.loadFromFile(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
    EXPECT_EQ(dump(document.documentElement(), tenderAttributes), tenderDump);

    const QString missing = folder.filePath(QStringLiteral("missing.xml"));
    try {
        document.loadFromFile(missing);
        // FAIL() leaves the test at once; nothing follows that would need the exception to have
        // come.
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_TRUE(e.message().contains(missing)) << qPrintable(e.message());
    }
}

TEST(MRWXMLTree, WalksElementsOnly)
{
    // Four elements stand among white space, a comment and an instruction. The prefix in x:a
    // belongs to its name, which the search for "a" below depends on.
    const MRWXMLNode root = load("<r xmlns:x=\"urn:x\">\n"
                                 "  <!-- c --> <?pi?>\n"
                                 "  <x:a n=\"1\" e=\"\"/>\n"
                                 "  <b n=\"2\"/>\n"
                                 "  <a n=\"3\"><c/></a>\n"
                                 "  <a n=\"4\"/>\n"
                                 "</r>")
                                .documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("r"));
    EXPECT_EQ(root.attribute(QStringLiteral("xmlns:x")), QStringLiteral("urn:x"));
    // QString compares a null text equal to an empty one, so this proves emptiness alone; the loop
    // over the empties further down tells the two apart.
    EXPECT_EQ(root.text(), QString());
    EXPECT_EQ(root.childNodes().count(), 4);
    EXPECT_EQ(root.childNodes().item(0).tagName(), QStringLiteral("x:a"));
    // An index outside 0 to 3 gives a null node at either end instead of throwing.
    EXPECT_TRUE(root.childNodes().item(4).isNull());
    EXPECT_TRUE(root.childNodes().item(-1).isNull());

    QStringList seen;
    // Both steps filter by name: the search passes over x:a and b, starts at n=3 and goes on to
    // n=4.
    for (MRWXMLNode a = root.firstChildElement(QStringLiteral("a")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("a")))
        seen << a.attribute(QStringLiteral("n"));
    EXPECT_EQ(seen, (QStringList {QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("nothing")).isNull());
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("A")).isNull()); // names match exactly

    const MRWXMLNode first = root.firstChildElement();
    EXPECT_TRUE(first.hasAttribute(QStringLiteral("e")));
    EXPECT_FALSE(first.hasAttribute(QStringLiteral("N")));
    // The default stands in for a missing attribute only; the list below asks for the empty
    // attribute e with a default and must still get the empty text.
    EXPECT_EQ(first.attribute(QStringLiteral("missing"), QStringLiteral("default")),
        QStringLiteral("default"));
    // An empty attribute, a missing one and a missing text are the empty text, never a null one:
    // the data model keeps an empty text apart from NULL.
    const QString empties[] = {first.attribute(QStringLiteral("e"), QStringLiteral("default")),
        first.attribute(QStringLiteral("e")), first.attribute(QStringLiteral("missing")),
        first.attribute(QStringLiteral("missing"), QString()),
        first.attribute(QStringLiteral("never seen in the file")), first.text(), root.text()};
    for (const QString& empty : empties) {
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_FALSE(empty.isNull());
    }
    EXPECT_FALSE(first.hasChildNodes());
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("a")).hasChildNodes());
    EXPECT_EQ(first.parentNode(), root);
    // The root's parent is a null node; there is no node for the document above it, so a walk
    // upwards ends here.
    EXPECT_TRUE(root.parentNode().isNull());
}

// A view of an attribute gives the characters attribute() copies, and they stay while a node of
// that load lives, whatever the document loads next.
TEST(MRWXMLTree, AttributeViewsShowTheCharactersWhileANodeLives)
{
    MRWXMLDocument document = load("<r a=\"12.5\" e=\"\" 名称=\"土方&amp;石方\"><c a=\"1\"/></r>");
    const MRWXMLNode root = document.documentElement();
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("名称"),
             QStringLiteral("missing"), QStringLiteral("never seen in the file")}) {
        SCOPED_TRACE(qPrintable(name));
        // The copy made by attribute() is a temporary that lives until the comparison is over, so
        // a view of it may be used here but not kept.
        EXPECT_EQ(root.attributeView(name), QStringView(root.attribute(name)));
    }
    EXPECT_TRUE(root.attributeView(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(root.firstChildElement().attributeView(QStringLiteral("a")), QStringLiteral("1"));

    // The view owns no characters. After the reload below the document has a new tree, and it is
    // the node root that keeps "12.5" in memory.
    const QStringView number = root.attributeView(QStringLiteral("a"));
    document.loadFromData("<r a=\"0\"/>");
    EXPECT_EQ(number, QStringLiteral("12.5"));
    // A null node has no tree to look into and throws, whereas a missing attribute gives an empty
    // view.
    EXPECT_THROW(MRWXMLNode().attributeView(QStringLiteral("a")), MRWException);
}

// Names come as static constants (the readers' own, asked for again and again), as texts made at
// run time and as names no element has; each document answers for itself, and names that look
// alike stay apart.
TEST(MRWXMLTree, AttributesAreFoundWhateverTheirNameIsMadeOf)
{
    // 编码 comes first in one document and second in the other, and each has a name the other lacks.
    // A position or an absence remembered from one document would give a wrong answer in the
    // other.
    const MRWXMLDocument first = load("<root 编码=\"A1\" 名称=\"土方\"/>");
    const MRWXMLDocument second = load("<root 单位=\"m3\" 编码=\"B2\"/>");
    const MRWXMLNode a = first.documentElement();
    const MRWXMLNode b = second.documentElement();
    // Asking in turn and three times over covers both the first lookup of a constant and the later
    // ones, with the other document's lookups in between.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(a.attribute(QStringLiteral("编码")), QStringLiteral("A1"));
        EXPECT_EQ(b.attribute(QStringLiteral("编码")), QStringLiteral("B2"));
        EXPECT_EQ(
            a.attribute(QStringLiteral("单位"), QStringLiteral("none")), QStringLiteral("none"));
        EXPECT_EQ(b.attribute(QStringLiteral("单位")), QStringLiteral("m3"));
        EXPECT_FALSE(b.hasAttribute(QStringLiteral("名称")));
        // fromUtf8 makes a new text on each call, so its characters lie at another address than
        // those of the literal; the attribute must be found by content.
        EXPECT_EQ(a.attribute(QString::fromUtf8("名称")), QStringLiteral("土方"));
    }
    // Names alike in length and ends, in turn.
    const MRWXMLNode alike
        = load("<r><e a1b=\"x\" a2b=\"y\"/><e a2b=\"z\" a1b=\"w\"/><a3b/></r>").documentElement();
    // The second element holds the same two attributes in reverse order, so a lookup by position
    // would give "zw" where "wz" is due.
    const MRWXMLNode e1 = alike.firstChildElement();
    const MRWXMLNode e2 = e1.nextSiblingElement();
    EXPECT_EQ(e1.attribute(QStringLiteral("a1b")) + e1.attribute(QStringLiteral("a2b")),
        QStringLiteral("xy"));
    EXPECT_EQ(e2.attribute(QStringLiteral("a1b")) + e2.attribute(QStringLiteral("a2b")),
        QStringLiteral("wz"));
    EXPECT_EQ(e2.nextSiblingElement().tagName(), QStringLiteral("a3b"));
    // More constants than the lookups keep: each still finds its attribute or none.
    const QString names[] = {QStringLiteral("n0"), QStringLiteral("n1"), QStringLiteral("n2"),
        QStringLiteral("n3"), QStringLiteral("n4"), QStringLiteral("n5"), QStringLiteral("n6"),
        QStringLiteral("n7"), QStringLiteral("n8"), QStringLiteral("n9")};
    QByteArray xml = "<root";
    // Only the even names become attributes: n0 to n8 with v0 to v8. The odd ones must come back
    // empty.
    for (int i = 0; i < 10; i += 2)
        xml += " n" + QByteArray::number(i) + "=\"v" + QByteArray::number(i) + "\"";
    const MRWXMLNode many = load(xml + "/>").documentElement();
    for (int round = 0; round < 300; ++round) {
        // Steps of 7 modulo 10 visit 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and start again, so the 300
        // rounds ask for each name 30 times, with present and missing names mixed.
        const int i = (round * 7) % 10;
        EXPECT_EQ(many.attribute(names[i]), i % 2 ? QString() : QStringLiteral("v%1").arg(i)) << i;
    }
}

// The declaration alone is enough for a refusal: the attribute default is turned down although
// nothing refers to it. In the last case neither the apostrophe nor the "<!ENTITY" counts, since
// both stand in a comment.
TEST(MRWXMLHostile, DeclarationsThatExpandAreRefused)
{
    const struct
    {
        const char* label;
        QByteArray data;
        const char* reason; // empty: loads
    } cases[] = {
        {"entity in a text", "<!DOCTYPE a [\n<!ENTITY co \"某某公司\">]><a>&co;</a>",
            "line 2: The DTD declares an entity"},
        {"entity in an attribute", "<!DOCTYPE a [<!ENTITY co \"x\">]><a x=\"&co;\"/>",
            "declares an entity"},
        {"parameter entity", "<!DOCTYPE a [<!ENTITY % p \"<!ENTITY x 'y'>\"> %p;]><a/>",
            "declares an entity"},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
            "declares an entity"},
        {"attribute default", "<!DOCTYPE a [<!ATTLIST a x CDATA \"filled in\">]><a/>",
            "declares an attribute list"},
        {"no declarations", "<!DOCTYPE a>\n<a x=\"1\"/>", ""},
        {"element declarations", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", ""},
        {"a declaration in a comment", "<!DOCTYPE a [<!-- it's not <!ENTITY x 'y'> -->]><a/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString message = loadError(c.data);
        // Every message contains the empty text, so a case that must load needs a comparison of
        // its own.
        if (*c.reason == '\0')
            EXPECT_EQ(message, QString());
        else
            EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << qPrintable(message);
    }
}

// Reads one figure of this process from the kernel's status file. The key includes its colon: the
// line "VmHWM:   5120 kB" with the key "VmHWM:" gives 5120. Without the file or the line the
// result is 0.
qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Seconds the load takes, and the message it fails with (empty when it loads).
std::pair<double, QString> timedLoad(const QByteArray& data)
{
    QElapsedTimer timer;
    timer.start();
    // The load runs in a statement of its own because the values in the braces below are worked
    // out from left to right: put there, it would run after the clock was read.
    const QString message = loadError(data);
    return {double(timer.nsecsElapsed()) / 1e9, message};
}

// The refusal has to come from the declaration, before a reference is expanded. At two bytes a
// character the expanded text would take about 800 MB, far above the 100 MB allowed below.
TEST(MRWXMLHostile, EntityAmplificationFailsAtOnceInLittleMemory)
{
    // 300 KB that the reader alone would expand to 400 million characters.
    const QByteArray data = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \""
        + QByteArray(4000, 'x') + "\">]>\n<r>" + QByteArray("&e;").repeated(100000) + "</r>";
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // the peak starts again from here
    // QFile buffers the write; closing sends it to the kernel, so the peak is reset before it is
    // read on the next line. The input is already built by then and does not count as growth.
    clear.close();
    const qint64 peakBefore = statusKb("VmHWM:");
    const auto [seconds, message] = timedLoad(data);
    EXPECT_TRUE(message.contains(QLatin1String("declares an entity"))) << qPrintable(message);
    EXPECT_LT(seconds, 1.0);
    EXPECT_LT(statusKb("VmHWM:") - peakBefore, 100 * 1024);
}

// Names of one length whose plain polynomial hash (h = 31 h + c) is the same: the blocks "Aa"
// and "BB" hash alike.
QByteArray collidingNames(int count)
{
    // Bit by bit, the number i picks one of two blocks for each of 16 places, which gives names of
    // 32 letters: i = 1 is "Aa" followed by fifteen "BB". Both blocks hash to 2112 (65 * 31 + 97
    // and 66 * 31 + 66). Sixteen bits keep up to 65536 names distinct; beyond that they would
    // repeat.
    QByteArray data = "<r>";
    for (int i = 0; i < count; ++i) {
        data += '<';
        for (int bit = 0; bit < 16; ++bit)
            data += (i >> bit) & 1 ? "Aa" : "BB";
        data += "/>";
    }
    return data + "</r>";
}

QByteArray ordinaryNames(int count)
{
    // An "n" and 31 digits make 32 characters, as long as the colliding names, so the two files
    // differ in their hashes and not in their size.
    QByteArray data = "<r>";
    for (int i = 0; i < count; ++i)
        data += "<n" + QByteArray::number(i).rightJustified(31, '0') + "/>";
    return data + "</r>";
}

TEST(MRWXMLHostile, CollidingNamesCostWhatOrdinaryNamesCost)
{
    // The root's own name "r" counts as well: MRWXMLMaxNames - 1 children reach the limit exactly
    // and must load.
    for (const int count : {MRWXMLMaxNames - 1, 65536}) {
        SCOPED_TRACE(count);
        const auto [collidingSeconds, collidingMessage] = timedLoad(collidingNames(count));
        const auto [ordinarySeconds, ordinaryMessage] = timedLoad(ordinaryNames(count));
        EXPECT_EQ(collidingMessage, ordinaryMessage);
        // Measuring against the ordinary names cancels out the speed of the machine; the half
        // second keeps noise in very short runs from failing the test.
        EXPECT_LT(collidingSeconds, 4 * ordinarySeconds + 0.5);
        const QString expected = count > MRWXMLMaxNames
            ? QStringLiteral("more than %1 distinct tag and attribute names").arg(MRWXMLMaxNames)
            : QString();
        // When nothing is expected, the contains() below is true for any message, so this line is
        // the one that catches an unwanted refusal.
        EXPECT_EQ(collidingMessage.isEmpty(), expected.isEmpty());
        EXPECT_TRUE(collidingMessage.contains(expected)) << qPrintable(collidingMessage);
    }
}

TEST(MRWXMLHostile, LongCommentsAndSectionsTakeWhatALongTextTakes)
{
    // Fed to the reader in pieces, each of these took time that grew with its square: 13 s for
    // 80 MB against 0.4 s for a text of that size.
    const QByteArray filler(40 << 20, 'x');
    // The plain text sets the measure for the four cases below, each with the same 40 MB of filler
    // in another kind of markup.
    const double text = timedLoad("<r>" + filler + "</r>").first;
    const struct
    {
        const char* label;
        QByteArray data;
    } cases[] = {
        {"comment", "<r><!-- " + filler + " --></r>"},
        {"CDATA section", "<r><![CDATA[" + filler + "]]></r>"},
        {"instruction", "<r><?pi " + filler + "?></r>"},
        {"comment in the DTD", "<!DOCTYPE r [<!-- " + filler + " -->]><r/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [seconds, message] = timedLoad(c.data);
        EXPECT_EQ(message, QString());
        EXPECT_LT(seconds, 4 * text + 0.5);
    }
}

// attributes(2, "1") gives ` a0="1" a1="1"`: the leading space lets it follow a tag name directly,
// and the numbering avoids duplicates. The value goes in unescaped, so it must hold no double
// quote, "<" or "&".
QByteArray attributes(int count, const QByteArray& value = QByteArray())
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + value + '"';
    return text;
}

TEST(MRWXMLHostile, ElementsWithTooManyAttributesAreRefusedBeforeTheReader)
{
    // The reader's own check takes about 20 s over these 870 KB.
    const auto [seconds, message] = timedLoad("<r" + attributes(80000, "1") + "/>");
    EXPECT_LT(seconds, 1.0);
    EXPECT_TRUE(message.contains(
        QStringLiteral("line 1: An element has more than %1 attributes").arg(MRWXMLMaxAttributes)))
        << qPrintable(message);

    // What reads like attributes but is not, before and around an element with one too many.
    const QByteArray many = attributes(MRWXMLMaxAttributes + 1);
    const QByteArray equals(4 * MRWXMLMaxAttributes, '=');
    const QByteArray lookAlike = "<e" + many + ">";
    const struct
    {
        const char* label;
        QByteArray before; // loads, and still does with the element after it
    } cases[] = {
        {"text", "<t>" + equals + " a=\"b\" '" + equals + "</t>"},
        {"values with quotes, brackets and equals",
            "<t" + attributes(MRWXMLMaxAttributes, "'>" + equals + "'") + "/>"},
        {"comment", "<!-- it's \"" + lookAlike + equals + " - ->-->"},
        {"CDATA", "<t><![CDATA[ ]] ]> '\"" + lookAlike + equals + "]]></t>"},
        {"instruction", "<?pi '\" ? >" + lookAlike + "?>"},
        {"end tags", "<t></t  ><u/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray ordinary = "<r>\n" + c.before + "\n<e" + attributes(MRWXMLMaxAttributes);
        // Exactly at the limit, a single attribute wrongly counted from the part before would
        // already cause a refusal.
        EXPECT_EQ(loadError(ordinary + "/>\n</r>"), QString());
        EXPECT_TRUE(
            loadError(ordinary + " z=\"1\"/>\n</r>").contains(QLatin1String("line 3: An element")));
    }
    // Inside the DTD the lone apostrophe and the lone double quote sit in a comment and an
    // instruction; taken as opening quotes, they would hide the elements after them.
    const QByteArray inDtd = "<!DOCTYPE r [<!ELEMENT r ANY><!-- ' --><?pi \"?>]>\n<r>";
    EXPECT_EQ(loadError(inDtd + "<e" + attributes(MRWXMLMaxAttributes) + "/></r>"), QString());
    EXPECT_TRUE(loadError(inDtd + lookAlike + "</e></r>").contains(QLatin1String("line 2")));
}

TEST(MRWXMLHostile, TheAttributeCountReadsTheFileInItsEncoding)
{
    // A GB18030 character whose second byte is "]": a CDATA section holding it before "]>" goes
    // on, and the element in it is text. (EBCDIC has no such character: a "?" stands in.)
    const QString inCData = QStringLiteral("<![CDATA[乚]><e%1>]]>")
                                .arg(QString::fromLatin1(attributes(MRWXMLMaxAttributes + 1)));
    // The CDATA section always holds the look-alike with one attribute too many, while the real
    // element e gets either the limit or one more. In GB18030 the bytes from the second half of 乚
    // on read "]]>", so a scan by bytes would leave the section there and refuse the text that
    // fits.
    const QString body = QStringLiteral("<r>%1<e%2/></r>");
    const QString fits = body.arg(inCData, QString::fromLatin1(attributes(MRWXMLMaxAttributes)));
    const QString tooMany
        = body.arg(inCData, QString::fromLatin1(attributes(MRWXMLMaxAttributes + 1)));
    const struct
    {
        const char* label;
        // The declared name goes into the XML declaration and the codec writes the bytes; GB2312
        // is declared over GB18030 bytes in one case.
        const char* declared;
        const char* codec;
        // A byte array and not a C string, because the UTF-32 mark contains zero bytes and needs
        // its length of 4 given.
        QByteArray mark;
    } cases[] = {
        {"UTF-8", "UTF-8", "UTF-8", QByteArray()},
        {"GB18030", "GB18030", "GB18030", QByteArray()},
        {"GB2312 as GB18030", "GB2312", "GB18030", QByteArray()},
        {"UTF-16LE", "UTF-16", "UTF-16LE", "\xFF\xFE"},
        {"UTF-16BE", "UTF-16", "UTF-16BE", "\xFE\xFF"},
        {"UTF-32 with a mark", "UTF-32", "UTF-32LE", QByteArray("\xFF\xFE\0\0", 4)},
        // A byte-wise count would see no tag at all in these.
        {"EBCDIC", "IBM037", "IBM037", QByteArray()},
        {"UTF-7", "UTF-7", "UTF-7", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                                        .arg(QLatin1String(c.declared));
        // With a mark the whole file, declaration included, is in the codec. Without one the
        // declaration is written in ASCII so that the encoding name can be read, and the codec
        // applies from the root element on, which matters for EBCDIC.
        const bool asciiDeclaration = c.mark.isEmpty();
        // The text is taken by value because the replacement below changes it, and both calls must
        // start from the untouched original.
        const auto file = [&](QString text) {
            if (!QTextCodec::codecForName(c.codec)->canEncode(text))
                text.replace(QStringLiteral("乚"), QStringLiteral("?"));
            return asciiDeclaration ? declaration.toLatin1() + encoded(text, c.codec)
                                    : encoded(declaration + text, c.codec, c.mark);
        };
        EXPECT_EQ(loadError(file(fits)), QString()) << qPrintable(loadError(file(fits)));
        EXPECT_TRUE(loadError(file(tooMany)).contains(QLatin1String("An element has more than")))
            << qPrintable(loadError(file(tooMany)));
    }
}

TEST(MRWXMLTree, LargeValuesAndManyNodesSurvive)
{
    // Six characters in ten bytes, 300000 times over, make one value of 1.8 million characters or
    // 3 MB of UTF-8.
    const QByteArray big = QByteArray("中文1234").repeated(300000);
    QByteArray data = "<r><big v=\"" + big + "\"/>";
    for (int i = 0; i < 40000; ++i)
        data += "<i n=\"" + QByteArray::number(i) + "\" m=\"x" + QByteArray::number(i) + "\"/>";
    data += "</r>";
    const MRWXMLNode root = load(data).documentElement();
    EXPECT_EQ(root.firstChildElement().attribute(QStringLiteral("v")), QString::fromUtf8(big));
    const MRWXMLNodeList items = root.childNodes();
    // An ASSERT, since the indices below mean nothing if children are missing. The 40001 are the
    // 40000 numbered elements and the big one in front, hence the i + 1.
    ASSERT_EQ(items.count(), 40001);
    // The first and the last element, and the two on either side of 2^14.
    for (int i : {0, 16383, 16384, 39999}) {
        EXPECT_EQ(items.item(i + 1).attribute(QStringLiteral("n")), QString::number(i));
        EXPECT_EQ(items.item(i + 1).attribute(QStringLiteral("m")), QStringLiteral("x%1").arg(i));
    }
}

// Reading the XML already decodes once, so "&amp;quot;" arrives as "&quot;"; the option decodes
// the result once more and no further.
TEST(MRWXMLDecode, TheOptionDecodesOneFurtherLevel)
{
    const QByteArray data
        = "<a q=\"&amp;quot;x&amp;quot; &amp;#x4E2D;&amp;#25991; &amp;nbsp; &amp;amp;lt;\">"
          "&amp;lt;b&amp;gt;</a>";
    const MRWXMLNode plain = load(data).documentElement();
    EXPECT_EQ(plain.attribute(QStringLiteral("q")),
        QStringLiteral("&quot;x&quot; &#x4E2D;&#25991; &nbsp; &amp;lt;"));
    EXPECT_EQ(plain.text(), QStringLiteral("&lt;b&gt;"));

    const MRWXMLNode decoded = load(data, MRWXMLDecodeOption).documentElement();
    // Named and numeric references are resolved (hexadecimal 4E2D is 中, decimal 25991 is 文), and
    // the unknown &nbsp; stays as it is. "&amp;lt;" becomes "&lt;" and not "<", which shows that
    // the result is not decoded again.
    EXPECT_EQ(decoded.attribute(QStringLiteral("q")), QStringLiteral("\"x\" 中文 &nbsp; &lt;"));
    EXPECT_EQ(decoded.text(), QStringLiteral("<b>"));
}

TEST(MRWXMLRemoveChild, UnlinksTheChild)
{
    MRWXMLDocument document = load("<r><a/><b/><c/><d/></r>");
    MRWXMLNode root = document.documentElement();
    // Walks the sibling links afresh on each call, so it shows whether a removal left the chain
    // whole.
    const auto tags = [&root]() {
        QStringList out;
        for (MRWXMLNode n = root.firstChildElement(); !n.isNull(); n = n.nextSiblingElement())
            out << n.tagName();
        return out.join(QString());
    };
    // The removals take a middle child, then the first, then the last, since each position has
    // other links to mend.
    const MRWXMLNode c = root.firstChildElement(QStringLiteral("c"));
    EXPECT_EQ(root.removeChild(c), c);
    EXPECT_EQ(tags(), QStringLiteral("abd"));
    EXPECT_FALSE(root.removeChild(root.firstChildElement()).isNull());
    EXPECT_EQ(tags(), QStringLiteral("bd"));
    root.removeChild(root.firstChildElement(QStringLiteral("d")));
    EXPECT_EQ(tags(), QStringLiteral("b"));
    EXPECT_EQ(root.childNodes().count(), 1);

    // The removed node stays readable, has no parent, and cannot be removed twice.
    EXPECT_EQ(c.tagName(), QStringLiteral("c"));
    EXPECT_TRUE(c.parentNode().isNull());
    EXPECT_TRUE(c.nextSiblingElement().isNull());
    EXPECT_TRUE(root.removeChild(c).isNull());
    // Not a child of this element, or of another document.
    MRWXMLNode b = root.firstChildElement();
    // Here the argument is the parent of b. A node that is no child gives a null result and
    // changes nothing, while a null argument, as in the last check, throws.
    EXPECT_TRUE(b.removeChild(root).isNull());
    EXPECT_TRUE(
        root.removeChild(load("<r><b/></r>").documentElement().firstChildElement()).isNull());
    EXPECT_THROW(root.removeChild(MRWXMLNode()), MRWException);
}

TEST(MRWXMLHandles, NodesKeepTheirTreeAlive)
{
    MRWXMLNode child;
    {
        MRWXMLDocument document = load("<r><c x=\"kept\"/></r>");
        // The document goes out of scope after this line. The child must keep the whole tree and
        // not just its own element, as the step up to the parent shows.
        child = document.documentElement().firstChildElement();
    }
    EXPECT_EQ(child.attribute(QStringLiteral("x")), QStringLiteral("kept"));
    EXPECT_EQ(child.parentNode().tagName(), QStringLiteral("r"));
}

TEST(MRWXMLHandles, NullHandlesThrowNamingTheOperation)
{
    MRWXMLNode null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null, MRWXMLNode());
    // Each entry pairs an operation with the name its message must contain. std::function gives
    // the lambdas, each of a type of its own, one common type for the array.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"tagName", [&] { null.tagName(); }},
        {"attribute", [&] { null.attribute(QStringLiteral("x")); }},
        {"hasAttribute", [&] { null.hasAttribute(QStringLiteral("x")); }},
        {"text", [&] { null.text(); }},
        {"parentNode", [&] { null.parentNode(); }},
        {"firstChildElement", [&] { null.firstChildElement(); }},
        {"nextSiblingElement", [&] { null.nextSiblingElement(); }},
        {"hasChildNodes", [&] { null.hasChildNodes(); }},
        {"childNodes", [&] { null.childNodes(); }},
        {"removeChild", [&] { null.removeChild(MRWXMLNode()); }},
        {"loadFromFile", [] { MRWXMLDocument().loadFromFile(QStringLiteral("x.xml")); }},
        {"setOptions", [] { MRWXMLDocument().setOptions(1); }},
        {"documentElement", [] { MRWXMLDocument().documentElement(); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.first);
        try {
            operation.second();
            // ADD_FAILURE lets the loop go on, so one run shows each operation that fails to
            // throw.
            ADD_FAILURE() << "no exception";
        } catch (const MRWException& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(operation.first)))
                << qPrintable(e.message());
        }
    }
    // Lists are the exception: a default one is simply empty. A document from createMRWXMLDocument
    // with nothing loaded gives a null root, whereas a default-constructed MRWXMLDocument throws
    // for the same call.
    EXPECT_EQ(MRWXMLNodeList().count(), 0);
    EXPECT_TRUE(MRWXMLNodeList().item(0).isNull());
    EXPECT_TRUE(createMRWXMLDocument(true, true).documentElement().isNull());
}

} // namespace
