/*
 * Turns the bytes of a JSON object into a tree of JsonValue nodes, or converts a QJsonValue into
 * the same kind of tree. JsonParser walks the buffer once with a single cursor, m_at, which its
 * methods share: each one starts where the last stopped and moves the cursor past what it took.
 * Any method answering false ends the whole parse, so nothing rewinds the cursor or tidies a
 * half-built node. Both ways of building leave an object's keys sorted, and comparison relies on
 * that.
 */
#include "NUXJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace NUXPrivate {

namespace {

const JsonValue& undefinedValue()
{
    // Callers get a reference, so the value must outlive the call; one constant instance serves
    // every failed lookup.
    static const JsonValue undefined;
    return undefined;
}

// Below this magnitude a whole double is an integer in QJsonValue, exactly.
constexpr double plainMagnitude = 4611686018427387904.0; // 2^62

} // namespace

// Fractions and whole numbers beyond int's range give 0 instead of being cut: 2.5 and 3000000000
// both answer 0, while 1e2, which the parser stores as the integer 100, answers 100.
int JsonValue::toInt() const
{
    const bool fits
        = m_type == Type::Number && m_whole && m_integer >= INT_MIN && m_integer <= INT_MAX;
    return fits ? int(m_integer) : 0;
}

// A linear search from the first key. Only objects have keys, so any other type falls through to
// the undefined value, and lookups can be chained without checking the type first.
const JsonValue& JsonValue::value(QLatin1String key) const
{
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (isKey(m_keys[i], key))
            return m_items[i];
    }
    return undefinedValue();
}

bool JsonValue::operator==(const JsonValue& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Undefined:
    case Type::Null:
        return true;
    case Type::Bool:
        return m_bool == other.m_bool;
    case Type::Number:
        // A whole number never equals a fractional one. Two whole ones compare as integers because
        // doubles would merge large neighbours: 9007199254740992 and 9007199254740993 have the
        // same double.
        if (m_whole != other.m_whole)
            return false;
        return m_whole ? m_integer == other.m_integer : m_number == other.m_number;
    case Type::String:
        return m_text == other.m_text;
    case Type::Array:
    case Type::Object:
        // One test serves both types, since an array's m_keys is empty. Keys are held sorted, so
        // two objects whose members were written in a different order still compare equal.
        return m_keys == other.m_keys && m_items == other.m_items;
    }
    return false;
}

// Recurses through arrays and objects and copies everything, so the result does not depend on the
// Qt document. An undefined value comes back as a default-made JsonValue.
JsonValue JsonValue::fromQt(const QJsonValue& value)
{
    JsonValue v;
    switch (value.type()) {
    case QJsonValue::Null:
        v.m_type = Type::Null;
        break;
    case QJsonValue::Bool:
        v.m_type = Type::Bool;
        v.m_bool = value.toBool();
        break;
    case QJsonValue::Double: {
        v.m_type = Type::Number;
        v.m_number = value.toDouble();
        const QVariant kept = value.toVariant();
        v.m_whole = kept.userType() == QMetaType::LongLong;
        if (v.m_whole)
            v.m_integer = kept.toLongLong();
        break;
    }
    case QJsonValue::String:
        v.m_type = Type::String;
        v.m_text = value.toString();
        break;
    case QJsonValue::Array: {
        v.m_type = Type::Array;
        const QJsonArray array = value.toArray();
        v.m_items.reserve(size_t(array.size()));
        for (const QJsonValue& item : array)
            v.m_items.push_back(fromQt(item));
        break;
    }
    case QJsonValue::Object: {
        v.m_type = Type::Object;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            v.m_keys.push_back(it.key());
            v.m_items.push_back(fromQt(it.value()));
        }
        break;
    }
    case QJsonValue::Undefined:
        break;
    }
    return v;
}

// Strict JSON with only what Qt's parser reads the same way: it gives up (and leaves the file to
// Qt) on anything unusual, such as characters outside the basic plane, surrogate or NUL escapes,
// control characters, duplicate keys, numbers near the ends of the integers' range, deep nesting.
class JsonParser
{
public:
    // The bytes are not copied: they must stay in place and unchanged for as long as the parser
    // lives.
    JsonParser(const char* begin, const char* end)
        : m_at(begin)
        , m_end(end)
    { }

