#pragma once

// A strict reader for the common case of a tender, private to the XML library.

#include <QByteArray>
#include <QtGlobal>

#include <functional>

class MRWXMLTree;
class QIODevice;

// Reads a whole document held in memory into an empty tree, and answers true only when the Qt
// reader would accept the same bytes and build the very same tree. Anything it does not know for
// certain (an error, an encoding other than UTF-8 or the GB family, a DTD, a CDATA section, an
// instruction, an unusual name) makes it answer false, with a tree to throw away: the Qt reader
// then reads the bytes again and reports what it finds. It reports nothing itself.
// `passed`, when given, hears now and then of bytes [from, to) that the reader never reads again:
// their memory may go.
bool readMRWXMLFast(const char* data, qint64 size, quint8 options, MRWXMLTree& tree,
    const std::function<void(qint64, qint64)>& passed = {});

// A file's bytes, read whole into memory of their own, from the device's start. A mapping of the
// file itself would end the process with a bus error if the file were cut short meanwhile. Null
// data when the bytes cannot be held or the file changes size while it is read.
class MRWXMLFileBytes
{
public:
    explicit MRWXMLFileBytes(QIODevice& file);
    ~MRWXMLFileBytes();
    MRWXMLFileBytes(const MRWXMLFileBytes&) = delete;
    MRWXMLFileBytes& operator=(const MRWXMLFileBytes&) = delete;

    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }
    // Gives back the memory of [from, to), in whole large pages; for the reader's `passed`.
    void release(qint64 from, qint64 to);

private:
    void drop();

    char* m_data = nullptr;
    qint64 m_size = 0;
    QByteArray m_bytes; // where anonymous memory of its own cannot be had
};
