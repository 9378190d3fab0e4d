#include "TKVHostCommands.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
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
    // The threads beside the import (the model files' writer, the signal watcher) allocate
    // little: one heap for all, not one of its own each, which reserves 64 MB of address space,
    // and small stacks, so that they need no more memory than the import itself.
    mallopt(M_ARENA_MAX, 1);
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
