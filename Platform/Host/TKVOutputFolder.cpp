#include "TKVOutputFolder.h"

#include "MRWException.h"
#include "NUXModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The first of the files, in their order, that could not be synced; -1 when none.
struct SyncFailure
{
    int file = -1;
    int error = 0;
};

// Each sync waits for the disk to take its file and to empty its cache, which takes as long for
// one file as for several: a few asked for at once are waited for together.
SyncFailure syncFiles(const TKVFolderHandle& folder, const QList<QByteArray>& files)
{
    constexpr int syncsAtOnce = 8;
    std::atomic<int> next {0};
    std::mutex failed;
    SyncFailure failure;
    const auto work = [&] {
        for (int i = next++; i < files.size(); i = next++) {
            if (folder.syncFile(files.at(i)))
                continue;
            const int error = errno;
            const std::lock_guard<std::mutex> lock(failed);
            if (failure.file < 0 || i < failure.file)
                failure = {i, error};
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(syncsAtOnce, int(files.size())); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the files left are synced here
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return failure;
}

// Why the user may not add or remove entries in the folder, as the system says it; empty when
// they may.
QString writeDenial(const QString& folder)
{
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    return systemReason();
}

bool isModelFileName(const QString& name)
{
    static const QRegularExpression names(QStringLiteral("^(project|unit-[1-9][0-9]*)\\.NUX$"));
    return names.match(name).hasMatch();
}

const QByteArray outputNote = ".tender-intake-output";
const char outputNoteFormat[] = "tender-intake output";
// A note is a line of JSON; anything larger is no note of an import.
constexpr qint64 outputNoteLimit = 4096;

bool parseOutputNote(const QByteArray& bytes, TKVOutputNote& note)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError
        || object.value(QStringLiteral("format")).toString() != QLatin1String(outputNoteFormat)
        || object.value(QStringLiteral("region")).toString().isEmpty())
        return false;
    note.region = object.value(QStringLiteral("region")).toString();
    note.templateId = object.value(QStringLiteral("templateId")).toString();
    return true;
}

// The content of a model file named so, read without blocking.
bool isModelFile(const TKVFolderHandle& folder, const QByteArray& name)
{
    QByteArray bytes;
    return folder.readFile(name, std::numeric_limits<qint64>::max(), bytes)
        && nuxBytesKind(bytes) == NUXFileKind::Model;
}

// What the entry is, for a message that says why it is not the import's.
QString entryKind(const TKVFolderHandle& folder, const QByteArray& name)
{
    struct stat status;
    if (!folder.entryStatus(name, status))
        return QStringLiteral("gone");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("a link");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a plain file");
    if (name == outputNote)
        return QStringLiteral("not the note an import writes");
    QByteArray bytes;
    if (!folder.readFile(name, std::numeric_limits<qint64>::max(), bytes))
        return QStringLiteral("a file that cannot be read");
    return nuxBytesKind(bytes) == NUXFileKind::OtherSQLite
        ? QStringLiteral("a SQLite database that is no model file")
        : QStringLiteral("not a model file");
}

// --- The note of the process that made a folder beside the output.

const QByteArray ownerNote = ".tender-intake-owner";

QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The process as the note names it: its id, when it started (clock ticks after the boot) and the
// boot; empty when there is no such process. An id that a later process got again has another
// start.
QByteArray processStamp(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray stat = file.readAll();
    // The fields after the command, which may hold blanks and parentheses; the start is the
    // 22nd field, the 20th after it.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 1).simplified().split(' ');
    if (fields.size() < 20)
        return QByteArray();
    static const QByteArray boot = bootId();
    return "tender-intake " + QByteArray::number(pid) + ' ' + fields.at(19) + ' ' + boot;
}

const QByteArray& ownStamp()
{
    static const QByteArray stamp = processStamp(::getpid());
    return stamp;
}

enum class Owner
{
    Unknown, // no note, or one that is not ours: the folder is left alone
    Running,
    Ended
};

Owner ownerOf(const TKVFolderHandle& folder)
{
    QByteArray note;
    folder.readFile(ownerNote, 256, note);
    note = note.trimmed();
    const QList<QByteArray> parts = note.split(' ');
    if (parts.size() != 4 || parts.at(0) != "tender-intake")
        return Owner::Unknown;
    bool number = false;
    const qint64 pid = parts.at(1).toLongLong(&number);
    if (!number || pid <= 0)
        return Owner::Unknown;
    return processStamp(pid) == note ? Owner::Running : Owner::Ended;
}

