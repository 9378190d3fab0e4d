#include "TKVOutputFolder.h"

#include "MRWException.h"
#include "NUXModel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char modelSuffix[] = "nux";

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Waits until the file's or folder's content is on the disk; throws `MRWException` when it cannot.
void syncEntry(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw MRWException(QStringLiteral("cannot open %1: %2").arg(native(path), systemError()));
    const bool synced = (flags & O_DIRECTORY ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    const QString reason = synced ? QString() : systemError();
    ::close(fd);
    if (!synced)
        throw MRWException(
            QStringLiteral("cannot put %1 on the disk: %2").arg(native(path), reason));
}

// Why the user may not add or remove entries in the folder, as the system says it; empty when
// they may.
QString writeDenial(const QString& folder)
{
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A fresh empty folder beside `path`, hidden, named after it. Made with mkdir, so that it gets
// the permissions every folder of the user gets.
QString makeSibling(const QString& path, const QString& kind)
{
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName()
        + QLatin1Char('.') + kind + QLatin1Char('-');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate
            = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        if (!QFileInfo::exists(candidate) && QDir().mkdir(candidate))
            return candidate;
    }
    throw MRWException(QStringLiteral("cannot make a folder beside %1").arg(native(path)));
}

QFileInfoList entriesOf(const QString& folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What the entry is, for a message that says why it is not the import's.
QString entryKind(const QFileInfo& entry)
{
    if (entry.isSymLink())
        return QStringLiteral("a link");
    if (entry.isDir())
        return QStringLiteral("a folder");
    if (!entry.isFile())
        return QStringLiteral("not a plain file");
    switch (nuxFileKind(entry.filePath())) {
    case NUXFileKind::OtherSQLite:
        return QStringLiteral("a SQLite database that is no model file");
    case NUXFileKind::Unreadable:
        return QStringLiteral("a file that cannot be read");
    default:
        return QStringLiteral("not a model file");
    }
}

// The name of the first entry of a staging folder that is not a model file, or an empty text when
// it holds nothing else. The folder's name says it is an import's own: a killed write leaves
// model files in it that are cut short.
QString firstForeignStagingEntry(const QString& folder)
{
    for (const QFileInfo& entry : entriesOf(folder)) {
        if (!entry.isFile() || entry.isSymLink()
            || entry.suffix().compare(QLatin1String(modelSuffix), Qt::CaseInsensitive) != 0)
            return entry.fileName();
    }
    return QString();
}

// An import killed while it wrote leaves its staging folders beside the output; the next import
// into the same folder clears them.
void removeLeftoverSiblings(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QStringList patterns
        = {prefix + QStringLiteral("partial-*"), prefix + QStringLiteral("old-*")};
    const QFileInfoList leftovers
        = QDir(info.absolutePath())
              .entryInfoList(patterns, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& leftover : leftovers) {
        if (!leftover.isSymLink() && firstForeignStagingEntry(leftover.filePath()).isEmpty())
            QDir(leftover.filePath()).removeRecursively();
    }
}

} // namespace

QString TKVOutputFolder::projectFileName() { return QStringLiteral("project.NUX"); }

QString TKVOutputFolder::unitFileName(int bidNodeId)
{
    return QStringLiteral("unit-%1.NUX").arg(bidNodeId);
}

bool TKVOutputFolder::isImportModelFile(const QFileInfo& entry)
{
    static const QRegularExpression names(QStringLiteral("^(project|unit-[1-9][0-9]*)\\.NUX$"));
    return entry.isFile() && !entry.isSymLink() && names.match(entry.fileName()).hasMatch()
        && nuxFileKind(entry.filePath()) == NUXFileKind::Model;
}

QString TKVOutputFolder::unusableReason(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString parent = info.absolutePath();
    if (!QFileInfo(parent).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(native(parent));
    // The staging folder is made beside the output, and takes its place there.
    const QString parentDenial = writeDenial(parent);
    if (!parentDenial.isEmpty())
        return QStringLiteral("cannot write into the folder %1: %2")
            .arg(native(parent), parentDenial);
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (!info.isDir() || info.isSymLink())
        return QStringLiteral("%1 is not a folder").arg(native(info.filePath()));
    // Replacing the folder removes its files: the user must be allowed to.
    const QString denial = writeDenial(info.filePath());
    if (!denial.isEmpty())
        return QStringLiteral("cannot write into the output folder %1: %2")
            .arg(native(info.filePath()), denial);
    for (const QFileInfo& entry : entriesOf(info.filePath())) {
        if (!isImportModelFile(entry))
            return QStringLiteral("%1 holds %2, which is not an earlier import's model file (%3)")
                .arg(native(info.filePath()), entry.fileName(), entryKind(entry));
    }
    return QString();
}

TKVOutputFolder::TKVOutputFolder(const QString& path)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
{
    const TKVInterruption::Step step;
    removeLeftoverSiblings(m_path);
    m_staging = makeSibling(m_path, QStringLiteral("partial"));
    m_cleanup = std::make_unique<TKVInterruption::Cleanup>([this] { removeStaging(); });
}

TKVOutputFolder::~TKVOutputFolder()
{
    const TKVInterruption::Step step;
    m_cleanup.reset();
    removeStaging();
}

QString TKVOutputFolder::path() const { return m_path; }

void TKVOutputFolder::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_staging + QLatin1Char('/') + name;
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw MRWException(QStringLiteral("cannot make %1: %2").arg(native(path), systemError()));
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const QString reason = written < 0 ? systemError() : QStringLiteral("nothing written");
            ::close(fd);
            throw MRWException(QStringLiteral("cannot write %1: %2").arg(native(path), reason));
        }
        data += written;
        left -= written;
    }
#ifdef Q_OS_LINUX
    // The disk takes the file while the next one is made; the commit then hardly waits.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    if (::close(fd) != 0)
        throw MRWException(QStringLiteral("cannot write %1: %2").arg(native(path), systemError()));
    m_files.append(name);
}

void TKVOutputFolder::commit()
{
    const TKVInterruption::Step step;
    // Every file and the staging folder's entries on the disk before the folder takes its place:
    // a crash after the rename finds them whole. The syncs of the files come one after the other,
    // after all of them are written, so that the system commits them together.
    for (const QString& name : m_files)
        syncEntry(m_staging + QLatin1Char('/') + name, O_RDONLY);
    syncEntry(m_staging, O_RDONLY | O_DIRECTORY);
    QDir parent = QFileInfo(m_path).dir();
    QString earlier;
    if (QFileInfo::exists(m_path)) {
        // Moved aside, not removed, until the new output stands in its place.
        earlier = makeSibling(m_path, QStringLiteral("old"));
        if (!QDir().rmdir(earlier) || !parent.rename(m_path, earlier))
            throw MRWException(
                QStringLiteral("cannot move the earlier output %1 aside").arg(native(m_path)));
    }
    if (!parent.rename(m_staging, m_path)) {
        if (!earlier.isEmpty())
            parent.rename(earlier, m_path);
        throw MRWException(
            QStringLiteral("cannot put the output in place at %1").arg(native(m_path)));
    }
    m_committed = true;
    // The rename on the disk: the output then survives a crash once the import says it is done.
    syncEntry(parent.absolutePath(), O_RDONLY | O_DIRECTORY);
    if (!earlier.isEmpty())
        QDir(earlier).removeRecursively();
}

void TKVOutputFolder::removeStaging()
{
    if (!m_committed && !m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
}
