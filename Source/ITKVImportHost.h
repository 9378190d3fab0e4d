#pragma once

#include "NUXModel.h"

#include <QString>

// The host's callback object. The plug-in never creates, copies or deletes it.
class ITKVImportHost
{
public:
    // True when the host brought the bill or measure item into line with its bill library.
    virtual bool syncBQDBInfo(int bidNodeId, NUXRecord item) = 0;
    // The norm row the host made for a provisional item, or a null row when it made none.
    virtual NUXRecord dealProvisionalBQ(int bidNodeId, NUXRecord item, double unitPrice) = 0;
    virtual void projectInfoReady() = 0;
    virtual void jobReady(int bidNodeId, NUXModel jobModel) = 0;
    // Comma-separated template ids of a host function.
    virtual QString templateIdsOf(int functionId) = 0;
    virtual bool isFunctionEnabled(int functionId, const QString& templateId) = 0;

protected:
    virtual ~ITKVImportHost() = default;
};
