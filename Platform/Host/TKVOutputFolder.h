#pragma once

#include "TKVFolderHandle.h"
#include "TKVInterruption.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <memory>

// What an import's output says of itself.
struct TKVOutputNote
{
    QString region;
    QString templateId;
};

// The output folder of an import, written all at once: the files go into a staging folder beside
// it, which takes the folder's place only when every file is written. Until then an earlier
// output stays as it was; a staging folder that is not committed is removed, also when a signal
// ends the import.
//
// The folder may sit in a folder others can write to. Everything beside it is done through the
// parent folder held open, never through a path someone could turn into a link meanwhile; the
// earlier output is looked at again when it is replaced, and only its model files are removed.
// The hidden folders an import makes beside the output carry a note of the process that made
// them, so that an import clears only the leftovers of imports that have ended.
class TKVOutputFolder
{
public:
    // The names the import gives its model files.
    static QString projectFileName();
    static QString unitFileName(int bidNodeId);

    // The note an import leaves in its output (a line of JSON): the region and template it
    // imported for, so that an import into the output (`--into`) can tell whose it is.
    static QString noteFileName();
    static QByteArray noteBytes(const TKVOutputNote& note);
    // The folder's note; false when it has none that an import wrote.
    static bool readNote(const TKVFolderHandle& folder, TKVOutputNote& note);

    // Whether the entry of the folder is a file an earlier import wrote: a plain file named as
    // the import names its files that holds a model, or its note. Told by content: a user's own
    // "unit-99.NUX" that holds anything else is not one. Read without blocking.
    static bool isImportEntry(const TKVFolderHandle& folder, const QByteArray& name);
    // The first entry of the folder that is not an earlier import's, with what it is, as a
    // message says it ("notes.txt, which is not ..."); empty when there is none.
    static QString foreignEntry(const TKVFolderHandle& folder);

    // Why the folder cannot take an import's output, or an empty text when it can: its parent
    // must exist and take new entries, and the folder must be absent, or a folder the user may
    // write to that holds nothing but an earlier import's model files, so that replacing it
    // loses nothing else. Permission problems come with the system's reason. When it can, `found`
    // gets the folder found there, held open (null when there is none).
    static QString unusableReason(
        const QString& path, std::shared_ptr<const TKVFolderHandle>* found = nullptr);

    // Makes the staging folder; throws `MRWException` when it cannot. `earlier` is the folder that
    // stood at the path when the import began (null: none), the only one the commit replaces.
    explicit TKVOutputFolder(
        const QString& path, std::shared_ptr<const TKVFolderHandle> earlier = nullptr);
    ~TKVOutputFolder();
    TKVOutputFolder(const TKVOutputFolder&) = delete;
    TKVOutputFolder& operator=(const TKVOutputFolder&) = delete;

    QString path() const;
    // Writes a file of the output into the staging folder; throws `MRWException` when it cannot.
    // The system starts to put it on the disk at once, and the commit waits for it.
    void writeFile(const QString& name, const QByteArray& bytes);
    // Puts the staged files in place of the folder, once they and the staging folder's entries
    // are on the disk, and waits for the folder's new place to be on the disk too; throws
    // `MRWException` when it cannot, and then leaves an earlier output as it was unless the new
    // one is already in place (isCommitted). What stands at the output path must be the folder
    // found there when the import began, holding nothing but model files: a link, another
    // folder, or one that now holds anything else, is refused. Only the renames are a step a
    // signal waits for.
    void commit();
    // The new output stands in the folder's place.
    bool isCommitted() const;

private:
    void removeLeftoverSiblings();
    // The renames, as one step a signal waits for: the earlier output moved aside (`earlier`, held
    // open in `moved`; none when there was none) and the staging folder put in its place.
    void swap(QByteArray& earlier, TKVFolderHandle& moved);
    void removeStaging();
    [[noreturn]] void putBackAndFail(const QByteArray& earlier, const QString& problem) const;

    QString m_path;
    TKVFolderHandle m_parent;
    QByteArray m_name; // of the output folder in its parent
    QByteArray m_stagingName;
    TKVFolderHandle m_staging;
    std::shared_ptr<const TKVFolderHandle> m_earlier; // the folder found at the output path
    QList<QByteArray> m_files; // written into the staging folder
    bool m_committed = false;
    std::unique_ptr<TKVInterruption::Cleanup> m_cleanup;
};
