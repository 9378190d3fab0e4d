#include "MRWXMLFastReader.h"

#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// What a file is read in, and the smallest that is read beside the parse: below it a thread
// costs more than the read it would hide.
constexpr qint64 readPiece = qint64(2) << 20;
constexpr qint64 readAsideFrom = 2 * readPiece;

} // namespace

MRWXMLByteSource::MRWXMLByteSource(const char* data, qint64 size)
    : m_data(size > 0 ? data : nullptr)
    , m_size(m_data ? size : 0)
{ }

MRWXMLByteSource::~MRWXMLByteSource() = default;

bool MRWXMLByteSource::waitForRead(qint64) { return m_data != nullptr; }

void MRWXMLByteSource::checkWith(std::unique_ptr<MRWXMLByteChecker> checker)
{
    m_checked
        = m_data ? checker->check(reinterpret_cast<const uchar*>(m_data), 0, m_size, true) : -1;
}

qint64 MRWXMLByteSource::waitForChecked(qint64) { return m_checked; }

void MRWXMLByteSource::release(qint64, qint64) { }

// The thread that reads the file and checks what it read, and what it has done so far.
struct MRWXMLFileBytes::Reading
{
    std::mutex mutex;
    std::condition_variable changed;
    qint64 read = 0;
    qint64 checked = 0;
    bool failed = false; // cut short, grown, or a byte that failed its check
    bool done = false; // the thread reads no more
    bool stop = false;
    std::unique_ptr<MRWXMLByteChecker> checker;
    std::thread thread;
};

MRWXMLFileBytes::MRWXMLFileBytes(QIODevice& file)
{
    const qint64 size = file.size();
    if (size <= 0 || size >= (qint64(1) << 31) || !file.seek(0))
        return;
#ifdef Q_OS_LINUX
    void* memory = mmap(
        nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    m_memory = static_cast<char*>(memory);
#else
    m_bytes.resize(int(size));
    m_memory = m_bytes.data();
#endif
    m_data = m_memory;
    m_size = size;
    if (size >= readAsideFrom) {
        try {
            auto reading = std::make_unique<Reading>();
            Reading* r = reading.get();
            r->thread = std::thread([this, r, &file] { readAside(file, *r); });
            m_reading = std::move(reading);
            return;
        } catch (const std::exception&) {
            // no thread to be had (nor its memory): read it here
        }
    }
    if (!readAll(file, nullptr))
        drop(); // cut short or grown meanwhile: the Qt reader reads what the file holds now
}

MRWXMLFileBytes::~MRWXMLFileBytes()
{
    if (m_reading) {
        {
            std::lock_guard<std::mutex> lock(m_reading->mutex);
            m_reading->stop = true;
        }
        m_reading->thread.join();
    }
    drop();
}

// Reads every byte; beside the parse, piece by piece, each checked as it comes. False when the
// file holds fewer or more bytes than it did, or a check failed.
bool MRWXMLFileBytes::readAll(QIODevice& file, Reading* r)
{
    qint64 got = 0;
    while (got < m_size) {
        const qint64 piece = r ? std::min(readPiece, m_size - got) : m_size - got;
        const qint64 read = file.read(m_memory + got, piece);
        if (read <= 0)
            return false;
        got += read;
        if (!r)
            continue;
        std::unique_lock<std::mutex> lock(r->mutex);
        if (r->stop)
            return false;
        r->read = got;
        checkRead(*r, lock);
        r->changed.notify_all();
        if (r->failed)
            return false;
    }
    char more;
    return file.read(&more, 1) == 0;
}

void MRWXMLFileBytes::readAside(QIODevice& file, Reading& r)
{
    bool whole = false;
    try {
        whole = readAll(file, &r);
    } catch (...) { // not a byte more: the Qt reader reads what the file holds
    }
    std::unique_lock<std::mutex> lock(r.mutex);
    r.failed = r.failed || !whole;
    checkRead(r, lock); // a checker that came after the last piece
    r.done = true;
    r.changed.notify_all();
}

// Checks what is read and not checked yet, once there is a checker; the lock is let go meanwhile,
// the checker being the reading thread's alone until the thread is done.
void MRWXMLFileBytes::checkRead(Reading& r, std::unique_lock<std::mutex>& lock)
{
    MRWXMLByteChecker* const checker = r.checker.get();
    if (!checker || r.failed || r.checked >= r.read)
        return;
    const qint64 from = r.checked;
    const qint64 to = r.read;
    lock.unlock();
    qint64 checked = -1;
    try {
        checked = checker->check(reinterpret_cast<const uchar*>(m_memory), from, to, to == m_size);
    } catch (...) { // the Qt reader checks them again
    }
    lock.lock();
    if (checked < 0)
        r.failed = true;
    else
        r.checked = checked;
}

bool MRWXMLFileBytes::waitForRead(qint64 end)
{
    if (!m_reading)
        return MRWXMLByteSource::waitForRead(end);
    return waitUntil(&Reading::read, end) >= 0;
}

void MRWXMLFileBytes::checkWith(std::unique_ptr<MRWXMLByteChecker> checker)
{
    if (!m_reading) {
        MRWXMLByteSource::checkWith(std::move(checker));
        return;
    }
    Reading& r = *m_reading;
    std::unique_lock<std::mutex> lock(r.mutex);
    r.checker = std::move(checker);
    // What is in already is checked with the next piece, or as the thread ends; here when
    // everything came before the checker did.
    if (r.done)
        checkRead(r, lock);
}

qint64 MRWXMLFileBytes::waitForChecked(qint64 end)
{
    if (!m_reading)
        return MRWXMLByteSource::waitForChecked(end);
    return waitUntil(&Reading::checked, end);
}

// Waits until the thread has read or checked (`progress`) the bytes before `end`; answers how far
// it has, or -1 when it never will.
qint64 MRWXMLFileBytes::waitUntil(qint64 Reading::*progress, qint64 end)
{
    Reading& r = *m_reading;
    std::unique_lock<std::mutex> lock(r.mutex);
    end = std::min(end, m_size);
    r.changed.wait(lock, [&] { return r.*progress >= end || r.failed || r.done; });
    return !r.failed && r.*progress >= end ? r.*progress : -1;
}

void MRWXMLFileBytes::drop()
{
#ifdef Q_OS_LINUX
    if (m_memory)
        munmap(m_memory, std::size_t(m_size));
#endif
    m_bytes = QByteArray();
    m_memory = nullptr;
    m_data = nullptr;
    m_size = 0;
}

void MRWXMLFileBytes::release(qint64 from, qint64 to)
{
#ifdef Q_OS_LINUX
    // Anonymous memory may come in folios of up to 2 MB, which only go whole.
    constexpr qint64 folio = qint64(2) << 20;
    // Everything before `to` is behind, so the pieces round down at both ends.
    const qint64 start = from / folio * folio;
    const qint64 end = std::min(to, m_size) / folio * folio;
    if (m_memory && end > start)
        madvise(m_memory + start, std::size_t(end - start), MADV_DONTNEED);
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}
