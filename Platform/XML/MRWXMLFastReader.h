#pragma once

// A strict reader for the common case of a tender, private to the XML library.

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <mutex>

class MRWXMLTree;
class QIODevice;

// Checks a document's bytes piece after piece, in order, in the encoding the fast reader reads.
class MRWXMLByteChecker
{
public:
    virtual ~MRWXMLByteChecker() = default;
    // Checks bytes [from, to) of `data`, `last` when `to` is the document's end. Answers how far
    // the bytes are checked: `to`, or less before a character that goes on past it; -1 when a byte
    // is none the fast reader takes.
    virtual qint64 check(const uchar* data, qint64 from, qint64 to, bool last) = 0;
};

// A document's bytes as the fast reader takes them: all in memory, or still coming in. The
// reader waits only for what it is about to read.
class MRWXMLByteSource
{
public:
    // Bytes all at hand, not copied.
    MRWXMLByteSource(const char* data, qint64 size);
    virtual ~MRWXMLByteSource();
    MRWXMLByteSource(const MRWXMLByteSource&) = delete;
    MRWXMLByteSource& operator=(const MRWXMLByteSource&) = delete;

    // Null when there are no bytes to read.
    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }
    // Waits until the first `end` bytes are in; false when the document cannot be had whole.
    virtual bool waitForRead(qint64 end);
    // From now on every byte is checked by `checker` before the reader is given it.
    virtual void checkWith(std::unique_ptr<MRWXMLByteChecker> checker);
    // Waits until the bytes before `end` (at most the size) are checked, and answers how many are:
    // `end` or more; -1 when a byte failed its check or the document cannot be had whole.
    virtual qint64 waitForChecked(qint64 end);
    // The reader has left the bytes [from, to) behind: their memory may go.
    virtual void release(qint64 from, qint64 to);

protected:
    MRWXMLByteSource() = default;

    const char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_checked = -1; // as far as a checker checked the bytes at hand
};

// Reads a whole document into an empty tree, and answers true only when the Qt reader would accept
// the same bytes and build the very same tree. Anything it does not know for certain (an error, an
// encoding other than UTF-8 or the GB family, a DTD, a CDATA section, an instruction, an unusual
// name) makes it answer false, with a tree to throw away: the Qt reader then reads the bytes again
// and reports what it finds. It reports nothing itself.
bool readMRWXMLFast(MRWXMLByteSource& bytes, quint8 options, MRWXMLTree& tree);
bool readMRWXMLFast(const char* data, qint64 size, quint8 options, MRWXMLTree& tree);

// A file's bytes, read whole into memory of their own, from the device's start. A mapping of the
// file itself would end the process with a bus error if the file were cut short meanwhile. A large
// file is read and checked on a thread of its own while the reader goes through what is in: the
// device is then that thread's until this is gone. No data when the bytes cannot be held.
class MRWXMLFileBytes : public MRWXMLByteSource
{
public:
    explicit MRWXMLFileBytes(QIODevice& file);
    ~MRWXMLFileBytes() override;

    bool waitForRead(qint64 end) override;
    void checkWith(std::unique_ptr<MRWXMLByteChecker> checker) override;
    qint64 waitForChecked(qint64 end) override;
    // Gives back the memory of [from, to), in whole large pages.
    void release(qint64 from, qint64 to) override;

private:
    struct Reading;
    bool readAll(QIODevice& file, Reading* reading);
    void readAside(QIODevice& file, Reading& reading);
    void checkRead(Reading& reading, std::unique_lock<std::mutex>& lock);
    qint64 waitUntil(qint64 Reading::*progress, qint64 end);
    void drop();

    char* m_memory = nullptr;
    QByteArray m_bytes; // where anonymous memory of its own cannot be had
    std::unique_ptr<Reading> m_reading; // null when the file was read at once
};
