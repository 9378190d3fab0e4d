/*
 * Exports a plugin entry function whose facade pointer is always null.
 */
#include "GExport.h"

class ITKVTenderIntakeFacade;

G_PLUGIN_EXPORT ITKVTenderIntakeFacade* getTenderIntakeFacade()
{
    return nullptr;
}