    // Takes exactly one object with optional white space around it. An array or a bare value at
    // the top is refused, and so is anything but white space after the closing brace.
    bool document(JsonValue& result)
    {
        skipSpace();
        if (m_at == m_end || *m_at != '{' || !value(result, 0))
            return false;
        skipSpace();
        return m_at == m_end;
    }

private:
    static constexpr int maxDepth = 64;

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    // Past the opening bracket: whether the object or array is empty (its `close` follows).
    bool opensEmpty(char close)
    {
        // On a false answer the cursor stands at the first item or at the end of the bytes; the
        // caller's own checks sort out which.
        ++m_at;
        skipSpace();
        if (m_at == m_end || *m_at != close)
            return false;
        ++m_at;
        return true;
    }

    // After an item: a ',' and more items, or the `close` of its object or array.
    bool separator(char close, bool& more)
    {
        // Sets `more` only on success. A false answer means that neither a comma nor the right
        // bracket came next, so "[1}" fails here.
        skipSpace();
        if (m_at == m_end || (*m_at != ',' && *m_at != close))
            return false;
        more = *m_at++ == ',';
        return true;
    }

    // Compares only the letters of the word. In "truex" the word itself is taken, and the stray x
    // then fails in separator().
    bool literal(const char* word)
    {
        for (; *word; ++word, ++m_at) {
            if (m_at == m_end || *m_at != *word)
                return false;
        }
        return true;
    }

