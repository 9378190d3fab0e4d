#pragma once

// Property names of the one-row option tables Option and BidOption (built as TKVVocabulary.h
// says). A property a template may lack is tested with findField before it is read or written.

#include "Vocabulary/TKVFieldNames.h"

#include <QString>

namespace TKVOptionNames {

// Option, of the project model and of the job models.
inline const QString BQItemRateHyper = QStringLiteral("BQItemRateHyper");
inline const QString BQItemRateLower = QStringLiteral("BQItemRateLower");
inline const QString CityName = QStringLiteral("CityName");
inline const QString ConcreteListDetail = QStringLiteral("ConcreteListDetail");
inline const QString EstiType = QStringLiteral("EstiType");
inline const QString GLFRatioList = QStringLiteral("GLFRatioList");
inline const QString InTJFactor = QStringLiteral("InTJFactor");
inline const QString IsOwner = QStringLiteral("IsOwner");
inline const QString JobTplName = QStringLiteral("JobTplName");
inline const QString MachineListDetail = QStringLiteral("MachineListDetail");
inline const QString MixMachineRateAllowModify = QStringLiteral("MixMachineRateAllowModify");
inline const QString MixMaterialRateAllowModify = QStringLiteral("MixMaterialRateAllowModify");
inline const QString PreMixedConcreteListDetail = QStringLiteral("PreMixedConcreteListDetail");
inline const QString SyncQuantityCalcRule = QStringLiteral("SyncQuantityCalcRule");
inline const QString ZheJiangTaxMethod = QStringLiteral("ZheJiangTaxMethod");

// BidOption of the project model (the decode switch also stands in Option in some regions).
inline const QString BidStruLocked = QStringLiteral("BidStruLocked");
inline const QString IsImportBidFile = QStringLiteral("IsImportBidFile");
inline const QString OwnerLocked = QStringLiteral("OwnerLocked");
inline const QString Version = QStringLiteral("Version");
inline const QString XMLDecodeOpiton = QStringLiteral("XMLDecodeOpiton");

// Properties that are also fields of other tables: one text, reached under either name.
inline const QString& BQLocked = TKVFieldNames::BQLocked;
inline const QString& GUID = TKVFieldNames::GUID;

} // namespace TKVOptionNames
