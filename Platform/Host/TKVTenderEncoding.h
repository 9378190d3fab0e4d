#pragma once

#include <QByteArray>
#include <QString>

// Why a tender's bytes do not read in the encoding that its XML declaration names (or UTF-8, the
// encoding of a file without one), or an empty text when they do or when the file names no
// encoding that is checked here (UTF-16 and the like, or a name no codec has). The text names the
// declared encoding and the first line and column that do not read in it; it says how to correct
// the declaration only when the other encoding of tenders (UTF-8 or GB18030) reads the whole file,
// and else that the file is damaged there.
QString tenderEncodingMismatch(const QByteArray& bytes);