    // Expects `v` to be freshly made, because each branch sets only the members its type needs;
    // for "false", m_bool simply keeps its initial value.
    bool value(JsonValue& v, int depth)
    {
        skipSpace();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            // `depth` counts the containers already open around this value. The outermost object
            // is entered with 0, so 64 nested levels are taken and the 65th is refused, which
            // bounds the recursion.
            return depth < maxDepth && object(v, depth + 1);
        case '[':
            return depth < maxDepth && array(v, depth + 1);
        case '"':
            v.m_type = JsonValue::Type::String;
            return string(v.m_text);
        case 't':
            v.m_type = JsonValue::Type::Bool;
            v.m_bool = true;
            return literal("true");
        case 'f':
            v.m_type = JsonValue::Type::Bool;
            return literal("false");
        case 'n':
            v.m_type = JsonValue::Type::Null;
            return literal("null");
        default:
            return number(v);
        }
    }

    bool object(JsonValue& v, int depth)
    {
        v.m_type = JsonValue::Type::Object;
        if (opensEmpty('}'))
            return true;
        std::vector<QString>& keys = v.m_keys;
        std::vector<JsonValue>& values = v.m_items;
        keys.reserve(8);
        values.reserve(8);
        // A comma sets `more`, and the next round then insists on a quote, so a trailing comma as
        // in {"a":1,} is refused.
        for (bool more = true; more;) {
            skipSpace();
            if (m_at == m_end || *m_at != '"')
                return false;
            keys.emplace_back();
            if (!string(keys.back()))
                return false;
            skipSpace();
            if (m_at == m_end || *m_at != ':')
                return false;
            ++m_at;
            // The value is parsed in place in its slot. The reference stays good because this
            // vector does not grow until the nested call has returned. Keys and values grow in
            // step, so index i means the same member in both.
            values.emplace_back();
            if (!value(values.back(), depth) || !separator('}', more))
                return false;
        }
        // Sorted by key, as QJsonObject keeps its members; for keys of the basic plane the
        // order of UTF-16 units is that of the code points.
        bool sorted = true;
        // The comparison is strict, so two equal neighbours count as unsorted and reach the
        // duplicate check below. Keys already in order skip the sort altogether.
        for (size_t i = 1; i < keys.size() && sorted; ++i)
            sorted = keys[i - 1] < keys[i];
        if (sorted)
            return true;
        // Sorts positions, not the pairs themselves, so that keys and values can be moved by the
        // same permutation. Keys "b", "a" give the order 1, 0.
        std::vector<size_t> order(keys.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(
            order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        std::vector<QString> sortedKeys;
        std::vector<JsonValue> sortedValues;
        sortedKeys.reserve(keys.size());
        sortedValues.reserve(keys.size());
        for (size_t i = 0; i < order.size(); ++i) {
            // Equal keys are neighbours after sorting. The comparison uses sortedKeys.back()
            // because the previous key has already been moved out of `keys`.
            if (i > 0 && keys[order[i]] == sortedKeys.back())
                return false; // which one stays is Qt's to say
            sortedKeys.push_back(std::move(keys[order[i]]));
            sortedValues.push_back(std::move(values[order[i]]));
        }
        keys.swap(sortedKeys);
        values.swap(sortedValues);
        return true;
    }

    bool array(JsonValue& v, int depth)
    {
        v.m_type = JsonValue::Type::Array;
        if (opensEmpty(']'))
            return true;
        // After a comma another value must follow: in [1,] the closing bracket reaches number(),
        // which refuses it.
        for (bool more = true; more;) {
            v.m_items.emplace_back();
            if (!value(v.m_items.back(), depth) || !separator(']', more))
                return false;
        }
        return true;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    static bool continuation(const char* p) { return (uchar(*p) & 0xC0) == 0x80; }

    // The length of the well-formed UTF-8 sequence of the basic plane at `p`, not a surrogate
    // nor a noncharacter; 0 for anything else.
    size_t sequence(const char* p) const
    {
        // Leads 0xC0 and 0xC1 could only begin overlong forms and are left out. The length is
        // tested before each continuation byte is read, so the check does not run past the end.
        const uchar lead = uchar(*p);
        const ptrdiff_t left = m_end - p;
        if (lead >= 0xC2 && lead <= 0xDF)
            return left >= 2 && continuation(p + 1) ? 2 : 0;
        if (lead < 0xE0 || lead > 0xEF || left < 3 || !continuation(p + 1) || !continuation(p + 2))
            return 0;
        // The lead gives the top four bits and each later byte six more: E2 82 AC gives 0x2000,
        // 0x80 and 0x2C, together 0x20AC. A result below 0x800 would be an overlong form.
        const uint code = (uint(lead & 0x0F) << 12) | (uint(uchar(p[1]) & 0x3F) << 6)
            | (uint(uchar(p[2])) & 0x3F);
        if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0xFDD0 && code <= 0xFDEF)
            || code >= 0xFFFE)
            return 0;
        return 3;
    }

    // Works in two passes. The first finds the closing quote, checks the raw bytes and notes
    // whether escapes or non-ASCII bytes occur; the second picks the cheapest conversion for what
    // was found.
    bool string(QString& text)
    {
        ++m_at; // '"'
        const char* start = m_at;
        bool ascii = true;
        bool escaped = false;
        while (m_at != m_end && *m_at != '"') {
            const uchar c = uchar(*m_at);
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escaped = true;
                if (++m_at == m_end)
                    return false;
                // The escaped byte is skipped unseen, so an escaped quote does not end the string.
                // Whether the escape is a known one is decided when it is decoded below.
                ++m_at;
            } else if (c >= 0x80) {
                ascii = false;
                const size_t length = sequence(m_at);
                if (length == 0)
                    return false;
                m_at += length;
            } else {
                ++m_at;
            }
        }
        if (m_at == m_end)
            return false;
        const char* stop = m_at++;
        const int size = int(stop - start);
        if (!escaped && !ascii) {
            text = QString::fromUtf8(start, size);
            return true;
        }
        if (!escaped) {
            // Keys and short values come again and again: one text each.
            if (size > 24) {
                text = QString::fromLatin1(start, size);
                return true;
            }
            const std::string_view bytes(start, size_t(size));
            auto known = m_texts.find(bytes);
            if (known == m_texts.end())
                known = m_texts.emplace(bytes, QString::fromLatin1(start, size)).first;
            // QString shares its data between copies, so repeated texts use one buffer, which
            // outlives the map for as long as a value still holds it.
            text = known->second;
            return true;
        }
        QByteArray utf8;
        utf8.reserve(size);
        for (const char* p = start; p != stop;) {
            const char* run = p;
            while (p != stop && *p != '\\')
                ++p;
            utf8.append(run, int(p - run));
            if (p == stop)
                break;
            ++p;
            // A byte always follows the backslash before `stop`, since the first pass stepped over
            // the two together.
            const char e = *p++;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                utf8 += e;
                break;
            case 'b':
                utf8 += '\b';
                break;
            case 'f':
                utf8 += '\f';
                break;
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case 'u': {
                // All four digits must lie before the closing quote; otherwise the loop would read
                // beyond the string.
                if (stop - p < 4)
                    return false;
                uint code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(p[i]);
                    if (digit < 0)
                        return false;
                    code = code * 16 + uint(digit);
                }
                p += 4;
                if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
                    return false;
                // The character is encoded back to UTF-8 so that it joins the raw bytes around it,
                // and the whole text is converted once at the end.
                utf8 += QString(QChar(ushort(code))).toUtf8();
                break;
            }
            default:
                return false;
            }
        }
        text = QString::fromUtf8(utf8);
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(JsonValue& v)
    {
        const char* start = m_at;
        if (m_at != m_end && *m_at == '-')
            ++m_at;
        if (m_at == m_end || !digit(*m_at))
            return false;
        // A leading zero stands alone: in "012" the number ends after the 0, and the 1 then fails
        // as a separator.
        if (*m_at == '0')
            ++m_at;
        else
            while (m_at != m_end && digit(*m_at))
                ++m_at;
        bool whole = true;
        if (m_at != m_end && *m_at == '.') {
            whole = false;
            ++m_at;
            if (m_at == m_end || !digit(*m_at))
                return false;
            while (m_at != m_end && digit(*m_at))
                ++m_at;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            whole = false;
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (m_at == m_end || !digit(*m_at))
                return false;
            while (m_at != m_end && digit(*m_at))
                ++m_at;
        }
        v.m_type = JsonValue::Type::Number;
        // At most 18 characters, sign included, stay below 10^18, so the sum cannot overflow a
        // qint64. "-42" runs through 4 and 42 and is then negated.
        if (whole && m_at - start <= 18) {
            qint64 n = 0;
            for (const char* p = *start == '-' ? start + 1 : start; p != m_at; ++p)
                n = n * 10 + (*p - '0');
            v.m_integer = *start == '-' ? -n : n;
            v.m_number = double(v.m_integer);
            v.m_whole = true;
            return true;
        }
        if (whole)
            return false; // near the ends of the integers
        bool ok = false;
        // fromRawData wraps the digits without copying them; the wrapper is gone before the buffer
        // could change.
        const double d = QByteArray::fromRawData(start, int(m_at - start)).toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) >= plainMagnitude)
            return false;
        v.m_number = d;
        // A number written with a point or an exponent may still be whole: 1.5e3 is stored as the
        // integer 1500, while 2.5 stays a double only. The magnitude check above keeps the cast
        // within qint64.
        if (d == std::floor(d)) {
            v.m_whole = true;
            v.m_integer = qint64(d);
        }
        return true;
    }

    const char* m_at;
    const char* m_end;
    // Short texts of a template file, which ships with the program: a plain hash will do.
    struct ShortTextHash
    {
        size_t operator()(std::string_view text) const
        {
            size_t hash = 14695981039346656037ULL;
            for (const char c : text)
                hash = (hash ^ uchar(c)) * 1099511628211ULL;
            return hash;
        }
    };
    std::unordered_map<std::string_view, QString, ShortTextHash> m_texts; // views into the file
};

bool parsePlainJsonObject(const QByteArray& bytes, JsonValue& object)
{
    // Parses into a local value, so `object` keeps its old content when the parse fails partway.
    JsonValue result;
    if (!JsonParser(bytes.constData(), bytes.constData() + bytes.size()).document(result))
        return false;
    object = std::move(result);
    return true;
}

} // namespace NUXPrivate
