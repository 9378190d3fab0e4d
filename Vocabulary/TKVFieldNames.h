#pragma once

// Field names of the host's tables (built as TKVVocabulary.h says). A field name behind "~"
// names the link to the row its key points at ("~PID").

#include <QString>

namespace TKVFieldNames {

// Fields of the bid structure (BidNode). BidNodeID is its key field; material link rows carry
// the same name for the BidNode row they belong to.
inline const QString BidNodeID = QStringLiteral("BidNodeID");
inline const QString BQDBID = QStringLiteral("BQDBID");
inline const QString BQLocked = QStringLiteral("BQLocked");
inline const QString NodeCode = QStringLiteral("NodeCode");
inline const QString NodeName = QStringLiteral("NodeName");
inline const QString NodeType = QStringLiteral("NodeType");
inline const QString NormDBID = QStringLiteral("NormDBID");
inline const QString Trade = QStringLiteral("Trade");
inline const QString TradeTypeID = QStringLiteral("TradeTypeID");
// The host spells this one and the other two underscore fields below with a leading "_".
inline const QString FloorArea = QStringLiteral("_FloorArea");

// Fields shared by many tables.
inline const QString Code = QStringLiteral("Code");
inline const QString Description = QStringLiteral("Description");
inline const QString GUID = QStringLiteral("GUID");
inline const QString IsOwnerNode = QStringLiteral("IsOwnerNode");
inline const QString OwnerGUID = QStringLiteral("OwnerGUID");
inline const QString PID = QStringLiteral("PID");
inline const QString Quantity = QStringLiteral("Quantity");
inline const QString Rate = QStringLiteral("Rate");
inline const QString Remark = QStringLiteral("Remark");
inline const QString SequenceNo = QStringLiteral("SequenceNo");
inline const QString Spec = QStringLiteral("Spec");
inline const QString Unit = QStringLiteral("Unit");

// Fields of bill and measure items, their titles, norm and formula rows.
inline const QString AddiCode = QStringLiteral("AddiCode");
inline const QString BaseAmount = QStringLiteral("BaseAmount");
inline const QString BaseAmountRemark = QStringLiteral("_BaseAmountRemark");
inline const QString BianMa = QStringLiteral("BianMa");
inline const QString BidingBudget = QStringLiteral("BidingBudget");
inline const QString BQEstiLocked = QStringLiteral("BQEstiLocked");
inline const QString BQIndexTypeFactor = QStringLiteral("BQIndexTypeFactor");
inline const QString BQIndexTypeID = QStringLiteral("BQIndexTypeID");
inline const QString BQItemID = QStringLiteral("BQItemID");
inline const QString BQItemTitleID = QStringLiteral("BQItemTitleID");
inline const QString BQRateLocked = QStringLiteral("BQRateLocked");
inline const QString CostRatio = QStringLiteral("CostRatio");
inline const QString EstiStyle = QStringLiteral("EstiStyle");
inline const QString IsProvisional = QStringLiteral("IsProvisional");
inline const QString IsQuantifiableBill = QStringLiteral("IsQuantifiableBill");
inline const QString LimitingRate = QStringLiteral("LimitingRate");
inline const QString LockedBQRate = QStringLiteral("LockedBQRate");
inline const QString LowerRate = QStringLiteral("LowerRate");
inline const QString MeasureItemID = QStringLiteral("MeasureItemID");
inline const QString MeasureItemTitleID = QStringLiteral("MeasureItemTitleID");
inline const QString MeasureItemTitleTypeID = QStringLiteral("MeasureItemTitleTypeID");
inline const QString MeasureItemTypeID = QStringLiteral("MeasureItemTypeID");
inline const QString NormItemID = QStringLiteral("NormItemID");
inline const QString Order = QStringLiteral("Order");
inline const QString OrgCostRatioHyper = QStringLiteral("OrgCostRatioHyper");
inline const QString OrgCostRatioLower = QStringLiteral("OrgCostRatioLower");
inline const QString Precision = QStringLiteral("Precision");
inline const QString PrimaryBQItem = QStringLiteral("PrimaryBQItem");
inline const QString QuantityCalcRule = QStringLiteral("QuantityCalcRule");
inline const QString QuantityExpr = QStringLiteral("QuantityExpr");
inline const QString TradeSummaryID = QStringLiteral("TradeSummaryID");
inline const QString UpperRate = QStringLiteral("UpperRate");
inline const QString WorkScope = QStringLiteral("WorkScope");

// Fields of tender materials, their links to items, and resources.
inline const QString Brand = QStringLiteral("Brand");
inline const QString BudgetRate = QStringLiteral("_BudgetRate");
inline const QString CostTypeID = QStringLiteral("CostTypeID");
inline const QString DeliveryMode = QStringLiteral("DeliveryMode");
inline const QString IsPrimary = QStringLiteral("IsPrimary");
inline const QString MarketPreTaxRate = QStringLiteral("MarketPreTaxRate");
inline const QString MarketRate = QStringLiteral("MarketRate");
inline const QString MarketRateLocked = QStringLiteral("MarketRateLocked");
inline const QString MarketTaxRate = QStringLiteral("MarketTaxRate");
inline const QString QuantityHyder = QStringLiteral("QuantityHyder");
inline const QString QuantityUnder = QStringLiteral("QuantityUnder");
inline const QString RateHyder = QStringLiteral("RateHyder");
inline const QString RateUnder = QStringLiteral("RateUnder");
inline const QString ResCode = QStringLiteral("ResCode");
inline const QString ResCostTypeID = QStringLiteral("ResCostTypeID");
inline const QString ResDescription = QStringLiteral("ResDescription");
inline const QString ResID = QStringLiteral("ResID");
inline const QString ResSpec = QStringLiteral("ResSpec");
inline const QString ResUnit = QStringLiteral("ResUnit");
inline const QString ServiceLocations = QStringLiteral("ServiceLocations");
inline const QString ZBMaterialType = QStringLiteral("ZBMaterialType");
inline const QString ZBRecID = QStringLiteral("ZBRecID");

// Fields of other items, their detail rows and day work.
inline const QString CostType = QStringLiteral("CostType");
inline const QString DayWorkGrossRateTempletID = QStringLiteral("DayWorkGrossRateTempletID");
inline const QString DayWorkItemTitleID = QStringLiteral("DayWorkItemTitleID");
inline const QString NotSumToAmount = QStringLiteral("NotSumToAmount");
inline const QString OtherItemTitleID = QStringLiteral("OtherItemTitleID");
inline const QString OtherItemTypeID = QStringLiteral("OtherItemTypeID");
// ProjectProvisionalResDetail spells its content field in lower case.
inline const QString ResDetailContent = QStringLiteral("content");

// Fields of the summary, the regional cost ratios, the fee-rate limits and rate expressions.
inline const QString ApplyTableName = QStringLiteral("ApplyTableName");
inline const QString CostCode = QStringLiteral("CostCode");
inline const QString CostID = QStringLiteral("CostID");
inline const QString GrossRateTypeID = QStringLiteral("GrossRateTypeID");
inline const QString LowerCostRatio = QStringLiteral("LowerCostRatio");
inline const QString OldValue = QStringLiteral("OldValue");
inline const QString OrignalValue = QStringLiteral("OrignalValue");
inline const QString UpperCostRatio = QStringLiteral("UpperCostRatio");
inline const QString Value = QStringLiteral("Value");

// Fields of the cost-rate row of a unit's other-data file.
inline const QString cora_GLFHyper = QStringLiteral("cora_GLFHyper");
inline const QString cora_GLFUnder = QStringLiteral("cora_GLFUnder");
inline const QString cora_HJBHHyper = QStringLiteral("cora_HJBHHyper");
inline const QString cora_HJBHUnder = QStringLiteral("cora_HJBHUnder");

// Fields of the project information and the project description.
inline const QString Content = QStringLiteral("Content");
inline const QString FormatContent = QStringLiteral("FormatContent");
inline const QString PreviewContent = QStringLiteral("PreviewContent");
inline const QString ProjectInfoTitleID = QStringLiteral("ProjectInfoTitleID");

// Fields of the bill-index dictionary tables.
inline const QString BQIndexDictID = QStringLiteral("BQIndexDictID");
inline const QString Factor = QStringLiteral("Factor");

} // namespace TKVFieldNames
