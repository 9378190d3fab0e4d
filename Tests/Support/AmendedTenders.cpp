/*
 * Reads the amended tenders and the rows a re-import may keep from cases.json, and turns them into
 * AmendedTender and ImportComparison values for the tests. Both public functions go through
 * cases(), which parses the file once and keeps the result for the process.
 */
#include "AmendedTenders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString amendedPath(const QString& relative)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/amended/") + relative;
}

const QJsonObject& cases()
{
    // The lambda runs on the first call only, so an unreadable or malformed file is reported once,
    // in the test that asked first. Later callers just get an empty object and thus no cases.
    static const QJsonObject object = [] {
        QFile file(amendedPath(QStringLiteral("cases.json")));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << qPrintable(file.fileName());
            return QJsonObject();
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            ADD_FAILURE() << qPrintable(file.fileName()) << ": " << qPrintable(error.errorString());
        return document.object();
    }();
    return object;
}

QStringList texts(const QJsonValue& value)
{
    // A value that is missing or is no array gives an empty list.
    return QVariant(value.toArray().toVariantList()).toStringList();
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AmendedTender, outside the unnamed one.
void PrintTo(const AmendedTender& tender, std::ostream* out) { *out << qPrintable(tender.region); }

QList<AmendedTender> amendedTenders()
{
    QList<AmendedTender> tenders;
    for (const QJsonValue& value : cases()[QLatin1String("tenders")].toArray()) {
        const QJsonObject entry = value.toObject();
        AmendedTender tender;
        tender.region = entry[QLatin1String("region")].toString();
        tender.tender = amendedPath(entry[QLatin1String("tender")].toString());
        tender.amended = amendedPath(entry[QLatin1String("amended")].toString());
        tender.formulaItemType = entry[QLatin1String("formulaItemType")].toInt();
        tender.removedKindTable = entry[QLatin1String("removedKindTable")].toString();
        tenders.append(tender);
    }
    return tenders;
}

ImportComparison amendedComparison(
    const QString& region, ImportedModel model, const NUXModel& earlier)
{
    ImportComparison comparison;
    comparison.earlier = earlier;
    const QString modelName
        = model == ImportedModel::Project ? QStringLiteral("project") : QStringLiteral("job");
    for (const QJsonValue& value : cases()[QLatin1String("keptEarlierRows")].toArray()) {
        const QJsonObject entry = value.toObject();
        // An entry counts only if it names both the region and the model.
        if (!texts(entry[QLatin1String("regions")]).contains(region)
            || entry[QLatin1String("model")].toString() != modelName)
            continue;
        // An entry with two tables becomes two items that share the same conditions and the same
        // instead flag.
        for (const QString& table : texts(entry[QLatin1String("tables")])) {
            KeptEarlierRows kept;
            kept.table = table;
            // A JSON null stays a null variant here, which the comparison reads as a demand that
            // the field be null.
            kept.where = entry[QLatin1String("where")].toObject().toVariantMap();
            kept.instead = entry[QLatin1String("instead")].toBool();
            comparison.keptEarlierRows.append(kept);
        }
    }
    return comparison;
}
