#include "GCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

QMutex& exePathMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& exePathOverride()
{
    static QString path;
    return path;
}

QString withTrailingSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path;
}

QString realExePath()
{
#if defined(Q_OS_LINUX)
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!target.isEmpty())
        return withTrailingSeparator(QFileInfo(target).absolutePath());
#endif
    if (QCoreApplication::instance())
        return withTrailingSeparator(QCoreApplication::applicationDirPath());
    return withTrailingSeparator(QDir::currentPath());
}

bool isDigit(ushort c) { return c >= '0' && c <= '9'; }

// The text without the blanks around it, as QString::trimmed cuts them, inline: a number of a
// tender has none.
Q_ALWAYS_INLINE QStringView withoutBlanks(QStringView text)
{
    const QChar* begin = text.data();
    const QChar* end = begin + text.size();
    while (begin < end && begin->isSpace())
        ++begin;
    while (end > begin && (end - 1)->isSpace())
        --end;
    return QStringView(begin, end - begin);
}

// A plain decimal ("-12.5", "3666", the way tenders write their numbers) read directly: the
// reading below is exact for it, as Qt's is, without Qt's copies and locale checks. False for
// any other text, which Qt reads.
bool readPlainDecimal(QStringView trimmed, double* value)
{
    const QChar* begin = trimmed.data();
    char buffer[40];
    const std::ptrdiff_t length = trimmed.size();
    if (length == 0 || length > std::ptrdiff_t(sizeof buffer))
        return false;
    std::ptrdiff_t i = 0;
    if (begin[0].unicode() == '-')
        ++i;
    const std::ptrdiff_t integerStart = i;
    while (i < length && isDigit(begin[i].unicode()))
        ++i;
    if (i == integerStart)
        return false;
    if (i < length && begin[i].unicode() == '.') {
        const std::ptrdiff_t fractionStart = ++i;
        while (i < length && isDigit(begin[i].unicode()))
            ++i;
        if (i == fractionStart)
            return false;
    }
    if (i != length)
        return false;
    for (i = 0; i < length; ++i)
        buffer[i] = char(begin[i].unicode());
    double v = 0;
    const auto result = std::from_chars(buffer, buffer + length, v);
    if (result.ec != std::errc() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// A plain integer of at most nine digits ("-12", "0042") read directly: it always fits an int,
// and Qt reads it the same. False for any other text, which Qt reads.
bool readPlainInt(QStringView trimmed, int* value)
{
    const QChar* digits = trimmed.data();
    qsizetype length = trimmed.size();
    const bool negative = length > 0 && digits[0].unicode() == '-';
    if (negative) {
        ++digits;
        --length;
    }
    if (length == 0 || length > 9)
        return false;
    int v = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (!isDigit(digits[i].unicode()))
            return false;
        v = v * 10 + (digits[i].unicode() - '0');
    }
    *value = negative ? -v : v;
    return true;
}

// A number read from the whole text (blanks around allowed): directly where `readPlain` can,
// else by `readByQt` from a copy of the text.
template<typename Number, typename ReadPlain, typename ReadByQt>
bool readNumber(QStringView text, Number* value, ReadPlain readPlain, ReadByQt readByQt)
{
    const QStringView trimmed = withoutBlanks(text);
    if (readPlain(trimmed, value))
        return true;
    // Qt reads no number from a blank text.
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    const Number v = readByQt(trimmed.toString(), &ok);
    if (!ok)
        return false;
    *value = v;
    return true;
}

// A finite double read in the C locale.
bool readDouble(QStringView text, double* value)
{
    const auto readPlain
        = [](QStringView trimmed, double* v) { return readPlainDecimal(trimmed, v); };
    return readNumber(text, value, readPlain, [](const QString& trimmed, bool* ok) {
        const double v = trimmed.toDouble(ok);
        *ok = *ok && std::isfinite(v);
        return v;
    });
}

// An integer as QString::toInt reads it.
bool readInteger(QStringView text, int* value)
{
    const auto readPlain = [](QStringView trimmed, int* v) { return readPlainInt(trimmed, v); };
    return readNumber(text, value, readPlain,
        [](const QString& trimmed, bool* ok) { return trimmed.toInt(ok, 10); });
}

int intOr(QStringView text, int otherwise)
{
    int value = otherwise;
    readInteger(text, &value);
    return value;
}

double floatOr(QStringView text, double otherwise)
{
    double value = 0.0;
    return readDouble(text, &value) ? value : otherwise;
}

// The digits of a decimal: at most 17 significant ones and one carried in by rounding, kept
// in place (fRound runs for every price and quantity, and a std::string of 17 would allocate).
class Digits
{
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    char operator[](std::size_t i) const { return m_data[i]; }
    char& operator[](std::size_t i) { return m_data[i]; }
    char back() const { return m_data[m_size - 1]; }
    const char* data() const { return m_data; }
    void push_back(char c) { m_data[m_size++] = c; }
    void pop_back() { --m_size; }
    void shrink(std::size_t size) { m_size = std::min(size, m_size); }
    void prependOne()
    {
        std::memmove(m_data + 1, m_data, m_size);
        m_data[0] = '1';
        ++m_size;
    }
    std::string substr(std::size_t position, std::size_t count = std::string::npos) const
    {
        return std::string(m_data + position, std::min(count, m_size - position));
    }

private:
    char m_data[24];
    std::size_t m_size = 0;
};

// A finite, non-negative double as its shortest decimal digits and the exponent of the first of
// them: 1234.5 gives "12345" and 3.
struct Decimal
{
    Digits digits;
    int exponent = 0;
};

Decimal shortestDecimal(double magnitude)
{
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const char* c = buffer;
    Decimal decimal;
    for (; c < result.ptr && *c != 'e'; ++c) {
        if (*c != '.')
            decimal.digits.push_back(*c);
    }
    ++c; // 'e', then the sign and at least two digits
    const bool negative = *c == '-';
    int exponent = 0;
    for (++c; c < result.ptr; ++c)
        exponent = exponent * 10 + (*c - '0');
    decimal.exponent = negative ? -exponent : exponent;
    return decimal;
}

// Rounds the decimal half away from zero so that no digit stands below 10^-decimals; trailing
// zeros are dropped, an empty digit string means zero.
Decimal roundDecimal(Decimal decimal, int decimals)
{
    // Digits to keep: those whose position is at least 10^-decimals.
    const long keep = static_cast<long>(decimal.exponent) + 1 + decimals;
    if (keep < 0)
        return {};
    if (keep >= static_cast<long>(decimal.digits.size()))
        return decimal;
    const bool up = decimal.digits[static_cast<std::size_t>(keep)] >= '5';
    decimal.digits.shrink(static_cast<std::size_t>(keep));
    if (up) {
        int i = static_cast<int>(keep) - 1;
        while (i >= 0 && decimal.digits[static_cast<std::size_t>(i)] == '9') {
            decimal.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++decimal.digits[static_cast<std::size_t>(i)];
        } else {
            decimal.digits.prependOne();
            ++decimal.exponent;
        }
    }
    while (!decimal.digits.empty() && decimal.digits.back() == '0')
        decimal.digits.pop_back();
    return decimal;
}

double decimalToDouble(const Decimal& decimal)
{
    if (decimal.digits.empty())
        return 0.0;
    char text[64];
    char* end
        = std::copy(decimal.digits.data(), decimal.digits.data() + decimal.digits.size(), text);
    *end++ = 'e';
    end = std::to_chars(
        end, text + sizeof text, decimal.exponent - static_cast<int>(decimal.digits.size()) + 1)
              .ptr;
    double value = 0.0;
    std::from_chars(text, end, value);
    return value;
}

// The integer and fraction digits of a decimal in fixed notation.
void fixedParts(const Decimal& decimal, std::string* integerPart, std::string* fractionPart)
{
    integerPart->clear();
    fractionPart->clear();
    const int count = static_cast<int>(decimal.digits.size());
    for (int position = std::max(decimal.exponent, 0); position >= 0; --position) {
        const int index = decimal.exponent - position;
        integerPart->push_back(
            index >= 0 && index < count ? decimal.digits[static_cast<std::size_t>(index)] : '0');
    }
    for (int index = decimal.exponent + 1; index < count; ++index)
        fractionPart->push_back(index >= 0 ? decimal.digits[static_cast<std::size_t>(index)] : '0');
    // Leading zeros of the integer part, but one.
    const auto first = integerPart->find_first_not_of('0');
    integerPart->erase(0, first == std::string::npos ? integerPart->size() - 1 : first);
}

} // namespace

