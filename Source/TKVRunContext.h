#pragma once

#include "NUXModel.h"

#include <QJsonObject>
#include <QString>

class ITKVImportHost;

// What the host handed in for the current run: the request, the project model, the callback.
class TKVRunContext
{
public:
    static TKVRunContext& instance();

    void setRequest(const QJsonObject& request);
    void setModel(const NUXModel& model);
    void setCallback(ITKVImportHost* callback);

    NUXModel model() const;
    ITKVImportHost* callback() const;

    QString jobTplTypeId() const;
    QString filePath() const;
    QString regionPath() const;
    QString workPath() const;
    int ebiddingType() const;
    int fileType() const;
    void setFileType(int fileType);

    // The project's tax method from its options; 1 while no project model is known.
    int taxMethod() const;
    // The project model's BidNode table; null while no project model is known.
    NUXTable bidNodeTable() const;
    QString templateIdsOf(int functionId) const;
    bool isFunctionEnabled(int functionId) const;

private:
    TKVRunContext() = default;
    QString text(const QString& key) const;
    int integer(const QString& key) const;

    QJsonObject m_request;
    int m_ebiddingType = 0; // read once: every data node asks for it
    NUXModel m_model;
    // Tables of the model found on their first ask: every data node asks for them.
    struct CachedTable
    {
        NUXTable table;
        bool found = false;
    };
    const NUXTable& cachedTable(CachedTable& cache, const QString& name) const;
    mutable CachedTable m_options;
    mutable CachedTable m_bidNodes;
    ITKVImportHost* m_callback = nullptr;
};
