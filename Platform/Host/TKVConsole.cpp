#include "TKVConsole.h"

#include "TKVTextLayout.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

bool progressShown = true;
bool documentWritten = false;

// Where standard output's text goes once it has failed: the rest is dropped, not tried again.
class DiscardDevice : public QIODevice
{
public:
    DiscardDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

// Unbuffered below the stream's own buffer, so that a failed write is seen with its reason.
QFile& standardOutput()
{
    static QFile file;
    if (!file.isOpen())
        file.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
            QFileDevice::DontCloseHandle);
    return file;
}

} // namespace

QTextStream& consoleOut();

namespace {

// Once standard output has failed, the rest of its text is dropped, not tried again.
[[noreturn]] void failStandardOutput(const QString& reason)
{
    static DiscardDevice discard;
    consoleOut().setDevice(&discard);
    throw TKVOutputError(reason);
}

} // namespace

// Never destroyed: a stream's destructor flushes, and one that runs out of memory there would end
// the process with an abort. The commands flush what they write.
QTextStream& consoleOut()
{
    static auto* stream = new QTextStream(&standardOutput());
    return *stream;
}

QTextStream& consoleErr()
{
    static auto* stream = new QTextStream(stderr);
    return *stream;
}

void flushConsoleOut()
{
    QTextStream& out = consoleOut();
    out.flush();
    if (out.status() == QTextStream::Ok)
        return;
    out.resetStatus();
    failStandardOutput(standardOutput().errorString());
}

void writeConsoleDocument(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    flushConsoleOut();
    documentWritten = true;
    QFile& file = standardOutput();
    if (file.write(bytes) != bytes.size())
        failStandardOutput(file.errorString());
}

bool consoleDocumentWritten() { return documentWritten; }

void reportLine(const QString& text)
{
    consoleErr() << "tender-intake: " << terminalText(text) << '\n';
    consoleErr().flush();
}

void reportProgress(const QString& text)
{
    if (progressShown)
        reportLine(text);
}

void setProgressShown(bool shown) { progressShown = shown; }

TKVUsageError::TKVUsageError(const QString& command, const QString& message)
    : m_command(command)
    , m_message(message)
{ }

QString TKVUsageError::command() const { return m_command; }

QString TKVUsageError::message() const { return m_message; }

TKVOutputError::TKVOutputError(const QString& reason)
    : m_reason(reason)
{ }

QString TKVOutputError::reason() const { return m_reason; }
