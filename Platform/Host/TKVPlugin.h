#pragma once

#include "ITKVTenderIntakeFacade.h"

#include <QString>
#include <memory>

struct TKVFacadeDeleter
{
    void operator()(ITKVTenderIntakeFacade* facade) const;
};
using TKVFacadePtr = std::unique_ptr<ITKVTenderIntakeFacade, TKVFacadeDeleter>;

// The import plug-in, loaded as the real host loads it. It stays loaded until the process ends:
// its singletons outlive every facade.
class TKVPlugin
{
public:
    // The plug-in beside the executable.
    static QString defaultPath();

    // Throws `MRWException` naming the file when it cannot be loaded or lacks the entry.
    explicit TKVPlugin(const QString& path);

    QString path() const;
    TKVFacadePtr createFacade() const;

private:
    QString m_path;
    GetTenderIntakeFacadeFunction m_entry = nullptr;
};