// Whether the entry is a plain file named as an import names its own files: its notes and its
// model files.
bool isOwnFile(const TKVFolderHandle& folder, const QByteArray& name)
{
    struct stat status;
    return (name == ownerNote || name == outputNote || isModelFileName(QFile::decodeName(name)))
        && folder.entryStatus(name, status) && S_ISREG(status.st_mode);
}

// The first entry of an import's own folder that is not one of its own files by name, or an empty
// text when there is none. A killed write leaves model files cut short, so their content is not
// asked for.
QByteArray firstForeignEntry(const TKVFolderHandle& folder)
{
    for (const QByteArray& name : folder.entryNames()) {
        if (!isOwnFile(folder, name))
            return name;
    }
    return QByteArray();
}

// The first entry besides the owner note that is not an earlier import's by its content, or an
// empty text.
QByteArray firstNonModelFile(const TKVFolderHandle& folder)
{
    QList<QByteArray> names = folder.entryNames();
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : qAsConst(names)) {
        if (name != ownerNote && !TKVOutputFolder::isImportEntry(folder, name))
            return name;
    }
    return QByteArray();
}

bool holdsOnlyModelFiles(const TKVFolderHandle& folder)
{
    return firstNonModelFile(folder).isEmpty();
}

// Removes the import's own entries of the folder and, when nothing else is left, the folder. Never
// goes into a folder inside it, and never through a link.
void removeOwnFolder(
    const TKVFolderHandle& parent, const QByteArray& name, const TKVFolderHandle& folder)
{
    for (const QByteArray& entry : folder.entryNames()) {
        if (isOwnFile(folder, entry))
            folder.removeFile(entry);
    }
    if (parent.isEntry(name, folder))
        parent.removeFolder(name);
}

} // namespace

QString TKVOutputFolder::projectFileName() { return QStringLiteral("project.NUX"); }

QString TKVOutputFolder::unitFileName(int bidNodeId)
{
    return QStringLiteral("unit-%1.NUX").arg(bidNodeId);
}

QString TKVOutputFolder::noteFileName() { return QFile::decodeName(outputNote); }

QByteArray TKVOutputFolder::noteBytes(const TKVOutputNote& note)
{
    QJsonObject object;
    object.insert(QStringLiteral("format"), QLatin1String(outputNoteFormat));
    object.insert(QStringLiteral("region"), note.region);
    object.insert(QStringLiteral("templateId"), note.templateId);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool TKVOutputFolder::readNote(const TKVFolderHandle& folder, TKVOutputNote& note)
{
    QByteArray bytes;
    return folder.readFile(outputNote, outputNoteLimit, bytes) && parseOutputNote(bytes, note);
}

bool TKVOutputFolder::isImportEntry(const TKVFolderHandle& folder, const QByteArray& name)
{
    if (name == outputNote) {
        TKVOutputNote note;
        return readNote(folder, note);
    }
    return isModelFileName(QFile::decodeName(name)) && isModelFile(folder, name);
}

QString TKVOutputFolder::foreignEntry(const TKVFolderHandle& folder)
{
    const QByteArray name = firstNonModelFile(folder);
    if (name.isEmpty())
        return QString();
    return QStringLiteral("%1, which is not an earlier import's model file (%2)")
        .arg(QFile::decodeName(name), entryKind(folder, name));
}

QString TKVOutputFolder::unusableReason(
    const QString& path, std::shared_ptr<const TKVFolderHandle>* found)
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
    const TKVFolderHandle parentFolder(parent);
    auto folder
        = std::make_shared<const TKVFolderHandle>(parentFolder, QFile::encodeName(info.fileName()));
    if (!folder->isOpen())
        return QStringLiteral("cannot open the output folder %1: %2")
            .arg(native(info.filePath()), folder->error());
    const QString foreign = foreignEntry(*folder);
    if (!foreign.isEmpty())
        return QStringLiteral("%1 holds %2").arg(native(info.filePath()), foreign);
    if (found)
        *found = std::move(folder);
    return QString();
}

