#include "TKVModelReports.h"

#include "TKVLogName.h"

#include "Vocabulary/TKVVocabulary.h"

void tkvLogNotANumber(const NUXRecord& record, const QString& field, const QString& text)
{
    // The handler runs inside a write of the model: nothing may leave it.
    try {
        const NUXTable table = record.table();
        QString message = TKVMessages::NotANumber.arg(
            table.isNull() ? QString() : table.fullName(), field, text);
        if (record.findField(TKVFieldNames::Code).isValid()) {
            const QString code = record.asString(TKVFieldNames::Code);
            if (!code.isEmpty())
                message += TKVMessages::NotANumberOfItem.arg(code);
        }
        tkvLogInRunningImport(
            2, message, QStringLiteral("TKVModelReports.cpp"), QStringLiteral("tkvLogNotANumber"));
    } catch (...) { }
}

TKVModelReportHandler::TKVModelReportHandler()
    : m_token(nuxInstallNotANumberHandler(&tkvLogNotANumber))
{ }

TKVModelReportHandler::~TKVModelReportHandler() { nuxRemoveNotANumberHandler(m_token); }
