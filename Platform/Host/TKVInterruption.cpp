#include "TKVInterruption.h"

#include <QList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace TKVInterruption {

namespace {

const int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

int wakeUpPipe[2] = {-1, -1};

// Held by a step and by the watcher once a signal came; the watcher never gives it back. Never
// destroyed: a signal may come while the process exits, after its static objects are gone.
std::recursive_mutex& lock()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

QList<const std::function<void()>*>& cleanups()
{
    static auto* list = new QList<const std::function<void()>*>;
    return *list;
}

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing else is safe here.
    [[maybe_unused]] const ssize_t written = ::write(wakeUpPipe[1], &byte, 1);
    errno = saved;
}

[[noreturn]] void watch()
{
    // A process may start with these signals blocked (a parent's mask is inherited). This thread
    // takes them whatever the others do, and its raise then ends the process here and now.
    sigset_t handled;
    sigemptyset(&handled);
    for (const int number : handledSignals)
        sigaddset(&handled, number);
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
    unsigned char byte = 0;
    while (::read(wakeUpPipe[0], &byte, 1) != 1) { }
    const int number = byte;
    lock().lock();
    for (const std::function<void()>* action : cleanups())
        (*action)();
    std::fprintf(stderr, "tender-intake: interrupted (%s); its temporary files are removed\n",
        number == SIGINT        ? "Ctrl-C"
            : number == SIGTERM ? "SIGTERM"
                                : "SIGHUP");
    std::fflush(stderr);
    std::signal(number, SIG_DFL);
    std::raise(number);
    // A signal that is blocked or ignored by default would land here.
    std::_Exit(128 + number);
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(wakeUpPipe, O_CLOEXEC) != 0)
            return;
        std::thread(watch).detach();
        // Once a signal's cleanups have begun, the process ends by that signal: an exit of the
        // main thread waits for it.
        std::atexit([] { lock().lock(); });
        for (const int number : handledSignals) {
            struct sigaction action = {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(number, &action, nullptr);
        }
    });
}

Cleanup::Cleanup(std::function<void()> action)
    : m_action(std::move(action))
{
    const std::lock_guard<std::recursive_mutex> guard(lock());
    cleanups().append(&m_action);
}

Cleanup::~Cleanup()
{
    const std::lock_guard<std::recursive_mutex> guard(lock());
    cleanups().removeOne(&m_action);
}

Step::Step() { lock().lock(); }

Step::~Step() { lock().unlock(); }

} // namespace TKVInterruption
