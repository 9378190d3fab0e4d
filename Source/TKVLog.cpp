#include "TKVLog.h"

#include "TKVConfig.h"

#include "GCommon.h"
#include "GMessageBox.h"
#include "GTextCodecs.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <memory>

namespace {
const char logFileName[] = "tenderIntake.log";

// One message is one line: a tender text that holds line breaks must not split it, and one that
// holds control characters (the escape of a terminal's command sequences) or marks that reverse
// the direction of text must not reach the terminal of whoever reads the log. Line breaks become
// blanks; the others show escaped ("\x1B", "\u202E").
QString singleLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\r' || code == u'\n')
            line += QLatin1Char(' ');
        else if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            line += QLatin1String("\\x")
                + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else if (code == 0x061C || code == 0x200E || code == 0x200F
            || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))
            line += QLatin1String("\\u") + QString::number(code, 16).toUpper();
        else
            line += c;
    }
    return line;
}

std::unique_ptr<ITKVLog> makeLogger()
{
    const QString folder = dataDir();
    qDebug().noquote() << QStringLiteral("日志路径：") + folder;
    const int level = TKVConfig::instance().logLevel();
    qDebug().noquote() << QStringLiteral("日志级别：") + QString::number(level);
    const QString path = folder + QLatin1String(logFileName);
    switch (level) {
    case 1:
        return std::make_unique<TKVInfoLog>(path);
    case 2:
        return std::make_unique<TKVWarnLog>(path);
    case 3:
        return std::make_unique<TKVErrorLog>(path);
    default:
        return std::make_unique<TKVNullLog>();
    }
}
} // namespace

TKVInfoLog::TKVInfoLog(const QString& path)
    : m_path(path)
{
    try {
        if (fileExists(path))
            deleteFile(path);
    } catch (...) { }
}

QString TKVInfoLog::path() const { return m_path; }

void TKVInfoLog::log(
    int level, const QString& message, const QString& file, const QString& function, int line)
{
    switch (level) {
    case 1:
        info(message, file, function, line);
        break;
    case 2:
        warn(message, file, function, line);
        break;
    case 3:
        error(message, file, function, line);
        break;
    default:
        break;
    }
}

void TKVInfoLog::error(
    const QString& message, const QString& file, const QString& function, int line)
{
    writeLine("error - ", message, file, function, line);
}

void TKVInfoLog::info(
    const QString& message, const QString& file, const QString& function, int line)
{
    writeLine("info - ", message, file, function, line);
}

void TKVInfoLog::warn(
    const QString& message, const QString& file, const QString& function, int line)
{
    writeLine("warn - ", message, file, function, line);
}

void TKVInfoLog::writeLine(const char* prefix, const QString& message, const QString& file,
    const QString& function, int line)
{
    try {
        // Unbuffered and written whole: nothing is left for a destructor to write, which it
        // could not do without memory and could not report.
        QFile out(m_path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QString time
            = QDateTime::currentDateTime().toString(QStringLiteral("[yyyy-MM-dd hh:mm:ss:zzz]"));
        const int scope = function.indexOf(QLatin1String("::"));
        const QString operation = scope < 0 ? function : function.mid(scope + 2);
        // A place without an honest line number shows none.
        const QString where = line < 0
            ? QFileInfo(file).fileName()
            : QFileInfo(file).fileName() + QLatin1Char(':') + QString::number(line);
        const QString place = QStringLiteral("[ %1 %2 ]").arg(where, operation);
        const QString header = QStringLiteral("%1 %3").arg(time, place);
        const QString text = QStringLiteral("%1 [ %2 ]\r\n").arg(header, singleLine(message));
        out.write(localCodec()->fromUnicode(QLatin1String(prefix) + text));
    } catch (...) {
        // Logging never fails its caller.
    }
}

void TKVWarnLog::info(const QString&, const QString&, const QString&, int) { }

void TKVErrorLog::info(const QString&, const QString&, const QString&, int) { }

void TKVErrorLog::warn(const QString&, const QString&, const QString&, int) { }

void TKVNullLog::log(int, const QString&, const QString&, const QString&, int) { }

ITKVLog* logger()
{
    static const std::unique_ptr<ITKVLog> instance = makeLogger();
    return instance.get();
}
