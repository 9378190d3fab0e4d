/*
 * Copies rates found on measure items, other items and summary rows into the matching rows of
 * ZJCostRatios. applyZJCostRatios is the gated entry: it checks the template lists of the run
 * context and then runs the measure and other-item passes. applySummaryCostRatios is a separate
 * pass without that gate. Source rows without a rate, and rates without a target row, leave the
 * standard ratios as they are. Target rows are changed in place.
 */
#include "TKVCostRatios.h"

#include "TKVCodeTables.h"
#include "TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <cmath>

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

const int currentTemplateFunction = 204;
const int costRatioTemplateFunction = 322;
// The cost ids of ZJCostRatios that the steps write.
const int civilCostId = 5;
const int taiZhouAreaCostId = 11;
const int grossRateCostIds[] = {800, 900};

// The ids are compared whole after the split, so "12" does not match a list that holds only "112".
bool inTemplateList(int functionId, const QString& templateId)
{
    const QString list = TKVRunContext::instance().templateIdsOf(functionId);
    // No list is no template, not a list of one empty id.
    return !list.isEmpty() && list.split(QLatin1Char(',')).contains(templateId);
}

// A null model is the caller's fault and throws; a table the model lacks is skipped like a row.
NUXTable tableOf(const NUXModel& model, const QString& name)
{
    return model.database(0).findTable(name);
}

// Takes the table from the row's own model, so a rate is written to the unit the row belongs to.
NUXTable costRatiosOf(const NUXRecord& row)
{
    return tableOf(row.table().model(), T::ZJCostRatios);
}

// Gives the source row's CostRatio, when it has one, to the cost-ratio row of the cost id.
void giveCostRatio(const NUXRecord& source, const NUXTable& costRatios, int costId)
{
    if (source.isNull() || source.isNull(F::CostRatio))
        return;
    const NUXRecord target = costRatios.locate(F::CostID, QVariant(QString::number(costId)));
    if (!target.isNull())
        target.setAsFloat(F::Value, source.asFloat(F::CostRatio));
}

} // namespace

// The name is matched as a part because one ratio row can list several tables. Without it, a row
// with the same cost id that applies to another table could be picked.
NUXRecord costRatioFor(const NUXTable& costRatios, const QString& applyTable, int costId)
{
    if (costRatios.isNull())
        return NUXRecord();
    const QString filter
        = QStringLiteral("(%1 like %2) and (%3 = %4)")
              .arg(F::ApplyTableName, nuxQuote(QLatin1Char('%') + applyTable + QLatin1Char('%')),
                  F::CostID, nuxQuote(QString::number(costId)));
    return costRatios.locateEx(filter, 0);
}

bool isCurrentTemplateInFunction()
{
    return inTemplateList(currentTemplateFunction, TKVRunContext::instance().jobTplTypeId());
}

bool isTemplateInFunction(const QString& templateId)
{
    return inTemplateList(costRatioTemplateFunction, templateId);
}

// The template must be in the list of 322 and absent from that of 204; being in both stops the
// write-back.
void applyZJCostRatios(const NUXModel& jobModel, bool flag)
{
    Q_UNUSED(flag);
    if (!isTemplateInFunction(TKVRunContext::instance().jobTplTypeId())
        || isCurrentTemplateInFunction())
        return;
    syncMeasureCostRatios(jobModel);
    syncOtherItemCostRatios(jobModel);
}

// Goes from the title of type 1 to its items through the index on the title id, and from each item
// to its formula row, which carries the rate. A missing table, title or index ends the pass
// without changes.
void syncMeasureCostRatios(const NUXModel& jobModel)
{
    const NUXTable titles = tableOf(jobModel, T::CSXMMeasureItemTitle);
    const NUXTable items = tableOf(jobModel, T::CSXMMeasureItem);
    const NUXTable formulas = tableOf(jobModel, T::CSXMFormulaEstiItem);
    if (titles.isNull() || items.isNull() || formulas.isNull())
        return;
    // The organisational measures.
    const NUXRecord title = titles.locate(F::MeasureItemTitleTypeID, QVariant(1));
    const NUXIndexFile byTitle = items.indexFiles().find(F::MeasureItemTitleID);
    if (title.isNull() || byTitle.isNull())
        return;
    const NUXRecordList titleItems = byTitle.records(QVariant(title.id()));
    for (int i = 0; i < titleItems.count(); ++i) {
        const NUXRecord item = titleItems[i];
        const NUXRecord formula = formulas.locate(F::MeasureItemID, QVariant(item.id()));
        // A rate that is null is skipped, not written as 0, so the standard ratio survives.
        if (!formula.isNull() && !formula.isNull(F::CostRatio))
            setZJCostRatioOfMeasureItem(jobModel, item, formula.asFloat(F::CostRatio));
    }
}

