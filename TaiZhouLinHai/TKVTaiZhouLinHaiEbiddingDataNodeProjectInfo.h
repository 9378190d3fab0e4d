#pragma once

// Project information and tender parties of the TaiZhouLinHai kind: option flags, the
// ProjectInfo rows of the host's project template, the compilation notes and the bid
// unit-price floating rates.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

namespace TaiZhouLinHai {

class TKVProjectInfoNode : public TKVEbiddingDataNode
{
public:
    TKVProjectInfoNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;

protected:
    virtual void writeOptions();
    virtual void writeProjectInfo();
    // The title-1 row 文件类型, between 计价依据 and 工程类别: always "投标报价". It is called with
    // a null table too when the model has no ProjectInfo table, for what a region keeps of the
    // file type besides the row.
    virtual void writeFileTypeRow(const NUXTable& info);
    virtual void writePreface();
    // The text into Content, FormatContent and PreviewContent of the project's Preface row; a
    // model without that row is left alone with a warning.
    void writePrefaceText(const QString& text);
};

class TKVOwnerProjectInfoNode : public TKVEbiddingDataNode
{
public:
    TKVOwnerProjectInfoNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;

protected:
    virtual void writeTenderParties();
    // The provisional amounts the parties' element gives the project's title-1 rows.
    virtual void writeTenderAmounts();
    virtual void writeFloatingRates();
};

} // namespace TaiZhouLinHai