QString exePath()
{
    QMutexLocker lock(&exePathMutex());
    if (!exePathOverride().isEmpty())
        return exePathOverride();
    static const QString path = realExePath();
    return path;
}

void setExePathForTesting(const QString& path)
{
    QMutexLocker lock(&exePathMutex());
    exePathOverride() = path.isEmpty() ? QString() : withTrailingSeparator(path);
}

QString toPlatformPath(const QString& path)
{
#if defined(Q_OS_WIN)
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
#else
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(toPlatformPath(path));
    return info.exists() && !info.isDir();
}

bool deleteFile(const QString& path)
{
    if (!fileExists(path))
        return false;
    return QFile::remove(toPlatformPath(path));
}

namespace {

// The bytes of a random (version 4) GUID from the process's securely seeded generator.
// QUuid::createUuid asks the system source for every GUID, which made it a tenth of a large
// import.
void randomGuidBytes(uchar (&bytes)[16])
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    std::memcpy(bytes, words, sizeof(bytes));
    bytes[6] = uchar((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uchar((bytes[8] & 0x3F) | 0x80);
}

// The GUID's digits, with braces and dashes or without.
QString guidText(bool punctuated)
{
    uchar bytes[16];
    randomGuidBytes(bytes);
    static const char digits[] = "0123456789ABCDEF";
    QString text(punctuated ? 38 : 32, Qt::Uninitialized);
    QChar* out = text.data();
    if (punctuated)
        *out++ = QLatin1Char('{');
    for (int i = 0; i < int(sizeof(bytes)); ++i) {
        if (punctuated && (i == 4 || i == 6 || i == 8 || i == 10))
            *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(digits[bytes[i] >> 4]);
        *out++ = QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    if (punctuated)
        *out = QLatin1Char('}');
    return text;
}

} // namespace

QString createGuidString() { return guidText(true); }

QString createGuidDigits() { return guidText(false); }

// Each public reading goes to the one below: a call from one exported function to another of this
// library is not inlined.

int strToInt(const QString& text) { return intOr(text, 0); }

int strToInt(QStringView text) { return intOr(text, 0); }

int strToIntDef(const QString& text, int defaultValue) { return intOr(text, defaultValue); }

int strToIntDef(QStringView text, int defaultValue) { return intOr(text, defaultValue); }

bool readInt(QStringView text, int* value) { return readInteger(text, value); }

double strToFloat(const QString& text) { return floatOr(text, 0.0); }

double strToFloat(QStringView text) { return floatOr(text, 0.0); }

double strToFloatDef(const QString& text, double defaultValue)
{
    return floatOr(text, defaultValue);
}

double strToFloatDef(QStringView text, double defaultValue) { return floatOr(text, defaultValue); }

bool isNumeric(const QString& text)
{
    double value = 0.0;
    return readDouble(text, &value);
}

bool isNumeric(QStringView text)
{
    double value = 0.0;
    return readDouble(text, &value);
}

QString intToStr(qint64 value) { return QString::number(value); }

QString floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");
    const Decimal decimal = shortestDecimal(std::fabs(value));
    std::string text = value < 0 ? "-" : "";
    if (decimal.exponent >= -6 && decimal.exponent < 21) {
        std::string integerPart;
        std::string fractionPart;
        fixedParts(decimal, &integerPart, &fractionPart);
        text += integerPart;
        if (!fractionPart.empty())
            text += "." + fractionPart;
    } else {
        text += decimal.digits.substr(0, 1);
        if (decimal.digits.size() > 1)
            text += "." + decimal.digits.substr(1);
        text += decimal.exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(decimal.exponent));
    }
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

QString formatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return floatToStr(value);
    QString prefix;
    QString suffix;
    int integerZeros = 0;
    int fractionZeros = 0;
    int fractionHashes = 0;
    bool grouping = false;
    bool seenPlaceholder = false;
    bool seenPoint = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        QString literal;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenPlaceholder = true;
            if (!seenPoint) {
                if (c == QLatin1Char('0'))
                    ++integerZeros;
            } else if (c == QLatin1Char('0')) {
                // A "0" after a "#" still fixes every digit before it.
                fractionZeros += fractionHashes + 1;
                fractionHashes = 0;
            } else {
                ++fractionHashes;
            }
            continue;
        }
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPlaceholder = true;
            seenPoint = true;
            continue;
        }
        if (c == QLatin1Char(',') && !seenPoint) {
            grouping = true;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = format.indexOf(c, i + 1);
            literal = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? format.size() : end;
        } else {
            literal = c;
        }
        (seenPlaceholder ? suffix : prefix) += literal;
    }

    if (!std::isfinite(value))
        return prefix + floatToStr(value) + suffix;
    const int decimals = fractionZeros + fractionHashes;
    const Decimal rounded = roundDecimal(shortestDecimal(std::fabs(value)), decimals);
    std::string integerPart;
    std::string fractionPart;
    if (!rounded.digits.empty())
        fixedParts(rounded, &integerPart, &fractionPart);
    if (integerPart == "0")
        integerPart.clear();
    if (static_cast<int>(integerPart.size()) < integerZeros)
        integerPart.insert(0, static_cast<std::size_t>(integerZeros) - integerPart.size(), '0');
    if (static_cast<int>(fractionPart.size()) < fractionZeros)
        fractionPart.append(static_cast<std::size_t>(fractionZeros) - fractionPart.size(), '0');
    if (grouping) {
        for (int i = static_cast<int>(integerPart.size()) - 3; i > 0; i -= 3)
            integerPart.insert(static_cast<std::size_t>(i), 1, ',');
    }
    std::string text = (value < 0 && !rounded.digits.empty()) ? "-" : "";
    text += integerPart;
    if (!fractionPart.empty())
        text += "." + fractionPart;
    if (integerPart.empty() && fractionPart.empty())
        text = "0";
    return prefix + QString::fromLatin1(text.data(), static_cast<int>(text.size())) + suffix;
}