TKVOutputFolder::TKVOutputFolder(
    const QString& path, std::shared_ptr<const TKVFolderHandle> earlier)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
    , m_name(QFile::encodeName(QFileInfo(m_path).fileName()))
    , m_earlier(std::move(earlier))
{
    const QString parent = QFileInfo(m_path).absolutePath();
    m_parent = TKVFolderHandle(parent);
    if (!m_parent.isOpen())
        throw MRWException(
            QStringLiteral("cannot open the folder %1: %2").arg(native(parent), m_parent.error()));
    if (ownStamp().isEmpty())
        throw MRWException(QStringLiteral("cannot tell this process's start from /proc"));
    removeLeftoverSiblings();
    {
        // Made and registered for removal as one step: a signal finds the staging folder either
        // registered or not there.
        const TKVInterruption::Step step;
        const QByteArray stem = '.' + m_name + ".partial-";
        for (int attempt = 0; attempt < 100 && !m_staging.isOpen(); ++attempt) {
            const QByteArray name
                = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            if (!m_parent.makeFolder(name))
                continue;
            m_stagingName = name;
            m_staging = TKVFolderHandle(m_parent, name);
        }
        if (!m_staging.isOpen())
            throw MRWException(QStringLiteral("cannot make a folder beside %1: %2")
                                   .arg(native(m_path), systemReason()));
        m_cleanup = std::make_unique<TKVInterruption::Cleanup>([this] { removeStaging(); });
        if (!m_staging.writeNewFile(ownerNote, ownStamp(), false)) {
            const QString reason = systemReason();
            removeStaging();
            throw MRWException(
                QStringLiteral("cannot make a folder beside %1: %2").arg(native(m_path), reason));
        }
    }
    // On the disk, so that the folder tells whose it is after a crash; a sync may take long, and
    // is no step a signal waits for.
    m_staging.syncFile(ownerNote);
}

// Not a step a signal waits for: removing files that are on the disk may take seconds, and a
// signal meanwhile removes the same ones.
TKVOutputFolder::~TKVOutputFolder()
{
    removeStaging();
    m_cleanup.reset();
}

QString TKVOutputFolder::path() const { return m_path; }

bool TKVOutputFolder::isCommitted() const { return m_committed; }

void TKVOutputFolder::writeFile(const QString& name, const QByteArray& bytes)
{
    // A signal waits for the file: the staging folder it removes then holds no half, and no file
    // is made in it after its entries were listed for removal.
    const TKVInterruption::Step step;
    const QByteArray entry = QFile::encodeName(name);
    if (!m_staging.writeNewFile(entry, bytes, false))
        throw MRWException(QStringLiteral("cannot write the model file %1: %2")
                               .arg(native(m_path + QLatin1Char('/') + name), systemReason()));
    m_files.append(entry);
}

// An import killed while it wrote leaves its staging folder beside the output, and one killed
// while it put the output in place leaves the earlier output moved aside. The next import into
// the same folder clears them: only those whose note names an import that has ended, and only
// when they hold nothing but model files. An earlier output moved aside comes back when the
// output folder is missing and its model files are whole; it is then the output this import
// replaces.
void TKVOutputFolder::removeLeftoverSiblings()
{
    const QByteArray partial = '.' + m_name + ".partial-";
    const QByteArray old = '.' + m_name + ".old-";
    for (const QByteArray& name : m_parent.entryNames()) {
        if (!name.startsWith(partial) && !name.startsWith(old))
            continue;
        const TKVFolderHandle folder(m_parent, name);
        if (!folder.isOpen() || ownerOf(folder) != Owner::Ended
            || !firstForeignEntry(folder).isEmpty())
            continue;
        struct stat output;
        if (name.startsWith(old) && !m_parent.entryStatus(m_name, output)
            && holdsOnlyModelFiles(folder)) {
            folder.removeFile(ownerNote);
            if (m_parent.renameEntry(name, m_name))
                m_earlier = std::make_shared<const TKVFolderHandle>(m_parent, m_name);
            continue;
        }
        removeOwnFolder(m_parent, name, folder);
    }
}

void TKVOutputFolder::putBackAndFail(const QByteArray& earlier, const QString& problem) const
{
    const bool back = earlier.isEmpty() || m_parent.renameEntry(earlier, m_name);
    throw MRWException(back ? problem
                            : problem
                + QStringLiteral("; the earlier output is kept in %1")
                      .arg(native(QFileInfo(m_path).absolutePath() + QLatin1Char('/')
                          + QFile::decodeName(earlier))));
}

