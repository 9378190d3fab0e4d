#include "GCommon.h"
#include "TKVLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The plug-in's debug notes (where its settings and its log lie) would land among the test
// results; warnings still show.
void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

// Every test program that links the test support logs at level 1 into a log file of its own: the
// plug-in's data folder is a temporary folder of the program, and the logger is made there before
// any test runs.
int main(int argc, char** argv)
{
    qInstallMessageHandler(messageHandler);
    const QTemporaryDir root;
    const QString dataFolder = root.path() + QStringLiteral("/Regions/ZheJiang/KMJ/Ebidding/");
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    QDir().mkpath(dataFolder + QStringLiteral("Config"));
    QFile settings(dataFolder + QStringLiteral("Config/tenderITConfig.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("LogLevel=1\r\nNeedDebug=0\r\n");
    settings.close();
    setExePathForTesting(root.path() + QStringLiteral("/bin/"));
    logger();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
