#include "MRWXMLFastReader.h"

#include "MRWXML.h"
#include "MRWXMLByteCheck.h"
#include "MRWXMLTree.h"

#include "GKeyedHash.h"

#include <QTextCodec>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace MRWXMLStorage;

namespace {

// How often the caller hears which bytes the reading has left behind.
constexpr qint64 progressStep = qint64(2) << 20;
// How far ahead of a token its bytes are in: past any name, tag or reference but a long value,
// text or comment.
constexpr qint64 lookAhead = qint64(1) << 20;

inline bool isSpace(uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// ASCII bytes a name may hold: 1 anywhere, 2 only after its first character.
const std::array<uchar, 128> asciiNameClass = [] {
    std::array<uchar, 128> classes {};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[std::size_t(c)] = 1;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[std::size_t(c)] = 1;
    classes['_'] = 1;
    for (int c = '0'; c <= '9'; ++c)
        classes[std::size_t(c)] = 2;
    classes['-'] = 2;
    classes['.'] = 2;
    return classes;
}();

// The CJK ideographs the Qt reader takes in a name, at its start or further on.
inline bool isNameIdeograph(char16_t c) { return c >= 0x4E00 && c <= 0x9FA5; }

// A character the reader takes in a document, when it comes as one UTF-16 unit or a pair.
inline bool isDocumentUnit(char16_t c) { return c != 0xFFFE && c != 0xFFFF; }

// The two-byte forms of GB18030 as the codec itself decodes them, one unit each; 0 where a form
// is not a single character the reader takes (the codec then decodes the whole run itself). Made
// once, from the codec, so that the two ways never differ.
class Gb18030Pairs
{
public:
    static constexpr int trails = 0xFE - 0x40 + 1;

    static const Gb18030Pairs& of(QTextCodec* codec)
    {
        static const Gb18030Pairs pairs(codec);
        return pairs;
    }

    char16_t at(uchar lead, uchar trail) const
    {
        return m_units[std::size_t(lead - 0x81) * trails + std::size_t(trail - 0x40)];
    }

private:
    explicit Gb18030Pairs(QTextCodec* codec)
        : m_units(std::size_t(0xFE - 0x81 + 1) * trails, 0)
    {
        // Every form on a line of its own, decoded in one call: a line break is no byte of a
        // form, so each line holds what its form alone decodes to.
        QByteArray forms;
        forms.reserve(int(m_units.size()) * 3);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                forms.append(char(lead));
                forms.append(char(trail));
                forms.append('\n');
            }
        }
        const QString text = codec->toUnicode(forms);
        const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
        if (std::size_t(lines.size()) != m_units.size() + 1)
            return;
        for (std::size_t i = 0; i < m_units.size(); ++i) {
            const QStringRef& line = lines[int(i)];
            if (line.size() != 1)
                continue;
            const char16_t unit = line.at(0).unicode();
            if (unit >= 0x80 && !QChar::isSurrogate(unit) && unit != 0xFFFD && isDocumentUnit(unit))
                m_units[i] = unit;
        }
    }

    std::vector<char16_t> m_units;
};

// A file this large decodes its two-byte forms through the table; a smaller one does not pay
// for making it.
constexpr qint64 gb18030TableFrom = qint64(1) << 20;

// A character a reference may stand for.
inline bool isReferable(quint32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Every byte sequence a UTF-8 character of the document; no control but tab, LF and CR, no
// U+FFFE or U+FFFF.
bool isDocumentUtf8(const uchar* p, const uchar* end)
{
    constexpr quint64 highBits = 0x8080808080808080ull;
    constexpr quint64 spaces = 0x2020202020202020ull;
    while (p < end) {
        // Eight bytes at a time while they are ASCII at or above the space.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if ((word & highBits) == 0 && (((word | highBits) - spaces) & highBits) == highBits) {
                p += 8;
                continue;
            }
        }
        const uchar c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++p;
            continue;
        }
        const MRWXMLUtf8Lead lead = mrwxmlUtf8Leads[c];
        if (lead.length == 0 || end - p < lead.length || p[1] < lead.low || p[1] > lead.high)
            return false;
        for (int i = 2; i < lead.length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return false;
        p += lead.length;
    }
    return true;
}

