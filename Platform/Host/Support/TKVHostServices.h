#pragma once

#include "NUXModel.h"

// What the host itself does when the plug-in hands it a provisional item: a norm row under the
// item ("FBFX:NormItem" for a bill item, "CSXM:NormItem" for a measure item) with one
// provisional material resource (a "Resource" row whose Code holds "BCCLF", linked through the
// matching "LMMDetail" table) at the given unit price. The rows are written together or not at
// all. A null row, a row outside its table or a row of any other table gives a null row (the
// host made none); a job model without the norm, detail or resource table throws
// `MRWException` naming the table.
NUXRecord makeProvisionalNormRow(int bidNodeId, const NUXRecord& item, double unitPrice);

// The host's own rules on a job model it hands out: every organisational measure item (under a
// title of type 1) that appears gets its formula row ("CSXM:FormulaEstiItem" pointing at it through "MeasureItemID"), which the
// importers fill with the item's rate and remembered template values. A model without that
// table gets no rule.
void addHostJobRules(const NUXModel& jobModel);
// The rules on one change of such a model, for a hook that watches the model besides them.
void applyHostJobRules(const NUXChange& change);
