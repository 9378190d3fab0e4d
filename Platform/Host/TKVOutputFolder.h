#pragma once

#include <QString>

// The output folder of an import, written all at once: the files go into a staging folder beside
// it, which takes the folder's place only when every file is written. Until then an earlier
// output stays as it was; a staging folder that is not committed is removed.
class TKVOutputFolder
{
public:
    // Why the folder cannot take an import's output, or an empty text when it can: its parent
    // must exist, and the folder must be absent or hold nothing but model files (an earlier
    // output), so that replacing it loses nothing else.
    static QString unusableReason(const QString& path);

    // Makes the staging folder; throws `MRWException` when it cannot.
    explicit TKVOutputFolder(const QString& path);
    ~TKVOutputFolder();
    TKVOutputFolder(const TKVOutputFolder&) = delete;
    TKVOutputFolder& operator=(const TKVOutputFolder&) = delete;

    QString path() const;
    // Where a file of the output is written before the commit.
    QString stagedFile(const QString& name) const;
    // Puts the staged files in place of the folder; throws `MRWException` when it cannot, and
    // leaves an earlier output as it was.
    void commit();

private:
    QString m_path;
    QString m_staging;
    bool m_committed = false;
};
