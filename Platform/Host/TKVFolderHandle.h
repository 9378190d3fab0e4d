#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// A folder held open, reached without following a link, so that what is done inside it stays
// inside it: entries are made, read and removed relative to it, never through a path that someone
// could turn into a link meanwhile.
class TKVFolderHandle
{
public:
    TKVFolderHandle() = default;
    // The folder at the path; the path may run through links, as a user's own folders do.
    explicit TKVFolderHandle(const QString& path);
    // The entry of the parent, when it is a folder and no link.
    TKVFolderHandle(const TKVFolderHandle& parent, const QByteArray& name);
    ~TKVFolderHandle();
    TKVFolderHandle(TKVFolderHandle&& other) noexcept;
    TKVFolderHandle& operator=(TKVFolderHandle&& other) noexcept;
    TKVFolderHandle(const TKVFolderHandle&) = delete;
    TKVFolderHandle& operator=(const TKVFolderHandle&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The system's reason when opening failed.
    QString error() const { return m_error; }
    // A path to an entry that reaches it through this handle, for code that takes paths.
    QString entryPath(const QByteArray& name) const;

    // What the entry is, not following a link; false when it is not there.
    bool entryStatus(const QByteArray& name, struct stat& status) const;
    // True when the entry is this very folder.
    bool isEntry(const QByteArray& name, const TKVFolderHandle& folder) const;
    // True when both hold the same folder open.
    bool isSameFolder(const TKVFolderHandle& other) const;
    QList<QByteArray> entryNames() const;
    // Makes a new folder in this one (the permissions every folder of the user gets).
    bool makeFolder(const QByteArray& name) const;
    // Writes a new file (never one that is there) and waits until it is on the disk; false, with
    // errno set, when it cannot. Without `wait`, the system is only asked to start writing it
    // out, and syncFile waits for it later.
    bool writeNewFile(const QByteArray& name, const QByteArray& bytes, bool wait = true) const;
    // Waits until the file's content is on the disk.
    bool syncFile(const QByteArray& name) const;
    // Waits until this folder's entries are on the disk.
    bool sync() const;
    // The content of a plain file, at most `limit` bytes; false, with the reason, when the entry
    // cannot be read or is no plain file (a link, a folder, a pipe or a device is never opened so
    // that it could block).
    bool readFile(
        const QByteArray& name, qint64 limit, QByteArray& bytes, QString* reason = nullptr) const;
    // The same for a path, which may run through links as a user's own paths do.
    static bool readPath(
        const QString& path, qint64 limit, QByteArray& bytes, QString* reason = nullptr);
    bool removeFile(const QByteArray& name) const;
    // Removes the entry when it is an empty folder.
    bool removeFolder(const QByteArray& name) const;
    // Renames an entry of this folder, never over one that is there.
    bool renameEntry(const QByteArray& from, const QByteArray& to) const;

private:
    int m_fd = -1;
    QString m_error;
};
