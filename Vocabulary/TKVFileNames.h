#pragma once

// Files and folders the library opens, each relative to the folder it is appended to (built as
// TKVVocabulary.h says). The folders end with a separator, so a name is appended directly.

#include <QString>

namespace TKVFileNames {

// The data folder, after the host executable's folder.
inline const QString DataFolder = QStringLiteral("../Regions/ZheJiang/KMJ/Ebidding/");
// The settings file and the log file, in the data folder.
inline const QString SettingsFile = QStringLiteral("Config/tenderITConfig.ini");
inline const QString LogFile = QStringLiteral("tenderIntake.log");

// The region's bill-index dictionary, after the request's RegionPath.
inline const QString BQIndexDict = QStringLiteral("KMJ/NUXFiles/IndexDict.NUX");
// A unit's other-data file, after the request's WorkPath and the unit's OwnerGUID.
inline const QString OtherFile = QStringLiteral("OtherFile.nux");

} // namespace TKVFileNames
