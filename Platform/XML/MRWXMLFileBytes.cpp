#include "MRWXMLFastReader.h"

#include <QIODevice>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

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
    m_data = static_cast<char*>(memory);
#else
    m_bytes.resize(int(size));
    m_data = m_bytes.data();
#endif
    m_size = size;
    qint64 got = 0;
    while (got < size) {
        const qint64 read = file.read(m_data + got, size - got);
        if (read <= 0)
            break;
        got += read;
    }
    char more;
    if (got != size || file.read(&more, 1) != 0)
        drop(); // cut short or grown meanwhile: the Qt reader reads what the file holds now
}

MRWXMLFileBytes::~MRWXMLFileBytes() { drop(); }

void MRWXMLFileBytes::drop()
{
#ifdef Q_OS_LINUX
    if (m_data)
        munmap(m_data, std::size_t(m_size));
#endif
    m_bytes = QByteArray();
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
    if (m_data && end > start)
        madvise(m_data + start, std::size_t(end - start), MADV_DONTNEED);
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}
