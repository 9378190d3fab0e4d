#pragma once

#include "NUXModel.h"

#include <QString>

#include <functional>

// Helpers around the fee rates of the TaiZhouLinHai kind.

// The measure-item type whose rate limit a standard fee-rate row (its CostID) sets, and the limit
// field ("OrgCostRatioLower" or "OrgCostRatioHyper"). An unknown code gives type -1 and leaves
// the field name as it was.
void mapRateCode(int code, int& measureItemType, QString& fieldName);

// The rows of the row's table whose BaseAmount expression refers to the row's CostCode (compared
// in lower case): the whole expression is the code, or an operator ("+", "-", "*", "/") and
// blanks stand before it or after it. A null row gives a null list; an empty code an empty one.
NUXRecordList collectCostCodes(const NUXRecord& row);

// After a row whose code the rows cite is gone (the data model shows its code as "?"): removes
// every "?" operand, with the operator next to it, from the rows' BaseAmount expressions, inside
// one update bracket of their model. An expression left as a lone "?" becomes the empty text; a
// "?" that no operator touches ("(?)", "fRound(?,2)") stays, and `warn` gets the level-2 line
// that names the row's Description and the expression (without one, the line goes under the
// running import). Nothing at all when no expression holds a "?". Any failure cancels the bracket
// and goes on to the caller.
void rewriteRateExpression(
    const NUXRecordList& rows, const std::function<void(const QString&)>& warn = {});
