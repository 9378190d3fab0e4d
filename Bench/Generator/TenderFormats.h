/*
 * Declares seven functions with one signature, which they must keep because the generator's format
 * table stores them as function pointers of that type and calls them with its XML writer and
 * shape.
 */
#pragma once

// One writer per format, over the shared content.

#include "TenderContent.h"

namespace TenderFormats {

void writeHangZhou(TenderContent::Xml& xml, const TenderShape& shape);
void writeTaiZhouLinHai(TenderContent::Xml& xml, const TenderShape& shape);
void writeTaiZhou(TenderContent::Xml& xml, const TenderShape& shape);
void writeTaiZhouYuHuan(TenderContent::Xml& xml, const TenderShape& shape);
void writeWenZhouRuiAn(TenderContent::Xml& xml, const TenderShape& shape);
void writeShaoXingXinChang(TenderContent::Xml& xml, const TenderShape& shape);
void writeNingBoYinZhou(TenderContent::Xml& xml, const TenderShape& shape);

} // namespace TenderFormats
