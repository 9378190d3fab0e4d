#include "TestLog.h"

#include "GCommon.h"
#include "TKVLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir& dataRoot()
{
    static QTemporaryDir root;
    return root;
}

QString dataFolder()
{
    return dataRoot().path() + QStringLiteral("/Regions/ZheJiang/KMJ/Ebidding/");
}
} // namespace

QString testLogPath() { return dataFolder() + QStringLiteral("tenderIntake.log"); }

QStringList testLogLines()
{
    QFile file(testLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void clearTestLog() { QFile::remove(testLogPath()); }

bool testLogContains(const QString& text)
{
    const QStringList lines = testLogLines();
    for (const QString& line : lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

int main(int argc, char** argv)
{
    QDir(dataRoot().path()).mkpath(QStringLiteral("bin"));
    QDir().mkpath(dataFolder() + QStringLiteral("Config"));
    QFile settings(dataFolder() + QStringLiteral("Config/tenderITConfig.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("LogLevel=1\r\nNeedDebug=0\r\n");
    settings.close();
    setExePathForTesting(dataRoot().path() + QStringLiteral("/bin/"));
    logger();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
