/*
 * Converts values between what callers give and what fields hold, and supplies the comparisons of
 * names, fields and index keys. toStored brings a variant to the form that a field's kind and type
 * call for, or refuses it. FieldValue::fromStored unpacks that form into a tagged value, which the
 * storedTo functions and indexKeyOf read. The stored forms are an invalid variant for NULL,
 * qlonglong, double, bool, text and bytes. fromStored relies on this set: an int variant, for one,
 * would turn into text.
 */
#include "GCommon.h"
#include "NUXModelPrivate.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace NUXPrivate {

namespace {

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Capitals lie 32 below their small letters: A is 65 and a is 97. Other characters come back
// unchanged.
char16_t asciiFolded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

} // namespace

// Names are ASCII nearly always, and ASCII folds to lower case: no table lookups, and no copy
// for a name without capitals.
QString folded(const QString& name)
{
    if (!isAscii(name))
        return name.toCaseFolded();
    // Shares its text with `name` until the first capital is replaced. The loop reads `name`,
    // which the writing leaves as it was.
    QString result = name;
    for (int i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (asciiFolded(c) != c)
            result[i] = QChar(asciiFolded(c));
    }
    return result;
}

// Gives the answer of comparing the two folded names, without building them when both are ASCII.
bool sameFolded(const QString& a, const QString& b)
{
    // One non-ASCII name is enough for the longer way, since such a letter can fold to an ASCII
    // one: the Kelvin sign folds to k.
    if (!isAscii(a) || !isAscii(b))
        return folded(a) == folded(b);
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (asciiFolded(a.at(i).unicode()) != asciiFolded(b.at(i).unicode()))
            return false;
    }
    return true;
}

// "Order" in "Sales" gives "Sales:Order"; without a name space there is no colon either.
QString makeFullName(const QString& nameSpace, const QString& name)
{
    return nameSpace.isEmpty() ? name : nameSpace + QLatin1Char(':') + name;
}

QString fieldPlace(const TableSchemaData& schema, int field)
{
    return QStringLiteral("table [%1], field [%2]").arg(schema.fullName, schema.fields[field].name);
}

// `value` is written only on success, so a caller's preset survives a failure.
bool parseNumber(const QString& text, double* value)
{
    // Read once: the reading gives no NaN for a text that is a number.
    const double d = strToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(d))
        return false;
    *value = d;
    return true;
}

// Reads the number a text starts with and ignores the rest: "12.5 kg" gives 12.5. Signs and
// exponents are not read, so "-3" gives 0 and "1e5" gives 1.
double extractNumeric(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    const int start = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    // The point counts only with a digit after it: "12." stays 12, while ".5" is 0.5.
    if (i < n && text[i] == QLatin1Char('.')) {
        int j = i + 1;
        while (j < n && text[j] >= QLatin1Char('0') && text[j] <= QLatin1Char('9'))
            ++j;
        if (j > i + 1)
            i = j;
    }
    if (i == start)
        return 0;
    return QLocale::c().toDouble(text.mid(start, i - start));
}

namespace {

// Never returns, which lets toStored end with it and give no value there.
[[noreturn]] void conversionError(const TableSchemaData& schema, int field, const QString& what)
{
    throw MRWException(QStringLiteral("%1: %2").arg(fieldPlace(schema, field), what));
}

QString shown(const QVariant& value) { return value.toString(); }

// Byte arrays count as text, so code that must keep them as bytes has to test for them first, as
// the variant case of toStored does.
bool isTextual(const QVariant& value)
{
    return value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray;
}

bool isIntegral(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant& value)
{
    return value.userType() == QMetaType::Double || value.userType() == QMetaType::Float;
}

// Takes 1, 0, true and false, in any case and with blanks around them. For other text `value`
// stays untouched.
bool parseBoolean(const QString& text, bool* value)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true")) {
        *value = true;
        return true;
    }
    if (t == QLatin1String("0") || t == QLatin1String("false")) {
        *value = false;
        return true;
    }
    return false;
}

