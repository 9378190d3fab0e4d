/*
 * Reads back what the process's logger has appended to its file since a LogCapture was built. The
 * log path is worked out once per process and shared, while each object keeps its own start
 * offset. Asking for the text does not move that offset, so a second call returns the earlier text
 * again with whatever has been added.
 */
#include "LogCapture.h"

#include "TKVLog.h"

#include "GCommon.h"
#include "GTextCodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>

#include <memory>

namespace {

// The log file of the process's logger, or an empty text when it drops warnings or has no file.
QString warningLogPath()
{
    static const QString path = [] {
        // Static because QTemporaryDir removes its directory when destroyed, and the log file lies
        // in it until the program ends.
        static QTemporaryDir folder;
        if (folder.isValid()) {
            const QString base = folder.path() + QLatin1String("/");
            const QString config = base + QLatin1String("Regions/ZheJiang/KMJ/Ebidding/Config/");
            QDir().mkpath(base + QLatin1String("bin"));
            QDir().mkpath(config);
            QFile ini(config + QLatin1String("tenderITConfig.ini"));
            if (ini.open(QIODevice::WriteOnly))
                ini.write("LogLevel=1\n");
            ini.close();
            setExePathForTesting(base + QLatin1String("bin/"));
        }
        ITKVLog* log = logger();
        setExePathForTesting(QString());
        const auto* fileLog = dynamic_cast<const TKVInfoLog*>(log);
        // An error-only logger is turned away even when it also passes the cast to TKVInfoLog.
        if (!fileLog || dynamic_cast<const TKVErrorLog*>(log))
            return QString();
        return fileLog->path();
    }();
    return path;
}

} // namespace

LogCapture::LogCapture()
    : m_path(warningLogPath())
{
    // A file that does not exist yet counts as length 0, so all that is later written to it is
    // new.
    if (!m_path.isEmpty())
        m_start = QFileInfo(m_path).exists() ? QFileInfo(m_path).size() : 0;
}

bool LogCapture::capturesWarnings() const { return !m_path.isEmpty(); }

QString LogCapture::newText() const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    file.seek(m_start);
    return localCodec()->toUnicode(file.readAll());
}
