#include "TKVHostCommands.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#endif

namespace {

// The plug-in and the libraries write debug notes (settings and log paths); a command-line user
// needs only the warnings.
void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // An import makes and frees blocks of a unit's size for every unit (its model file, a copy of
    // it): kept in the heap, and the heap kept from shrinking in between, their pages are not
    // handed back to the system and faulted in again for every file, a third of the run's page
    // faults each.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The threads beside the import (the job template's loader, the model files' writer, the
    // signal watcher) share one heap beside the import's, not one of their own each, which
    // reserves 64 MB of address space: sharing the import's, the template's loader and the
    // writer would wait for its lock. Under a limit of address space all share one: a thread
    // whose heap cannot be reserved takes a mapping of its own for every block. Their stacks
    // are small, so that they need no more memory than the import itself.
    struct rlimit addressSpace = {};
    const bool limited
        = getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY;
    mallopt(M_ARENA_MAX, limited ? 1 : 2);
    pthread_attr_t threads;
    if (pthread_attr_init(&threads) == 0) {
        pthread_attr_setstacksize(&threads, 1 << 20);
        pthread_setattr_default_np(&threads);
        pthread_attr_destroy(&threads);
    }
#endif
    // A command reports its own failures; this is for a process with too little memory even for
    // that.
    try {
        QCoreApplication application(argc, argv);
        qInstallMessageHandler(messageHandler);
        // A closed pipe is a write error with its reason, not a silent end.
        std::signal(SIGPIPE, SIG_IGN);
        QList<QByteArray> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(QByteArray(argv[i]));
        return runHostCommand(arguments);
    } catch (const std::bad_alloc&) {
        std::fputs(
            "tender-intake: error: out of memory: too little memory for tender-intake to run\n",
            stderr);
        return 1;
    }
}
