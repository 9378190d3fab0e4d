/*
 * Checks a byte stream, piece by piece, as UTF-8 or GB18030, and records where it first fails as
 * offset, line and column. feed() sends each piece through read() and readAs(), which run a fast
 * loop over whole characters and fall back to startAt() for the odd ones. A character split
 * between pieces stays in its Reading and is resumed through nextByte(). A GB18030 check keeps a
 * second Reading that tries the same bytes as UTF-8 and goes on past faults, so the reads...()
 * questions can weigh characters against faults. Pieces must come in input order, with finish()
 * last.
 */
#include "MRWXMLByteCheck.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Needs eight readable bytes at `at`. The mask picks the top bit of each byte, which is clear just
// for ASCII; memcpy allows an unaligned address.
bool isAscii(const uchar* at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof(word));
    return (word & 0x8080808080808080ull) == 0;
}

// Past a run of ASCII bytes, eight at a time.
qint64 skipAscii(const uchar* data, qint64 i, qint64 size)
{
    // Stops early at a word with a high bit anywhere in it, or with fewer than eight bytes left;
    // the caller's loop takes what remains.
    while (i + 8 <= size && isAscii(data + i))
        i += 8;
    return i;
}

const uchar* lastLineFeed(const uchar* data, qint64 size)
{
    for (const uchar* p = data + size; p != data;) {
        if (*--p == '\n')
            return p;
    }
    return nullptr;
}

// The four-byte codes that stand for a character: the rest of the BMP, then the planes above it,
// each code counted from 81 30 81 30.
bool isFourByteCharacter(const uchar* bytes, uchar last)
{
    // The bytes act as digits of base 126, 10, 126 and 10. 84 31 A4 39 gives ((3 * 10 + 1) * 126 +
    // 35) * 10 + 9 = 39419, the last code of the first range; 90 30 81 30 gives 15 * 10 * 126 * 10
    // = 189000, the first of the second. The caller must have checked each byte's range before.
    const qint64 code
        = ((qint64(bytes[0] - 0x81) * 10 + (bytes[1] - 0x30)) * 126 + (bytes[2] - 0x81)) * 10
        + (last - 0x30);
    return code <= 39419 || (code >= 189000 && code <= 1237575);
}

// What a byte after a GB18030 lead byte is: the second byte of a two-byte character, the second
// or fourth of a four-byte one, or neither.
constexpr uchar gbNone = 0;
constexpr uchar gbTrail = 1;
constexpr uchar gbDigit = 2;
constexpr uchar gbCut = 3; // the piece ends first

// Built at compile time. Digits 30 to 39 and trail bytes 40 to FE do not overlap, so the second
// byte alone tells a two-byte form from a four-byte one.
constexpr std::array<uchar, 256> gbFollowers = [] {
    std::array<uchar, 256> kinds {};
    for (int b = 0x40; b <= 0xFE; ++b)
        kinds[b] = b == 0x7F ? gbNone : gbTrail;
    for (int b = 0x30; b <= 0x39; ++b)
        kinds[b] = gbDigit;
    return kinds;
}();

// The common case, fast: whole characters from `i` on, while they begin before `end` (at least
// three bytes before the piece's end). Answers where the first that is not begins.
qint64 wholeUtf8(const uchar* data, qint64 i, qint64 end, qint64& characters)
{
    while (i < end) {
        const uchar first = data[i];
        if (first < 0x80) {
            ++i;
            continue;
        }
        const MRWXMLUtf8Lead lead = mrwxmlUtf8Leads[first];
        // The caller passes size - 3 as `end`, so i + 3 still lies in the piece and the reads
        // below need no bounds check.
        const uchar second = data[i + 1];
        if (lead.length == 0 || second < lead.low || second > lead.high)
            return i;
        if (lead.length > 2
            && ((data[i + 2] & 0xC0) != 0x80 || (lead.length > 3 && (data[i + 3] & 0xC0) != 0x80)))
            return i;
        i += lead.length;
        ++characters;
    }
    return i;
}

