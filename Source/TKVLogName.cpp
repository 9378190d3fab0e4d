#include "TKVLogName.h"

#include <unordered_map>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>

QString tkvClassName(const std::type_info& type)
{
    static std::unordered_map<std::type_index, QString> names;
    const auto found = names.find(std::type_index(type));
    if (found != names.end())
        return found->second;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const QString name = QString::fromLatin1(status == 0 ? demangled.get() : type.name());
    names.emplace(std::type_index(type), name);
    return name;
}

QString tkvSourceFileOf(const std::type_info& type)
{
    const QString name = tkvClassName(type);
    const int scope = name.indexOf(QLatin1String("::"));
    if (scope < 0)
        return name + QLatin1String(".cpp");
    const QString region = name.left(scope);
    if (name.endsWith(QLatin1String("::TKVImportData")))
        return QStringLiteral("TKV%1ImportData.cpp").arg(region);
    // HangZhou, the first region, keeps the plain name of the node file.
    if (region == QLatin1String("HangZhou"))
        return QStringLiteral("TKVEbiddingDataNode.cpp");
    return QStringLiteral("TKV%1EbiddingDataNode.cpp").arg(region);
}

QString tkvQualifiedName(const std::type_info& type, const char* operation)
{
    return tkvClassName(type) + QLatin1String("::") + QLatin1String(operation);
}
