/*
 * Completes the organisational measures once their items are in the unit's tables. Each item node
 * stores its rate in its formula row and repeats it in the remark; the section node then fills
 * missing base amounts and carries the rates from the formula rows into the unit's cost ratios.
 */
#include "TKVShaoXingXinChangEbiddingDataNodeMeasures.h"

#include "Source/TKVCostRatios.h"
#include "Vocabulary/TKVVocabulary.h"

namespace ShaoXingXinChang {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

void TKVZZCSNode::writeRootFields(const NUXRecord&) { }

bool TKVZZCSNode::keepsItemsWithoutNewOnes() const { return false; }

void TKVZZCSNode::restoreZZCSTemplateData()
{
    // Must run first: it puts back the remembered values and files the items under their parents.
    // Only then is it known which base amounts are still empty, and which items have others under
    // them.
    TaiZhouLinHai::TKVZZCSNode::restoreZZCSTemplateData();
    fillEmptyBaseAmounts();
    applyZZCSCostRatios(jobModel());
}

void TKVZZCSNode::fillEmptyBaseAmounts()
{
    const NUXTable formulas = jobTable(T::CSXMFormulaEstiItem);
    const NUXRecord first = firstRow(formulas);
    if (first.isNull())
        return;
    // The expression is copied as text, not its result. With amounts X, empty and Y in three rows,
    // the second row takes X and the third keeps Y.
    const QString amount = first.expression(F::BaseAmount);
    for (int i = 0; i < formulas.recordCount(); ++i) {
        const NUXRecord formula = formulas[i];
        if (!formula.expression(F::BaseAmount).isEmpty())
            continue;
        const NUXRecord item = formula.masterRecord(QStringLiteral("~") + F::MeasureItemID);
        // m_templateValues is keyed by the item's type id; a row whose item is remembered there
        // keeps its empty amount. A formula row without an item is filled as well.
        if (item.isNull() || !m_templateValues.contains(item.asString(F::MeasureItemTypeID)))
            formula.setExpression(F::BaseAmount, amount);
    }
}

void TKVZZCSNode::applyZZCSCostRatios(const NUXModel& jobModel)
{
    const NUXTable items = modelTable(jobModel, T::CSXMMeasureItem);
    const NUXTable formulas = modelTable(jobModel, T::CSXMFormulaEstiItem);
    if (items.isNull() || formulas.isNull())
        return;
    // The condition follows each item to its title, so items under titles of another type never
    // reach the cost ratios.
    const NUXRecordList organisational
        = items.createRecordList(QStringLiteral("~MeasureItemTitleID.MeasureItemTitleTypeID = 1"));
    for (int i = 0; i < organisational.count(); ++i) {
        const NUXRecord item = organisational[i];
        // A type-1 item with items under it is summed from them and gives no rate of its own.
        if (item.asInteger(F::MeasureItemTypeID) == 1
            && !rowsWithKey(items, F::PID, item.id()).isEmpty())
            continue;
        // With a type-1 parent and two children rated 1.5 and 2, the parent was skipped above and
        // the children pass on 1.5 and 2.
        const NUXRecord formula = locateRow(formulas, F::MeasureItemID, item.id());
        // No rate is no rate of 0: the cost ratio keeps what it holds.
        if (!formula.isNull() && !formula.isNull(F::CostRatio))
            setZJCostRatioOfMeasureItem(jobModel, item, formula.asFloat(F::CostRatio));
    }
}

// ---------------------------------------------------------------------------------------------

void TKVZZCSItemNode::setZZCSItemCostRatio()
{
    TaiZhouLinHai::TKVZZCSItemNode::setZZCSItemCostRatio();
    // Fetched after the inherited call, so the remark shows the rate that call stored.
    const NUXRecord formula = formulaRow();
    if (!formula.isNull())
        writeReferenceRateRemark(m_record, formula);
}

void TKVZZCSItemNode::writeReferenceRateRemark(const NUXRecord& item, const NUXRecord& formula)
{
    const int type = item.asInteger(F::MeasureItemTypeID);
    // A missing rate writes no remark, but a stored rate of 0 does.
    if (type == 1 || type == 5 || formula.isNull(F::CostRatio))
        return;
    // Format g with 6 gives at most six significant digits and no trailing zeros: 2.50 becomes
    // 2.5, and 0.1234567 becomes 0.123457.
    item.setAsString(F::Remark,
        QStringLiteral("参考费率：%1").arg(QString::number(formula.asFloat(F::CostRatio), 'g', 6)));
}

} // namespace ShaoXingXinChang