qint64 wholeGb18030(const uchar* data, qint64 i, qint64 end, qint64& characters)
{
    while (i < end) {
        const uchar first = data[i];
        if (first < 0x80) {
            ++i;
            continue;
        }
        // Neither byte leads a character; returning leaves it to startAt(), which decides how many
        // bytes the fault covers.
        if (first == 0x80 || first == 0xFF)
            return i;
        const uchar kind = gbFollowers[data[i + 1]];
        if (kind == gbTrail) {
            i += 2;
            ++characters;
            continue;
        }
        if (kind != gbDigit || data[i + 2] < 0x81 || data[i + 2] == 0xFF
            || gbFollowers[data[i + 3]] != gbDigit || !isFourByteCharacter(data + i, data[i + 3]))
            return i;
        i += 4;
        ++characters;
    }
    return i;
}

} // namespace

// Both readings are set up whatever the encoding, but a UTF-8 check leaves m_utf8 unread, as
// utf8() then answers m_main.
MRWXMLByteCheck::MRWXMLByteCheck(Encoding encoding)
    : m_encoding(encoding)
{
    m_main.encoding = encoding;
    m_main.stopsAtFailure = true;
    m_utf8.encoding = Encoding::Utf8;
    m_utf8.stopsAtFailure = false;
}

MRWXMLByteCheck MRWXMLByteCheck::of(const QByteArray& bytes, Encoding encoding)
{
    MRWXMLByteCheck check(encoding);
    check.feed(bytes.constData(), bytes.size());
    check.finish();
    return check;
}

qint64 MRWXMLByteCheck::feed(const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    // The mark may be spread over several pieces, so its bytes are matched by their offset in the
    // whole input. This comes before the reading because fault() needs the count.
    for (qint64 i = 0; m_pieceStart + i < 3 && i < size; ++i)
        m_markBytes += data[i] == "\xEF\xBB\xBF"[m_pieceStart + i] ? 1 : 0;
    qint64 answer = size;
    if (!m_main.done())
        answer = read(m_main, bytes, size);
    if (m_encoding == Encoding::Gb18030 && !m_utf8Settled)
        read(m_utf8, bytes, size);
    // Text that is no UTF-8 shows itself soon: it is not read further as UTF-8.
    m_utf8Settled = m_utf8.faults >= 64 && m_utf8.characters < m_utf8.faults;
    endPiece(m_main, bytes, size);
    if (m_encoding == Encoding::Gb18030)
        endPiece(m_utf8, bytes, size);
    // Lines are counted after both readings, because fault() takes m_lines as the line of the
    // piece's first byte. Once both have a failure no place is left to work out.
    if (!m_main.failure.isValid() || !utf8().failure.isValid()) {
        const uchar* const end = bytes + size;
        for (const uchar* p = bytes;
             (p = static_cast<const uchar*>(std::memchr(p, '\n', std::size_t(end - p)))); ++p)
            ++m_lines;
    }
    m_pieceStart += size;
    return answer;
}

void MRWXMLByteCheck::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    for (Reading* reading : {&m_main, &m_utf8}) {
        // A pending character here has no bytes left to come, so it becomes a fault at the offset
        // where it began. `got` is cleared so that readsAsUtf8() sees no open character.
        if (reading->got > 0 && !reading->done()) {
            reading->got = 0;
            fault(*reading, reading->start, nullptr);
        }
    }
}

bool MRWXMLByteCheck::readsAsUtf8() const
{
    const Reading& reading = utf8();
    // Pure ASCII gives false, as `characters` leaves ASCII out; so does a character still waiting
    // for its next bytes.
    return reading.faults == 0 && reading.got == 0 && reading.characters > 0;
}

bool MRWXMLByteCheck::readsUnlikeUtf8() const
{
    const Reading& reading = utf8();
    return reading.faults > 0 && reading.characters <= reading.faults;
}

bool MRWXMLByteCheck::mayReadAsUtf8() const
{
    const Reading& reading = utf8();
    // Without faults one character is enough; with 2 faults it takes 8. Unlike
    // readsMostlyAsUtf8(), this also accepts a reading with no fault.
    return reading.characters > 0 && reading.characters >= 4 * reading.faults;
}

bool MRWXMLByteCheck::readsMostlyAsUtf8() const
{
    const Reading& reading = utf8();
    return reading.faults > 0 && reading.characters >= 4 * reading.faults;
}

