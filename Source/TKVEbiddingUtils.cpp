/*
 * Completes the bill and measure items of a unit's model: quantity and precision, rate limits,
 * blank norm rows, provisional items and bill-index types. An item's own table decides which norm
 * and detail tables serve it, and a required table that is absent raises an MRWException. In
 * processProvisionalBQs each provisional item without such a norm row goes to the host, the
 * materials of the returned norm row get one common code, and a last pass over the resources
 * numbers them. Item codes have to be free of their prefix before the bill index is looked up,
 * because only codes of exactly 12 characters are matched. The number counter and the loaded
 * dictionaries are static, so they carry over from one unit to the next.
 */
#include "TKVEbiddingUtils.h"

#include "ITKVImportHost.h"
#include "TKVLog.h"
#include "TKVModelFile.h"
#include "TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <cmath>
#include <limits>

namespace {

namespace Fields = TKVFieldNames;
namespace Tables = TKVTableNames;

// Serves both as the tolerance of the comparisons and as the last argument of the roundings, so
// changing it affects both.
constexpr double Epsilon = 1e-12;
// Equals the number of optional decimals in quantityDigitsFormat; the two have to change together.
constexpr int MaxQuantityPrecision = 8;
const QString quantityDigitsFormat = QStringLiteral("0.########");
const QString tableNotFound = QStringLiteral("表[%1]不存在");

// The items that get a blank norm row.
const QString billsWithoutProvisional = QStringLiteral("!%1").arg(Fields::IsProvisional);
// Measures have to be quantifiable as well, the same condition processProvisionalBQs puts on them.
const QString quantifiableMeasuresWithoutProvisional
    = QStringLiteral("(!%1) and (%2)").arg(Fields::IsProvisional, Fields::IsQuantifiableBill);

// For tables the work cannot go on without: the missing table becomes an exception that names it.
// Optional tables, such as those of the index dictionary, are looked up directly and tested for
// null instead.
NUXTable requiredTable(const NUXModel& model, const QString& name)
{
    const NUXTable table = model.database(0).findTable(name);
    if (table.isNull())
        throw MRWException(tableNotFound.arg(name), -1);
    return table;
}

// Compares the full table name without regard to case.
bool isTable(const NUXRecord& row, const QString& fullName)
{
    return row.table().fullName().compare(fullName, Qt::CaseInsensitive) == 0;
}

// Any row outside the bill item table counts as a measure item to the callers, so only rows of
// these two item tables should be passed to them.
bool isBillItem(const NUXRecord& item) { return isTable(item, Tables::FBFXBQItem); }

// The Code of an item for a log message; a message is still written for a broken item.
QString codeForLog(const NUXRecord& item)
{
    try {
        return item.asString(Fields::Code);
    } catch (...) {
        return QString();
    }
}

// The rows whose field equals the value, in table order: through the field's index, or by a
// filter where the field has none.
NUXRecordList rowsWhere(const NUXTable& table, const QString& field, const QVariant& value)
{
    const NUXIndexFile index = table.indexFiles().find(field);
    if (!index.isNull())
        return index.records(value);
    // The filter is text, so a string has to be quoted and anything else is written as a number:
    // an id of 17 gives "field = 17".
    const QString literal = value.type() == QVariant::String ? nuxQuote(value.toString())
                                                             : nuxNumber(value.toDouble());
    return table.createRecordList(QStringLiteral("%1 = %2").arg(field, literal));
}

// Where an item's norm rows are and how they point at it.
struct NormTable
{
    NUXTable table;
    QString parentField;
};

// Both the table and the link field depend on the item's kind, so they are returned together.
// Throws when the norm table is missing.
NormTable normTableOf(const NUXRecord& item)
{
    const NUXModel model = item.table().model();
    if (isBillItem(item))
        return {requiredTable(model, Tables::FBFXNormItem), Fields::BQItemID};
    return {requiredTable(model, Tables::CSXMNormItem), Fields::MeasureItemID};
}

// Blank means that Code is null. Norm rows that do have a code are passed over, so an item with
// only coded norm rows still yields false.
bool hasBlankNormRow(const NUXRecord& item, const NormTable& norms)
{
    // Most items have no norm row at all; finding none needs no list.
    if (norms.table.locate(norms.parentField, item.id()).isNull())
        return false;
    const NUXRecordList rows = rowsWhere(norms.table, norms.parentField, item.id());
    for (int i = 0; i < rows.count(); ++i) {
        if (rows.at(i).isNull(Fields::Code))
            return true;
    }
    return false;
}

// The row is written without a Code, which is just what hasBlankNormRow looks for, so a repeated
// pass adds no second one. That check reads the norm table and not the collector, so an item
// should go into one collector only once.
void addBlankNormRow(const NUXRecord& item, const NormTable& norms, const NUXRecordList& collector)
{
    if (hasBlankNormRow(item, norms))
        return;
    const NUXRecord row = norms.table.newRecord();
    row.setAsString(Fields::GUID, TKVEbiddingUtils::newGuidText());
    // OwnerGUID is written only where the norm table has that field.
    if (row.findField(Fields::OwnerGUID).isValid())
        row.setAsString(Fields::OwnerGUID, TKVEbiddingUtils::newGuidText());
    row.setAsInteger(norms.parentField, item.id());
    // Without a collector the row enters the table at once; with one, the caller has to insert the
    // collected rows itself.
    if (collector.isNull())
        norms.table.append(row);
    else
        collector.add(row);
}

// Whether an earlier provisional pass gave the item its norm row: one whose resources hold a
// provisional material ("暂估清单N"). An item an import keeps from an earlier one has it already.
bool hasProvisionalNormRow(const NUXRecord& item)
{
    const NormTable norms = normTableOf(item);
    if (norms.table.locate(norms.parentField, item.id()).isNull())
        return false;
    const QString detailTable = isBillItem(item) ? Tables::FBFXLMMDetail : Tables::CSXMLMMDetail;
    const NUXRecordList rows = rowsWhere(norms.table, norms.parentField, item.id());
    for (int i = 0; i < rows.count(); ++i) {
        const NUXRecordList details
            = rows.at(i).detailRecords(detailTable, QLatin1Char('~') + Fields::NormItemID, false);
        // The chain runs from norm row to resource details to the resource each detail points at.
        // The code is tested by its beginning because markProvisionalItem has appended a number to
        // it by then.
        for (int d = 0; d < details.count(); ++d) {
            const NUXRecord resource = details.at(d).masterRecord(QLatin1Char('~') + Fields::ResID);
            if (!resource.isNull()
                && resource.asString(Fields::Code)
                       .startsWith(TKVDataTexts::ProvisionalMaterialCode))
                return true;
        }
    }
    return false;
}

// The items are rows of one table, so their norm table is looked up once.
void addBlankRowsUnder(const NUXRecordList& items, const NUXRecordList& collector)
{
    // Returns before the first item is read; an empty list therefore does not require the norm
    // table to exist either.
    if (items.count() == 0)
        return;
    const NormTable norms = normTableOf(items.at(0));
    for (int i = 0; i < items.count(); ++i)
        addBlankNormRow(items.at(i), norms, collector);
}

// Holds the last number given out. Being static, it goes on across units, so material codes of
// different units do not repeat unless the number is set back.
quint32& provisionalMaterialCounter()
{
    static quint32 counter = 0;
    return counter;
}

// The bill-index dictionary of one region.
struct BQIndexDictionary
{
    TKVBQIndexCache cache;
    bool loaded = false;
};

// By dictionary path: each region's units get their own region's dictionary.
QHash<QString, BQIndexDictionary>& bqIndexDictionaries()
{
    static QHash<QString, BQIndexDictionary> dictionaries;
    return dictionaries;
}

// The bill-index dictionary of the run's region, loaded on first use; null while the region has
// none.
const TKVBQIndexCache* regionBQIndex()
{
    // The path is the key, so a change of the run's region selects another entry without
    // discarding those already loaded.
    const QString path = TKVRunContext::instance().regionPath() + TKVFileNames::BQIndexDict;
    BQIndexDictionary& dictionary = bqIndexDictionaries()[path];
    if (!dictionary.loaded) {
        // The entry stays marked as not loaded here, so the next call looks for the file again.
        if (!fileExists(path))
            return nullptr;
        TKVEbiddingUtils::loadBQIndexDict(path, dictionary.cache);
        // An empty dictionary is not read again for every item.
        dictionary.loaded = true;
    }
    return &dictionary.cache;
}

} // namespace

