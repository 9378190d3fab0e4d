#pragma once

// Keys of the host's JSON request and of the settings file (built as TKVVocabulary.h says).

#include <QString>

namespace TKVRequestKeys {

inline const QString EBiddingType = QStringLiteral("EBiddingType");
inline const QString FilePath = QStringLiteral("FilePath");
inline const QString FileType = QStringLiteral("FileType");
inline const QString JobTplTypeID = QStringLiteral("JobTplTypeID");
inline const QString RegionPath = QStringLiteral("RegionPath");
inline const QString WorkPath = QStringLiteral("WorkPath");

} // namespace TKVRequestKeys

namespace TKVSettingKeys {

inline const QString LogLevel = QStringLiteral("LogLevel");
inline const QString NeedDebug = QStringLiteral("NeedDebug");

} // namespace TKVSettingKeys