// The stored form of a number for a number field, or an invalid variant and why the field does not
// take it. `original` is the value as given, shown in the reason only.
QVariant storedNumber(
    const TableSchemaData& schema, int field, double d, const QVariant& original, QString* refusal)
{
    const FieldSchemaData& f = schema.fields[field];
    // Tested first: an infinity equals its own floor and would pass the integer test, and for a
    // float field there is no other test.
    if (!std::isfinite(d)) {
        *refusal = QStringLiteral("[%1] is not a finite number").arg(shown(original));
        return QVariant();
    }
    if (f.type == nbtInteger) {
        if (d != std::floor(d)) {
            *refusal = QStringLiteral("[%1] is not an integer").arg(shown(original));
            return QVariant();
        }
        // The limits are those of int although the result is a qlonglong, so 3000000000 is
        // refused. Testing before the cast also keeps the cast within range.
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            *refusal = QStringLiteral("[%1] is out of the integer range").arg(shown(original));
            return QVariant();
        }
        return QVariant(static_cast<qlonglong>(d));
    }
    return QVariant(d);
}

// For callers that cannot pass a refusal on: it becomes an exception naming the table and field.
QVariant storedNumber(const TableSchemaData& schema, int field, double d, const QVariant& original)
{
    QString refusal;
    const QVariant stored = storedNumber(schema, field, d, original, &refusal);
    if (!refusal.isEmpty())
        conversionError(schema, field, refusal);
    return stored;
}

} // namespace

// Returns the form in which the field keeps the value; an invalid variant means NULL, and whether
// the field allows NULL is not checked here. If the caller passes `notANumber` and the field is
// nullable, unreadable text in a number or boolean field, or a number field's NaN or infinity,
// sets the flag and gives NULL; otherwise it throws. The flag is set but not cleared, so the
// caller starts it as false.
QVariant toStored(const TableSchemaData& schema, int field, const QVariant& value, bool* notANumber)
{
    const FieldSchemaData& f = schema.fields[field];
    if (!value.isValid() || value.isNull())
        return QVariant();
    // The kind goes before the type: an expression is kept as text whatever the field's type. True
    // becomes "1" here, but "true" in a text field.
    if (f.kind == nfkExpression) {
        if (isTextual(value))
            return QVariant(value.toString());
        if (value.userType() == QMetaType::Bool)
            return QVariant(QString(value.toBool() ? QStringLiteral("1") : QStringLiteral("0")));
        if (isIntegral(value))
            return QVariant(QString::number(value.toLongLong()));
        if (isFloating(value))
            return QVariant(floatToStr(value.toDouble()));
        conversionError(schema, field,
            QStringLiteral("a value of type %1 cannot be an expression").arg(value.typeName()));
    }
    switch (f.type) {
    case nbtInteger:
    case nbtFloat:
    case nbtCurrency: {
        if (value.userType() == QMetaType::Bool)
            return storedNumber(schema, field, value.toBool() ? 1 : 0, value);
        if (isIntegral(value)) {
            // Whole numbers are compared as integers, without a detour over double.
            if (f.type == nbtInteger) {
                const qlonglong i = value.toLongLong();
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                    conversionError(schema, field,
                        QStringLiteral("[%1] is out of the integer range").arg(shown(value)));
                return QVariant(i);
            }
            return QVariant(value.toDouble());
        }
        if (isFloating(value)) {
            // A computed number that is no number (an overflow to infinity) is reported as a
            // text that is none would be.
            if (!std::isfinite(value.toDouble()) && notANumber && f.nullable) {
                *notANumber = true;
                return QVariant();
            }
            return storedNumber(schema, field, value.toDouble(), value);
        }
        if (isTextual(value)) {
            const QString text = value.toString();
            // Blank text means NULL in number and boolean fields, while a text field keeps its
            // blanks.
            if (text.trimmed().isEmpty())
                return QVariant();
            double d = 0;
            QString refusal;
            // For "2.5" in an integer field parseNumber succeeds and storedNumber fills `refusal`;
            // for "abc" parseNumber fails and `refusal` stays empty. That picks the message below.
            const QVariant stored = parseNumber(text, &d)
                ? storedNumber(schema, field, d, value, &refusal)
                : QVariant();
            if (stored.isValid())
                return stored;
            if (notANumber && f.nullable) {
                *notANumber = true;
                return QVariant();
            }
            conversionError(schema, field,
                refusal.isEmpty() ? QStringLiteral("[%1] is not a number").arg(text) : refusal);
        }
        break;
    }
    case nbtText:
        if (value.userType() == QMetaType::QString)
            return value;
        if (isTextual(value))
            return QVariant(value.toString());
        if (value.userType() == QMetaType::Bool)
            return QVariant(
                QString(value.toBool() ? QStringLiteral("true") : QStringLiteral("false")));
        if (isIntegral(value))
            return QVariant(QString::number(value.toLongLong()));
        if (isFloating(value))
            return QVariant(floatToStr(value.toDouble()));
        break;
    case nbtBoolean: {
        if (value.userType() == QMetaType::Bool)
            return value;
        if (isIntegral(value))
            return QVariant(value.toLongLong() != 0);
        if (isFloating(value))
            return QVariant(value.toDouble() != 0);
        if (isTextual(value)) {
            const QString text = value.toString();
            if (text.trimmed().isEmpty())
                return QVariant();
            bool b = false;
            if (parseBoolean(text, &b))
                return QVariant(b);
            if (notANumber && f.nullable) {
                *notANumber = true;
                return QVariant();
            }
            conversionError(schema, field,
                QStringLiteral("[%1] is not a boolean (1, 0, true, false)").arg(text));
        }
        break;
    }
    case nbtVariant:
        if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray)
            return value;
        // A variant field keeps truth values as 1 and 0, so they read back as Integer, not
        // Boolean.
        if (value.userType() == QMetaType::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        if (isIntegral(value))
            return QVariant(value.toLongLong());
        if (isFloating(value)) {
            if (!std::isfinite(value.toDouble()))
                conversionError(
                    schema, field, QStringLiteral("[%1] is not a finite number").arg(shown(value)));
            return QVariant(value.toDouble());
        }
        // The last resort, for other types that have a text form, such as a date.
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        break;
    }
    conversionError(schema, field,
        QStringLiteral("a value of type %1 does not fit this field").arg(value.typeName()));
}

