#pragma once

#include "NUXModel.h"

#include <QString>

// Writing the rates that a tender gave to a unit's items back into the unit's regional standard
// cost ratios (ZJCostRatios). Every table is taken from database 0; missing rows are skipped.

// The first row of the ZJCostRatios table whose ApplyTableName contains `applyTable` (without
// regard to case) and whose CostID is the cost id as decimal text; null when there is none.
NUXRecord costRatioFor(const NUXTable& costRatios, const QString& applyTable, int costId);

// Whether the request's JobTplTypeID is in the host's template list of function 204.
bool isCurrentTemplateInFunction();
// Whether the template id is in the host's template list of function 322.
bool isTemplateInFunction(const QString& templateId);

// The after-import write-back: measure and other-item rates, for templates in the list of 322
// and not in the list of 204. The flag is the callers' and changes nothing.
void applyZJCostRatios(const NUXModel& jobModel, bool flag = false);
// The rates of the organisational measure items (from their formula rows).
void syncMeasureCostRatios(const NUXModel& jobModel);
// The rates of the other items.
void syncOtherItemCostRatios(const NUXModel& jobModel);

// Writes the measure item's rate into the ZJCostRatios row of its type in the item's own model
// (type 1 as 5, divided by the civil grading factor); true when a row took it.
bool setZJCostRatioOfMeasureItem(const NUXModel& model, const NUXRecord& measureItem, double rate);
// The TaiZhou area's case: an item of type 3 writes the row of cost id 11 unless EstiType is 1.
// True when the case applied and the row took the rate.
bool setTaiZhouAreaZJCostRatio(const NUXModel& model, const NUXRecord& measureItem, double rate);

// The same write-back from the cost summary: the basic safe and civilised construction fee
// (cost id 5) and the gross rates 800 and 900.
void applySummaryCostRatios(const NUXModel& jobModel);
