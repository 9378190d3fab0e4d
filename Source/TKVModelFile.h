#pragma once

#include "NUXModel.h"

#include <QString>

// A new, free-standing model filled from a host data file (".NUX"), stored plain or in the
// protected format; the file itself is never changed. The path may use "/" or "\" as separators;
// loadOption goes to the host library unchanged. Every failure is thrown as MRWException: a
// missing file ("文件[path]不存在"), a protected file that cannot be decrypted, content the host
// library cannot read.
NUXModel loadModelFile(const QString& path, bool loadOption);
