/*
 * Checks the file helpers on a real temporary folder, the executable folder that a test can
 * replace, and the hook that receives message boxes. The path replacement and the hook are state
 * that outlives a call, so the tests that change them put them back, or later tests in the same
 * process would see the change.
 */
#include "GCommon.h"
#include "GMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString backslashed(QString path) { return path.replace(QLatin1Char('/'), QLatin1Char('\\')); }

TEST(Files, AcceptBothSeparators)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    const QString path = folder.filePath(QStringLiteral("sub/OtherFile.nux"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Outside Windows a backslash is an ordinary file name character, so the lookup succeeds only
    // if the helper converts it.
    EXPECT_TRUE(fileExists(backslashed(path)));
    // A folder exists on disk too, but does not count as a file.
    EXPECT_FALSE(fileExists(folder.filePath(QStringLiteral("sub"))));
    EXPECT_FALSE(fileExists(QString()));
    EXPECT_TRUE(deleteFile(backslashed(path)));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(deleteFile(path));
}

TEST(ExePath, IsTheExecutablesFolderUnlessATestReplacesIt)
{
    const QString real = exePath();
    EXPECT_TRUE(real.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo::exists(real + QStringLiteral("tst_Platform_Common")))
        << qPrintable(real);

    setExePathForTesting(QStringLiteral("/tmp/host/bin"));
    EXPECT_EQ(exePath(), QStringLiteral("/tmp/host/bin/"));
    setExePathForTesting(QString());
    EXPECT_EQ(exePath(), real);
}

TEST(MessageBox, GoesThroughTheInstalledHook)
{
    QStringList shown;
    {
        GScopedMessageBoxHook recorder([&shown](const QString& text) { shown << text; });
        gMessageBox(QStringLiteral("是否调试 TenderIntake 模块"));
        {
            QStringList inner;
            GScopedMessageBoxHook nested([&inner](const QString& text) { inner << text; });
            gMessageBox(QStringLiteral("inner"));
            EXPECT_EQ(inner, QStringList {QStringLiteral("inner")});
        }
        // Leaving the inner scope must bring back the recorder, not the default: this text lands
        // in `shown`.
        gMessageBox(QStringLiteral("again"));
    }
    EXPECT_EQ(shown,
        (QStringList {QStringLiteral("是否调试 TenderIntake 模块"), QStringLiteral("again")}));
    EXPECT_FALSE(setMessageBoxHook(GMessageBoxHook())); // the default is back
}

} // namespace
