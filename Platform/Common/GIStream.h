#pragma once

#include <QtGlobal>
#include <utility>

// The Windows stream interface through which the host's model library reads data held in memory.
// Reference counted: a new object starts at 1, Release deletes it at 0.
using GHResult = qint32;
constexpr GHResult G_S_OK = 0;
constexpr GHResult G_S_FALSE = 1;
constexpr GHResult G_E_FAIL = static_cast<GHResult>(0x80004005u);

enum GStreamSeekOrigin
{
    G_STREAM_SEEK_SET = 0,
    G_STREAM_SEEK_CUR = 1,
    G_STREAM_SEEK_END = 2
};

struct GStreamStat
{
    quint64 size = 0;
};

class IStream
{
public:
    virtual quint32 AddRef() = 0;
    virtual quint32 Release() = 0;
    virtual GHResult Read(void* buffer, quint32 count, quint32* read) = 0;
    virtual GHResult Seek(qint64 move, GStreamSeekOrigin origin, quint64* newPosition) = 0;
    virtual GHResult Stat(GStreamStat* stat) = 0;

protected:
    virtual ~IStream() = default;
};

// Holds one reference to a stream: copies add one, destruction releases it.
class GStreamRef
{
public:
    GStreamRef() = default;
    // Takes over a reference the caller already holds (a new stream's first one).
    explicit GStreamRef(IStream* stream)
        : m_stream(stream)
    { }
    GStreamRef(const GStreamRef& other)
        : m_stream(other.m_stream)
    {
        if (m_stream)
            m_stream->AddRef();
    }
    GStreamRef(GStreamRef&& other) noexcept
        : m_stream(other.m_stream)
    {
        other.m_stream = nullptr;
    }
    GStreamRef& operator=(GStreamRef other) noexcept
    {
        std::swap(m_stream, other.m_stream);
        return *this;
    }
    ~GStreamRef()
    {
        if (m_stream)
            m_stream->Release();
    }

    IStream* get() const { return m_stream; }
    IStream* operator->() const { return m_stream; }
    explicit operator bool() const { return m_stream != nullptr; }

private:
    IStream* m_stream = nullptr;
};