FieldValue FieldValue::ofText(const QString& value)
{
    FieldValue v;
    if (!value.isNull()) { // a null text is a NULL value, as QVariant(QString()) is
        v.type = Text;
        v.text = value;
    }
    return v;
}

// Keeps only the address of the caller's string, which has to outlive the value. `text` stays
// empty here, and that is the member toVariant, sameAs, storedToString and indexKeyOf read.
FieldValue FieldValue::borrowingText(const QString& value)
{
    FieldValue v;
    if (!value.isNull()) {
        v.type = Text;
        v.borrowed = &value;
    }
    return v;
}

FieldValue FieldValue::ofFloat(double value)
{
    FieldValue v;
    v.type = Float;
    v.number = value;
    return v;
}

FieldValue FieldValue::ofInteger(qint64 value)
{
    FieldValue v;
    v.type = Integer;
    v.integer = value;
    return v;
}

FieldValue FieldValue::ofBoolean(bool value)
{
    FieldValue v;
    v.type = Boolean;
    v.boolean = value;
    return v;
}

FieldValue FieldValue::fromStored(const QVariant& stored, bool dataNull)
{
    FieldValue v;
    // Set before the early return, so that a NULL carries the flag too.
    v.dataNull = dataNull;
    if (!stored.isValid())
        return v;
    switch (stored.userType()) {
    case QMetaType::LongLong:
        v.type = Integer;
        v.integer = stored.toLongLong();
        break;
    case QMetaType::Double:
        v.type = Float;
        v.number = stored.toDouble();
        break;
    case QMetaType::Bool:
        v.type = Boolean;
        v.boolean = stored.toBool();
        break;
    case QMetaType::QByteArray:
        v.type = Bytes;
        v.bytes = stored.toByteArray();
        break;
    default:
        v.type = Text;
        v.text = stored.toString();
        break;
    }
    return v;
}

QVariant FieldValue::toVariant() const
{
    switch (type) {
    case Null:
        break;
    case Integer:
        // As qlonglong, so that fromStored would read it back as Integer.
        return QVariant(qlonglong(integer));
    case Float:
        return QVariant(number);
    case Boolean:
        return QVariant(boolean);
    case Text:
        return QVariant(text);
    case Bytes:
        return QVariant(bytes);
    }
    return QVariant();
}

