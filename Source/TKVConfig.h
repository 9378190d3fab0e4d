#pragma once

#include <QString>

// The region's data folder: the host executable's folder followed by the fixed relative path.
QString dataDir();

// The plug-in's settings file: how much to log, and whether to pause for a debugger.
class TKVConfig
{
public:
    static TKVConfig& instance();

    int logLevel() const;
    bool needDebug() const;

    // The file the settings were read from.
    QString filePath() const;

private:
    TKVConfig();

    QString m_filePath;
    int m_logLevel = 0;
    bool m_needDebug = false;
};
