// The plug-in's boundary: one function under its plain name, and nothing else.
#include "ITKVTenderIntakeFacade.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <dlfcn.h>
#include <memory>

namespace {
// Checks the built plug-in from outside: first as a file whose dynamic symbols nm lists, then as a
// library loaded with dlopen. Both tests read the library at this one path, so it must be built
// before they run.
const char pluginPath[] = TENDERINTAKE_BINARY_DIR "/bin/libTenderIntake.so";

TEST(Export, theEntryIsTheOnlyDefinedDynamicSymbol)
{
    if (QStandardPaths::findExecutable(QStringLiteral("nm")).isEmpty())
        GTEST_SKIP() << "nm is not installed";
    QProcess nm;
    nm.start(QStringLiteral("nm"),
        {QStringLiteral("-D"), QStringLiteral("--defined-only"), QString::fromLatin1(pluginPath)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().constData();
    QStringList symbols;
    const QStringList lines
        = QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // A line such as "0000 T name" gives its last part, the name. The empty text after the
        // final newline has no parts and is passed over.
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            symbols.append(parts.last());
    }
    EXPECT_EQ(symbols, QStringList {QStringLiteral("getTenderIntakeFacade")});
}

TEST(Export, theEntryResolvesAndMakesAFacadeEachCall)
{
    void* plugin = dlopen(pluginPath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    using Entry = ITKVTenderIntakeFacade* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(plugin, "getTenderIntakeFacade"));
    ASSERT_NE(entry, nullptr);
    // A C++ method's mangled name must not resolve, even though the class is inside the library.
    EXPECT_EQ(dlsym(plugin, "_ZN21TKVTenderIntakeFacade4initE8NUXModel13QJsonDocument"), nullptr);
    std::unique_ptr<ITKVTenderIntakeFacade> first(entry());
    std::unique_ptr<ITKVTenderIntakeFacade> second(entry());
    EXPECT_NE(first, nullptr);
    // Both facades are still alive here, so their addresses can differ only if two objects were
    // made.
    EXPECT_NE(first, second);
}
} // namespace