// Tries the area case first and uses the general row only if that did not take the rate, so one
// call writes at most one row. False means that nothing was written.
bool setZJCostRatioOfMeasureItem(const NUXModel& model, const NUXRecord& measureItem, double rate)
{
    if (measureItem.isNull())
        return false;
    if (setTaiZhouAreaZJCostRatio(model, measureItem, rate))
        return true;
    const NUXTable costRatios = costRatiosOf(measureItem);
    const int type = measureItem.asInteger(F::MeasureItemTypeID);
    // Types 1 and 5 therefore end up in the same row and both go through the division below.
    const int costId = type == 1 ? civilCostId : type;
    const NUXRecord target = costRatioFor(costRatios, T::CSXMMeasureItem, costId);
    if (target.isNull())
        return false;
    // The row of cost id 5 holds the rate before grading. With a factor of 1.2, a tender rate of 6
    // is stored as 5. A missing or practically zero factor leaves the rate undivided, which also
    // avoids a division by zero.
    if (costId == civilCostId) {
        const NUXRecord factor
            = costRatios.locate(F::Description, QVariant(TKVDataTexts::CivilGradingFactor));
        if (!factor.isNull() && std::fabs(factor.asFloat(F::Value)) > 1e-8)
            rate = fRound(rate / factor.asFloat(F::Value), 6, 1e-12);
    }
    target.setAsFloat(F::Value, rate);
    return true;
}

// The city comes from the passed model, or from the host's project model if empty there, while
// EstiType and the target row come from the item's own model. A missing EstiType does not block
// the case.
bool setTaiZhouAreaZJCostRatio(const NUXModel& model, const NUXRecord& measureItem, double rate)
{
    if (measureItem.isNull() || measureItem.asInteger(F::MeasureItemTypeID) != 3)
        return false;
    if (cityNameOption(model).compare(TKVDataTexts::TaiZhouArea, Qt::CaseInsensitive) != 0)
        return false;
    const NUXField estiType = optionField(measureItem.table().model(), TKVOptionNames::EstiType);
    if (estiType.isValid() && estiType.asInteger() == 1)
        return false;
    const NUXTable costRatios = costRatiosOf(measureItem);
    if (costRatios.isNull())
        return false;
    // Searches by cost id alone, without the table-name condition of costRatioFor.
    const NUXRecord target = costRatios.locateEx(
        QStringLiteral("(%1=%2)").arg(F::CostID, nuxQuote(QString::number(taiZhouAreaCostId))), 0);
    if (target.isNull())
        return false;
    target.setAsFloat(F::Value, rate);
    return true;
}

// Here the item's type id serves directly as the cost id, without the mapping and the division
// that measure items get.
void syncOtherItemCostRatios(const NUXModel& jobModel)
{
    const NUXTable otherItems = tableOf(jobModel, T::OtherItem);
    if (otherItems.isNull())
        return;
    for (int i = 0; i < otherItems.recordCount(); ++i) {
        const NUXRecord item = otherItems[i];
        if (item.isNull(F::CostRatio))
            continue;
        const NUXRecord target
            = costRatioFor(costRatiosOf(item), T::OtherItem, item.asInteger(F::OtherItemTypeID));
        if (!target.isNull())
            target.setAsFloat(F::Value, item.asFloat(F::CostRatio));
    }
}

// The basic fee is found by its description, the gross rates by a type id equal to their cost id.
// Rates are written as they stand, without the civil grading factor.
void applySummaryCostRatios(const NUXModel& jobModel)
{
    const NUXTable summary = tableOf(jobModel, T::Summary);
    const NUXTable costRatios = tableOf(jobModel, T::ZJCostRatios);
    if (summary.isNull() || costRatios.isNull())
        return;
    giveCostRatio(summary.locate(F::Description, QVariant(TKVDataTexts::SafeCivilBasicFee)),
        costRatios, civilCostId);
    for (const int costId : grossRateCostIds)
        giveCostRatio(summary.locate(F::GrossRateTypeID, QVariant(costId)), costRatios, costId);
}
