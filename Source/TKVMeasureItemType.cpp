/*
 * Two fixed mappings from type codes to ids; they differ only for codes neither handles by name: 7
 * gives 9 in the first, 1 in the second.
 */
#include "TKVMeasureItemType.h"

int measureItemTypeFromCode(int code)
{
    switch (code) {
    case 0:
        return 1;
    case 2:
        return 6;
    case 3:
        return 7;
    case 5:
        return 2;
    case 6:
        return 8;
    case 11:
        return 5;
    default:
        return 9;
    }
}

int measureItemTypeFromCodeDefaultingToOne(int code)
{
    switch (code) {
    case 2:
        return 6;
    case 3:
        return 7;
    case 5:
        return 2;
    case 6:
        return 8;
    case 10:
        return 9;
    case 11:
        return 5;
    default:
        return 1;
    }
}
