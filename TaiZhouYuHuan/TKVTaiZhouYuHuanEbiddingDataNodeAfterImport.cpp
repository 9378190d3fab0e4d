// The after-import steps of a TaiZhouYuHuan unit.

#include "TKVTaiZhouYuHuanEbiddingDataNodeJob.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVRecordCopy.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace TaiZhouYuHuan {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The serial number of a service-fee row; empty for none (an empty or NULL SequenceNo).
QString serialNumberOf(const NUXRecord& row)
{
    // Both null tests come before the read, so callers need only isEmpty() to see that a row has
    // no number.
    return row.isNull(F::SequenceNo) || row.dataIsNull(F::SequenceNo) ? QString()
                                                                      : row.asString(F::SequenceNo);
}

// A value copied as it stands, NULL included.
void copyValue(
    const NUXRecord& from, const QString& fromField, const NUXRecord& to, const QString& toField)
{
    // NULL is tested first because setAsFloat would put a number where there is no value. The two
    // records may be one and the same: mergeMaterials copies a row's MarketRate into its own other
    // rate fields.
    if (from.isNull(fromField))
        to.setIsNull(toField, true);
    else
        to.setAsFloat(toField, from.asFloat(fromField));
}

} // namespace

void TKVJobNode::afterImportUpdate()
{
    relinkServiceCostRows();
    mergeMaterials(
        T::ProvideRateMaterial, {F::Code, F::Description, F::Spec, F::Unit, F::CostTypeID});
    // Code is left out of this key because mergeMaterials hands it out itself; with it in the key,
    // materials alike in all else would stay apart.
    mergeMaterials(T::TentativeMaterial, {F::Description, F::Spec, F::Unit, F::MarketRate});
    copyJobTemplateOption();
}

void TKVJobNode::afterJobReady()
{
    TKVEbiddingUtils::addNormItemBlankRows(jobModel(), bidNodeId());
    lockProvisionalItems();
}

// Works in one pass in table order. The map holds just the numbered rows already passed, so a
// group row must stand before its members: in 1, 1.1, 1.2 both items find "1", while a "2.1"
// standing before "2" keeps the parent it had.
void TKVJobNode::relinkServiceCostRows()
{
    const NUXTable fees = jobTable(T::OverallServiceCost);
    if (fees.isNull())
        return;
    // The template's total row stays where it is; a row is never its own parent.
    const NUXRecord master = locateRow(fees, F::Description, Texts::ServiceFeeTotal);
    // Each parent change of this method goes through here, which keeps the total row's exemption
    // in one place.
    const auto setParent = [&master](const NUXRecord& row, const NUXRecord& parent) {
        if (row != master && row != parent)
            row.setAsInteger(F::PID, parent.id());
    };
    QMap<QString, NUXRecord> byNumber;
    // Whether the number of a neighbour puts a row without a number into a group: a group row
    // ("1") ends the search without one, an item ("1.2") ends it with its group, a deeper row
    // ("1.2.3") lets it go on.
    const auto groupOfNeighbour = [&byNumber](const NUXRecord& neighbour, NUXRecord* group) {
        // "1.2" splits into "1" and "2", so the group is looked up under "1". It stays null when
        // no such row has been passed yet.
        const QStringList parts = serialNumberOf(neighbour).split(QLatin1Char('.'));
        if (parts.count() == 2)
            *group = byNumber.value(parts.at(0));
        return parts.count() <= 2;
    };
    // The row joins the group of the first neighbour with a number that ends the search, walking
    // from `from` by `step`.
    const auto joinNeighboursGroup = [&](const NUXRecord& row, int from, int step) {
        for (int n = from; n >= 0 && n < fees.recordCount(); n += step) {
            const NUXRecord neighbour = fees.record(n);
            NUXRecord group;
            // A neighbour without a number says nothing about the group, so the walk steps over
            // it.
            if (serialNumberOf(neighbour).isEmpty())
                continue;
            if (groupOfNeighbour(neighbour, &group)) {
                if (!group.isNull())
                    setParent(row, group);
                // The search ends even without a group: what lies beyond a row "2" belongs to
                // another group and must not claim this row.
                return;
            }
        }
    };
    for (int n = 0; n < fees.recordCount(); ++n) {
        const NUXRecord row = fees.record(n);
        const QString number = serialNumberOf(row);
        if (!number.isEmpty()) {
            // The first row of a repeated number stays the group row; later ones do not replace
            // it.
            if (!byNumber.contains(number))
                byNumber.insert(number, row);
            const QStringList parts = number.split(QLatin1Char('.'));
            if (parts.count() == 2 && byNumber.contains(parts.at(0)))
                setParent(row, byNumber.value(parts.at(0)));
            // Numbered rows are done here, so a "1" or a "1.2.3" keeps the parent it came with.
            continue;
        }
        // Without a number a row joins the group of the rows after it, or else of those before.
        joinNeighboursGroup(row, n + 1, 1);
        // In the rows 1, 1.1, x, 2 the walk forward stops at "2" with nothing, and this one meets
        // "1.1" and puts x under "1".
        joinNeighboursGroup(row, n - 1, -1);
    }
}

// Fields A and B holding x and y give "A:x;B:y". Keys are compared as exact text, so both sides of
// a merge must pass the same fields in the same order; an empty field still adds its name.
QString TKVJobNode::materialKeyText(const NUXRecord& row, const QStringList& keyFields)
{
    QStringList pairs;
    for (const QString& field : keyFields)
        pairs.append(field + QLatin1Char(':') + row.asString(field));
    return pairs.join(QLatin1Char(';'));
}

