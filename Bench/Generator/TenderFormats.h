#pragma once

// One writer per format, over the shared content.

#include "TenderContent.h"

namespace TenderFormats {

void writeHangZhou(TenderContent::Xml& xml, const TenderShape& shape);
void writeTaiZhouLinHai(TenderContent::Xml& xml, const TenderShape& shape);

} // namespace TenderFormats