// The types have to match, so Integer 1 and Float 1 differ. `dataNull` takes no part.
bool FieldValue::sameAs(const FieldValue& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Null:
        return true;
    case Integer:
        return integer == other.integer;
    case Boolean:
        return boolean == other.boolean;
    case Text:
        return text == other.text;
    case Float: // QVariant's comparison of doubles, which is fuzzy
    case Bytes:
        break;
    }
    return toVariant() == other.toVariant();
}

QString storedToString(const FieldValue& value)
{
    switch (value.type) {
    case FieldValue::Null:
        break;
    case FieldValue::Text:
        return value.text;
    case FieldValue::Boolean:
        return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case FieldValue::Integer:
        return QString::number(value.integer);
    case FieldValue::Float:
        return floatToStr(value.number);
    case FieldValue::Bytes:
        return QString::fromUtf8(value.bytes);
    }
    // NULL comes out as a null text, which ofText would turn back into NULL.
    return QString();
}

// NULL and blank text count as 0 and truth values as 1 or 0; text is parsed at each call.
double storedToFloat(const TableSchemaData& schema, int field, const FieldValue& value)
{
    switch (value.type) {
    case FieldValue::Null:
        return 0;
    case FieldValue::Boolean:
        return value.boolean ? 1 : 0;
    case FieldValue::Integer:
        return static_cast<double>(value.integer);
    case FieldValue::Float:
        return value.number;
    case FieldValue::Text:
    case FieldValue::Bytes:
        break;
    }
    const QString text = storedToString(value);
    if (text.trimmed().isEmpty())
        return 0;
    double d = 0;
    // The number reading goes first, so only text such as "true" gets to the boolean one. What
    // neither can read throws with the field's place.
    if (!parseNumber(text, &d)) {
        bool b = false;
        if (parseBoolean(text, &b))
            return b ? 1 : 0;
        conversionError(schema, field, QStringLiteral("[%1] is not a number").arg(text));
    }
    return d;
}

// Integer and Float share key type 1, so 5 and 5.0 give the same key although sameAs tells them
// apart. Booleans have a type of their own, which keeps true distinct from 1.
IndexKey indexKeyOf(const FieldValue& value)
{
    IndexKey key;
    switch (value.type) {
    case FieldValue::Integer:
        key.type = 1;
        key.number = static_cast<double>(value.integer);
        break;
    case FieldValue::Float:
        key.type = 1;
        key.number = value.number == 0 ? 0.0 : value.number; // -0 is 0
        break;
    case FieldValue::Boolean:
        key.type = 3;
        key.number = value.boolean ? 1 : 0;
        break;
    case FieldValue::Text:
        key.type = 2;
        key.text = value.text;
        break;
    // NULL gets an empty text as its key, the same as an empty Text value.
    case FieldValue::Null:
    case FieldValue::Bytes:
        key.type = 2;
        key.text = value.toVariant().toString();
        break;
    }
    return key;
}

size_t IndexKeyHash::operator()(const IndexKey& key) const
{
    // Hashes just the member that indexKeyOf fills for the type. Mixing in the type separates the
    // hash of true from that of 1.
    if (key.type == 2)
        return qHash(key.text);
    return std::hash<double>()(key.number) ^ static_cast<size_t>(key.type);
}

// Decides whether a repeated field declaration agrees with the first. A member added to the schema
// has to be compared here too, or files that differ in it would merge unnoticed. The derived rule
// is compared with case; the names and the other derived texts are compared without.
bool FieldSchemaData::operator==(const FieldSchemaData& other) const
{
    return sameFolded(name, other.name) && kind == other.kind && type == other.type
        && unicode == other.unicode && nullable == other.nullable
        && defaultValue == other.defaultValue && indexed == other.indexed
        && sameFolded(masterTable, other.masterTable) && cascade == other.cascade
        && derived.rule == other.derived.rule
        && sameFolded(derived.expression, other.derived.expression)
        && sameFolded(derived.unit, other.derived.unit)
        && sameFolded(derived.precision, other.derived.precision);
}

} // namespace NUXPrivate