QString TKVJobNode::padSerialNumber(int number)
{
    // 7 gives "007", while 1000 stays "1000" because rightJustified does not cut longer text by
    // default.
    return QString::number(number).rightJustified(3, QLatin1Char('0'));
}

// Indexes the project's rows by key, then takes the job's rows in order. A match passes its GUID
// to the job row and is itself left unwritten; a miss adds a copy of the job row to the project.
void TKVJobNode::mergeMaterials(const QString& tableName, const QStringList& keyFields)
{
    const NUXTable jobMaterials = jobTable(tableName);
    // Tested before the project's table, so a unit without such materials does not fail on a
    // project that lacks the table.
    if (jobMaterials.isNull() || jobMaterials.recordCount() == 0)
        return;
    const NUXTable hostMaterials = hostTable(tableName);
    if (hostMaterials.isNull())
        throw MRWException(
            QStringLiteral("项目模型缺少表【%1】，无法合并单位工程的材料").arg(tableName), -1);
    const bool tentative = tableName.compare(T::TentativeMaterial, Qt::CaseInsensitive) == 0;
    QMap<QString, NUXRecord> byKey;
    for (int i = 0; i < hostMaterials.recordCount(); ++i) {
        const NUXRecord row = hostMaterials.record(i);
        // Insert replaces, so of several project rows with the same key the last one is matched.
        byKey.insert(materialKeyText(row, keyFields), row);
    }
    for (int i = 0; i < jobMaterials.recordCount(); ++i) {
        const NUXRecord row = jobMaterials.record(i);
        const QString key = materialKeyText(row, keyFields);
        const NUXRecord known = byKey.value(key);
        if (!known.isNull()) {
            row.setAsString(F::GUID, known.asString(F::GUID));
            if (tentative) {
                // The project's code replaces the job's, so equal materials of different units
                // carry one code.
                row.setAsString(F::Code, known.asString(F::Code));
                copyValue(row, F::MarketRate, row, F::MarketTaxRate);
                copyValue(row, F::MarketRate, row, F::MarketPreTaxRate);
            }
            continue;
        }
        const QString guid = TKVEbiddingUtils::newGuidText();
        const NUXRecord added = hostMaterials.newRecord();
        // The GUID goes on the job row before the copy and on the new row after it, so the two
        // agree whatever copyRecord does with that field.
        row.setAsString(F::GUID, guid);
        copyRecord(row, added, true, true, true);
        added.setAsString(F::GUID, guid);
        if (tentative) {
            // The count is taken before the append: with 4 project rows the code ends in "005".
            const QString code
                = Texts::TentativeMaterialCode + padSerialNumber(hostMaterials.recordCount() + 1);
            added.setAsString(F::Code, code);
            row.setAsString(F::Code, code);
            for (const QString& rate : {F::MarketTaxRate, F::MarketPreTaxRate}) {
                copyValue(row, F::MarketRate, added, rate);
                copyValue(row, F::MarketRate, row, rate);
            }
        }
        setBooleanIfPresent(added, F::IsPrimary, false);
        hostMaterials.append(added);
        // Indexed at once, so that a second job row with this key joins the new project row
        // instead of adding another.
        byKey.insert(key, added);
    }
}

void TKVJobNode::copyJobTemplateOption()
{
    // Writes only where the option exists and is false; a table without the option is left as it
    // is.
    const auto ownTheFile = [](const NUXPropTable& options) {
        if (options.findField(TKVOptionNames::IsOwner).isValid()
            && !options.asBoolean(TKVOptionNames::IsOwner))
            options.setAsBoolean(TKVOptionNames::IsOwner, true);
    };
    const NUXPropTable projectOptions(hostTable(T::Option));
    const NUXPropTable jobOptions(jobTable(T::Option));
    ownTheFile(projectOptions);
    jobOptions.setAsString(
        TKVOptionNames::JobTplName, projectOptions.asString(TKVOptionNames::JobTplName));
    jobOptions.setAsBoolean(TKVOptionNames::BQLocked, true);
    ownTheFile(jobOptions);
}

// Relies on the bill items having been read: startItemRow sets IsProvisional and TKVBQNode::read
// sets UpperRate.
void TKVJobNode::lockProvisionalItems()
{
    const NUXTable items = jobTable(T::FBFXBQItem);
    if (items.isNull())
        return;
    // All items or none: a host that fails one item leaves no other half-locked.
    NUXUpdateBracket bracket(jobModel());
    for (int i = 0; i < items.recordCount(); ++i) {
        const NUXRecord item = items.record(i);
        if (!item.asBoolean(F::IsProvisional))
            continue;
        const double upper = item.asFloat(F::UpperRate);
        // TKVBQNode::read writes no upper price when it reads 0. Such an item skips the host's
        // call but is still locked below.
        if (!sameValue(upper, 0, 1e-12))
            TKVEbiddingUtils::dealProvisionalBQ(bidNodeId(), item, upper, true);
        item.setAsBoolean(F::BQEstiLocked, true);
        item.setAsBoolean(F::BQRateLocked, true);
        // Copied after the host's call, so the locked rate is the Rate as that call leaves it; a
        // NULL Rate gives a NULL locked rate.
        copyValue(item, F::Rate, item, F::LockedBQRate);
    }
    TKVEbiddingUtils::markProvisionalItem(jobTable(T::Resource));
    // Reached only when all items and the Resource step went through; an exception on the way
    // leaves the bracket uncommitted.
    bracket.commit();
}

} // namespace TaiZhouYuHuan
