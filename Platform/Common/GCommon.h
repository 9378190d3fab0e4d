#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The common library: file helpers, number and text conversion, GUIDs. Free functions without
// state, safe to call from any thread (the test hook of exePath excepted).

// Files. Every path may use "\" or "/" as separators, on every platform.

// The running executable's folder, ending with "/".
QString exePath();
// Replaces what exePath answers, so that a test can point the data folder at its own files. An
// empty path restores the real folder. A missing trailing separator is added.
void setExePathForTesting(const QString& path);
// The path with both separators turned into the platform's own.
QString toPlatformPath(const QString& path);
// True when the path names an existing file (a folder is not a file).
bool fileExists(const QString& path);
// Removes the file; true when it is gone afterwards because of this call.
bool deleteFile(const QString& path);

// A fresh random GUID, braced, hyphenated, upper case: "{8C3A...-....-....-....-............}".
QString createGuidString();
// The 32 hexadecimal digits of a fresh random GUID, without braces or dashes.
QString createGuidDigits();

// Numbers. Texts are read in the C locale ("." decimal point, no group separators), blanks around
// the number allowed. Integers are decimal, with an optional sign; floats allow an exponent.
// Infinite and NaN texts are not numbers.
int strToInt(const QString& text); // 0 when the text is not an integer in int range
int strToIntDef(const QString& text, int defaultValue);
double strToFloat(const QString& text); // 0 when the text is not a number
double strToFloatDef(const QString& text, double defaultValue);
bool isNumeric(const QString& text); // true exactly when strToFloat would read a number
// The same readings of characters that need not be a text of their own (an attribute's in a
// loaded document): the same values, and no copy of the characters for a plain number.
int strToInt(QStringView text);
int strToIntDef(QStringView text, int defaultValue);
double strToFloat(QStringView text);
double strToFloatDef(QStringView text, double defaultValue);
bool isNumeric(QStringView text);
// The integer strToInt reads; false, leaving value as it was, for a text it reads as 0 for want
// of one.
bool readInt(QStringView text, int* value);

QString intToStr(qint64 value);
// The shortest text that reads back to the same double: fixed notation for magnitudes from 1e-6
// up to below 1e21, exponent notation ("1.5e-7", "2e+21") outside. -0 gives "0", NaN "NaN",
// the infinities "INF" and "-INF".
QString floatToStr(double value);
// Formats with a pattern of "0" (digit always shown), "#" (digit shown when significant), "."
// (decimal point) and "," (thousands grouping, anywhere in the integer part). Any other character
// is copied as it stands; text in single or double quotes is copied without its quotes. Literal
// text before the first placeholder goes before the number, the rest after it. Rounds half away
// from zero on the value's shortest decimal form. "0.########" gives 1.5 -> "1.5", 2 -> "2".
// An empty pattern gives floatToStr.
QString formatFloat(const QString& format, double value);

// Rounds to `digits` decimals (negative: to tens, hundreds...), half away from zero. The value's
// magnitude is nudged by epsilon first, so a value that lies within epsilon below a half (2.675
// stored as 2.67499999...) rounds up. Works on the shortest decimal form of the value, so the
// answer is the double nearest to the decimal result.
double fRound(double value, int digits, double epsilon = 1e-12);
// |a - b| <= epsilon.
bool sameValue(double a, double b, double epsilon = 1e-12);
// The same test in single precision: both values are taken as floats first.
bool sameFloat(float a, float b, float epsilon = 1e-6f);

// Texts, 0-based.

// The index of the first `sub` in `text` at or after `from`, -1 when there is none (or `sub` is
// empty).
int pos(const QString& sub, const QString& text, int from = 0);
// Up to `count` characters of `text` from `index`; a negative index counts as 0, and an index or
// count beyond the text gives what there is.
QString copy(const QString& text, int index, int count);

// Standard Base64 (RFC 4648 alphabet, "=" padding optional, blanks and line breaks ignored). A
// text with any other character, or a broken length, gives an empty result.
QByteArray base64Decode(const QByteArray& data);
