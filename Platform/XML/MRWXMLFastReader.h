#pragma once

// A strict reader for the common case of a tender, private to the XML library.

#include <QtGlobal>

#include <functional>

class MRWXMLTree;

// Reads a whole document held in memory into an empty tree, and answers true only when the Qt
// reader would accept the same bytes and build the very same tree. Anything it does not know for
// certain (an error, an encoding other than UTF-8 or the GB family, a DTD, a CDATA section, an
// instruction, an unusual name) makes it answer false, with a tree to throw away: the Qt reader
// then reads the bytes again and reports what it finds. It reports nothing itself.
// `passed`, when given, hears now and then of bytes [from, to) that a pass over the bytes has left
// behind: the reader reads them again only in a later pass or, now and then, a little behind.
bool readMRWXMLFast(const char* data, qint64 size, quint8 options, MRWXMLTree& tree,
    const std::function<void(qint64, qint64)>& passed = {});
