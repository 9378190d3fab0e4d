/*
 * Checks the lookups that turn tender codes and category numbers into the importer's own values,
 * without a host or a tender. The static ones run through tables of code and expected result; the
 * others are called on nodes built from an empty XML node and an empty record.
 */
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeMeasures.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeOther.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeSummary.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace TaiZhouLinHai;

// The codes of the tender file are matched as whole texts: a blank or a leading zero makes
// another code.
TEST(TaiZhouLinHaiCodes, OtherItemAndServiceFeeCategories)
{
    // The last four codes fall back to 8, which is also the result of code "2". So " 1" gives 8,
    // not the 2 of "1".
    const QList<QPair<QString, int>> otherItems = {
        {"1", 2},
        {"1.1", 11},
        {"1.2", 12},
        {"1.3", 14},
        {"2", 8},
        {"2.1", 9},
        {"2.2", 3},
        {"2.3", 10},
        {"3", 5},
        {"4", 4},
        {"1.4", 8},
        {" 1", 8},
        {"01", 8},
        {"", 8},
    };
    for (const auto& code : otherItems)
        EXPECT_EQ(TKVOtherItemNode::otherItemTypeFromCode(code.first), code.second)
            << qPrintable(code.first);
    // Unknown and empty codes count as "1" does, with 15.
    const QList<QPair<QString, int>> fees = {
        {"1", 15},
        {"2", 16},
        {"1.1", 151},
        {"2.1", 161},
        {"3", 15},
        {"", 15},
    };
    for (const auto& code : fees)
        EXPECT_EQ(TKVOverallServiceCostNode::serviceCostTypeFromCode(code.first), code.second)
            << qPrintable(code.first);
}

TEST(TaiZhouLinHaiCodes, MeasureTypesAndFeeRateCategories)
{
    // Codes 1, 4 and -1 have no type of their own and give 9.
    const QList<QPair<int, int>> measureTypes = {
        {0, 1},
        {2, 6},
        {3, 7},
        {5, 2},
        {6, 8},
        {11, 5},
        {1, 9},
        {4, 9},
        {-1, 9},
    };
    for (const auto& code : measureTypes)
        EXPECT_EQ(TKVZZCSItemNode::measureItemTypeFromCode(code.first), code.second) << code.first;

    const TKVSummaryNode summary(MRWXMLNode(), NUXRecord(), nullptr);
    EXPECT_EQ(summary.measureTypeOfCategory(1212), 6);
    EXPECT_EQ(summary.measureTypeOfCategory(1216), 9);
    EXPECT_EQ(summary.measureTypeOfCategory(1217), 0);

    const TKVZJCostRatiosNode rates(MRWXMLNode(), NUXRecord(), nullptr);
    EXPECT_EQ(rates.costIdText(0), QStringLiteral("800"));
    EXPECT_EQ(rates.costIdText(2), QStringLiteral("9"));
    EXPECT_EQ(rates.costIdText(9), QStringLiteral("3007"));
    // Positions past the end or below zero give an empty text, while 9 still has an id.
    EXPECT_TRUE(rates.costIdText(10).isEmpty());
    EXPECT_TRUE(rates.costIdText(-1).isEmpty());
}
