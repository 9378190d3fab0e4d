#pragma once

// The JSON values of template files, private to the data model: read by a parser made for the
// plain files templates are, without the cost of Qt's document, and by Qt's parser for whatever
// the plain one does not take (so that a faulty file gets Qt's account of its fault).

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <vector>

namespace NUXPrivate {

// Whether the key is the name, without Qt's general comparison (keys are short).
inline bool isKey(const QString& key, QLatin1String name)
{
    const int n = key.size();
    if (n != name.size())
        return false;
    const QChar* k = key.constData();
    const char* c = name.data();
    for (int i = 0; i < n; ++i) {
        if (k[i].unicode() != uchar(c[i]))
            return false;
    }
    return true;
}

class JsonValue
{
public:
    enum class Type
    {
        Undefined,
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };

    JsonValue() = default;

    Type type() const { return m_type; }
    bool isUndefined() const { return m_type == Type::Undefined; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool toBool() const { return m_bool; }
    double toDouble() const { return m_number; }
    // The number when it is a whole one within int's range, else 0 (as QJsonValue::toInt).
    int toInt() const;
    // Empty for any other type.
    const QString& toString() const { return m_text; }

    // An array's items; empty for any other type.
    const std::vector<JsonValue>& items() const { return m_items; }
    // An object's members in the order of their keys (as QJsonObject keeps them); none for any
    // other type.
    size_t memberCount() const { return m_keys.size(); }
    const QString& keyAt(size_t i) const { return m_keys[i]; }
    const JsonValue& valueAt(size_t i) const { return m_items[i]; }
    // The member's value, or an undefined value.
    const JsonValue& value(QLatin1String key) const;
    bool contains(QLatin1String key) const { return !value(key).isUndefined(); }

    // As QJsonValue compares: whole numbers as integers, other numbers as doubles.
    bool operator==(const JsonValue& other) const;
    bool operator!=(const JsonValue& other) const { return !(*this == other); }

    static JsonValue fromQt(const QJsonValue& value);

private:
    friend class JsonParser;

    Type m_type = Type::Undefined;
    bool m_bool = false;
    bool m_whole = false; // a number that QJsonValue keeps as an integer
    double m_number = 0;
    qint64 m_integer = 0;
    QString m_text;
    std::vector<JsonValue> m_items; // an array's items, an object's values
    std::vector<QString> m_keys; // an object's keys, sorted
};

// The document in `bytes` when it is an object that the plain parser takes; false for anything
// else, which Qt's parser is then to read (or to say what is wrong with it).
bool parsePlainJsonObject(const QByteArray& bytes, JsonValue& object);

} // namespace NUXPrivate