QString TKVEbiddingUtils::newGuidText() { return createGuidDigits(); }

// Writes the text as the quantity expression, then reads Quantity back. Only when that differs
// from the number in the text does setQuantityPrecision adjust the expression and, if needed, the
// precision. A text that is not a number throws before the row is changed.
void TKVEbiddingUtils::setBQQuantityText(const NUXRecord& item, const QString& text)
{
    // Read once: NaN is never the value of a number text, so it marks a text that is none.
    const double quantity = strToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(quantity))
        throw MRWException(
            TKVMessages::InvalidBQQuantity.arg(item.asString(Fields::Code), text), -1);
    item.setExpression(Fields::QuantityExpr, text);
    if (!sameValue(item.asFloat(Fields::Quantity), quantity, Epsilon))
        setQuantityPrecision(item, quantity);
}

// Tries to make Quantity come out as the given value in two steps: first by rewriting the
// expression with the scaled quantity, then, only if Quantity still differs, by setting the number
// of decimals.
void TKVEbiddingUtils::setQuantityPrecision(const NUXRecord& item, double quantity)
{
    double scaled = item.evalExpr(TKVExpressions::UnitScaledQuantity).asFloat();
    // A scaled result of zero is not used; the numeric value of the present expression takes its
    // place.
    if (sameValue(scaled, 0, Epsilon))
        scaled = item.asFloat(Fields::QuantityExpr);
    item.setExpression(Fields::QuantityExpr, floatToStr(scaled));
    if (sameValue(item.asFloat(Fields::Quantity), quantity, Epsilon))
        return;
    // The precision is the count of decimals the value needs: 12.345 gives the text "12.345" with
    // the point at index 2 and a length of 6, so 6 - 2 - 1 = 3. A whole number such as 12 has no
    // point and gives 0.
    const QString digits = formatFloat(quantityDigitsFormat, quantity);
    const int point = digits.indexOf(QLatin1Char('.'));
    const int precision = point < 0 ? 0 : qMin(MaxQuantityPrecision, digits.size() - point - 1);
    item.setAsInteger(Fields::Precision, precision);
}

