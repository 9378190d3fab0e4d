#pragma once

#include <QString>
#include <memory>

class NUXRecord;

namespace NUXPrivate {
struct HWOEngineData;
}

// The value of an evaluated expression: a number, or no value at all. Texts that are not
// arithmetic (an unknown name, a "?", a malformed text, a division by zero) give no value.
class HWOData
{
public:
    HWOData();
    explicit HWOData(double value);

    bool isNull() const;
    bool hasValue() const;
    double asFloat() const; // 0 when there is no value
    int asInteger() const; // rounded half away from zero; 0 when there is no value
    QString asString() const; // shortest text that reads back to the value; "" without one

private:
    double m_value;
    bool m_hasValue;
};

// The expression engine: arithmetic over the fields of a row and the one-row option tables of
// the row's model. Evaluation never throws and never runs anything but arithmetic.
class HWOEngine
{
public:
    HWOEngine();

    bool isNull() const;
    HWOData evaluate(const NUXRecord& record, const QString& expression) const;
    bool operator==(const HWOEngine& other) const;
    bool operator!=(const HWOEngine& other) const { return !(*this == other); }

    // The engine that `NUXEngine::defaultHWOEngine()` hands out.
    static HWOEngine defaultEngine();

private:
    explicit HWOEngine(std::shared_ptr<const NUXPrivate::HWOEngineData> data);
    std::shared_ptr<const NUXPrivate::HWOEngineData> d;
};
