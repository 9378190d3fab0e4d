#pragma once

#include <QString>
#include <QTextStream>

// The host's two streams, in the locale's encoding. Standard output is checked: a write that
// fails (a full disk, a closed pipe) is found by `flushConsoleOut`.
QTextStream& consoleOut();
QTextStream& consoleErr();

// Writes what standard output holds; throws `TKVOutputError` with the system's reason when it
// cannot be written.
void flushConsoleOut();
// A whole document (a JSON report) in the locale's encoding, made whole before its first byte
// goes out, so that running out of memory never leaves half of it; throws as flushConsoleOut.
void writeConsoleDocument(const QString& text);
// Whether a document has gone (or begun to go) to standard output.
bool consoleDocumentWritten();

// A failure or outcome line on standard error, flushed at once; the text shows as terminalText
// shows it, on one line.
void reportLine(const QString& text);
// A progress line on standard error, unless progress is switched off (`--quiet`).
void reportProgress(const QString& text);
void setProgressShown(bool shown);

// Exit statuses of every command.
enum TKVExitStatus : int
{
    ExitSuccess = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitImportedWithErrors = 3,
    // The new import is in place in its output folder, but the command was cut short after it
    // (a signal, a standard output that cannot be written, too little memory for the report).
    ExitImportedThenFailed = 4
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

// Standard output that cannot be written.
class TKVOutputError
{
public:
    explicit TKVOutputError(const QString& reason);

    QString reason() const;

private:
    QString m_reason;
};
