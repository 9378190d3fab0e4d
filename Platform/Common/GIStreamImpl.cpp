/*
 * Presents a QIODevice as an IStream and keeps no position of its own, so Read and Seek move the
 * device, and moving the device directly moves the stream too.
 */
#include "GIStreamImpl.h"

#include <QIODevice>

#include <limits>

GIStreamImpl::GIStreamImpl(QIODevice* device)
    : m_device(device)
    , m_references(1)
{ }

GIStreamImpl::~GIStreamImpl() = default;

quint32 GIStreamImpl::AddRef() { return ++m_references; }

quint32 GIStreamImpl::Release()
{
    // The count is kept in a local because no member may be touched once the object has deleted
    // itself.
    const quint32 left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

GHResult GIStreamImpl::Read(void* buffer, quint32 count, quint32* read)
{
    // Cleared first, so that a failed read still reports 0 bytes.
    if (read)
        *read = 0;
    if (count == 0)
        return G_S_OK;
    if (!buffer || !m_device)
        return G_E_FAIL;
    const qint64 got = m_device->read(static_cast<char*>(buffer), count);
    if (got < 0)
        return G_E_FAIL;
    if (read)
        *read = static_cast<quint32>(got);
    // With 4 bytes left, a request for 10 sets read to 4 and answers G_S_FALSE.
    return got == count ? G_S_OK : G_S_FALSE;
}

GHResult GIStreamImpl::Seek(qint64 move, GStreamSeekOrigin origin, quint64* newPosition)
{
    if (!m_device)
        return G_E_FAIL;
    qint64 base = 0;
    switch (origin) {
    case G_STREAM_SEEK_SET:
        break;
    case G_STREAM_SEEK_CUR:
        base = m_device->pos();
        break;
    case G_STREAM_SEEK_END:
        base = m_device->size();
        break;
    default:
        return G_E_FAIL;
    }
    // The upper bound is tested by subtraction because base + move could overflow; base 100 with
    // move -101 gives -1 and is refused.
    if ((move < 0 && base + move < 0)
        || (move > 0 && base > std::numeric_limits<qint64>::max() - move))
        return G_E_FAIL;
    const qint64 target = base + move;
    if (!m_device->seek(target))
        return G_E_FAIL;
    if (newPosition)
        *newPosition = static_cast<quint64>(target);
    return G_S_OK;
}

GHResult GIStreamImpl::Stat(GStreamStat* stat)
{
    if (!stat || !m_device)
        return G_E_FAIL;
    stat->size = static_cast<quint64>(m_device->size());
    return G_S_OK;
}

GStreamRef createIStream(QIODevice* device) { return GStreamRef(new GIStreamImpl(device)); }