namespace {

// Rounding by scaling, where it gives what rounding the shortest decimal gives: the scaled value
// is below 2^52 and further from a half than its error (the scaling's and the shortest decimal's,
// together at most a unit and a half in its last place) could carry it. The whole number it
// rounds to, divided by the exact power of ten, is then the double nearest to the rounded
// decimal, as reading that decimal back gives. False where it cannot tell.
bool roundByScaling(double magnitude, int digits, double* rounded)
{
    static constexpr double powers[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits >= int(sizeof powers / sizeof *powers))
        return false;
    const double scale = powers[digits];
    const double scaled = magnitude * scale;
    if (!(scaled < 4503599627370496.0)) // 2^52
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact below 2^52
    const double margin = 4 * std::numeric_limits<double>::epsilon() * std::max(scaled, 1.0);
    if (std::fabs(fraction - 0.5) <= margin)
        return false;
    *rounded = (fraction > 0.5 ? whole + 1 : whole) / scale;
    return true;
}

} // namespace

double fRound(double value, int digits, double epsilon)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const double magnitude = std::fabs(value) + std::fabs(epsilon);
    double rounded = 0.0;
    if (!roundByScaling(magnitude, digits, &rounded))
        rounded = decimalToDouble(roundDecimal(shortestDecimal(magnitude), digits));
    return value < 0 && rounded != 0.0 ? -rounded : rounded;
}

bool sameValue(double a, double b, double epsilon) { return std::fabs(a - b) <= epsilon; }

bool sameFloat(float a, float b, float epsilon) { return std::fabs(a - b) <= epsilon; }

int pos(const QString& sub, const QString& text, int from)
{
    if (sub.isEmpty())
        return -1;
    return text.indexOf(sub, std::max(from, 0));
}

QString copy(const QString& text, int index, int count)
{
    if (count <= 0)
        return QString();
    return text.mid(std::max(index, 0), count);
}

QByteArray base64Decode(const QByteArray& data)
{
    QByteArray compact;
    compact.reserve(data.size());
    for (const char c : data) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact.append(c);
    }
    const auto result
        = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return QByteArray();
    return result.decoded;
}
