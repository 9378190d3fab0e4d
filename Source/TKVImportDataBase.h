#pragma once

#include "ITKVImport.h"

#include "MRWXML.h"
#include "NUXModel.h"

// What every regional importer does alike: its template list from its function id, and the
// loading of the tender file.
class TKVImportDataBase : public ITKVImport
{
public:
    explicit TKVImportDataBase(int functionId);

    QString templateIdList() override;
    void init() override;

    int functionId() const;

protected:
    virtual void loadXMLStandardDocument(const QString& path);
    virtual bool isXMLDecodeEnabled(const NUXPropTable& view) const;

    MRWXMLDocument m_document;
    MRWXMLNode m_documentElement;
    NUXModel m_model;

private:
    int m_functionId;
};

// A region whose tender format is not imported yet: it loads the file like every importer, and
// answers its imports like the null importer.
class TKVPendingImportData : public TKVImportDataBase
{
public:
    using TKVImportDataBase::TKVImportDataBase;

    bool initBidNodeTbl(NUXTable bidNodeTable) override;
    bool importProjectInfo(NUXModel model) override;
    bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importJobModelInfo(NUXModel jobModel, NUXRecord bidNode) override;

private:
    void logNotAvailable(const char* operation);
};