qint64 MRWXMLByteCheck::read(Reading& reading, const uchar* data, qint64 size)
{
    // The open character was already counted in the line by endPiece(), so its remaining bytes
    // must not be counted again. With E4 B8 at the end of the last piece, `skip` is 3 - 2 = 1. If
    // the character breaks instead, its failure is recorded at its start and `skip` goes unused.
    reading.skip = 0;
    if (reading.got > 0) {
        if (reading.encoding == Encoding::Utf8)
            reading.skip = reading.length - reading.got;
        else if (reading.got >= 2)
            reading.skip = 4 - reading.got;
        else
            reading.skip = size > 0 && data[0] >= 0x30 && data[0] <= 0x39 ? 3 : 1;
        reading.skip = std::min(reading.skip, size);
    }
    return reading.encoding == Encoding::Utf8 ? readAs<Encoding::Utf8>(reading, data, size)
                                              : readAs<Encoding::Gb18030>(reading, data, size);
}

template<MRWXMLByteCheck::Encoding encoding>
qint64 MRWXMLByteCheck::readAs(Reading& reading, const uchar* data, qint64 size)
{
    qint64 characters = reading.characters;
    // The count is kept in a local during the loop, so it is written back here: a stop returns
    // without reaching the end of the function.
    const auto stopAt = [&](qint64 start) {
        reading.characters = characters;
        fault(reading, start, data);
        return reading.stopsAtFailure;
    };
    qint64 i = 0;
    while (true) {
        // Needs no open character and four bytes left, so that size - 3 is positive. The loop
        // returns at the first byte it cannot take, and the code below handles that one character
        // before the fast loop is tried again.
        if (reading.got == 0 && i + 4 <= size) {
            i = encoding == Encoding::Utf8 ? wholeUtf8(data, i, size - 3, characters)
                                           : wholeGb18030(data, i, size - 3, characters);
        }
        if (i == size)
            break;
        if (reading.got > 0) {
            // A character across the end of a piece, a byte at a time.
            const Next next = nextByte<encoding>(reading, data[i]);
            if (next == Next::Breaks) {
                // The character is cut short; the byte may begin the next one.
                reading.got = 0;
                // `start` lies in an earlier piece, so the answer is negative. If the reading goes
                // on, `i` stays put: after E4 B8 the byte 41 faults the character and is then read
                // as ASCII.
                if (stopAt(reading.start))
                    return reading.start - m_pieceStart;
                continue;
            }
            if (next == Next::Completes) {
                reading.got = 0;
                ++characters;
            }
            ++i;
            continue;
        }
        if (data[i] < 0x80) {
            i = skipAscii(data, i + 1, size);
            continue;
        }
        const Start start = startAt<encoding>(reading, data, i, size);
        if (start.length > 0) {
            i += start.length;
            ++characters;
        } else if (start.bad == 0) {
            // Just the first byte is taken here; those that follow in this piece pass through
            // nextByte() like bytes of the next piece.
            reading.got = 1;
            reading.start = m_pieceStart + i;
            ++i;
        } else {
            if (stopAt(m_pieceStart + i))
                return i;
            i += start.bad;
        }
    }
    reading.characters = characters;
    return size;
}

template<MRWXMLByteCheck::Encoding encoding>
MRWXMLByteCheck::Start MRWXMLByteCheck::startAt(
    Reading& reading, const uchar* data, qint64 i, qint64 size)
{
    const uchar lead = data[i];
    if (encoding == Encoding::Utf8) {
        const MRWXMLUtf8Lead& form = mrwxmlUtf8Leads[lead];
        if (form.length == 0)
            return {0, 1};
        // The second byte's range is saved along with the length, since nextByte() no longer sees
        // the lead byte.
        if (i + form.length > size) {
            reading.length = form.length;
            reading.low = form.low;
            reading.high = form.high;
            return {0, 0};
        }
        const uchar second = data[i + 1];
        if (second < form.low || second > form.high)
            return {0, 1};
        for (int k = 2; k < form.length; ++k) {
            // Reading resumes at the byte that did not fit: E4 B8 41 gives `bad` 2, and 41 is read
            // afresh.
            if ((data[i + k] & 0xC0) != 0x80)
                return {0, k};
        }
        return {form.length, 0};
    }
    if (lead == 0x80 || lead == 0xFF)
        return {0, 1};
    const uchar kind = i + 1 < size ? gbFollowers[data[i + 1]] : gbCut;
    if (kind == gbTrail)
        return {2, 0};
    // A form with its digit in but its end missing is held back too, even when its third byte is
    // already known to be wrong; nextByte() finds that out.
    if (kind == gbCut || (kind == gbDigit && i + 4 > size)) {
        reading.bytes[0] = lead;
        return {0, 0};
    }
    // Four bytes that encode nothing go together.
    if (kind != gbDigit)
        return {0, 1};
    if (data[i + 2] < 0x81 || data[i + 2] == 0xFF)
        return {0, 2};
    if (gbFollowers[data[i + 3]] != gbDigit)
        return {0, 3};
    if (!isFourByteCharacter(data + i, data[i + 3]))
        return {0, 4};
    return {4, 0};
}

