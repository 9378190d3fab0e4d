#include "TKVConsole.h"

#include <cstdio>

QTextStream& consoleOut()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& consoleErr()
{
    static QTextStream stream(stderr);
    return stream;
}

void reportLine(const QString& text)
{
    consoleErr() << "tender-intake: " << text << '\n';
    consoleErr().flush();
}

TKVUsageError::TKVUsageError(const QString& command, const QString& message)
    : m_command(command)
    , m_message(message)
{ }

QString TKVUsageError::command() const { return m_command; }

QString TKVUsageError::message() const { return m_message; }
