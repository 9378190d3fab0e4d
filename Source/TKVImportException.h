#pragma once

#include "MRWException.h"

// An import failure of the plug-in's own making (a missing tender file, say). It travels to the
// host as an MRWException once an import operation has logged it.
class TKVImportException : public MRWException
{
public:
    using MRWException::MRWException;
};
