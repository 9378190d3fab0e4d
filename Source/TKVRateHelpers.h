#pragma once

#include "NUXModel.h"

#include <QString>

// Helpers around the fee rates of the TaiZhouLinHai kind.

// The measure-item type whose rate limit a standard fee-rate row (its CostID) sets, and the limit
// field ("OrgCostRatioLower" or "OrgCostRatioHyper"). An unknown code gives type -1 and leaves
// the field name as it was.
void mapRateCode(int code, int& measureItemType, QString& fieldName);

// The rows of the row's table whose BaseAmount expression refers to the row's CostCode (compared
// in lower case): the whole expression is the code, or an operator ("+", "-", "*", "/") and
// blanks stand before it or after it. A null row gives a null list; an empty code an empty one.
NUXRecordList collectCostCodes(const NUXRecord& row);

// After the row that collectCostCodes looked at is gone (the data model shows its code as "?"):
// removes every "?" operand, with the operator next to it, from the rows' BaseAmount expressions,
// inside one update bracket of their model. An expression left as a lone "?" becomes empty; a
// "?" that no operator touches ("(?)", "fRound(?,2)") stays and is logged with the row's
// Description. Nothing at all when no expression holds a "?". Any failure cancels the bracket and
// goes on to the caller.
void rewriteRateExpression(const NUXRecordList& rows);
