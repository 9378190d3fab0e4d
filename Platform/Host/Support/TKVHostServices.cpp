#include "TKVHostServices.h"

NUXRecord makeProvisionalNormRow(int, const NUXRecord&, double) { return NUXRecord(); }