// The bytes of a UTF-8 document, checked piece by piece as isDocumentUtf8 checks them whole.
class Utf8Checker : public MRWXMLByteChecker
{
public:
    qint64 check(const uchar* data, qint64 from, qint64 to, bool last) override
    {
        qint64 end = to;
        if (!last) {
            // A character that goes on past the piece waits for the next one.
            for (qint64 i = to - 1; i >= std::max(from, to - 4); --i) {
                if ((data[i] & 0xC0) != 0x80) {
                    const qint64 length = data[i] < 0x80 ? 1 : mrwxmlUtf8Leads[data[i]].length;
                    if (length > to - i)
                        end = i;
                    break;
                }
            }
        }
        return isDocumentUtf8(data + from, data + end) ? end : -1;
    }
};

// The bytes of a GB18030 document: no control but tab, LF and CR, every sequence a character,
// and, once all are in, not a document that may be UTF-8 (the Qt path's to judge).
class Gb18030Checker : public MRWXMLByteChecker
{
public:
    qint64 check(const uchar* data, qint64 from, qint64 to, bool last) override
    {
        for (const uchar* p = data + from; p < data + to; ++p) {
            if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
                return -1;
        }
        for (qint64 at = from; at < to;) {
            const qint64 piece = std::min<qint64>(progressStep, to - at);
            m_check.feed(reinterpret_cast<const char*>(data + at), piece);
            at += piece;
            if (m_check.failure().isValid())
                return -1;
        }
        if (last) {
            m_check.finish();
            if (m_check.failure().isValid() || m_check.mayReadAsUtf8())
                return -1;
        }
        return to;
    }

private:
    MRWXMLByteCheck m_check {MRWXMLByteCheck::Encoding::Gb18030};
};

class FastReader
{
public:
    FastReader(MRWXMLByteSource& bytes, quint8 options, MRWXMLTree& tree)
        : m_begin(reinterpret_cast<const uchar*>(bytes.data()))
        , m_p(m_begin)
        , m_end(m_begin)
        , m_fileEnd(m_begin + bytes.size())
        , m_decode(options & MRWXMLDecodeOption)
        , m_tree(tree)
        , m_bytes(bytes)
    {
        m_recent.fill(noIndex);
    }

    bool run()
    {
        // The declaration ends in the first kilobyte, or the Qt path reads the file.
        const qint64 head = std::min<qint64>(m_fileEnd - m_begin, 2048);
        if (!m_bytes.waitForRead(head))
            return false;
        m_end = m_begin + head;
        bool marked = false;
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0) {
            m_p += 3;
            marked = true;
        }
        if (!declaration(marked))
            return false;
        // From here on only checked bytes are read.
        m_checking = true;
        if (m_codec)
            m_bytes.checkWith(std::make_unique<Gb18030Checker>());
        else
            m_bytes.checkWith(std::make_unique<Utf8Checker>());
        m_end = m_p;
        if (!reach(std::min<qint64>(m_fileEnd - m_begin, 2 * lookAhead)))
            return false;
        // Before the root: spaces and comments.
        for (;;) {
            if (!ensureAhead())
                return false;
            skipSpaces();
            if (m_p >= m_end || *m_p != '<')
                return false;
            if (startsWith("<!--")) {
                if (!comment())
                    return false;
                continue;
            }
            break;
        }
        if (!content() || !reach(m_fileEnd - m_begin))
            return false;
        // After it: the same.
        for (;;) {
            skipSpaces();
            if (m_p >= m_end)
                return true;
            if (!startsWith("<!--") || !comment())
                return false;
        }
    }

