#pragma once

#include "TKVFolderHandle.h"

#include "NUXModel.h"

#include <QString>

// The output of an earlier import that a new import goes into (`import --into DIR`): its project
// model and its unit models, read as the host reads model files. Everything is read through the
// folder held open since the check, so that what is read is what was checked.
class TKVEarlierOutput
{
public:
    explicit TKVEarlierOutput(const QString& path);

    QString path() const;
    const TKVFolderHandle& folder() const;

    // Why the folder is no earlier output of the region, or an empty text when it is one: it must
    // hold nothing but an import's files, its project.NUX among them, and the note of an import
    // for that region.
    QString unusableReason(const QString& regionName) const;

    // Throw `MRWException` naming the file when it cannot be read as a model file.
    NUXModel loadProject() const;
    // A null model when the output has no file of the unit.
    NUXModel loadUnit(int bidNodeId) const;

private:
    NUXModel load(const QString& fileName) const;

    QString m_path;
    TKVFolderHandle m_folder;
};
