#include "TKVHostCommands.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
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
