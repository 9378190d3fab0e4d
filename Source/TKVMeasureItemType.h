#pragma once

// The host's MeasureItemTypeID of an organisational measure item, from the type code of the
// tender file.
int measureItemTypeFromCode(int code);

// The same for the formats whose codes name the other types only (2, 3, 5, 6, 10 and 11, where
// 10 gives 9): every other code, 0 among them, gives 1.
int measureItemTypeFromCodeDefaultingToOne(int code);
