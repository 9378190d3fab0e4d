#include "TKVRateHelpers.h"

#include "TKVLogName.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QRegularExpression>

namespace {

// Exactly the four arithmetic operators; a range such as "+-\" would also take digits.
const QString operatorClass = QStringLiteral("[-+*/]");

// A "?" that no operator touches, as in "(?)" or "fRound(?,2)", cannot be taken out without
// changing what the rest of the expression means: it stays, and the user is told where.
QString questionMarkKept(const NUXRecord& row, const QString& expression)
{
    const QString description = row.findField(TKVFieldNames::Description).isValid()
        ? row.asString(TKVFieldNames::Description)
        : QString();
    return QStringLiteral("[%1]的计算基数[%2]仍引用已删除的费用代码").arg(description, expression);
}

} // namespace

void mapRateCode(int code, int& measureItemType, QString& fieldName)
{
    struct Entry
    {
        int code;
        int measureItemType;
        const QString& fieldName;
    };
    const Entry table[] = {
        {9, 5, TKVFieldNames::OrgCostRatioLower},
        {3001, 5, TKVFieldNames::OrgCostRatioHyper},
        {3002, 6, TKVFieldNames::OrgCostRatioHyper},
        {3003, 6, TKVFieldNames::OrgCostRatioLower},
        {3004, 7, TKVFieldNames::OrgCostRatioHyper},
        {3005, 7, TKVFieldNames::OrgCostRatioLower},
        {3006, 2, TKVFieldNames::OrgCostRatioHyper},
        {3007, 2, TKVFieldNames::OrgCostRatioLower},
    };
    for (const Entry& entry : table) {
        if (entry.code == code) {
            measureItemType = entry.measureItemType;
            fieldName = entry.fieldName;
            return;
        }
    }
    measureItemType = -1;
}

NUXRecordList collectCostCodes(const NUXRecord& row)
{
    if (row.isNull())
        return NUXRecordList();
    const NUXRecordList result = nuxEngine(QString()).createRecordList();
    const QString code = row.asString(TKVFieldNames::CostCode).toLower();
    if (code.isEmpty())
        return result;
    // The code is a text of the tender file: it is matched as written, never as a pattern. Nothing
    // bounds it at its end, so a longer code that begins with it counts too.
    const QString escaped = QRegularExpression::escape(code);
    const QRegularExpression operatorBefore(operatorClass + QStringLiteral(" *") + escaped);
    const QRegularExpression operatorAfter(escaped + QStringLiteral(" *") + operatorClass);
    const NUXTable table = row.table();
    for (int i = 0; i < table.recordCount(); ++i) {
        const NUXRecord candidate = table[i];
        const QString expression = candidate.expression(TKVFieldNames::BaseAmount).toLower();
        if (expression == code || expression.contains(operatorBefore)
            || expression.contains(operatorAfter))
            result.add(candidate);
    }
    return result;
}

void rewriteRateExpression(
    const NUXRecordList& rows, const std::function<void(const QString&)>& warn)
{
    if (rows.isNull() || rows.isEmpty())
        return;
    const QString question = QStringLiteral("?");
    bool anyOperand = false;
    for (int i = 0; i < rows.count() && !anyOperand; ++i)
        anyOperand = rows[i].expression(TKVFieldNames::BaseAmount).contains(question);
    if (!anyOperand)
        return;
    const QRegularExpression operandAfterOperator(operatorClass + QStringLiteral(" *\\?"));
    const QRegularExpression operandBeforeOperator(QStringLiteral("\\? *") + operatorClass);
    NUXUpdateBracket bracket(rows[0].table().model());
    for (int i = 0; i < rows.count(); ++i) {
        const NUXRecord row = rows[i];
        QString expression = row.expression(TKVFieldNames::BaseAmount);
        if (expression.trimmed() != question) {
            expression.remove(operandAfterOperator);
            expression.remove(operandBeforeOperator);
        }
        // "?-?" loses one operand and its operator and leaves the other alone. An emptied
        // expression is the empty text, not NULL.
        if (expression.trimmed() == question) {
            expression = QStringLiteral("");
        } else if (expression.contains(question)) {
            const QString line = questionMarkKept(row, expression);
            if (warn)
                warn(line);
            else
                tkvLogInRunningImport(2, line, QStringLiteral("TKVRateHelpers.cpp"),
                    QStringLiteral("rewriteRateExpression"));
        }
        row.setExpression(TKVFieldNames::BaseAmount, expression);
    }
    bracket.commit();
}