// Derives the upper and lower rate from the limiting rate, each rounded to two decimals. The
// model's options take precedence over the default percentages. With a limiting rate of 200, an
// upper percentage of 10 and a lower one of 5, the limits are 200 * 110 / 100 = 220 and 200 * 95 /
// 100 = 190.
void TKVEbiddingUtils::applyBQRateLimits(
    const NUXModel& model, const NUXRecord& item, double defaultUpper, double defaultLower)
{
    if (item.isNull(Fields::LimitingRate)) {
        // Without a limiting price there is no limit; 0 would be one.
        item.setIsNull(Fields::UpperRate);
        item.setIsNull(Fields::LowerRate);
        return;
    }
    const NUXPropTable options(model.database(0).findTable(Tables::Option));
    // The host holds these percentages in single precision.
    float upper = float(defaultUpper);
    float lower = float(defaultLower);
    if (!options.isNull() && options.findField(TKVOptionNames::BQItemRateHyper).isValid())
        upper = float(options.asFloat(TKVOptionNames::BQItemRateHyper));
    // The sign of the option is dropped, so -5 and 5 both put the limit 5 percent below the
    // limiting rate. The default is taken with its sign as passed.
    if (!options.isNull() && options.findField(TKVOptionNames::BQItemRateLower).isValid())
        lower = std::abs(float(options.asFloat(TKVOptionNames::BQItemRateLower)));
    const float upperPercent = upper + 100.0f;
    const float lowerPercent = 100.0f - lower;
    const double limitingRate = item.asFloat(Fields::LimitingRate);
    item.setAsFloat(Fields::UpperRate, fRound(limitingRate * upperPercent / 100, 2, Epsilon));
    item.setAsFloat(Fields::LowerRate, fRound(limitingRate * lowerPercent / 100, 2, Epsilon));
}

// The price is returned unchanged when the expression's value equals Quantity, and also when the
// evaluated result is zero, so a zero from the expression never replaces the price.
double TKVEbiddingUtils::evalGrossQuantity(const NUXRecord& item, double price)
{
    if (sameValue(item.asFloat(Fields::QuantityExpr), item.asFloat(Fields::Quantity), Epsilon))
        return price;
    const double gross
        = item.evalExpr(TKVExpressions::GrossQuantity.arg(floatToStr(price))).asFloat();
    return sameValue(gross, 0, Epsilon) ? price : gross;
}

