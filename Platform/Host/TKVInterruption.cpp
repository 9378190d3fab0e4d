#include "TKVInterruption.h"

#include "TKVConsole.h"

#include <QList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace TKVInterruption {

namespace {

const int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

// How long a signal waits for the step under way, and for the cleanups after it: removing files
// whose data is on the disk takes about 3 ms a file, which a big output's staging folder can make
// seconds. What a cleanup has not removed by then, the next import into the folder clears.
constexpr std::chrono::milliseconds stepWait(400);
constexpr std::chrono::milliseconds cleanupsWait(850);

int wakeUpPipe[2] = {-1, -1};

// The objects below are never destroyed: a signal may come while the process exits, after its
// static objects are gone.

// Held by a step, and by the watcher once a signal came; the watcher never gives it back.
std::recursive_timed_mutex& stepLock()
{
    static auto* mutex = new std::recursive_timed_mutex;
    return *mutex;
}

// Guards the cleanups and the report of an output in place; held only for short moments, and by
// the watcher from the cleanups on.
std::mutex& stateLock()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

QList<const std::function<void()>*>& cleanups()
{
    static auto* list = new QList<const std::function<void()>*>;
    return *list;
}

struct InPlaceReport
{
    QString message;
    QByteArray report;
};

InPlaceReport& inPlaceReport()
{
    static auto* report = new InPlaceReport;
    return *report;
}

enum Phase : int
{
    Working,
    OutputInPlace,
    Reported
};

std::atomic<bool> signalled {false};
std::atomic<int> phase {Working};
std::atomic<int> reportedStatus {0};

enum Owner : int
{
    Nobody,
    Command,
    Watcher
};
std::atomic<int> standardOutputOwner {Nobody};

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        ::pause();
}

void writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        data += done;
        left -= done;
    }
}

// Runs the cleanups on a thread of their own; false when they have not ended by the deadline.
bool runCleanups(std::chrono::steady_clock::time_point deadline)
{
    struct Progress
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    // Shared: the thread may outlive the wait.
    const auto progress = std::make_shared<Progress>();
    const auto work = [progress] {
        {
            const std::lock_guard<std::mutex> guard(stateLock());
            for (const std::function<void()>* action : cleanups())
                (*action)();
        }
        const std::lock_guard<std::mutex> guard(progress->mutex);
        progress->done = true;
        progress->ended.notify_all();
    };
    try {
        std::thread(work).detach();
    } catch (const std::exception&) {
        work();
        return true;
    }
    std::unique_lock<std::mutex> lock(progress->mutex);
    return progress->ended.wait_until(lock, deadline, [&] { return progress->done; });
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
    signalled = true;
    const auto deadline = std::chrono::steady_clock::now() + cleanupsWait;
    const bool stepEnded = stepLock().try_lock_for(stepWait);
    InPlaceReport report;
    {
        const std::lock_guard<std::mutex> guard(stateLock());
        report = inPlaceReport();
    }
    const bool cleaned = runCleanups(deadline) && stepEnded;
    const char* name = number == SIGINT ? "Ctrl-C" : number == SIGTERM ? "SIGTERM" : "SIGHUP";

    if (phase == Reported)
        std::_Exit(reportedStatus);
    if (phase == OutputInPlace) {
        std::fprintf(stderr, "tender-intake: interrupted (%s) %s\n", name,
            report.message.toLocal8Bit().constData());
        std::fflush(stderr);
        int nobody = Nobody;
        if (!report.report.isEmpty()
            && standardOutputOwner.compare_exchange_strong(nobody, Watcher))
            writeAll(STDOUT_FILENO, report.report);
        std::_Exit(ExitImportedThenFailed);
    }
    if (cleaned)
        std::fprintf(
            stderr, "tender-intake: interrupted (%s); its temporary files are removed\n", name);
    else
        std::fprintf(stderr,
            "tender-intake: interrupted (%s); its temporary files are removed as far as there "
            "was time, and the next import into the same folder clears the rest\n",
            name);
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
        // Without a watcher (too little memory for its thread) the signals keep their default:
        // they end the process at once, and the next import clears what it left.
        try {
            std::thread(watch).detach();
        } catch (const std::exception&) {
            return;
        }
        // Once a signal's cleanups have begun, the process ends as the watcher ends it: an exit
        // of the main thread waits for it.
        std::atexit([] {
            if (signalled)
                waitForTheEnd();
            stepLock().lock();
        });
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
    const std::lock_guard<std::mutex> guard(stateLock());
    cleanups().append(&m_action);
}

Cleanup::~Cleanup()
{
    const std::lock_guard<std::mutex> guard(stateLock());
    cleanups().removeOne(&m_action);
}

Step::Step()
{
    if (signalled)
        waitForTheEnd();
    stepLock().lock();
}

Step::~Step() { stepLock().unlock(); }

void setOutputInPlaceReport(const QString& message, const QByteArray& report)
{
    const std::lock_guard<std::mutex> guard(stateLock());
    inPlaceReport() = {message, report};
}

void setOutputInPlace() { phase = OutputInPlace; }

void claimStandardOutput()
{
    int nobody = Nobody;
    if (!standardOutputOwner.compare_exchange_strong(nobody, Command) && nobody == Watcher)
        waitForTheEnd();
}

void setReported(int exitStatus)
{
    reportedStatus = exitStatus;
    phase = Reported;
}

} // namespace TKVInterruption
