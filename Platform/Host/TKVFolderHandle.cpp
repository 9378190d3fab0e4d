/*
 * Wraps one directory descriptor and works inside it with the system calls that take a name
 * relative to an open folder, so a path changed meanwhile does not lead them elsewhere. The
 * descriptor belongs to one object at a time: a move hands it on and leaves -1 behind, and the
 * destructor closes it. The read functions share readOpened, which words the reason of a failure,
 * while the calls that make, rename or remove entries leave errno to the caller. A file written
 * without waiting needs syncFile later, and new entries need sync on the folder.
 */
#include "TKVFolderHandle.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace {

// Reads errno, so it has to run before another call can change it.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Reads what the descriptor opened, when it is a plain file, and closes it.
bool readOpened(int file, qint64 limit, QByteArray& bytes, QString* reason)
{
    bytes.clear();
    if (file < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the entry is a symbolic link.
        if (reason)
            *reason = errno == ELOOP ? QStringLiteral("it is a link") : systemReason();
        return false;
    }
    struct stat status;
    QString problem;
    // The open descriptor is examined, not the name, so the file checked is the file read even
    // when the entry is replaced in between.
    if (::fstat(file, &status) != 0)
        problem = systemReason();
    else if (S_ISDIR(status.st_mode))
        problem = QStringLiteral("it is a folder");
    else if (!S_ISREG(status.st_mode))
        problem = QStringLiteral("it is not a plain file");
    else if (status.st_size > std::min<qint64>(limit, std::numeric_limits<int>::max() - (1 << 20)))
        problem = QStringLiteral("it is larger than %1 bytes").arg(limit);
    if (problem.isEmpty()) {
        // The size fits an int: anything above the smaller of limit and 2147483647 - 1048576 =
        // 2146435071 was refused above.
        bytes.resize(int(status.st_size));
        qint64 done = 0;
        // read may give fewer bytes than asked, so the loop goes on from done. If the file has
        // shrunk meanwhile, read returns 0 early and the array is cut to what came.
        while (done < bytes.size()) {
            const ssize_t read = ::read(file, bytes.data() + done, size_t(bytes.size() - done));
            if (read < 0 && errno == EINTR)
                continue;
            if (read < 0) {
                problem = systemReason();
                break;
            }
            if (read == 0)
                break;
            done += read;
        }
        bytes.resize(int(done));
    }
    ::close(file);
    if (problem.isEmpty())
        return true;
    bytes.clear();
    if (reason)
        *reason = problem;
    return false;
}

} // namespace

TKVFolderHandle::TKVFolderHandle(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        m_error = systemReason();
}

// With a closed parent no call is made, and the parent's own error is passed on.
TKVFolderHandle::TKVFolderHandle(const TKVFolderHandle& parent, const QByteArray& name)
    : m_fd(parent.isOpen() ? ::openat(
               parent.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                           : -1)
{
    if (m_fd < 0)
        m_error = parent.isOpen() ? systemReason() : parent.error();
}

TKVFolderHandle::~TKVFolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

TKVFolderHandle::TKVFolderHandle(TKVFolderHandle&& other) noexcept
    : m_fd(other.m_fd)
    , m_error(std::move(other.m_error))
{
    // Otherwise both destructors would close the same number, which may belong to another file by
    // then.
    other.m_fd = -1;
}

TKVFolderHandle& TKVFolderHandle::operator=(TKVFolderHandle&& other) noexcept
{
    // Assigned to itself, the object would close the descriptor it goes on holding.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_error = std::move(other.m_error);
        other.m_fd = -1;
    }
    return *this;
}

QString TKVFolderHandle::entryPath(const QByteArray& name) const
{
    // Linux resolves this to the open folder: descriptor 7 and the entry a.xml give
    // /proc/self/fd/7/a.xml. The path is good in this process and while the handle stays open.
    return QStringLiteral("/proc/self/fd/%1/").arg(m_fd) + QFile::decodeName(name);
}

