/*
 * Works out the file, function and line a log entry shows. The object's runtime type is demangled
 * into a class name, and the region comes from the record that the innermost TKVRegionLogScope
 * filled or, when that is empty, from the class's own namespace. TKVLogsAsClass objects fill a
 * second table with replacement names, which the place building consults. The finished place then
 * goes to the shared logger.
 */
#include "TKVLogName.h"

#include <QFileInfo>

#include <unordered_map>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>
#include <utility>

namespace {
// An empty region is what readers take as "no import runs"; the operation is not tested for it.
struct RunningImport
{
    QString region;
    QString operation;
};

RunningImport& runningImport()
{
    static RunningImport running;
    return running;
}

QString withoutNamespace(const QString& className)
{
    const int scope = className.lastIndexOf(QLatin1String("::"));
    return scope < 0 ? className : className.mid(scope + 2);
}

// Filled while the library loads, before any import logs.
std::unordered_map<std::type_index, QString>& logClassNames()
{
    // A function-local static exists from the first call on, so registering objects in other
    // source files may be constructed in any order during loading.
    static std::unordered_map<std::type_index, QString> names;
    return names;
}

// The lookup is by exact type: a class derived from a registered one is not found and logs under
// its own name.
QString logClassNameOf(const std::type_info& type, const QString& running)
{
    const auto& names = logClassNames();
    const auto found = names.find(std::type_index(type));
    return found == names.end() ? withoutNamespace(running) : found->second;
}

QString sourceFileOf(const QString& region, const QString& className)
{
    if (region.isEmpty())
        return className + QLatin1String(".cpp");
    // Tested before HangZhou, so that region's importer still gives "TKVHangZhouImportData.cpp".
    if (className == QLatin1String("TKVImportData"))
        return QStringLiteral("TKV%1ImportData.cpp").arg(region);
    // HangZhou, the first region, keeps the plain name of the node file.
    if (region == QLatin1String("HangZhou"))
        return QStringLiteral("TKVEbiddingDataNode.cpp");
    return QStringLiteral("TKV%1EbiddingDataNode.cpp").arg(region);
}
} // namespace

QString tkvClassName(const std::type_info& type)
{
    static std::unordered_map<std::type_index, QString> names;
    const auto found = names.find(std::type_index(type));
    if (found != names.end())
        return found->second;
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // raw type name is used and cached instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const QString name = QString::fromLatin1(status == 0 ? demangled.get() : type.name());
    names.emplace(std::type_index(type), name);
    return name;
}

TKVLogsAsClass::TKVLogsAsClass(const std::type_info& type, const char* className)
{
    logClassNames()[std::type_index(type)] = QString::fromLatin1(className);
}

QString tkvRegionOf(const QString& className)
{
    // The first "::" counts here, so "A::B::C" gives region "A", while withoutNamespace cuts at
    // the last one and gives "C".
    const int scope = className.indexOf(QLatin1String("::"));
    // "(anonymous namespace)" is no region.
    if (scope < 0 || className.startsWith(QLatin1Char('(')))
        return QString();
    return className.left(scope);
}

// An importer class outside any namespace leaves the region empty, and places are then built as if
// no import ran.
TKVRegionLogScope::TKVRegionLogScope(const std::type_info& importer, const char* operation)
{
    RunningImport& running = runningImport();
    m_previousRegion = std::exchange(running.region, tkvRegionOf(tkvClassName(importer)));
    m_previousOperation = std::exchange(running.operation, QString::fromLatin1(operation));
}

// Scopes must end in the reverse order of their creation, as local variables do, or an older
// region would be put back too early.
TKVRegionLogScope::~TKVRegionLogScope()
{
    RunningImport& running = runningImport();
    running.region = std::move(m_previousRegion);
    running.operation = std::move(m_previousOperation);
}

QString TKVRegionLogScope::region() { return runningImport().region; }

QString TKVRegionLogScope::operation() { return runningImport().operation; }

TKVLogPlace tkvLogPlace(const std::type_info& type, const char* className, const char* operation,
    const char* sourceFile, int line)
{
    const QString running = tkvClassName(type);
    QString region = TKVRegionLogScope::region();
    if (region.isEmpty())
        region = tkvRegionOf(running);
    // A name given by the caller bypasses the registered names altogether.
    const QString name = className ? QString::fromLatin1(className) : logClassNameOf(type, running);
    TKVLogPlace place;
    place.file = sourceFileOf(region, name);
    place.function = (region.isEmpty() ? name : region + QLatin1String("::") + name)
        + QLatin1String("::") + QLatin1String(operation);
    // Only base names are compared, because __FILE__ may carry directories. Without a match the
    // line keeps its default of -1.
    if (QFileInfo(QString::fromLocal8Bit(sourceFile)).fileName() == place.file)
        place.line = line;
    return place;
}

void tkvLogAt(int level, const QString& message, const TKVLogPlace& place)
{
    logger()->log(level, message, place.file, place.function, place.line);
}

void tkvLogInRunningImport(
    int level, const QString& message, const QString& fallbackFile, const QString& fallbackFunction)
{
    const QString region = TKVRegionLogScope::region();
    if (region.isEmpty()) {
        logger()->log(level, message, fallbackFile, fallbackFunction, -1);
        return;
    }
    // This fixed class name makes sourceFileOf choose the region's importer file.
    const QString importer = QStringLiteral("TKVImportData");
    logger()->log(level, message, sourceFileOf(region, importer),
        region + QLatin1String("::") + importer + QLatin1String("::")
            + TKVRegionLogScope::operation(),
        -1);
}
