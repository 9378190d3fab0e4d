/*
 * Writes the rows a host adds by itself to a job model. A provisional item becomes a resource, a
 * norm row and a detail row that links the two by their ids, all inside one update bracket. A
 * change hook gives each organisational measure item its formula row as the item is appended. Both
 * depend on the schema: tables that the provisional rows need are demanded, while the formula rule
 * is left off when its table or key field is absent.
 */
#include "TKVHostServices.h"

#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace {

namespace Fields = TKVFieldNames;
namespace Tables = TKVTableNames;

// The host marks its provisional materials by this code; the plug-in looks for it.
const char provisionalMaterialCodePrefix[] = "BCCLF";
// How much of the resource one unit of the norm uses.
const QString usageField = QStringLiteral("Usage");

NUXTable requiredTable(const NUXModel& model, const QString& name)
{
    const NUXTable table = model.findTable(Tables::BusinessDB, name);
    if (table.isNull())
        throw MRWException(
            QStringLiteral("provisional item: the job model has no table %1").arg(name));
    return table;
}

// Descriptive fields a leaner schema may leave out.
void setIfPresent(const NUXRecord& row, const QString& field, const QVariant& value)
{
    // Fields written directly elsewhere, such as the codes and the link ids, are the ones the rows
    // cannot do without; only the others go through this check.
    if (row.findField(field).isValid())
        row.setAsVariant(field, value);
}

QString plainGuid()
{
    return createGuidString()
        .remove(QLatin1Char('{'))
        .remove(QLatin1Char('}'))
        .remove(QLatin1Char('-'));
}

} // namespace

NUXRecord makeProvisionalNormRow(int, const NUXRecord& item, double unitPrice)
{
    // A detached row has no table from which to tell bill from measure item.
    if (item.isNull() || !item.isAttached())
        return NUXRecord();
    const NUXTable itemTable = item.table();
    const bool isBill = itemTable.fullName().compare(Tables::FBFXBQItem, Qt::CaseInsensitive) == 0;
    const bool isMeasure
        = itemTable.fullName().compare(Tables::CSXMMeasureItem, Qt::CaseInsensitive) == 0;
    if (!isBill && !isMeasure)
        return NUXRecord();

    const NUXModel model = itemTable.model();
    // The three tables are fetched before the bracket opens, so a missing one throws before any
    // row is written.
    const NUXTable normTable
        = requiredTable(model, isBill ? Tables::FBFXNormItem : Tables::CSXMNormItem);
    const NUXTable detailTable
        = requiredTable(model, isBill ? Tables::FBFXLMMDetail : Tables::CSXMLMMDetail);
    const NUXTable resourceTable = requiredTable(model, Tables::Resource);

    const QString description = item.asString(Fields::Description);
    const QString unit = item.asString(Fields::Unit);
    // The number is the resource count plus one, padded to three digits: with 4 resources the code
    // is BCCLF005, and with 999 it grows to BCCLF1000.
    const QString materialCode = QLatin1String(provisionalMaterialCodePrefix)
        + QStringLiteral("%1").arg(resourceTable.recordCount() + 1, 3, 10, QLatin1Char('0'));

    NUXUpdateBracket bracket(model);

    // The resource comes first because the detail row below needs its id, as it needs the norm's.
    const NUXRecord resource = resourceTable.newRecord();
    resource.setAsString(Fields::Code, materialCode);
    setIfPresent(resource, Fields::Description, description);
    setIfPresent(resource, Fields::Unit, unit);
    resource.setAsFloat(Fields::MarketRate, unitPrice);
    resourceTable.append(resource);

    const NUXRecord norm = normTable.newRecord();
    // The parent link has a different field name in each of the two norm tables.
    norm.setAsInteger(isBill ? Fields::BQItemID : Fields::MeasureItemID, item.id());
    norm.setAsString(Fields::Code, materialCode);
    norm.setAsString(Fields::GUID, plainGuid());
    setIfPresent(norm, Fields::Description, description);
    setIfPresent(norm, Fields::Unit, unit);
    setIfPresent(norm, Fields::Quantity, item.asFloat(Fields::Quantity));
    setIfPresent(norm, Fields::Rate, unitPrice);
    // The item's unit price follows from its one norm row.
    setIfPresent(item, Fields::Rate, unitPrice);
    normTable.append(norm);

    const NUXRecord detail = detailTable.newRecord();
    detail.setAsInteger(Fields::NormItemID, norm.id());
    detail.setAsInteger(Fields::ResID, resource.id());
    setIfPresent(detail, usageField, 1.0);
    detailTable.append(detail);

    bracket.commit();
    return norm;
}

void applyHostJobRules(const NUXChange& change)
{
    // The formula row appended below belongs to another table, so this test also ends the matter
    // if that append reaches the hook.
    if (change.kind != NUXChange::Appended
        || !change.record.table().isSelfName(Tables::CSXMMeasureItem))
        return;
    // Organisational measures are priced by formula; technical ones by quantity.
    const NUXRecord title = change.record.masterRecord(QStringLiteral("~MeasureItemTitleID"));
    // The title is read at the moment of the append, so an item must already point at its title
    // when it is appended; otherwise it gets no formula row.
    if (title.isNull() || title.asInteger(Fields::MeasureItemTitleTypeID) != 1)
        return;
    const NUXTable table = change.record.table().database().findTable(Tables::CSXMFormulaEstiItem);
    // An item that already has a formula row keeps it and gets no second one.
    if (table.isNull() || !table.locate(Fields::MeasureItemID, change.record.id()).isNull())
        return;
    const NUXRecord formula = table.newRecord();
    formula.setAsInteger(Fields::MeasureItemID, change.record.id());
    table.append(formula);
}

void addHostJobRules(const NUXModel& jobModel)
{
    const NUXTable formulas = jobModel.findTable(Tables::BusinessDB, Tables::CSXMFormulaEstiItem);
    // Checked once here, so that the hook is not set on a model whose formula rows could not point
    // back at their item.
    if (formulas.isNull() || formulas.tableSchema().findField(Fields::MeasureItemID).isNull())
        return;
    // The hook holds no handle: a handle would keep the model alive for ever.
    jobModel.setChangeHook(applyHostJobRules);
}
