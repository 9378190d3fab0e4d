#pragma once

// A look at the input before the reader gets it, private to the XML library.

#include "MRWXMLByteCheck.h"

#include <QtGlobal>

class QTextCodec;
class QTextDecoder;

#include <memory>

namespace MRWXMLParsing {

// Finds what the reader must never see: an element with too many attributes (the reader checks
// an element's attributes for duplicates pair by pair, so tens of thousands of them take it
// minutes) and declarations of entities and attribute lists in the DTD (the reader's handling of
// a long attribute list is quadratic too, and what entities and attribute defaults expand to has
// no bound). It knows just enough of the syntax to tell a start tag from text, comments, CDATA
// sections, processing instructions and the DTD, and reads the bytes in the reader's encoding.
// It also finds the bytes of a GB18030 file that are no character (Qt's decoder would hand the
// reader U+FFFD for them, without a word), and keeps the end of a UTF-8 file (Qt's decoder drops a
// character cut short there, and reports any other bad byte itself).
class TagScanner
{
public:
    enum class Refusal
    {
        None,
        TooManyAttributes,
        EntityDeclaration,
        AttributeListDeclaration,
        BadCharacter // `byteCheck()` says where
    };

    // `codec` is the one the reader reads the input in (null when it will refuse the input's
    // encoding); `asciiDeclaration` says that the first `declarationSize` bytes, the XML
    // declaration, are ASCII, read before the reader turns to `codec`.
    TagScanner(QTextCodec* codec, bool asciiDeclaration, qint64 declarationSize, int maxAttributes);
    ~TagScanner();
    TagScanner(const TagScanner&) = delete;
    TagScanner& operator=(const TagScanner&) = delete;

    // Looks at the next piece of the input; false once it finds what the reader must not see
    // (`refusal` and `line` then say what and where).
    bool scan(const char* data, qint64 size);
    Refusal refusal() const { return m_refusal; }
    qint64 line() const { return m_line; }
    // The check of the bytes of a GB18030 file; null for other encodings.
    const MRWXMLByteCheck* byteCheck() const { return m_check.get(); }
    // The input is read as UTF-8.
    bool readsUtf8() const { return m_utf8; }
    // The input so far ends inside a UTF-8 character.
    bool endsInsideUtf8Character() const;
    // The rest of the input after a refusal, for the check's reading of it as UTF-8.
    void checkRest(const char* data, qint64 size);
    // The end of the input; false when it cuts a character short.
    bool finish();

private:
    enum State : quint8
    {
        Content,
        Open, // after "<"
        Bang, // after "<!"
        BangDash, // after "<!-"
        CDataOpen, // inside "<![CDATA["
        CData,
        Comment,
        Instruction,
        EndTag,
        StartTag,
        TagValue,
        Declaration, // "<!DOCTYPE", with its internal subset
        DeclarationValue,
        DeclarationOpen, // "<" inside the internal subset
        DeclarationBang,
        DeclarationBangDash,
        DeclarationKeyword // the name after "<!" inside the internal subset
    };
    enum class Mode : quint8
    {
        Bytes, // UTF-8: no byte of a longer character is ASCII
        GbBytes, // GB18030: a lead byte takes the next one with it
        Text // anything else, decoded first
    };

    template<typename Unit>
    qint64 scanUnits(const Unit* data, qint64 size);
    template<typename Unit>
    void countLines(const Unit* data, qint64 size, qint64 upTo);
    void keepTail(const uchar* data, qint64 size);

    Mode m_mode;
    int m_maxAttributes;
    qint64 m_skip;
    State m_state = Content;
    State m_return = Content; // where a comment or instruction ends up
    char16_t m_quote = 0;
    int m_match = 0; // progress through "[CDATA[", "-->", "]]>" or "?>"
    int m_depth = 0; // brackets open in a declaration
    int m_attributes = 0;
    const char* m_keyword = nullptr; // the refused keyword a declaration's name may be
    Refusal m_refusal = Refusal::None;
    bool m_trail = false; // the next byte belongs to a GB character
    qint64 m_line = 1; // lines of the pieces before
    std::unique_ptr<QTextDecoder> m_decoder;
    std::unique_ptr<MRWXMLByteCheck> m_check;
    bool m_utf8 = false;
    uchar m_tail[3] = {}; // the last bytes of a UTF-8 input, at its end
    int m_tailSize = 0;
};

} // namespace MRWXMLParsing
