/*
 * Turns tender texts into numbers and reports those that are none. The readers return the caller's
 * fallback value for an unusable text, and a non-blank one also yields a level-2 line through
 * logInRunningImport, filed under the running importer operation. TKVModelReportHandler hooks the
 * same kind of report into the data model, for texts written to number fields directly.
 */
#include "TKVModelReports.h"

#include "TKVLogName.h"

#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <cmath>
#include <limits>

namespace {

QString tableNameOf(const NUXRecord& record)
{
    const NUXTable table = record.table();
    return table.isNull() ? QString() : table.fullName();
}

// The field is looked up first because not every table need have a Code; such rows are reported
// without one.
QString codeOf(const NUXRecord& record)
{
    return record.findField(TKVFieldNames::Code).isValid() ? record.asString(TKVFieldNames::Code)
                                                           : QString();
}

// The suffix is added only for a non-empty code. The function name matters only outside an import,
// as the fallback place.
void logInRunningImport(QString message, const QString& code, const char* function,
    const QString& suffix = TKVMessages::NotANumberOfItem)
{
    if (!code.isEmpty())
        message += suffix.arg(code);
    tkvLogInRunningImport(
        2, message, QStringLiteral("TKVModelReports.cpp"), QLatin1String(function));
}

} // namespace

namespace {

// The finite number a text holds; NaN where it holds none (blank, or no finite number).
double numberIn(QStringView text)
{
    // NaN as the default cannot be mistaken for a number that was read, as 0 could.
    return strToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
}

} // namespace

bool tkvIsNoNumber(QStringView text)
{
    // Blank text also reads as NaN, so it must be ruled out first: "abc" gives true, " " and
    // "12.5" give false.
    if (text.trimmed().isEmpty())
        return false;
    return std::isnan(numberIn(text));
}

void tkvLogNotANumber(const NUXRecord& record, const QString& field, const QString& text)
{
    // The handler runs inside a write of the model: nothing may leave it.
    try {
        logInRunningImport(TKVMessages::NotANumber.arg(tableNameOf(record), field, text),
            codeOf(record), "tkvLogNotANumber");
    } catch (...) { }
}

double tkvReadFloat(QStringView text, double otherwise, const QString& table, const QString& field,
    const QString& code)
{
    const double value = numberIn(text);
    if (!std::isnan(value))
        return value;
    // Blank text takes the fallback silently; "abc" takes it with a warning.
    if (text.trimmed().isEmpty())
        return otherwise;
    logInRunningImport(
        TKVMessages::NotANumberRead.arg(table, field, text.toString(), floatToStr(otherwise)), code,
        "tkvReadFloat");
    return otherwise;
}

int tkvReadInt(QStringView text, int otherwise, const QString& table, const QString& field,
    const QString& code)
{
    int value = 0;
    // Success is judged by the return value, so a text of "0" is a real 0 and not a failure.
    if (readInt(text, &value))
        return value;
    if (!text.trimmed().isEmpty())
        logInRunningImport(TKVMessages::NotANumberRead.arg(
                               table, field, text.toString(), QString::number(otherwise)),
            code, "tkvReadInt");
    return otherwise;
}

double tkvReadFloat(
    QStringView text, double otherwise, const NUXRecord& record, const QString& field)
{
    // The record's names are only for the message about a text that is no number.
    const double value = numberIn(text);
    if (!std::isnan(value))
        return value;
    if (text.trimmed().isEmpty())
        return otherwise;
    // Table name and code are fetched only now, for a bad text. The other overload parses it
    // again, fails again and writes the line.
    return tkvReadFloat(text, otherwise, tableNameOf(record), field, codeOf(record));
}

int tkvReadInt(QStringView text, int otherwise, const NUXRecord& record, const QString& field)
{
    // The record's names are only for the message about a text that is no integer.
    int value = 0;
    if (readInt(text, &value))
        return value;
    // Blank texts come this way too; the other overload returns the fallback for them without
    // logging.
    return tkvReadInt(text, otherwise, tableNameOf(record), field, codeOf(record));
}

bool tkvReadFlag(QStringView text, const NUXRecord& record, const QString& field)
{
    // The match is exact: " 1" or "01" counts as no and is logged, while a blank text is a silent
    // no.
    const bool yes = text == QLatin1String("1");
    if (!yes && text != QLatin1String("0") && !text.trimmed().isEmpty())
        logInRunningImport(TKVMessages::NotANumberRead.arg(
                               tableNameOf(record), field, text.toString(), QStringLiteral("0")),
            codeOf(record), "tkvReadFlag");
    return yes;
}

void tkvSetNumberTextOfNamed(
    const NUXRecord& record, const QString& field, const QString& text, const QString& name)
{
    if (!tkvIsNoNumber(text)) {
        record.setAsString(field, text);
        return;
    }
    // The field is cleared here rather than by offering the model the bad text, so the report can
    // carry the tender's name instead of the row's Code.
    record.setIsNull(field, true);
    logInRunningImport(TKVMessages::NotANumber.arg(tableNameOf(record), field, text), name,
        "tkvSetNumberTextOfNamed", TKVMessages::NotANumberOfName);
}

// The token identifies this installation to the destructor; copying is disabled, so it is handed
// back once.
TKVModelReportHandler::TKVModelReportHandler()
    : m_token(nuxInstallNotANumberHandler(&tkvLogNotANumber))
{ }

TKVModelReportHandler::~TKVModelReportHandler() { nuxRemoveNotANumberHandler(m_token); }