// The row whose Description is the civil grading factor keeps six decimals, any other row two:
// 0.123456 stays as it is there and becomes 0.12 elsewhere. All three value fields receive the
// same rounded number.
void TKVEbiddingUtils::applyCivilGradingFactor(const NUXRecord& row, double value)
{
    const bool isCivilGrading = row.asString(Fields::Description)
                                    .compare(TKVDataTexts::CivilGradingFactor, Qt::CaseInsensitive)
        == 0;
    const double rounded = fRound(value, isCivilGrading ? 6 : 2, Epsilon);
    row.setAsFloat(Fields::Value, rounded);
    row.setAsFloat(Fields::OrignalValue, rounded);
    row.setAsFloat(Fields::OldValue, rounded);
}

// True only for a norm row without a Code; an item whose norm rows all have codes gives false.
bool TKVEbiddingUtils::hasNormItems(const NUXRecord& item)
{
    return hasBlankNormRow(item, normTableOf(item));
}

void TKVEbiddingUtils::addNormItemBlankRow(const NUXRecord& item, const NUXRecordList& collector)
{
    addBlankNormRow(item, normTableOf(item), collector);
}

// Gathers the new rows of bills and measures in one collector and inserts them in a single batch.
// A failure in either half, such as a missing table, skips both the insert and the commit.
// Exceptions end here as log entries, so the caller does not learn of them.
void TKVEbiddingUtils::addNormItemBlankRows(const NUXModel& jobModel, int)
{
    try {
        NUXUpdateBracket bracket(jobModel);
        const NUXRecordList collector = nuxEngine(QString()).createRecordList();
        addBlankRowsUnder(
            requiredTable(jobModel, Tables::FBFXBQItem).createRecordList(billsWithoutProvisional),
            collector);
        addBlankRowsUnder(requiredTable(jobModel, Tables::CSXMMeasureItem)
                              .createRecordList(quantifiableMeasuresWithoutProvisional),
            collector);
        jobModel.batchInsertRecord(collector);
        bracket.commit();
    } catch (const MRWException& e) {
        TKV_LOG(3, TKVMessages::AddNormItemBlankRowsFailed + e.message(),
            "TKVEbiddingUtils::addNormItemBlankRows");
    } catch (...) {
        TKV_LOG(3, TKVMessages::AddNormItemBlankRowsFailed + TKVMessages::UnknownError,
            "TKVEbiddingUtils::addNormItemBlankRows");
    }
}

