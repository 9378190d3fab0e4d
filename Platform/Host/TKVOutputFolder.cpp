#include "TKVOutputFolder.h"

#include "MRWException.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const char modelSuffix[] = "nux";

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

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

// The name of the first entry of the folder that is not a model file, or an empty text when it
// holds nothing else (what an import writes).
QString firstOtherEntry(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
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
        if (!leftover.isSymLink() && firstOtherEntry(leftover.filePath()).isEmpty())
            QDir(leftover.filePath()).removeRecursively();
    }
}

} // namespace

QString TKVOutputFolder::unusableReason(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(native(info.absolutePath()));
    if (!info.exists())
        return QString();
    if (!info.isDir() || info.isSymLink())
        return QStringLiteral("%1 is not a folder").arg(native(info.filePath()));
    const QString other = firstOtherEntry(info.filePath());
    if (!other.isEmpty())
        return QStringLiteral("%1 holds %2, which is not an earlier import's model file")
            .arg(native(info.filePath()), other);
    return QString();
}

TKVOutputFolder::TKVOutputFolder(const QString& path)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
    , m_staging((removeLeftoverSiblings(m_path), makeSibling(m_path, QStringLiteral("partial"))))
{ }

TKVOutputFolder::~TKVOutputFolder()
{
    if (!m_committed)
        QDir(m_staging).removeRecursively();
}

QString TKVOutputFolder::path() const { return m_path; }

QString TKVOutputFolder::stagedFile(const QString& name) const
{
    return m_staging + QLatin1Char('/') + name;
}

void TKVOutputFolder::commit()
{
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
    if (!earlier.isEmpty())
        QDir(earlier).removeRecursively();
}
