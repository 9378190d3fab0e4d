/*
 * Gives a fuzzing process its own scratch tree and passes tenders to the code under test as real
 * files. The first call of instance() builds the folders, writes the settings and points the
 * program's path into the tree before logging starts. After that, writeTender replaces one and the
 * same file for each input, and trimLog keeps the growing log in bounds. A failed fuzzCheck aborts
 * the process, which a fuzzer records as a crash.
 */
#include "TKVFuzzEnvironment.h"

#include "GCommon.h"
#include "TKVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

const char dataFolder[] = "/Regions/ZheJiang/KMJ/Ebidding/";
// Every level is logged, so that the log's formatting of tender texts is exercised too.
const char settings[] = "LogLevel=1\r\nNeedDebug=0\r\n";
constexpr qint64 logLimit = 16 << 20;

// /dev/shm is held in memory on Linux, so rewriting the tender for each input need not touch a
// disk.
QString temporaryBase()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        return memory.filePath();
    return QDir::tempPath();
}

} // namespace

// Built on the first call and destroyed at normal exit, which removes the folder; an abort skips
// that and leaves the last tender behind.
TKVFuzzEnvironment& TKVFuzzEnvironment::instance()
{
    static TKVFuzzEnvironment environment;
    return environment;
}

TKVFuzzEnvironment::TKVFuzzEnvironment()
    : m_root(temporaryBase() + QStringLiteral("/tenderintake-fuzz-XXXXXX"))
{
    fuzzCheck(m_root.isValid(), QStringLiteral("cannot make a temporary folder"));
    const QString root = m_root.path();
    const QString config = root + QLatin1String(dataFolder) + QStringLiteral("Config");
    fuzzCheck(QDir().mkpath(root + QStringLiteral("/bin")) && QDir().mkpath(config)
            && QDir().mkpath(root + QStringLiteral("/work")),
        QStringLiteral("cannot make the folders of the run"));
    QFile ini(config + QStringLiteral("/tenderITConfig.ini"));
    fuzzCheck(ini.open(QIODevice::WriteOnly) && ini.write(settings) > 0,
        QStringLiteral("cannot write the plug-in's settings"));
    ini.close();
    setExePathForTesting(root + QStringLiteral("/bin/"));
    logger();
}

bool TKVFuzzEnvironment::isValid() const { return m_root.isValid(); }

QString TKVFuzzEnvironment::workPath() const { return m_root.path() + QStringLiteral("/work/"); }

QString TKVFuzzEnvironment::regionPath() { return QStringLiteral(TENDERINTAKE_REGION_DIR "/"); }

QString TKVFuzzEnvironment::writeTender(const uint8_t* data, size_t size) const
{
    const QString path = m_root.path() + QStringLiteral("/tender.xml");
    QFile file(path);
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
                == static_cast<qint64>(size),
        QStringLiteral("cannot write the tender file ") + path);
    return path;
}

// A missing log has size 0 and is left alone. Past 16 MB the file is emptied, not removed.
void TKVFuzzEnvironment::trimLog() const
{
    const QString log
        = m_root.path() + QLatin1String(dataFolder) + QStringLiteral("tenderIntake.log");
    if (QFileInfo(log).size() > logLimit)
        QFile::resize(log, 0);
}

void fuzzCheck(bool holds, const QString& reason)
{
    if (holds)
        return;
    std::fprintf(stderr, "FAULT: %s\n", reason.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}
