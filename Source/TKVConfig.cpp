/*
 * Locates the region's data folder beside the executable and loads two settings from an INI file
 * there, once, when instance() is first called; later edits of the file go unnoticed.
 */
#include "TKVConfig.h"

#include "GCommon.h"

#include <QDebug>
#include <QSettings>

namespace {
const char dataDirSuffix[] = "../Regions/ZheJiang/KMJ/Ebidding/";
const char configFile[] = "Config/tenderITConfig.ini";
} // namespace

QString dataDir() { return exePath() + QLatin1String(dataDirSuffix); }

TKVConfig& TKVConfig::instance()
{
    static TKVConfig config;
    return config;
}

TKVConfig::TKVConfig()
    : m_filePath(dataDir() + QLatin1String(configFile))
{
    qDebug().noquote() << QStringLiteral("配置文件路径：") + m_filePath;
    QSettings settings(m_filePath, QSettings::IniFormat);
    // Set before the first value is read, so that the file's text is decoded as GBK.
    settings.setIniCodec("GBK");
    const QVariant level = settings.value(QStringLiteral("LogLevel"));
    if (level.isValid())
        m_logLevel = level.toString().toInt();
    // Only the number 1 turns this on.
    const QVariant debug = settings.value(QStringLiteral("NeedDebug"));
    m_needDebug = debug.isValid() && debug.toString().toInt() == 1;
}

int TKVConfig::logLevel() const { return m_logLevel; }

bool TKVConfig::needDebug() const { return m_needDebug; }

QString TKVConfig::filePath() const { return m_filePath; }