// Has the host fill in the item's bill data, then separates the prefix in AddiCode from Code.
// Without a host nothing happens, and failures are logged rather than thrown, so one bad item does
// not stop the caller.
void TKVEbiddingUtils::syncBQDBInfo(int bidNodeId, const NUXRecord& item)
{
    ITKVImportHost* host = TKVRunContext::instance().callback();
    if (!host)
        return;
    const auto logFailure = [&item](const QString& reason) {
        TKV_LOG(3, TKVMessages::SyncBQDBInfoFailed.arg(codeForLog(item), reason),
            "TKVEbiddingUtils::syncBQDBInfo");
    };
    try {
        if (!host->syncBQDBInfo(bidNodeId, item)) {
            logFailure(TKVMessages::OpenBQDBError);
            return;
        }
        if (item.isNull(Fields::AddiCode))
            return;
        const QString prefix = item.asString(Fields::AddiCode).toUpper();
        const QString code = item.asString(Fields::Code);
        // With AddiCode "AB", the code "AB010101001001" becomes "010101001001" and AddiCode stays.
        // A code that does not start with the prefix is left alone and AddiCode is cleared
        // instead. applyBQIndex depends on this split, as it joins the two again for its key.
        if (code.leftRef(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0)
            item.setAsString(Fields::Code, code.mid(prefix.size()));
        else
            item.setIsNull(Fields::AddiCode);
    } catch (const MRWException& e) {
        logFailure(e.message());
    } catch (...) {
        logFailure(TKVMessages::UnknownError);
    }
}

// Covers the whole unit: provisional items are priced through the host, and the bill index is
// applied to every bill and measure row, provisional or not. An exception from dealProvisionalBQ
// leaves the function before the commit.
void TKVEbiddingUtils::processProvisionalBQs(const NUXModel& jobModel, int bidNodeId, bool force)
{
    // Found once for the unit: without a dictionary file, not once per item.
    const TKVBQIndexCache* index = regionBQIndex();
    const NUXTable bills = requiredTable(jobModel, Tables::FBFXBQItem);
    // All items or none: a host that fails one item leaves no other half-marked.
    NUXUpdateBracket bracket(jobModel);
    for (int i = 0; i < bills.recordCount(); ++i) {
        const NUXRecord row = bills.record(i);
        // Items that already hold a numbered provisional material are skipped, so a repeated run
        // does not ask the host for a second norm row. LockedBQRate is passed as the price before
        // dealProvisionalBQ overwrites or clears it.
        if (row.asBoolean(Fields::IsProvisional) && !hasProvisionalNormRow(row))
            dealProvisionalBQ(bidNodeId, row, row.asFloat(Fields::LockedBQRate), force);
        if (index)
            applyBQIndex(*index, row);
    }
    const NUXTable measures = requiredTable(jobModel, Tables::CSXMMeasureItem);
    for (int i = 0; i < measures.recordCount(); ++i) {
        const NUXRecord row = measures.record(i);
        if (row.asBoolean(Fields::IsProvisional) && row.asBoolean(Fields::IsQuantifiableBill)
            && !hasProvisionalNormRow(row))
            dealProvisionalBQ(bidNodeId, row, row.asFloat(Fields::LockedBQRate), force);
        if (index)
            applyBQIndex(*index, row);
    }
    // Has to follow both loops: until then the new materials share one unnumbered code, and this
    // pass finds them by it. It stays ahead of the commit so that the numbering belongs to the
    // same update.
    markProvisionalItem(requiredTable(jobModel, Tables::Resource));
    bracket.commit();
}

// Returns the norm row the host made for the item, or a null row when there is no host. Any
// failure, including a null row from the host, is logged and thrown on, which is how
// processProvisionalBQs is kept from committing.
NUXRecord TKVEbiddingUtils::dealProvisionalBQ(
    int bidNodeId, const NUXRecord& item, double price, bool force)
{
    ITKVImportHost* host = TKVRunContext::instance().callback();
    if (!host)
        return NUXRecord();
    const auto logFailure = [&item](const QString& reason) {
        TKV_LOG(3, TKVMessages::DealProvisionalBQFailed.arg(codeForLog(item), reason),
            "TKVEbiddingUtils::dealProvisionalBQ");
    };
    try {
        const double grossPrice = evalGrossQuantity(item, price);
        const NUXRecord norm = host->dealProvisionalBQ(bidNodeId, item, grossPrice);
        if (norm.isNull())
            throw MRWException(TKVMessages::DealProvisionalBQFailed.arg(
                                   item.asString(Fields::Code), TKVMessages::JobServiceIsNull),
                -1);
        markProvisionalMaterials(norm);
        // Rate is read only after the host call. A non-zero rate, or force, locks the item at that
        // rate; with force even 0 is locked. Otherwise LockedBQRate is cleared and the lock flags
        // keep their values.
        const double rate = item.asFloat(Fields::Rate);
        if (force || !sameValue(rate, 0, Epsilon)) {
            // The estimate lock is set on bill items only; the rate lock below applies to both
            // kinds.
            if (isBillItem(item))
                item.setAsBoolean(Fields::BQEstiLocked, true);
            item.setAsBoolean(Fields::BQRateLocked, true);
            item.setAsFloat(Fields::LockedBQRate, rate);
        } else {
            item.setIsNull(Fields::LockedBQRate);
        }
        return norm;
    } catch (const MRWException& e) {
        logFailure(e.message());
        throw MRWException(e.message(), e.code());
    } catch (...) {
        logFailure(TKVMessages::UnknownError);
        throw;
    }
}

// Gives the norm row a new owner GUID and replaces the host's code on its provisional materials
// with the common unnumbered one. markProvisionalItem later finds the materials by exactly that
// code. Their market rate is locked as well.
void TKVEbiddingUtils::markProvisionalMaterials(const NUXRecord& normRow)
{
    normRow.setAsString(Fields::OwnerGUID, newGuidText());
    const QString detailTable
        = isTable(normRow, Tables::CSXMNormItem) ? Tables::CSXMLMMDetail : Tables::FBFXLMMDetail;
    const NUXRecordList details
        = normRow.detailRecords(detailTable, QLatin1Char('~') + Fields::NormItemID, false);
    const QString resourceLink = QLatin1Char('~') + Fields::ResID;
    for (int i = 0; i < details.count(); ++i) {
        const NUXRecord resource = details.at(i).masterRecord(resourceLink);
        // Details without a resource, and resources without the host's mark in their code, stay as
        // they are.
        if (resource.isNull()
            || !resource.asString(Fields::Code).contains(TKVDataTexts::HostProvisionalMaterialMark))
            continue;
        resource.setAsString(Fields::Code, TKVDataTexts::ProvisionalMaterialCode);
        resource.setAsBoolean(Fields::MarketRateLocked, true);
    }
}

// Matches the unnumbered code exactly, so materials numbered by an earlier pass keep their
// numbers. With the counter at 3, two matching rows get the numbers 4 and 5.
void TKVEbiddingUtils::markProvisionalItem(const NUXTable& resourceTable)
{
    const NUXRecordList rows
        = rowsWhere(resourceTable, Fields::Code, TKVDataTexts::ProvisionalMaterialCode);
    quint32& counter = provisionalMaterialCounter();
    for (int i = 0; i < rows.count(); ++i) {
        const NUXRecord row = rows.at(i);
        ++counter;
        row.setAsString(
            Fields::Code, TKVDataTexts::ProvisionalMaterialCode + QString::number(counter));
        row.setAsBoolean(Fields::MarketRateLocked, true);
    }
}

// Read this before a pass whose numbers may have to be returned through
// giveBackProvisionalMaterialNumbers.
quint32 TKVEbiddingUtils::lastProvisionalMaterialNumber() { return provisionalMaterialCounter(); }

// Sets the counter to a number read earlier: after 4 and 5 were given out, passing 3 makes the
// next material number 4 again. Materials that keep 4 or 5 would then share their codes with new
// ones.
void TKVEbiddingUtils::giveBackProvisionalMaterialNumbers(quint32 last)
{
    provisionalMaterialCounter() = last;
}

// The form for a single item; processProvisionalBQs finds the dictionary once and applies it to
// its rows directly.
void TKVEbiddingUtils::syncBQIndex(const NUXRecord& item)
{
    if (const TKVBQIndexCache* cache = regionBQIndex())
        applyBQIndex(*cache, item);
}

// Adds the file's entries to those already in the cache, replacing entries of the same code. A
// missing file or a null model leaves the cache unchanged.
void TKVEbiddingUtils::loadBQIndexDict(const QString& path, TKVBQIndexCache& cache)
{
    if (!fileExists(path))
        return;
    const NUXModel model = loadModelFile(path, false);
    if (model.isNull())
        return;
    // Rows are read into a copy that is swapped in at the end, so an exception midway leaves the
    // caller's cache as it was.
    TKVBQIndexCache filled = cache;
    // Later tables win: an installation entry replaces a civil one of the same code.
    for (const QString& name : {Tables::BQIndexMap_TJ, Tables::BQIndexMap_AZ}) {
        const NUXTable table = model.database(0).findTable(name);
        if (table.isNull())
            continue;
        for (int i = 0; i < table.recordCount(); ++i) {
            const NUXRecord row = table.record(i);
            if (row.isNull())
                continue;
            filled.insert(row.asString(Fields::Code),
                {row.asInteger(Fields::BQIndexDictID), row.asFloat(Fields::Factor)});
        }
    }
    cache.swap(filled);
}

// Sets the index type and factor of an item whose code is in the dictionary. An item without a
// match, or from a table lacking either field, is left unchanged.
void TKVEbiddingUtils::applyBQIndex(const TKVBQIndexCache& cache, const NUXRecord& item)
{
    constexpr int billCodeLength = 12;
    constexpr int keyCodeLength = 9;
    if (item.isNull() || cache.isEmpty() || !item.findField(Fields::BQIndexTypeID).isValid()
        || !item.findField(Fields::BQIndexTypeFactor).isValid())
        return;
    const QString code = item.asString(Fields::Code);
    // Only full 12-character codes are looked up, which also guarantees the nine characters the
    // key takes below.
    if (code.size() != billCodeLength)
        return;
    // One text for the key: the prefix with the code's first digits appended.
    QString key = item.asString(Fields::AddiCode);
    // AddiCode "AB" with code "010101001001" gives the key "AB010101001"; the last three digits
    // play no part, so items differing only there share an entry.
    key.append(code.constData(), keyCodeLength);
    const auto entry = cache.constFind(key);
    if (entry == cache.constEnd())
        return;
    item.setAsInteger(Fields::BQIndexTypeID, entry->indexTypeId);
    item.setAsFloat(Fields::BQIndexTypeFactor, entry->factor);
}
