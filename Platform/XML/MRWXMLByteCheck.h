#pragma once

#include <QtGlobal>

#include <array>

class QByteArray;

// Whether bytes are text in UTF-8 or in GB18030, the encodings tender files come in, and where
// they stop being so. Only characters the bytes encode count: Qt's GB18030 decoder puts U+FFFD in
// for bytes it cannot read and reports nothing, so a decode cannot tell. A U+FFFD that the file
// holds as its bytes is a character like any other.
//
// A check of GB18030 also reads the same bytes as UTF-8, past its own failure and until they
// plainly are no UTF-8: a file declared GBK may well be UTF-8.
// What a UTF-8 lead byte begins: the length of the character (0 for a byte that begins none) and
// the range of its second byte. The well-formed sequences only: no overlong form, no surrogate,
// nothing past U+10FFFF. Every check of UTF-8 in the library reads it from here.
struct MRWXMLUtf8Lead
{
    uchar length;
    uchar low;
    uchar high;
};

inline constexpr std::array<MRWXMLUtf8Lead, 256> mrwxmlUtf8Leads = [] {
    std::array<MRWXMLUtf8Lead, 256> leads {};
    for (int b = 0xC2; b <= 0xF4; ++b)
        leads[std::size_t(b)] = {uchar(b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4), 0x80, 0xBF};
    leads[0xE0].low = 0xA0;
    leads[0xED].high = 0x9F;
    leads[0xF0].low = 0x90;
    leads[0xF4].high = 0x8F;
    return leads;
}();

class MRWXMLByteCheck
{
public:
    enum class Encoding : quint8
    {
        Utf8,
        Gb18030
    };

    // Where a character begins: its byte offset in the input, its line (from 1) and its column
    // (in characters of its encoding, from 1). Invalid (offset -1) when there is none.
    struct Place
    {
        qint64 offset = -1;
        qint64 line = 0;
        qint64 column = 0;
        bool isValid() const { return offset >= 0; }
    };

    explicit MRWXMLByteCheck(Encoding encoding);

    // Checks the next piece of the input. Answers the offset in the piece at which the first
    // character that is not one of the encoding begins: `size` while there is none, a negative
    // offset for a character that began in an earlier piece. Pieces after it still go into the
    // UTF-8 reading of a GB18030 check.
    qint64 feed(const char* data, qint64 size);
    // The end of the input: a character it cuts short is none.
    void finish();
    // Both at once, for bytes held whole.
    static MRWXMLByteCheck of(const QByteArray& bytes, Encoding encoding);

    Encoding encoding() const { return m_encoding; }
    // The first character of the encoding that the bytes do not encode.
    Place failure() const { return m_main.failure; }

    // The UTF-8 reading of the bytes (of a GB18030 check; a UTF-8 check reads it only up to its
    // failure): every byte outside ASCII is part of a UTF-8 character, and there is one at least.
    bool readsAsUtf8() const;
    // UTF-8 characters outnumber by far the places that are none, as in UTF-8 text with a few bad
    // bytes (GB18030 text holds a UTF-8 look-alike for about every five places that are none).
    bool readsMostlyAsUtf8() const;
    // UTF-8 characters come no more often than they do by chance in GB18030 text: one for a place
    // that is none at most.
    bool readsUnlikeUtf8() const;
    // The first place that is no UTF-8 character.
    Place firstUtf8Fault() const { return utf8().failure; }
    // Before the end: the bytes so far read as UTF-8, or mostly.
    bool mayReadAsUtf8() const;

private:
    // One encoding's reading of the input.
    struct Reading
    {
        Encoding encoding;
        bool stopsAtFailure; // else it counts the faults and reads on
        Place failure;
        qint64 faults = 0;
        qint64 characters = 0; // of more than one byte
        // The character being read: how many of its bytes came, where it began, and what the
        // next byte must be (UTF-8) or what came so far (GB18030).
        int got = 0;
        int length = 0;
        qint64 start = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        uchar bytes[3] = {};
        qint64 skip = 0; // bytes at the current piece's start that end a character begun before
        qint64 lineCharacters = 0; // characters of the line before the current piece
        bool done() const { return stopsAtFailure && failure.isValid(); }
    };

    // What the bytes from a character's first byte on make: a whole character of `length` bytes;
    // none, the next one beginning `bad` bytes on; or (both 0) a character the piece cuts short,
    // kept in the reading.
    struct Start
    {
        int length;
        int bad;
    };
    // What a further byte of a character cut by a piece makes of it.
    enum class Next
    {
        Fits,
        Completes,
        Breaks
    };

    // Reads the piece; answers where the fault that stops the reading begins (relative to the
    // piece), or `size`.
    qint64 read(Reading& reading, const uchar* data, qint64 size);
    template<Encoding encoding>
    qint64 readAs(Reading& reading, const uchar* data, qint64 size);
    template<Encoding encoding>
    static Start startAt(Reading& reading, const uchar* data, qint64 i, qint64 size);
    template<Encoding encoding>
    static Next nextByte(Reading& reading, uchar next);
    // A character that began at `start` (in the input) is none; `data` is the current piece.
    void fault(Reading& reading, qint64 start, const uchar* data);
    // The characters that begin in [from, to); `from` is where one begins.
    static qint64 charactersIn(Encoding encoding, const uchar* from, const uchar* to);
    // Keeps the characters of the line that goes on into the next piece.
    static void endPiece(Reading& reading, const uchar* data, qint64 size);
    const Reading& utf8() const { return m_encoding == Encoding::Utf8 ? m_main : m_utf8; }

    Encoding m_encoding;
    Reading m_main;
    Reading m_utf8; // beside a GB18030 check
    bool m_utf8Settled = false; // no UTF-8 for certain: the reading stopped
    qint64 m_pieceStart = 0; // offset of the current piece in the input
    qint64 m_lines = 1; // line of the current piece's first byte
    int m_markBytes = 0; // of the UTF-8 byte-order mark, at the input's start
    bool m_finished = false;
};
