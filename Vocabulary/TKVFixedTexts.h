#pragma once

// Fixed texts that several places share: messages, expression templates, and the texts by which
// the host's template rows are found (built as TKVVocabulary.h says).

#include <QString>

// Messages of error logs; filled with QString::arg, %1 first.
namespace TKVMessages {

// %1 the item's Code, %2 the reason.
inline const QString SyncBQDBInfoFailed = QStringLiteral("清单【%1】同步清单定额库信息异常: %2");
// %1 the item's Code, %2 the reason; also the text of the exception when the host makes no row.
inline const QString DealProvisionalBQFailed = QStringLiteral("处理暂估清单【%1】异常: %2");
// The reason of SyncBQDBInfoFailed when the host answers false (with its trailing blank).
inline const QString OpenBQDBError = QStringLiteral("open BQDB error ");
// The reason of DealProvisionalBQFailed when the host makes no norm row.
inline const QString JobServiceIsNull = QStringLiteral("JobService Is NULL");
// The reason logged for a failure that is not an MRWException.
inline const QString UnknownError = QStringLiteral("未知异常");
// %1 the item's Code, %2 the quantity text.
inline const QString InvalidBQQuantity = QStringLiteral("[%1]清单工程量值非法: [%2]");
// Followed by the reason.
inline const QString AddNormItemBlankRowsFailed = QStringLiteral("添加空定额失败! : ");
// %1 the path of a host data file.
inline const QString FileNotFound = QStringLiteral("文件[%1]不存在");
inline const QString FileNotDecrypted = QStringLiteral("文件[%1]无法解密");
// Followed by the reason.
inline const QString CreateModelFailed = QStringLiteral("CreateModel failed : ");
// A tender text that a number field did not take: %1 the table's full name, %2 the field, %3 the
// text; NotANumberOfItem follows it, with the row's Code as %1, where the row has one.
inline const QString NotANumber = QStringLiteral("字段【%1.%2】的值不是数字，已置空：[%3]");
inline const QString NotANumberOfItem = QStringLiteral("（编码【%1】）");
// Follows NotANumber for a row whose Code is no code of the tender's, with the tender's name of it.
inline const QString NotANumberOfName = QStringLiteral("（名称【%1】）");
// A tender text that a reading of its own took as a number it gives every such text: %1 the
// table's full name, %2 the field, %3 the text, %4 the number taken; NotANumberOfItem may follow.
inline const QString NotANumberRead = QStringLiteral("字段【%1.%2】的值不是数字，按 %4 读取：[%3]");

} // namespace TKVMessages

// Expressions in the host's expression language, evaluated on a bill or measure item.
namespace TKVExpressions {

// %1 a price; the all-in amount of an item whose unit carries a number.
inline const QString GrossQuantity
    = QStringLiteral("fRound(ExtractNumeric(Unit) * %1, PrecisionOption.GrossRate)");
// The quantity of an item scaled by the number its unit carries.
inline const QString UnitScaledQuantity = QStringLiteral("ExtractNumeric(Unit) * QuantityExpr");

} // namespace TKVExpressions

// Texts that template rows and options hold, by which the importers find or test them.
namespace TKVDataTexts {

// Descriptions of ZJCostRatios rows.
inline const QString CivilGradingFactor = QStringLiteral("土建分档系数");
inline const QString UnitPriceUpwardFloat = QStringLiteral("综合单价上浮率");
inline const QString UnitPriceDownwardFloat = QStringLiteral("综合单价下浮率");
// Description of the Summary row of the basic safe and civilised construction fee.
inline const QString SafeCivilBasicFee = QStringLiteral("其中 安全文明施工基本费");
// The city name of Option for projects of the TaiZhou area.
inline const QString TaiZhouArea = QStringLiteral("台州地区");
// The Code of a provisional material resource, numbered on import ("暂估清单1", ...).
inline const QString ProvisionalMaterialCode = QStringLiteral("暂估清单");
// What the host's own provisional materials carry in their Code.
inline const QString HostProvisionalMaterialMark = QStringLiteral("BCCLF");

} // namespace TKVDataTexts

// Codes of the template's ProjectInfo rows.
namespace TKVProjectInfoCodes {

inline const QString BidCode = QStringLiteral("BidCode");
// The bidder and its legal representative (WenZhouRuiAn's tender parties).
inline const QString BidLegal = QStringLiteral("BidLegal");
inline const QString BidName = QStringLiteral("BidName");
inline const QString BidPerson = QStringLiteral("BidPerson");
inline const QString DurationRequirement = QStringLiteral("DurationRequirement");
inline const QString FloorArea = QStringLiteral("FloorArea");
inline const QString QualityGradeStandard = QStringLiteral("QualityGradeStandard");
inline const QString TenderAgent = QStringLiteral("TenderAgent");
inline const QString TenderAgentLegal = QStringLiteral("TenderAgentLegal");
inline const QString TenderCheckDate = QStringLiteral("TenderCheckDate");
inline const QString TenderCheckPerson = QStringLiteral("TenderCheckPerson");
inline const QString TenderCostConsultant = QStringLiteral("TenderCostConsultant");
// The host's own spelling.
inline const QString TenderCostfictitiousPerson = QStringLiteral("TenderCostfictitiousPerson");
inline const QString TenderEstablishDate = QStringLiteral("TenderEstablishDate");
inline const QString TenderEstablishPerson = QStringLiteral("TenderEstablishPerson");
inline const QString TenderLegal = QStringLiteral("TenderLegal");
inline const QString TenderPerson = QStringLiteral("TenderPerson");

} // namespace TKVProjectInfoCodes
