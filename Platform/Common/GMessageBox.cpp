/*
 * Passes a message to the one process-wide hook, or to the terminal when that hook is empty.
 */
#include "GMessageBox.h"

#include "GTextCodecs.h"

#include <QMutex>
#include <QTextCodec>

#include <cstdio>
#if defined(Q_OS_WIN)
#include <io.h>
#define isatty _isatty
#define STDIN_FILENO 0
#else
#include <unistd.h>
#endif

namespace {

void showOnTerminal(const QString& text)
{
    const QByteArray bytes = localCodec()->fromUnicode(text);
    std::fprintf(stderr, "%s\n", bytes.constData());
    if (!isatty(STDIN_FILENO))
        return;
    std::fputs("Press Enter to continue...", stderr);
    std::fflush(stderr);
    int c = 0;
    // Drops the rest of the typed line; testing EOF keeps a closed input from looping forever.
    do {
        c = std::getchar();
    } while (c != '\n' && c != EOF);
}

QMutex& hookMutex()
{
    static QMutex mutex;
    return mutex;
}

GMessageBoxHook& currentHook()
{
    static GMessageBoxHook hook;
    return hook;
}

} // namespace

void gMessageBox(const QString& text)
{
    // The hook is copied under the lock but called outside it, so it may itself call gMessageBox
    // or setMessageBoxHook without deadlocking on the non-recursive mutex.
    GMessageBoxHook hook;
    {
        QMutexLocker lock(&hookMutex());
        hook = currentHook();
    }
    if (hook)
        hook(text);
    else
        showOnTerminal(text);
}

GMessageBoxHook setMessageBoxHook(GMessageBoxHook hook)
{
    QMutexLocker lock(&hookMutex());
    GMessageBoxHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

GScopedMessageBoxHook::GScopedMessageBoxHook(GMessageBoxHook hook)
    : m_previous(setMessageBoxHook(std::move(hook)))
{ }

// Nested objects must end in reverse order of creation, or an outer one's hook is put back after
// it has gone.
GScopedMessageBoxHook::~GScopedMessageBoxHook() { setMessageBoxHook(std::move(m_previous)); }
