#pragma once

// The host's MeasureItemTypeID of an organisational measure item, from the type code of the
// tender file.
int measureItemTypeFromCode(int code);
