#pragma once

#include "NUXModel.h"

// What the host itself does when the plug-in hands it a provisional item: a norm row under the
// item, carrying one provisional material at the given price.
NUXRecord makeProvisionalNormRow(int bidNodeId, const NUXRecord& item, double unitPrice);