void TKVOutputFolder::commit()
{
    const QString shown = native(m_path);
    // Every file and the staging folder's entries on the disk before the folder takes its place,
    // so that a crash after the rename finds them whole. The files were all written before the
    // first of them is waited for: the system commits them together. No step a signal waits
    // for: a signal meanwhile removes the staging folder, and the earlier output stays.
    const SyncFailure failure = syncFiles(m_staging, m_files);
    if (failure.file >= 0) {
        errno = failure.error;
        throw MRWException(QStringLiteral("cannot put the model file %1 on the disk: %2")
                               .arg(native(m_path + QLatin1Char('/')
                                        + QFile::decodeName(m_files.at(failure.file))),
                                   systemReason()));
    }
    if (!m_staging.sync())
        throw MRWException(
            QStringLiteral("cannot put the output %1 on the disk: %2").arg(shown, systemReason()));
    // The earlier output's content looked at again, through the folder found at the start (its
    // files are read whole, which may take long): a file of the user's put into it during the
    // import keeps it.
    if (m_earlier) {
        const QString foreign = foreignEntry(*m_earlier);
        if (!foreign.isEmpty())
            throw MRWException(
                QStringLiteral("%1 changed during the import: it now holds %2; it is left as it is")
                    .arg(shown, foreign));
    }
    QByteArray earlier;
    TKVFolderHandle moved;
    // The earlier output, moved aside, goes after the step: removing files that are on the disk
    // takes about 3 ms a file. A signal meanwhile removes it too, or the next import does. Made
    // before the step, so that a signal the step held back finds it: its cleanups run as the
    // step ends. Only once the new output is in place: a failed swap has put the earlier one
    // back, or keeps it aside for the user.
    const TKVInterruption::Cleanup cleanup([&] {
        if (m_committed && moved.isOpen())
            removeOwnFolder(m_parent, earlier, moved);
    });
    swap(earlier, moved);
    if (moved.isOpen())
        removeOwnFolder(m_parent, earlier, moved);
    // The rename on the disk: the output survives a crash once the import says it is done. A
    // failure here leaves the new output in place (isCommitted).
    if (!m_parent.sync())
        throw MRWException(
            QStringLiteral("cannot put the output %1 on the disk: %2").arg(shown, systemReason()));
}

void TKVOutputFolder::swap(QByteArray& earlier, TKVFolderHandle& moved)
{
    const TKVInterruption::Step step;
    const QString shown = native(m_path);
    // What stands at the output path now, not following a link: only the folder found there at
    // the start is replaced, told by its identity, not by its name.
    struct stat status;
    if (m_parent.entryStatus(m_name, status)) {
        if (S_ISLNK(status.st_mode) || !S_ISDIR(status.st_mode))
            throw MRWException(QStringLiteral("%1 became %2 during the import; it is left as it "
                                              "is")
                                   .arg(shown,
                                       S_ISLNK(status.st_mode) ? QStringLiteral("a link")
                                                               : QStringLiteral("a file")));
        if (!m_earlier || !m_parent.isEntry(m_name, *m_earlier))
            throw MRWException(QStringLiteral("%1 is another folder than the one there when the "
                                              "import began (it was put in its place during the "
                                              "import); it is left as it is")
                                   .arg(shown));
        // Moved aside, not removed, until the new output stands in its place.
        for (int attempt = 0; attempt < 100 && earlier.isEmpty(); ++attempt) {
            const QByteArray name = '.' + m_name + ".old-"
                + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            if (m_parent.renameEntry(m_name, name))
                earlier = name;
            else if (errno != EEXIST)
                break;
        }
        if (earlier.isEmpty())
            throw MRWException(QStringLiteral("cannot move the earlier output %1 aside: %2")
                                   .arg(shown, systemReason()));
        moved = TKVFolderHandle(m_parent, earlier);
        if (!moved.isOpen() || !m_parent.isEntry(earlier, *m_earlier))
            putBackAndFail(earlier,
                QStringLiteral("%1 was replaced during the import; it is left as it is")
                    .arg(shown));
        moved.writeNewFile(ownerNote, ownStamp(), false);
        // By name and kind only, which is quick: the content was looked at just before.
        const QByteArray foreign = firstForeignEntry(moved);
        if (!foreign.isEmpty()) {
            moved.removeFile(ownerNote);
            putBackAndFail(earlier,
                QStringLiteral("%1 changed during the import: it now holds %2, which is not an "
                               "earlier import's model file (%3); it is left as it is")
                    .arg(shown, QFile::decodeName(foreign), entryKind(moved, foreign)));
        }
    }
    if (!m_parent.isEntry(m_stagingName, m_staging) || !m_staging.removeFile(ownerNote)
        || !m_parent.renameEntry(m_stagingName, m_name)) {
        const QString reason = systemReason();
        if (moved.isOpen())
            moved.removeFile(ownerNote);
        putBackAndFail(
            earlier, QStringLiteral("cannot put the output in place at %1: %2").arg(shown, reason));
    }
    m_committed = true;
    TKVInterruption::setOutputInPlace();
}

void TKVOutputFolder::removeStaging()
{
    if (!m_committed && m_staging.isOpen())
        removeOwnFolder(m_parent, m_stagingName, m_staging);
}
