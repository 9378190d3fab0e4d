#pragma once

#include "ITKVImport.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The importer registry: template-id list text -> importer, in key order. The load state holds
// the null importer alone under "-1".
class TKVImportFactory
{
public:
    using ImporterPtr = std::shared_ptr<ITKVImport>;

    static TKVImportFactory& instance();

    // Creates a fresh importer of every region and files each under the list the host gives it.
    void registerImporters();
    // The first importer in key order whose list holds the id exactly; else the null importer.
    ImporterPtr find(const QString& id);
    // Back to the load state.
    void clear();

    // Raised by every clear: a facade whose selection predates it holds no importer any more.
    quint64 generation() const;
    QStringList keys() const;

    // The regions in registration order, with their function ids.
    struct Region
    {
        const char* name;
        int functionId;
        std::function<std::unique_ptr<ITKVImport>()> create;
    };
    static const std::vector<Region>& regions();

private:
    TKVImportFactory();
    void fillLoadState();

    QMap<QString, ImporterPtr> m_importers;
    quint64 m_generation = 0;
};
