/*
 * Holds an earlier output's folder open from construction on and reads its files through that one
 * handle. unusableReason comes first: it tells whether the folder opened, holds nothing foreign,
 * has a project file and carries a note of the wanted region. After that the loaders fetch the
 * project or a unit, both through load, which reads the whole file into memory and fills a fresh
 * model from the bytes.
 */
#include "TKVEarlierOutput.h"

#include "TKVOutputFolder.h"

#include "MRWException.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <limits>

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

TKVEarlierOutput::TKVEarlierOutput(const QString& path)
    : m_path(path)
    , m_folder(path)
{ }

QString TKVEarlierOutput::path() const { return m_path; }

const TKVFolderHandle& TKVEarlierOutput::folder() const { return m_folder; }

QString TKVEarlierOutput::unusableReason(const QString& regionName) const
{
    const QString shown = native(m_path);
    // The first check that fails words the answer; those below need an open handle, so this one
    // stands first.
    if (!m_folder.isOpen())
        return QStringLiteral("cannot open the folder %1: %2").arg(shown, m_folder.error());
    const QString foreign = TKVOutputFolder::foreignEntry(m_folder);
    if (!foreign.isEmpty())
        return QStringLiteral("%1 is no earlier output: it holds %2").arg(shown, foreign);
    struct stat status;
    if (!m_folder.entryStatus(QFile::encodeName(TKVOutputFolder::projectFileName()), status))
        return QStringLiteral("%1 is no earlier output: it holds no %2")
            .arg(shown, TKVOutputFolder::projectFileName());
    TKVOutputNote note;
    if (!TKVOutputFolder::readNote(m_folder, note))
        return QStringLiteral("%1 holds no note of the region it was imported for (%2): an "
                              "earlier version of tender-intake wrote it, or it is no output; "
                              "import the tender afresh with --out")
            .arg(shown, TKVOutputFolder::noteFileName());
    // Case does not count: a note saying ABC fits a region named abc.
    if (note.region.compare(regionName, Qt::CaseInsensitive) != 0)
        return QStringLiteral("%1 is the output of an import for the region %2, not %3: an "
                              "import goes only into an output of its own region")
            .arg(shown, note.region, regionName);
    return QString();
}

NUXModel TKVEarlierOutput::loadProject() const { return load(TKVOutputFolder::projectFileName()); }

NUXModel TKVEarlierOutput::loadUnit(int bidNodeId) const
{
    const QString name = TKVOutputFolder::unitFileName(bidNodeId);
    struct stat status;
    // Just a missing entry gives the null model. After any other failure load is tried and throws
    // with the reason, so that an unreadable unit is not taken for an absent one.
    if (!m_folder.entryStatus(QFile::encodeName(name), status) && errno == ENOENT)
        return NUXModel();
    return load(name);
}

NUXModel TKVEarlierOutput::load(const QString& fileName) const
{
    const QString shown = native(m_path + QLatin1Char('/') + fileName);
    QByteArray bytes;
    QString reason;
    // The limit passed is the largest qint64, so that readFile's own cap decides.
    if (!m_folder.readFile(
            QFile::encodeName(fileName), std::numeric_limits<qint64>::max(), bytes, &reason))
        throw MRWException(
            QStringLiteral("cannot read the earlier model file %1: %2").arg(shown, reason));
    const NUXEngine engine = nuxEngine(QString());
    const NUXModel model = engine.createModel(false, engine.defaultHWOEngine());
    NUXModelPersistent(model).loadFromBytes(bytes, shown);
    return model;
}
