#include "TKVHostCommands.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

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
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(messageHandler);
    // A closed pipe is a write error with its reason, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    return runHostCommand(QCoreApplication::arguments().mid(1));
}
