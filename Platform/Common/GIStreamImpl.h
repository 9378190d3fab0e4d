#pragma once

#include "GIStream.h"

#include <QAtomicInteger>

class QIODevice;

// A device seen as the host's IStream. The device is not owned and must outlive the stream; its
// position is the stream's. Made with one reference; the last Release deletes it, so it lives on
// the heap and is best held by a GStreamRef.
class GIStreamImpl final : public IStream
{
public:
    explicit GIStreamImpl(QIODevice* device);

    quint32 AddRef() override;
    quint32 Release() override;
    // Reads up to count bytes: G_S_OK when all were read, G_S_FALSE when fewer (the end),
    // G_E_FAIL when the device fails or buffer is null.
    GHResult Read(void* buffer, quint32 count, quint32* read) override;
    // G_E_FAIL for a position before 0 or a device that refuses it; newPosition may be null.
    GHResult Seek(qint64 move, GStreamSeekOrigin origin, quint64* newPosition) override;
    GHResult Stat(GStreamStat* stat) override;

private:
    ~GIStreamImpl() override;

    QIODevice* m_device;
    QAtomicInteger<quint32> m_references;
};

// Makes a stream over the device, held by the reference that is answered.
GStreamRef createIStream(QIODevice* device);