bool TKVFolderHandle::entryStatus(const QByteArray& name, struct stat& status) const
{
    return isOpen() && ::fstatat(m_fd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TKVFolderHandle::isEntry(const QByteArray& name, const TKVFolderHandle& folder) const
{
    struct stat entry;
    struct stat held;
    // Device and inode numbers together identify the folder, whatever it is called. A link to it
    // gives false, since entryStatus does not follow links.
    return folder.isOpen() && entryStatus(name, entry) && ::fstat(folder.fd(), &held) == 0
        && S_ISDIR(entry.st_mode) && entry.st_dev == held.st_dev && entry.st_ino == held.st_ino;
}

bool TKVFolderHandle::isSameFolder(const TKVFolderHandle& other) const
{
    struct stat own;
    struct stat theirs;
    return isOpen() && other.isOpen() && ::fstat(m_fd, &own) == 0
        && ::fstat(other.fd(), &theirs) == 0 && own.st_dev == theirs.st_dev
        && own.st_ino == theirs.st_ino;
}

// The list is empty for an empty folder and also when the listing cannot be opened.
QList<QByteArray> TKVFolderHandle::entryNames() const
{
    QList<QByteArray> names;
    if (!isOpen())
        return names;
    // The listing gets a descriptor of its own: closedir closes it.
    const int listed = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        // fdopendir takes the descriptor over when it succeeds; after a failure it is still ours
        // to close.
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

bool TKVFolderHandle::makeFolder(const QByteArray& name) const
{
    return isOpen() && ::mkdirat(m_fd, name.constData(), 0777) == 0;
}

bool TKVFolderHandle::writeNewFile(const QByteArray& name, const QByteArray& bytes, bool wait) const
{
    // O_CREAT with O_EXCL fails with EEXIST when the name is taken, even by a link.
    const int file = ::openat(
        m_fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0)
        return false;
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    bool written = true;
    while (left > 0) {
        // write may take just a part, so data and left move on by what it took.
        const ssize_t done = ::write(file, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            written = false;
            break;
        }
        data += done;
        left -= done;
    }
    if (wait) {
        written = written && ::fsync(file) == 0;
    } else if (written) {
#ifdef Q_OS_LINUX
        // The disk takes the file while the next one is made; its sync then hardly waits.
        ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    const int error = errno;
    // close stands first in the condition so that it runs after a failed write too.
    written = ::close(file) == 0 && written;
    if (!written)
        errno = error;
    return written;
}

bool TKVFolderHandle::syncFile(const QByteArray& name) const
{
    const int file = ::openat(m_fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool synced = ::fdatasync(file) == 0;
    // Kept because close may set errno itself.
    const int error = errno;
    ::close(file);
    if (!synced)
        errno = error;
    return synced;
}

bool TKVFolderHandle::sync() const { return ::fsync(m_fd) == 0; }

bool TKVFolderHandle::readFile(
    const QByteArray& name, qint64 limit, QByteArray& bytes, QString* reason) const
{
    if (!isOpen()) {
        if (reason)
            *reason = m_error;
        return false;
    }
    // Without blocking: a pipe put in a file's place would wait for a writer in open().
    return readOpened(
        ::openat(m_fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
        limit, bytes, reason);
}

bool TKVFolderHandle::readPath(
    const QString& path, qint64 limit, QByteArray& bytes, QString* reason)
{
    return readOpened(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
        limit, bytes, reason);
}

bool TKVFolderHandle::removeFile(const QByteArray& name) const
{
    return isOpen() && ::unlinkat(m_fd, name.constData(), 0) == 0;
}

bool TKVFolderHandle::removeFolder(const QByteArray& name) const
{
    return isOpen() && ::unlinkat(m_fd, name.constData(), AT_REMOVEDIR) == 0;
}

bool TKVFolderHandle::renameEntry(const QByteArray& from, const QByteArray& to) const
{
    if (!isOpen())
        return false;
    // The kernel checks the target and renames in one step, so no entry can appear in between and
    // be replaced.
    if (::renameat2(m_fd, from.constData(), m_fd, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL can mean that the file system does not know the flag, ENOSYS that the kernel lacks
    // the call. Other errors are final, EEXIST for a taken target among them.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace: the target is looked at first.
    struct stat existing;
    if (entryStatus(to, existing)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(m_fd, from.constData(), m_fd, to.constData()) == 0;
}