private:
    struct Open
    {
        quint32 element;
        quint32 lastChild;
        quint32 name; // in m_known
        bool hasText;
        std::u16string text;
    };

    // A name's bytes as the file holds them, and its number in the tree's table.
    struct KnownName
    {
        std::string bytes;
        quint32 id;
        uint hash;
    };

    bool startsWith(const char* text) const
    {
        const std::size_t size = std::strlen(text);
        return std::size_t(m_end - m_p) >= size && std::memcmp(m_p, text, size) == 0;
    }

    bool skipSpaces()
    {
        const uchar* start = m_p;
        do {
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
        } while (m_p == m_end && extend());
        return m_p != start;
    }

    // Waits until the bytes before `end` are checked, and reads up to as far as they are.
    bool reach(qint64 end)
    {
        const qint64 checked = m_bytes.waitForChecked(end);
        if (checked < 0)
            return false;
        m_end = m_begin + checked;
        return true;
    }

    // Before a token: a look-ahead that covers any but a long value, text or comment, which reach
    // further themselves.
    bool ensureAhead()
    {
        if (m_end == m_fileEnd || m_end - m_p >= lookAhead)
            return true;
        return reach(std::min<qint64>(m_fileEnd - m_begin, m_p - m_begin + 2 * lookAhead));
    }

    // All the rest, for a scan that met the end of what is in; false when there is no more.
    bool extend() { return m_checking && m_end != m_fileEnd && reach(m_fileEnd - m_begin); }

    // The first `c` from `from` on, waiting for more bytes as long as there are.
    const uchar* find(const uchar* from, uchar c)
    {
        for (;;) {
            if (const void* found = std::memchr(from, c, std::size_t(m_end - from)))
                return static_cast<const uchar*>(found);
            const qint64 searched = m_end - m_begin;
            if (!extend())
                return nullptr;
            from = m_begin + searched;
        }
    }

    // Tells the bytes that a pass over them has left those before `upTo` behind.
    void leave(qint64 upTo)
    {
        if (upTo - m_left >= progressStep) {
            m_bytes.release(m_left, upTo);
            m_left = upTo;
        }
    }

    // What stands between a name and its value, "=" with or without spaces and the opening quote.
    bool valueQuote(uchar& quote)
    {
        skipSpaces();
        if (m_p >= m_end || *m_p != '=')
            return false;
        ++m_p;
        skipSpaces();
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        quote = *m_p++;
        return true;
    }

    // A quoted value of the declaration, its quotes left out; only the characters of an
    // encoding's name.
    bool declarationValue(std::string& value)
    {
        uchar quote;
        if (!valueQuote(quote))
            return false;
        value.clear();
        while (m_p < m_end && *m_p != quote) {
            const uchar c = *m_p++;
            if (c >= 0x80 || !(asciiNameClass[c] || c == '_'))
                return false;
            value += char(c);
            if (value.size() > 64)
                return false;
        }
        if (m_p >= m_end)
            return false;
        ++m_p;
        return true;
    }

    static bool sameText(const std::string& value, const char* text)
    {
        return QLatin1String(value.data(), int(value.size()))
                   .compare(QLatin1String(text), Qt::CaseInsensitive)
            == 0;
    }

    // The XML declaration, strictly as it is written, and the encoding it leaves.
    bool declaration(bool marked)
    {
        if (!startsWith("<?xml") || m_end - m_p < 6 || !isSpace(m_p[5]))
            return !startsWith("<?"); // an instruction other than the declaration
        const uchar* start = m_p;
        m_p += 5;
        std::string value;
        skipSpaces();
        if (!startsWith("version"))
            return false;
        m_p += 7;
        if (!declarationValue(value) || value != "1.0")
            return false;
        bool space = skipSpaces();
        if (space && startsWith("encoding")) {
            m_p += 8;
            if (!declarationValue(value))
                return false;
            if (sameText(value, "UTF-8")) {
                // read as it is
            } else if (!marked
                && (sameText(value, "GB2312") || sameText(value, "GBK") || sameText(value, "CP936")
                    || sameText(value, "GB18030"))) {
                m_codec = QTextCodec::codecForName("GB18030");
                if (!m_codec)
                    return false;
                if (m_fileEnd - m_begin >= gb18030TableFrom)
                    m_pairs = &Gb18030Pairs::of(m_codec);
            } else {
                return false;
            }
            space = skipSpaces();
        }
        if (space && startsWith("standalone")) {
            m_p += 10;
            if (!declarationValue(value) || (value != "yes" && value != "no"))
                return false;
            skipSpaces();
        }
        if (!startsWith("?>"))
            return false;
        m_p += 2;
        // The Qt path finds the declaration's end in the first kilobyte.
        return m_p - start < 1000;
    }

    // The bytes of the character that begins at `p` (not ASCII); 0 when it is none.
    qint64 characterSize(const uchar* p) const
    {
        const qint64 left = m_end - p;
        if (!m_codec) {
            // Checked before: a whole character.
            return *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : 2;
        }
        if (*p < 0x81 || *p > 0xFE || left < 2)
            return 0;
        if (p[1] >= 0x30 && p[1] <= 0x39) {
            if (left < 4 || p[2] < 0x81 || p[2] > 0xFE || p[3] < 0x30 || p[3] > 0x39)
                return 0;
            return 4;
        }
        if (p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F)
            return 2;
        return 0;
    }

    // Decodes the characters outside ASCII from `p` on, up to the next ASCII byte; answers the
    // units written to `out`, or -1 when one is none the reader takes. `out` has room for a unit
    // per byte.
    qint64 decodeRun(const uchar*& p, const uchar* end, char16_t* out)
    {
        char16_t* const start = out;
        if (!m_codec) {
            while (p < end && *p >= 0x80) {
                const uchar c = *p;
                quint32 code;
                if (c >= 0xF0) {
                    code = (quint32(c & 0x07) << 18) | (quint32(p[1] & 0x3F) << 12)
                        | (quint32(p[2] & 0x3F) << 6) | quint32(p[3] & 0x3F);
                    p += 4;
                    *out++ = QChar::highSurrogate(code);
                    *out++ = QChar::lowSurrogate(code);
                    continue;
                }
                if (c >= 0xE0) {
                    code = (quint32(c & 0x0F) << 12) | (quint32(p[1] & 0x3F) << 6)
                        | quint32(p[2] & 0x3F);
                    p += 3;
                } else {
                    code = (quint32(c & 0x1F) << 6) | quint32(p[1] & 0x3F);
                    p += 2;
                }
                *out++ = char16_t(code);
            }
            return out - start;
        }
        const uchar* runStart = p;
        bool fromTable = m_pairs != nullptr;
        while (p < end && *p >= 0x80) {
            const qint64 size = characterSize(p);
            if (size == 0 || size > end - p)
                return -1;
            if (fromTable) {
                const char16_t unit = size == 2 ? m_pairs->at(p[0], p[1]) : 0;
                if (unit != 0)
                    *out++ = unit;
                else
                    fromTable = false;
            }
            p += size;
        }
        if (fromTable)
            return out - start;
        out = start;
        const QString text = m_codec->toUnicode(
            reinterpret_cast<const char*>(runStart), int(p - runStart), &m_state);
        if (text.size() > p - runStart)
            return -1;
        for (const QChar c : text) {
            if (!isDocumentUnit(c.unicode()) || c.unicode() < 0x80)
                return -1;
            *out++ = c.unicode();
        }
        return out - start;
    }

    // A reference from its "&"; `out` gets its character. False on any the fast path leaves.
    bool reference(const uchar* end, char16_t*& out)
    {
        const uchar* p = m_p + 1;
        if (p >= end)
            return false;
        const auto named = [&](const char* name, char16_t c) {
            const std::size_t size = std::strlen(name);
            if (std::size_t(end - p) < size || std::memcmp(p, name, size) != 0)
                return false;
            *out++ = c;
            m_p = p + size;
            return true;
        };
        if (*p != '#')
            return named("amp;", u'&') || named("lt;", u'<') || named("gt;", u'>')
                || named("quot;", u'"') || named("apos;", u'\'');
        ++p;
        const bool hex = p < end && *p == 'x';
        if (hex)
            ++p;
        quint32 code = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p, ++digits) {
            const uchar c = *p;
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            if (digits >= 8)
                return false;
            code = code * (hex ? 16 : 10) + quint32(digit);
        }
        if (p >= end || digits == 0 || !isReferable(code))
            return false;
        if (code > 0xFFFF) {
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
        } else {
            *out++ = char16_t(code);
        }
        m_p = p + 1;
        return true;
    }

    // Characters up to `end` (a quote or a "<") into `out`, which has room for a unit per byte:
    // references resolved, line ends made LF, or, in a value, every space character a space.
    // Answers the units, or -1 when the fast path leaves them; `references` says whether any came.
    qint64 characters(const uchar* end, char16_t* out, bool value, bool& references)
    {
        char16_t* const start = out;
        while (m_p < end) {
            const uchar c = *m_p;
            if (c >= 0x80) {
                const qint64 units = decodeRun(m_p, end, out);
                if (units < 0)
                    return -1;
                out += units;
            } else if (c == '&') {
                if (!reference(end, out))
                    return -1;
                references = true;
            } else if (c == '\r') {
                *out++ = value ? u' ' : u'\n';
                ++m_p;
                if (m_p < end && *m_p == '\n')
                    ++m_p;
            } else if (value && (c == '\n' || c == '\t')) {
                *out++ = u' ';
                ++m_p;
            } else if (c == '<') {
                return -1;
            } else {
                // "]]>" stands in no text.
                if (c == '>' && !value && m_p - m_begin >= 2 && m_p[-1] == ']' && m_p[-2] == ']')
                    return -1;
                *out++ = c;
                ++m_p;
            }
        }
        return out - start;
    }

    // A name from its first byte: its bytes, up to the first that cannot be in one.
    bool nameBytes(const uchar*& start, qint64& size)
    {
        start = m_p;
        while (m_p < m_end) {
            const uchar c = *m_p;
            if (c < 0x80) {
                if (!asciiNameClass[c])
                    break;
                ++m_p;
            } else {
                const qint64 bytes = characterSize(m_p);
                if (bytes == 0)
                    return false;
                m_p += bytes;
            }
        }
        size = m_p - start;
        if (size == 0 || size > 1024)
            return false;
        // A colon, or any other character, stands for what the fast path does not read.
        return m_p < m_end && (isSpace(*m_p) || *m_p == '/' || *m_p == '>' || *m_p == '=');
    }

    // The number of the name whose bytes these are: interned in the tree when new. noIndex when
    // the fast path does not read it.
    quint32 nameNumber(const uchar* bytes, qint64 size, quint32& known)
    {
        const std::size_t recentSlot
            = (std::size_t(size) * 31 + bytes[0] * 7u + bytes[size - 1]) % m_recent.size();
        const quint32 recent = m_recent[recentSlot];
        if (recent != noIndex && isName(m_known[recent], bytes, size)) {
            known = recent;
            return m_known[recent].id;
        }
        GKeyedHash hasher;
        for (qint64 i = 0; i < size; ++i)
            hasher.add(bytes[i]);
        const uint hash = hasher.result();
        std::size_t slot = 0;
        if (!m_slots.empty()) {
            const std::size_t mask = m_slots.size() - 1;
            for (slot = hash & mask; m_slots[slot] != noIndex; slot = (slot + 1) & mask) {
                const KnownName& name = m_known[m_slots[slot]];
                if (name.hash == hash && isName(name, bytes, size)) {
                    known = m_slots[slot];
                    m_recent[recentSlot] = known;
                    return name.id;
                }
            }
        }
        const quint32 id = internNew(bytes, size);
        if (id == noIndex || m_known.size() >= std::size_t(2 * MRWXMLMaxNames))
            return noIndex;
        if ((m_known.size() + 1) * 2 > m_slots.size())
            growSlots();
        const std::size_t mask = m_slots.size() - 1;
        for (slot = hash & mask; m_slots[slot] != noIndex; slot = (slot + 1) & mask) { }
        known = quint32(m_known.size());
        m_slots[slot] = known;
        m_recent[recentSlot] = known;
        m_known.push_back(
            {std::string(reinterpret_cast<const char*>(bytes), std::size_t(size)), id, hash});
        return id;
    }

    static bool isName(const KnownName& known, const uchar* bytes, qint64 size)
    {
        return known.bytes.size() == std::size_t(size)
            && std::memcmp(known.bytes.data(), bytes, std::size_t(size)) == 0;
    }

    void growSlots()
    {
        std::vector<quint32> slots(m_slots.empty() ? 64 : m_slots.size() * 2, noIndex);
        const std::size_t mask = slots.size() - 1;
        for (quint32 i = 0; i < m_known.size(); ++i) {
            std::size_t slot = m_known[i].hash & mask;
            while (slots[slot] != noIndex)
                slot = (slot + 1) & mask;
            slots[slot] = i;
        }
        m_slots.swap(slots);
    }

    // A name not met before: decoded, checked as the Qt reader checks it, and interned.
    quint32 internNew(const uchar* bytes, qint64 size)
    {
        m_scratch.resize(std::size_t(size));
        char16_t* out = &m_scratch[0];
        const uchar* p = bytes;
        const uchar* end = bytes + size;
        while (p < end) {
            if (*p < 0x80) {
                *out++ = *p++;
                continue;
            }
            const qint64 units = decodeRun(p, end, out);
            if (units < 0)
                return noIndex;
            out += units;
        }
        const int length = int(out - m_scratch.data());
        for (int i = 0; i < length; ++i) {
            const char16_t c = m_scratch[std::size_t(i)];
            const bool fits = c < 0x80 ? asciiNameClass[c] == 1 || (i > 0 && asciiNameClass[c])
                                       : isNameIdeograph(c);
            if (!fits)
                return noIndex;
        }
        // A copy of its own: the table keeps the text it is given.
        const QString name(reinterpret_cast<const QChar*>(m_scratch.data()), length);
        return m_tree.names.intern(QStringRef(&name));
    }

    bool comment()
    {
        const uchar* const start = m_p;
        if (scanComment())
            return true;
        // It may end in bytes not in yet.
        m_p = start;
        return extend() && scanComment();
    }

    bool scanComment()
    {
        m_p += 4;
        const uchar* at = m_p;
        while ((at = static_cast<const uchar*>(std::memchr(at, '-', std::size_t(m_end - at))))
            && (m_end - at < 2 || at[1] != '-'))
            ++at;
        if (!at || m_end - at < 3 || at[2] != '>')
            return false; // unclosed, "--" inside, or "--->"
        if (m_codec && !commentCharacters(m_p, at))
            return false;
        m_p = at + 3;
        return true;
    }

    // The characters of a GB18030 comment, which the Qt reader decodes and checks too.
    bool commentCharacters(const uchar* p, const uchar* end)
    {
        while (p < end) {
            if (*p < 0x80) {
                ++p;
                continue;
            }
            m_scratch.resize(std::size_t(end - p));
            if (decodeRun(p, end, &m_scratch[0]) < 0)
                return false;
        }
        return true;
    }

    bool content()
    {
        for (;;) {
            // Nothing before the token under way is read again; the margin is only caution.
            leave(m_p - m_begin - (qint64(1) << 18));
            if (!ensureAhead())
                return false;
            if (m_p >= m_end)
                return false;
            const uchar c = *m_p;
            if (c != '<') {
                if (m_depth == 0)
                    return false;
                if (!text())
                    return false;
                continue;
            }
            if (m_end - m_p < 2)
                return false;
            const uchar next = m_p[1];
            if (next == '/') {
                if (!endTag())
                    return false;
                if (m_depth == 0)
                    return true;
            } else if (next == '!') {
                if (!startsWith("<!--") || !comment())
                    return false;
            } else if (next < 0x80 && asciiNameClass[next] != 1) {
                return false;
            } else {
                if (!startTag())
                    return false;
                if (m_depth == 0)
                    return true; // an empty root
            }
        }
    }

    // A run of characters up to the next "<"; the Qt path keeps it unless it is all spaces.
    bool text()
    {
        const uchar* end = find(m_p, '<');
        if (!end)
            return false;
        const uchar* p = m_p;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end) {
            m_p = end;
            return true;
        }
        Open& open = m_open[std::size_t(m_depth - 1)];
        const std::size_t had = open.text.size();
        open.text.resize(had + std::size_t(end - m_p));
        bool references = false;
        const qint64 units = characters(end, &open.text[had], false, references);
        if (units < 0)
            return false;
        open.text.resize(had + std::size_t(units));
        // Whether a run of spaces written as references counts as spaces is left to the Qt path.
        if (references) {
            bool spaces = true;
            for (std::size_t i = had; i < open.text.size() && spaces; ++i)
                spaces = open.text[i] == u' ' || open.text[i] == u'\t' || open.text[i] == u'\n'
                    || open.text[i] == u'\r';
            if (spaces)
                return false;
        }
        open.hasText = true;
        return true;
    }

    template<typename T, int Shift>
    static bool append(ChunkedArray<T, Shift>& array, const T& item, quint32& index)
    {
        index = array.append(item);
        return index != noIndex;
    }

    bool startTag()
    {
        ++m_p;
        const uchar* name;
        qint64 nameSize;
        if (m_depth == MRWXMLMaxDepth || !nameBytes(name, nameSize))
            return false;
        Element element;
        quint32 known = noIndex;
        element.tag = nameNumber(name, nameSize, known);
        if (element.tag == noIndex)
            return false;
        element.parent = m_depth ? m_open[std::size_t(m_depth - 1)].element : noIndex;
        element.firstChild = noIndex;
        element.nextSibling = noIndex;
        element.firstAttribute = m_tree.attributes.size();
        element.text = noIndex;
        ++m_stamp;
        quint32 count = 0;
        bool empty = false;
        for (;;) {
            const bool space = skipSpaces();
            if (!ensureAhead() || m_p >= m_end)
                return false;
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            if (*m_p == '/') {
                if (m_end - m_p < 2 || m_p[1] != '>')
                    return false;
                m_p += 2;
                empty = true;
                break;
            }
            if (!space || !attribute(count))
                return false;
        }
        element.attributeCount = count;
        quint32 index;
        if (!append(m_tree.elements, element, index))
            return false;
        if (m_depth) {
            Open& parent = m_open[std::size_t(m_depth - 1)];
            if (parent.lastChild == noIndex)
                m_tree.elements[parent.element].firstChild = index;
            else
                m_tree.elements[parent.lastChild].nextSibling = index;
            parent.lastChild = index;
        }
        if (empty)
            return true;
        if (m_open.size() == std::size_t(m_depth))
            m_open.emplace_back();
        Open& open = m_open[std::size_t(m_depth++)];
        open.element = index;
        open.lastChild = noIndex;
        open.name = known;
        open.hasText = false;
        if (open.text.capacity() > (1 << 16))
            open.text = std::u16string();
        else
            open.text.clear();
        return true;
    }

    bool attribute(quint32& count)
    {
        const uchar* name;
        qint64 nameSize;
        if (++count > quint32(MRWXMLMaxAttributes) || !nameBytes(name, nameSize))
            return false;
        uchar quote;
        if (!valueQuote(quote))
            return false;
        const uchar* end = find(m_p, quote);
        if (!end)
            return false;
        // Decoded straight into the tree's characters, a unit per byte at most.
        const quint32 room = quint32(end - m_p) + 1;
        char16_t* const out = m_tree.arena.reserve(room);
        bool references = false;
        const qint64 units = characters(end, out, true, references);
        if (units < 0)
            return false;
        ++m_p; // the closing quote
        Text value {nullptr, 0};
        if (references && m_decode) {
            // Only a reference can bring a "&" for the further level, which goes through a buffer.
            if (room > m_valueRoom) {
                m_valueRoom = std::max<std::size_t>(room, 2 * m_valueRoom);
                m_value.reset(new char16_t[m_valueRoom]);
            }
            std::memcpy(m_value.get(), out, std::size_t(units) * sizeof(char16_t));
            value = storeValue(m_tree, m_value.get(), quint32(units), true);
        } else if (units > 0) {
            m_tree.arena.commit(out, quint32(units));
            value = {out, quint32(units)};
        }
        quint32 known;
        const quint32 id = nameNumber(name, nameSize, known);
        if (id == noIndex)
            return false;
        if (m_seen.size() <= id)
            m_seen.resize(std::size_t(id) + 1, 0);
        if (m_seen[id] == m_stamp)
            return false; // named twice
        m_seen[id] = m_stamp;
        quint32 index;
        return append(m_tree.attributes, Attribute {id, value.size, value.data}, index);
    }

    bool endTag()
    {
        m_p += 2;
        if (m_depth == 0)
            return false;
        Open& open = m_open[std::size_t(m_depth - 1)];
        // The start tag's bytes, kept with its name: those in the file may be far behind.
        const std::string& name = m_known[open.name].bytes;
        if (std::size_t(m_end - m_p) < name.size() || std::memcmp(m_p, name.data(), name.size()))
            return false;
        m_p += name.size();
        skipSpaces();
        if (m_p >= m_end || *m_p != '>')
            return false;
        ++m_p;
        if (open.hasText) {
            const Text text
                = storeValue(m_tree, open.text.data(), quint32(open.text.size()), m_decode);
            quint32 index;
            if (!append(m_tree.texts, text, index))
                return false;
            m_tree.elements[open.element].text = index;
        }
        --m_depth;
        return true;
    }

    const uchar* const m_begin;
    const uchar* m_p;
    const uchar* m_end; // of the bytes checked so far
    const uchar* const m_fileEnd;
    qint64 m_left = 0; // the bytes before it are behind the parse
    const bool m_decode;
    MRWXMLTree& m_tree;
    MRWXMLByteSource& m_bytes;
    bool m_checking = false; // past the declaration, read in the first bytes as they are
    QTextCodec* m_codec = nullptr; // GB18030, else the file is UTF-8
    const Gb18030Pairs* m_pairs = nullptr; // the codec's two-byte forms, for a large file
    QTextCodec::ConverterState m_state;
    std::vector<Open> m_open;
    int m_depth = 0;
    std::u16string m_scratch;
    std::unique_ptr<char16_t[]> m_value; // an attribute's value, left uninitialised
    std::size_t m_valueRoom = 0;
    std::vector<KnownName> m_known;
    std::vector<quint32> m_slots; // open addressing into m_known; noIndex is free
    std::array<quint32, 256> m_recent;
    std::vector<quint32> m_seen; // per name number: the element that last had it as attribute
    quint32 m_stamp = 0;
};

} // namespace

bool readMRWXMLFast(MRWXMLByteSource& bytes, quint8 options, MRWXMLTree& tree)
{
    // Offsets and runs are handed to Qt as int.
    if (!bytes.data() || bytes.size() <= 0 || bytes.size() >= (qint64(1) << 31))
        return false;
    return FastReader(bytes, options, tree).run();
}

bool readMRWXMLFast(const char* data, qint64 size, quint8 options, MRWXMLTree& tree)
{
    MRWXMLByteSource bytes(data, size);
    return readMRWXMLFast(bytes, options, tree);
}
