/*
 * Opens a shared library, looks up one entry by name and calls that entry for each facade asked
 * for. The constructor either sets the entry or throws, so createFacade() can call it without a
 * test. The library handle is dropped once the entry is found, hence nothing here unloads the
 * library.
 */
#include "TKVPlugin.h"

#include "GCommon.h"
#include "MRWException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

void TKVFacadeDeleter::operator()(ITKVTenderIntakeFacade* facade) const { delete facade; }

QString TKVPlugin::defaultPath() { return exePath() + QStringLiteral("libTenderIntake.so"); }

TKVPlugin::TKVPlugin(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    if (!QFileInfo(m_path).isFile())
        throw MRWException(
            QStringLiteral("the plug-in %1 does not exist").arg(QDir::toNativeSeparators(m_path)));
    // RTLD_NOW resolves the library's functions at once, so a missing one fails here with a reason
    // and not at its first call.
    void* handle = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw MRWException(
            QStringLiteral("cannot load the plug-in %1: %2")
                .arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(dlerror())));
    void* symbol = dlsym(handle, "getTenderIntakeFacade");
    if (!symbol) {
        // The handle lives only in this local variable, so it must be closed before the throw.
        dlclose(handle);
        throw MRWException(QStringLiteral("the plug-in %1 has no getTenderIntakeFacade")
                               .arg(QDir::toNativeSeparators(m_path)));
    }
    m_entry = reinterpret_cast<GetTenderIntakeFacadeFunction>(symbol);
}

QString TKVPlugin::path() const { return m_path; }

TKVFacadePtr TKVPlugin::createFacade() const
{
    TKVFacadePtr facade(m_entry());
    if (!facade)
        throw MRWException(
            QStringLiteral("the plug-in %1 gave no facade").arg(QDir::toNativeSeparators(m_path)));
    return facade;
}