template<MRWXMLByteCheck::Encoding encoding>
MRWXMLByteCheck::Next MRWXMLByteCheck::nextByte(Reading& reading, uchar next)
{
    if (encoding == Encoding::Utf8) {
        if (next < reading.low || next > reading.high)
            return Next::Breaks;
        // The narrower range applies to the second byte alone; later ones may be anything from 80
        // to BF.
        reading.low = 0x80;
        reading.high = 0xBF;
        return ++reading.got == reading.length ? Next::Completes : Next::Fits;
    }
    const uchar kind = gbFollowers[next];
    if (reading.got == 1) {
        if (kind == gbTrail)
            return Next::Completes;
        if (kind != gbDigit)
            return Next::Breaks;
    } else if (reading.got == 2) {
        if (next < 0x81 || next == 0xFF)
            return Next::Breaks;
    } else {
        return kind == gbDigit && isFourByteCharacter(reading.bytes, next) ? Next::Completes
                                                                           : Next::Breaks;
    }
    // Reached with `got` at 1 or 2, so the index stays inside the three stored bytes. The fourth
    // byte is judged above without being stored.
    reading.bytes[reading.got++] = next;
    return Next::Fits;
}

void MRWXMLByteCheck::fault(Reading& reading, qint64 start, const uchar* data)
{
    // Each fault counts, but the place is worked out for the first one alone.
    ++reading.faults;
    if (reading.failure.isValid())
        return;
    Place& place = reading.failure;
    place.offset = start;
    place.line = m_lines;
    // A byte-order mark is no character of the first line.
    const qint64 mark = m_markBytes == 3 && reading.encoding == Encoding::Utf8 && place.line == 1;
    const qint64 at = start - m_pieceStart;
    if (at < 0 || !data) {
        // Begun in an earlier piece: the last character of the line counted so far.
        place.column = reading.lineCharacters - mark;
        return;
    }
    const uchar* lineStart = data + reading.skip;
    bool lineInPiece = false;
    // Moves `lineStart` past the last line feed before the fault. A line feed is no trailing byte
    // in either encoding, so searching bytes finds real line ends.
    for (const uchar* p = data;
         (p = static_cast<const uchar*>(std::memchr(p, '\n', std::size_t(data + at - p)))); ++p) {
        ++place.line;
        lineStart = p + 1;
        lineInPiece = true;
    }
    // With 5 characters of the line in earlier pieces and 2 more here before the fault, the column
    // is 5 + 2 + 1 = 8. A line that begins in this piece drops the carried count.
    place.column = (lineInPiece ? 0 : reading.lineCharacters - mark)
        + charactersIn(reading.encoding, std::min(lineStart, data + at), data + at) + 1;
}

qint64 MRWXMLByteCheck::charactersIn(Encoding encoding, const uchar* from, const uchar* to)
{
    qint64 count = 0;
    if (encoding == Encoding::Utf8) {
        for (const uchar* p = from; p < to; ++p)
            count += (*p & 0xC0) != 0x80;
        return count;
    }
    // Steps by the form the second byte announces. A character cut short by `to` still counts as
    // one, which endPiece() relies on.
    for (const uchar* p = from; p < to; ++count) {
        if (*p < 0x80)
            ++p;
        else if (p + 1 < to && p[1] >= 0x30 && p[1] <= 0x39)
            p += 4;
        else
            p += 2;
    }
    return count;
}

void MRWXMLByteCheck::endPiece(Reading& reading, const uchar* data, qint64 size)
{
    if (reading.failure.isValid() || size <= 0)
        return;
    // A line feed starts the count anew from the byte after it. Without one the line goes on, and
    // the piece adds to what earlier pieces left.
    if (const uchar* feed = lastLineFeed(data, size))
        reading.lineCharacters = charactersIn(reading.encoding, feed + 1, data + size);
    else
        reading.lineCharacters += charactersIn(reading.encoding, data + reading.skip, data + size);
}
