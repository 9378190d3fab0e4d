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
    QString templateIdsOf(int functionId) const;
    bool isFunctionEnabled(int functionId) const;

private:
    TKVRunContext() = default;
    QString text(const QString& key) const;
    int integer(const QString& key) const;

    QJsonObject m_request;
    int m_ebiddingType = 0; // read once: every data node asks for it
    NUXModel m_model;
    ITKVImportHost* m_callback = nullptr;
};
