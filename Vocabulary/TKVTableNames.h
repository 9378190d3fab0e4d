#pragma once

// Database, namespace and table names of the host's data model (built as TKVVocabulary.h says).

#include <QString>

namespace TKVTableNames {

// The one database the importers look tables up in by name.
inline const QString BusinessDB = QStringLiteral("BusinessDB");

// Table namespaces, compared with NUXTable::nameSpace() to tell measure rows from bill rows.
inline const QString NameSpaceCSXM = QStringLiteral("CSXM");
inline const QString NameSpaceFBFX = QStringLiteral("FBFX");

// Tables of the project model and of the job models.
inline const QString AssignMaterial = QStringLiteral("AssignMaterial");
inline const QString AWHLDetail = QStringLiteral("AWHLDetail");
inline const QString AWHLLimit = QStringLiteral("AWHLLimit");
inline const QString BidNode = QStringLiteral("BidNode");
inline const QString BidOption = QStringLiteral("BidOption");
inline const QString BQZBMaterial = QStringLiteral("BQZBMaterial");
inline const QString DayWorkItem = QStringLiteral("DayWorkItem");
inline const QString DayWorkItemTitle = QStringLiteral("DayWorkItemTitle");
inline const QString MeasureZBMaterial = QStringLiteral("MeasureZBMaterial");
inline const QString Option = QStringLiteral("Option");
inline const QString OtherItem = QStringLiteral("OtherItem");
inline const QString OtherItemTitle = QStringLiteral("OtherItemTitle");
inline const QString OverallServiceCost = QStringLiteral("OverallServiceCost");
inline const QString Preface = QStringLiteral("Preface");
inline const QString ProjectInfo = QStringLiteral("ProjectInfo");
inline const QString ProjectProvisionalResDetail = QStringLiteral("ProjectProvisionalResDetail");
inline const QString ProvideRateMaterial = QStringLiteral("ProvideRateMaterial");
inline const QString ProvisionalAmountDetail = QStringLiteral("ProvisionalAmountDetail");
inline const QString Resource = QStringLiteral("Resource");
inline const QString SpecialTechnicalMeasuresDetail
    = QStringLiteral("SpecialTechnicalMeasuresDetail");
inline const QString Summary = QStringLiteral("Summary");
inline const QString TentativeMaterial = QStringLiteral("TentativeMaterial");
inline const QString ZJCostRatios = QStringLiteral("ZJCostRatios");
inline const QString ZJOSMMaterial = QStringLiteral("ZJOSMMaterial");

// Tables of the region's bill-index dictionary file.
inline const QString BQIndexMap_AZ = QStringLiteral("BQIndexMap_AZ");
inline const QString BQIndexMap_TJ = QStringLiteral("BQIndexMap_TJ");

// Table of a unit's other-data file.
inline const QString td_CostRate = QStringLiteral("td_CostRate");

// The pieces the namespaced names below are joined from. A piece alone names no table the
// host knows, so it is kept out of the way.
namespace Parts {
inline const QString CSXMPrefix = QStringLiteral("CSXM:");
inline const QString FBFXPrefix = QStringLiteral("FBFX:");
inline const QString BQItem = QStringLiteral("BQItem");
inline const QString BQItemTitle = QStringLiteral("BQItemTitle");
inline const QString FormulaEstiItem = QStringLiteral("FormulaEstiItem");
inline const QString LMMDetail = QStringLiteral("LMMDetail");
inline const QString MeasureItem = QStringLiteral("MeasureItem");
inline const QString MeasureItemTitle = QStringLiteral("MeasureItemTitle");
inline const QString NormItem = QStringLiteral("NormItem");
} // namespace Parts

// Tables named with their namespace: the prefix directly followed by the table.
inline const QString CSXMFormulaEstiItem = Parts::CSXMPrefix + Parts::FormulaEstiItem;
inline const QString CSXMLMMDetail = Parts::CSXMPrefix + Parts::LMMDetail;
inline const QString CSXMMeasureItem = Parts::CSXMPrefix + Parts::MeasureItem;
inline const QString CSXMMeasureItemTitle = Parts::CSXMPrefix + Parts::MeasureItemTitle;
inline const QString CSXMNormItem = Parts::CSXMPrefix + Parts::NormItem;
inline const QString FBFXBQItem = Parts::FBFXPrefix + Parts::BQItem;
inline const QString FBFXBQItemTitle = Parts::FBFXPrefix + Parts::BQItemTitle;
inline const QString FBFXLMMDetail = Parts::FBFXPrefix + Parts::LMMDetail;
inline const QString FBFXNormItem = Parts::FBFXPrefix + Parts::NormItem;

} // namespace TKVTableNames
