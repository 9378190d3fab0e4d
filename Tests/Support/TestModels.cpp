/*
 * Builds models from fixture templates, fills and searches their tables by name, and sets up and
 * clears the process-wide run context around a test. addRow does the writing, and
 * writeIndexDictionary uses it to fill a dictionary that it then saves to a file. Both addRow and
 * rowsWhere look only at the first database of a model.
 */
#include "TestModels.h"

#include "TKVRunContext.h"

#include "GCommon.h"
#include "NUXTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace TestModels {

QString utilsFixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/utils/") + name;
}

NUXModel utilsModel(const QString& templateName)
{
    return NUXTemplate::createModel(utilsFixture(templateName));
}

// An unknown table throws before anything changes. An unknown field throws when the row is already
// appended, with the fields before it set.
NUXRecord addRow(const NUXModel& model, const QString& table, const QVariantMap& values)
{
    const NUXTable target = model.database(0).findTable(table);
    if (target.isNull())
        throw MRWException(QStringLiteral("test model: no table %1").arg(table));
    const NUXRecord row = target.newRecord();
    target.append(row);
    // QVariantMap runs in ascending key order, so fields are set in that order and not as the
    // caller wrote them.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const NUXField field = row.findField(it.key());
        if (!field.isValid())
            throw MRWException(
                QStringLiteral("test model: %1 has no field %2").arg(table, it.key()));
        // An invalid QVariant means NULL and is tested first, so it applies to expression fields
        // too. Other values for an expression field are taken as the expression's text, not as its
        // result.
        if (!it.value().isValid())
            field.setIsNull();
        else if (field.fieldKind() == nfkExpression)
            field.setExpression(it.value().toString());
        else
            field.setAsVariant(it.value());
    }
    return row;
}

// The rows come back in table order; the list is empty when none matches.
QList<NUXRecord> rowsWhere(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> rows;
    const NUXTable target = model.database(0).findTable(table);
    for (int i = 0; i < target.recordCount(); ++i) {
        if (target.record(i).asVariant(field) == value)
            rows.append(target.record(i));
    }
    return rows;
}

void writeIndexDictionary(
    const QString& path, const QList<IndexRow>& civilRows, const QList<IndexRow>& installationRows)
{
    const NUXModel dictionary = utilsModel(QStringLiteral("index-dictionary.json"));
    const auto fill = [&dictionary](const QString& table, const QList<IndexRow>& rows) {
        for (const IndexRow& row : rows)
            addRow(dictionary, table,
                {{QStringLiteral("Code"), row.code},
                    {QStringLiteral("BQIndexDictID"), row.indexTypeId},
                    {QStringLiteral("Factor"), row.factor}});
    };
    fill(QStringLiteral("BQIndexMap_TJ"), civilRows);
    fill(QStringLiteral("BQIndexMap_AZ"), installationRows);
    // Makes the missing parent folders before the save; mkpath also succeeds when they exist
    // already.
    QDir().mkpath(QFileInfo(path).absolutePath());
    NUXModelPersistent(dictionary).saveToFile(path);
}

} // namespace TestModels

// The context outlives the test and holds the address of host, so a subclass with its own SetUp or
// TearDown must still call these two.
void UtilsTest::SetUp() { TKVRunContext::instance().setCallback(&host); }

void UtilsTest::TearDown()
{
    // Takes the host back and drops the model and request, so that the next test does not meet
    // what this one left.
    TKVRunContext::instance().setCallback(nullptr);
    TKVRunContext::instance().setModel(NUXModel());
    TKVRunContext::instance().setRequest({});
}
