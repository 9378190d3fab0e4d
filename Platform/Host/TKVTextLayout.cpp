#include "TKVTextLayout.h"

#include <QVector>

#include <algorithm>

namespace {

bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
        || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isWide(uint c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E)
        || (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

int widthOf(uint c)
{
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
        return 0;
    return isWide(c) ? 2 : 1;
}

// One piece a line may break before or after: a run of spaces, a word, or a wide character.
struct Piece
{
    enum Kind
    {
        Space,
        Word,
        Wide
    };
    Kind kind = Word;
    QString text;
    int width = 0;
};

Piece::Kind kindOf(uint c)
{
    return c == ' ' ? Piece::Space : isWide(c) ? Piece::Wide : Piece::Word;
}

QVector<Piece> piecesOf(const QString& text)
{
    QVector<Piece> pieces;
    const QVector<uint> codes = text.toUcs4();
    for (int i = 0; i < codes.size();) {
        const Piece::Kind kind = kindOf(codes[i]);
        // A run of spaces or of a word's characters is one piece, each wide character one.
        int end = i + 1;
        int width = widthOf(codes[i]);
        while (kind != Piece::Wide && end < codes.size() && kindOf(codes[end]) == kind)
            width += widthOf(codes[end++]);
        pieces.append({kind, QString::fromUcs4(codes.constData() + i, end - i), width});
        i = end;
    }
    return pieces;
}

} // namespace

QString terminalText(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return needsEscape(c.unicode()); }))
        return text;
    QString shown;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (!needsEscape(code))
            shown += c;
        else if (code == u'\r')
            shown += QLatin1String("\\r");
        else if (code == u'\n')
            shown += QLatin1String("\\n");
        else if (code == u'\t')
            shown += QLatin1String("\\t");
        else if (code <= 0xFF)
            shown += QLatin1String("\\x")
                + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            shown += QLatin1String("\\u") + QString::number(code, 16).toUpper();
    }
    return shown;
}

int displayWidth(const QString& text)
{
    int width = 0;
    const QChar* const end = text.constEnd();
    for (const QChar* c = text.constBegin(); c != end; ++c) {
        // Below the combining marks every character takes one column.
        if (c->unicode() < 0x300) {
            ++width;
            continue;
        }
        uint code = c->unicode();
        if (c->isHighSurrogate() && c + 1 != end && (c + 1)->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(*c, *(c + 1));
            ++c;
        }
        width += widthOf(code);
    }
    return width;
}

QStringList wrapText(
    const QString& unescaped, int width, const QString& firstIndent, const QString& restIndent)
{
    const QString text = terminalText(unescaped);
    // A text that fits whole is laid out as below would lay it out: its outer spaces dropped. One
    // with a surrogate goes the long way, which shows a lone one as a replacement character.
    const bool plain
        = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
    int first = 0;
    int last = int(text.size());
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    const QString trimmed = text.mid(first, last - first);
    if (plain && displayWidth(firstIndent) + displayWidth(trimmed) <= width)
        return {firstIndent + trimmed};
    QStringList lines;
    QString line = firstIndent;
    int used = displayWidth(firstIndent);
    bool empty = true; // nothing but the indent yet
    QString pendingSpace;
    const auto newLine = [&] {
        lines.append(line);
        line = restIndent;
        used = displayWidth(restIndent);
        empty = true;
        pendingSpace.clear();
    };
    for (const Piece& piece : piecesOf(text)) {
        if (piece.kind == Piece::Space) {
            if (!empty)
                pendingSpace = piece.text;
            continue;
        }
        if (!empty && used + displayWidth(pendingSpace) + piece.width > width)
            newLine();
        // A word longer than a line (a long path) stands alone on its line, whole.
        line += pendingSpace + piece.text;
        used += displayWidth(pendingSpace) + piece.width;
        pendingSpace.clear();
        empty = false;
    }
    if (!empty || lines.isEmpty())
        lines.append(line);
    return lines;
}

QStringList wrapItems(
    const QStringList& items, int width, const QString& firstIndent, const QString& restIndent)
{
    QStringList lines;
    QString line = firstIndent;
    int used = displayWidth(line); // a width is the sum of its characters'
    bool empty = true;
    for (int i = 0; i < items.size(); ++i) {
        const QString item
            = terminalText(items.at(i)) + (i + 1 < items.size() ? QStringLiteral(",") : QString());
        const int itemWidth = displayWidth(item);
        if (used + (empty ? 0 : 1) + itemWidth <= width) {
            if (!empty)
                line += QLatin1Char(' ');
            line += item;
            used += (empty ? 0 : 1) + itemWidth;
            empty = false;
            continue;
        }
        if (!empty) {
            lines.append(line);
            line = restIndent;
        }
        // On a line of its own; one longer than a line is broken as a text.
        const QStringList pieces = wrapText(item, width, line, restIndent);
        lines += pieces.mid(0, pieces.size() - 1);
        line = pieces.last();
        used = displayWidth(line);
        empty = false;
    }
    lines.append(line);
    return lines;
}

QStringList alignedPair(const QString& shownLeft, const QString& shownRight, int width,
    const QString& indent, const QString& restIndent)
{
    const QString left = terminalText(shownLeft);
    const QString right = terminalText(shownRight);
    const int gap = width - displayWidth(indent) - displayWidth(left) - displayWidth(right);
    if (right.isEmpty())
        return wrapText(left, width, indent, restIndent);
    if (gap >= 2)
        return {indent + left + QString(gap, QLatin1Char(' ')) + right};
    return wrapText(left + QStringLiteral("  ") + right, width, indent, restIndent);
}
