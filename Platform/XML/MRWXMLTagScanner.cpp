/*
 * Follows just enough of the XML syntax to stop a document before the reader parses what it must
 * not: a start tag with too many attributes, an entity or attribute-list declaration in the DTD,
 * or bytes that are no GB18030 character. The blocks go through scan() in file order, and the
 * state of the scan lives in members, so a construct may be cut anywhere between two blocks. UTF-8
 * and GB18030 are scanned as raw bytes, other encodings after decoding to UTF-16. When scan()
 * answers false, the refusal and the line it stands on are kept for the error message. What the
 * reader leaves unread goes to checkRest(), and finish() comes last.
 */
#include "MRWXMLTagScanner.h"

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace MRWXMLParsing {

namespace {

constexpr int utf8Mib = 106;
constexpr int gb18030Mib = 114;

// A unit that is not found gives `end`, not null, so callers can go on from the result without a
// test. The unit must fit in a byte here, as memchr compares only its low eight bits.
const uchar* findUnit(const uchar* from, const uchar* end, char16_t unit)
{
    const void* found = std::memchr(from, int(unit), std::size_t(end - from));
    return found ? static_cast<const uchar*>(found) : end;
}

const char16_t* findUnit(const char16_t* from, const char16_t* end, char16_t unit)
{
    const char16_t* found = std::char_traits<char16_t>::find(from, std::size_t(end - from), unit);
    return found ? found : end;
}

// The characters that count in a start tag: '=', the quotes and '>'. Looked up rather than
// compared four times, for the names and spaces between attributes.
constexpr std::array<bool, 128> tagStops = [] {
    std::array<bool, 128> stops {};
    stops['='] = stops['"'] = stops['\''] = stops['>'] = true;
    return stops;
}();

template<typename Unit>
bool isTagStop(Unit unit)
{
    // The range test must come first: a byte of a Chinese character, or its UTF-16 unit, would
    // index past the 128 entries.
    return unit < 128 && tagStops[unit];
}

} // namespace

TagScanner::TagScanner(
    QTextCodec* codec, bool asciiDeclaration, qint64 declarationSize, int maxAttributes)
    : m_mode(Mode::Bytes)
    , m_maxAttributes(maxAttributes)
    , m_skip(0)
{
    // A codec the reader refuses ends the load at the declaration, before any tag.
    if (!codec)
        return;
    // Raw bytes will do for UTF-8, as each byte of a character outside ASCII is 0x80 or more and
    // cannot be mistaken for markup.
    if (asciiDeclaration && codec->mibEnum() == utf8Mib) {
        m_utf8 = true;
        return;
    }
    if (asciiDeclaration && codec->mibEnum() == gb18030Mib) {
        m_mode = Mode::GbBytes;
        m_check = std::make_unique<MRWXMLByteCheck>(MRWXMLByteCheck::Encoding::Gb18030);
        return;
    }
    m_mode = Mode::Text;
    // The decoder keeps its state between blocks, so a character cut by a block's end is completed
    // by the next one.
    m_decoder.reset(codec->makeDecoder());
    // The reader turns to the declared codec after the declaration; a UTF-16 or UTF-32 file is
    // read in its own from the first byte, its mark included.
    if (asciiDeclaration)
        m_skip = declarationSize;
}

TagScanner::~TagScanner() = default;

bool TagScanner::scan(const char* data, qint64 size)
{
    if (m_mode != Mode::Text) {
        const auto* bytes = reinterpret_cast<const uchar*>(data);
        // The markup is looked at up to the first byte that is no character.
        const qint64 characters = m_check ? std::max<qint64>(m_check->feed(data, size), 0) : size;
        // The markup before the bad byte is scanned first, so a refusal there wins over the bad
        // character. If feed() gives 40 for a block of 100 bytes, those 40 are scanned, and only
        // when they pass does the block fail at 40. A negative result counts as 0.
        qint64 failed = scanUnits(bytes, characters);
        if (failed < 0 && characters < size) {
            m_refusal = Refusal::BadCharacter;
            failed = characters;
        }
        // Counting stops at the failure, which leaves the line number at the place to report.
        countLines(bytes, size, failed < 0 ? size : failed);
        if (m_utf8)
            keepTail(bytes, size);
        return failed < 0;
    }
    // The declaration may span blocks: with 50 bytes to skip and a block of 30, all 30 are skipped
    // and 20 remain for the next.
    const qint64 skipped = std::min(m_skip, size);
    m_skip -= skipped;
    const QString text = m_decoder->toUnicode(data + skipped, int(size - skipped));
    const auto* units = reinterpret_cast<const char16_t*>(text.unicode());
    const qint64 failed = scanUnits(units, text.size());
    countLines(units, text.size(), failed < 0 ? text.size() : failed);
    return failed < 0;
}

// Keeps the last three bytes of the input across blocks. Three are enough, since a UTF-8 character
// that is cut short has at most three of its four bytes.
void TagScanner::keepTail(const uchar* data, qint64 size)
{
    if (size >= 3) {
        std::memcpy(m_tail, data + size - 3, 3);
        m_tailSize = 3;
        return;
    }
    for (qint64 i = 0; i < size; ++i) {
        // A full tail moves up by one: after a, b, c, the byte d leaves b, c, d.
        if (m_tailSize == 3) {
            m_tail[0] = m_tail[1];
            m_tail[1] = m_tail[2];
            --m_tailSize;
        }
        m_tail[m_tailSize++] = data[i];
    }
}

bool TagScanner::endsInsideUtf8Character() const
{
    // The last byte that is no continuation byte, and the bytes after it.
    for (int i = m_tailSize - 1, after = 0; i >= 0; --i, ++after) {
        const uchar byte = m_tail[i];
        if ((byte & 0xC0) == 0x80)
            continue;
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // An input ending in E4 BD has a lead byte of length 3 with one byte after it, and 3 > 2
        // means cut short. With E4 BD A0 it is 3 > 3, so the character is whole.
        return length > after + 1;
    }
    return false;
}

// Feeds only the byte check: markup is not scanned and lines are not counted here.
void TagScanner::checkRest(const char* data, qint64 size)
{
    if (m_check)
        m_check->feed(data, size);
}

bool TagScanner::finish()
{
    if (!m_check)
        return true;
    m_check->finish();
    // A refusal that scan() found earlier is kept, as the line number belongs to it.
    if (m_check->failure().isValid() && m_refusal == Refusal::None)
        m_refusal = Refusal::BadCharacter;
    return !m_check->failure().isValid();
}

template<typename Unit>
void TagScanner::countLines(const Unit* data, qint64 size, qint64 upTo)
{
    const Unit* const end = data + std::min(size, upTo);
    for (const Unit* p = findUnit(data, end, u'\n'); p != end; p = findUnit(p + 1, end, u'\n'))
        ++m_line;
}

// Answers the index of the unit that caused a refusal, or -1 when the block passes, even if it
// ends inside a construct. Where a state steps back with `--p`, the same unit is read again in the
// new state.
template<typename Unit>
qint64 TagScanner::scanUnits(const Unit* data, qint64 size)
{
    static const char cdataOpening[] = "CDATA[";
    const Unit* p = data;
    const Unit* const end = data + size;
    while (p < end) {
        // Text and attribute values make up most of a file: they are skipped over whole, and
        // in a start tag only four characters count.
        if (m_state == Content || m_state == TagValue) {
            p = findUnit(p, end, m_state == Content ? u'<' : m_quote);
            if (p == end)
                return -1;
            ++p;
            m_state = m_state == Content ? Open : StartTag;
            continue;
        }
        if (m_state == StartTag) {
            while (p < end && !isTagStop(*p))
                ++p;
            if (p == end)
                return -1;
        }
        const char16_t c = *p++;
        // Only brackets matter in these states, and a GB character's second byte may be one.
        if (m_mode == Mode::GbBytes && (m_state == CData || m_state == Declaration)) {
            // A four-byte character works too: in 81 30 81 30 each 81 marks the byte after it to
            // be skipped.
            if (m_trail) {
                m_trail = false;
                continue;
            }
            if (c >= 0x81) {
                m_trail = true;
                continue;
            }
        }
        switch (m_state) {
        case Open:
            if (c == u'/') {
                m_state = EndTag;
            } else if (c == u'!') {
                m_state = Bang;
            } else if (c == u'?') {
                m_state = Instruction;
                m_return = Content;
                m_match = 0;
            } else {
                m_state = StartTag;
                m_attributes = 0;
                // Read again as part of the tag, so that the '>' of "<>" still closes it.
                --p;
            }
            break;
        case StartTag:
            if (c == u'=') {
                // Attributes are counted by the '=' outside quotes. With a limit of 2, `<a b="1"
                // c="=" d="3">` is refused at the '=' after d; the one inside the value was
                // skipped with it.
                if (++m_attributes > m_maxAttributes) {
                    m_refusal = Refusal::TooManyAttributes;
                    return p - 1 - data;
                }
            } else if (c == u'"' || c == u'\'') {
                m_quote = c;
                m_state = TagValue;
            } else if (c == u'>') {
                m_state = Content;
            }
            break;
        case EndTag:
            if (c == u'>')
                m_state = Content;
            break;
        case Bang:
            if (c == u'-') {
                m_state = BangDash;
            } else if (c == u'[') {
                m_state = CDataOpen;
                m_match = 0;
            } else {
                m_state = Declaration;
                m_depth = 0;
                --p;
            }
            break;
        case BangDash:
            if (c == u'-') {
                m_state = Comment;
                m_return = Content;
                // The opening dashes do not count towards the closing ones, so "<!-->" leaves the
                // comment open.
                m_match = 0;
            } else {
                m_state = Declaration;
                m_depth = 0;
                --p;
            }
            break;
        case CDataOpen:
            if (c == char16_t(cdataOpening[m_match])) {
                if (++m_match == 6) {
                    m_state = CData;
                    m_match = 0;
                }
            } else {
                m_state = Declaration;
                m_depth = 0;
                --p;
            }
            break;
        case CData:
            // The count stays at 2 however many brackets follow, so "]]]>" closes the section as
            // well.
            if (c == u']')
                m_match = std::min(m_match + 1, 2);
            else if (c == u'>' && m_match == 2)
                m_state = Content;
            else
                m_match = 0;
            break;
        case Comment:
            if (c == u'-')
                m_match = std::min(m_match + 1, 2);
            else if (c == u'>' && m_match == 2)
                m_state = m_return;
            else
                m_match = 0;
            break;
        case Instruction:
            if (c == u'?')
                m_match = 1;
            else if (c == u'>' && m_match == 1)
                m_state = m_return;
            else
                m_match = 0;
            break;
        case Declaration:
            // Quoted text is passed over whole, so a '>', a bracket or "<!ENTITY" inside it has no
            // effect.
            if (c == u'"' || c == u'\'') {
                m_quote = c;
                m_state = DeclarationValue;
            } else if (c == u'[') {
                // In `<!DOCTYPE a [<!ELEMENT a ANY>]>` the depth is 1 at the first '>', which is
                // ignored; the ']' brings it to 0 and the last '>' returns to the content.
                ++m_depth;
            } else if (c == u']') {
                // Held at 0, as a stray ']' would otherwise make the depth negative and the
                // closing '>' would go unseen.
                m_depth = std::max(m_depth - 1, 0);
            } else if (c == u'>' && m_depth == 0) {
                m_state = Content;
            } else if (c == u'<' && m_depth > 0) {
                m_state = DeclarationOpen;
            }
            break;
        case DeclarationValue:
            if (c == m_quote)
                m_state = Declaration;
            break;
        case DeclarationOpen:
            if (c == u'!') {
                m_state = DeclarationBang;
            } else if (c == u'?') {
                m_state = Instruction;
                // Returning to the declaration, with its depth untouched, keeps the scan inside
                // the DTD's brackets.
                m_return = Declaration;
                m_match = 0;
            } else {
                m_state = Declaration;
                --p;
            }
            break;
        case DeclarationBang:
            if (c == u'-') {
                m_state = DeclarationBangDash;
            } else if (c == u'E' || c == u'A') {
                m_state = DeclarationKeyword;
                m_keyword = c == u'E' ? "ENTITY" : "ATTLIST";
                // The first letter is matched already. "<!ELEMENT" also starts here, and leaves at
                // its L, which is not the N of ENTITY.
                m_match = 1;
            } else {
                m_state = Declaration;
                --p;
            }
            break;
        case DeclarationBangDash:
            if (c == u'-') {
                m_state = Comment;
                m_return = Declaration;
                m_match = 0;
            } else {
                m_state = Declaration;
                --p;
            }
            break;
        case DeclarationKeyword:
            if (c != char16_t(m_keyword[m_match])) {
                m_state = Declaration;
                --p;
            } else if (m_keyword[++m_match] == '\0') {
                // The refusal falls on the keyword's last letter, whatever follows it.
                m_refusal = m_keyword[0] == 'E' ? Refusal::EntityDeclaration
                                                : Refusal::AttributeListDeclaration;
                return p - 1 - data;
            }
            break;
        // Both states are handled before the switch and do not reach it.
        case Content:
        case TagValue:
            break;
        }
    }
    return -1;
}

} // namespace MRWXMLParsing
