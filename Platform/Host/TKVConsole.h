#pragma once

#include <QString>
#include <QTextStream>

// The host's two streams, in the locale's encoding.
QTextStream& consoleOut();
QTextStream& consoleErr();

// A progress or failure line on standard error, flushed at once.
void reportLine(const QString& text);

// Exit statuses of every command.
enum TKVExitStatus : int
{
    ExitSuccess = 0,
    ExitFailure = 1,
    ExitUsage = 2
};

// A command line that cannot run: exits with ExitUsage after the message.
class TKVUsageError
{
public:
    TKVUsageError(const QString& command, const QString& message);

    QString command() const;
    QString message() const;

private:
    QString m_command;
    QString m_message;
};
