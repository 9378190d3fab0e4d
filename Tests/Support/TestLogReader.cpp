/*
 * Gives the lines that the process's logger has added to its file since the reader was built, by
 * keeping the file's length at that moment and reading on from there. Reading leaves the mark
 * where it is.
 */
#include "TestLogReader.h"

#include "TKVLog.h"

#include "GTextCodecs.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace {

QString logFilePath()
{
    const auto* fileLog = dynamic_cast<const TKVInfoLog*>(logger());
    return fileLog ? fileLog->path() : QString();
}

} // namespace

TestLogReader::TestLogReader()
    : m_path(logFilePath())
{
    m_mark = QFileInfo(m_path).exists() ? QFileInfo(m_path).size() : 0;
}

bool TestLogReader::available() const { return !m_path.isEmpty(); }

QStringList TestLogReader::linesSinceMark() const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly) || !file.seek(m_mark))
        return {};
    // Only CR LF ends a line, so a lone line feed stays inside its line; empty lines are dropped.
    return localCodec()
        ->toUnicode(file.readAll())
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

bool TestLogReader::has(const QString& text) const
{
    // The text takes the same way through the codec as the logged lines, so a character the codec
    // cannot write still matches its replacement. Case counts.
    return !linesSinceMark().filter(asWritten(text)).isEmpty();
}

QString TestLogReader::asWritten(const QString& text)
{
    // What the log's codec can write of the text.
    return localCodec()->toUnicode(localCodec()->fromUnicode(text));
}
