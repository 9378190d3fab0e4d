/*
 * Holds an exclusive lock on a file in the data folder and sorts the lines of the plug-in's log
 * into warnings and errors. begin() takes the lock, however long that lasts, and only then removes
 * an earlier log; read() parses the log that has appeared since. Closing the descriptor in the
 * destructor gives the lock up, so the object has to live until read() has returned.
 */
#include "TKVPluginLog.h"

#include "TKVConsole.h"
#include "TKVFolderHandle.h"

#include "Vocabulary/TKVFileNames.h"

#include "MRWException.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char lockFileName[] = "tender-intake.lock";
// How often a waiting import looks at the lock again.
constexpr unsigned long lockPollMilliseconds = 100;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

// cleanPath() strips the trailing separator from m_folder, so begin() adds one again; m_path is
// joined from the raw argument and relies on the separator it ends with.
TKVPluginLog::TKVPluginLog(const QString& dataFolder)
    : m_folder(QDir::cleanPath(dataFolder))
    , m_path(QDir::cleanPath(dataFolder + TKVFileNames::LogFile))
{ }

TKVPluginLog::~TKVPluginLog()
{
    // The lock file itself stays. If it were removed, an import waiting on the old file and one
    // that creates a new file could both get a lock.
    if (m_lockFile >= 0)
        ::close(m_lockFile);
}

QString TKVPluginLog::path() const { return m_path; }

void TKVPluginLog::begin()
{
    const QString lockPath = m_folder + QLatin1Char('/') + QLatin1String(lockFileName);
    // Without blocking: a pipe put in the lock file's place would wait for a writer in open().
    m_lockFile = ::open(QFile::encodeName(lockPath).constData(),
        O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    // Removing the log takes write and search permission on the folder, not on the log, so the
    // folder is what is tested.
    if (m_lockFile < 0 || ::access(QFile::encodeName(m_folder).constData(), W_OK | X_OK) != 0)
        throw MRWException(QStringLiteral("cannot write into the plug-in's data folder %1, where "
                                          "its log lies: %2")
                               .arg(native(m_folder), systemReason()));
    struct stat lock = {};
    // Asks the open descriptor and not the path, so the file checked is the file locked below.
    if (::fstat(m_lockFile, &lock) != 0 || !S_ISREG(lock.st_mode))
        throw MRWException(
            QStringLiteral("the lock file %1 is not a plain file").arg(native(lockPath)));
    bool waiting = false;
    // A taken lock or a signal leads to another try; other errors end the import. A wait of two
    // seconds means about 20 tries but one message.
    while (::flock(m_lockFile, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw MRWException(
                QStringLiteral("cannot lock %1: %2").arg(native(lockPath), systemReason()));
        if (!waiting)
            reportProgress(QStringLiteral("waiting for another import to finish: it writes "
                                          "the plug-in's log %1")
                               .arg(native(m_path)));
        waiting = true;
        QThread::msleep(lockPollMilliseconds);
    }

    struct stat status = {};
    const QByteArray log = QFile::encodeName(m_path);
    // lstat() does not follow a link, so a link in the log's place is refused below and not taken
    // for the file it points to.
    if (::lstat(log.constData(), &status) != 0) {
        if (errno == ENOENT)
            return;
        throw MRWException(QStringLiteral("cannot use the plug-in's log %1: %2")
                               .arg(native(m_path), systemReason()));
    }
    if (!S_ISREG(status.st_mode))
        throw MRWException(
            QStringLiteral("the plug-in's log %1 is not a file").arg(native(m_path)));
    if (::unlink(log.constData()) != 0)
        throw MRWException(QStringLiteral("cannot replace the plug-in's log %1: %2")
                               .arg(native(m_path), systemReason()));
}

void TKVPluginLog::read(QStringList& warnings, QStringList& errors) const
{
    struct stat status = {};
    // Only a missing file counts as an empty log; after another failure the read below reports the
    // reason.
    if (::lstat(QFile::encodeName(m_path).constData(), &status) != 0 && errno == ENOENT)
        return;
    QByteArray bytes;
    QString reason;
    if (!TKVFolderHandle::readPath(m_path, std::numeric_limits<qint64>::max(), bytes, &reason))
        throw MRWException(
            QStringLiteral("cannot read the plug-in's log %1: %2").arg(native(m_path), reason));
    // The plug-in writes its log in the locale's encoding.
    QTextStream stream(bytes);
    // Lines of other levels are passed over. The lists are appended to, so what the caller already
    // has in them stays.
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(QLatin1String("warn - ")))
            warnings.append(line);
        else if (line.startsWith(QLatin1String("error - ")))
            errors.append(line);
    }
}
