#pragma once

#include <QString>
#include <QStringList>

// The text as it may reach a terminal: line breaks, other control characters (C0 and C1, the
// escape that starts a terminal's command sequences) and the marks that reverse the direction of
// text show escaped ("\r", "\n", "\t", "\x1B", "\u202E"), so that a name from a tender can
// neither forge a line nor command the terminal. Escaping an escaped text changes nothing.
QString terminalText(const QString& text);

// The columns a text takes on a terminal: East Asian wide characters take two, combining marks
// none, every other character one.
int displayWidth(const QString& text);

// The text, as terminalText shows it, broken into lines of at most `width` columns, the first one
// after `firstIndent`, the others after `restIndent`. Lines break at spaces and beside wide
// characters; a word longer than a line (a long path) stands alone on its line, whole, so that it
// can still be copied.
QStringList wrapText(
    const QString& text, int width, const QString& firstIndent, const QString& restIndent);

// The items joined by ", " and broken into lines only between items, as `wrapText` breaks a
// text; an item longer than a line is broken as a text.
QStringList wrapItems(
    const QStringList& items, int width, const QString& firstIndent, const QString& restIndent);

// `left`, then `right` flush with column `width` when both fit on one line, else both wrapped.
QStringList alignedPair(const QString& left, const QString& right, int width, const QString& indent,
    const QString& restIndent);
