/*
 * Implements a random-access QIODevice over one QByteArray. QIODevice keeps the position and moves
 * it after each transfer, so readData and writeData only copy bytes at pos(). Sizes and positions
 * are held to maxBytes, which keeps the casts to int within range.
 */
#include "GBlockMemoryStream.h"

#include "GCommon.h"
#include "MRWException.h"

#include <QFile>

#include <limits>

namespace {

// QByteArray holds at most this many bytes.
constexpr qint64 maxBytes = std::numeric_limits<int>::max() - 64;

} // namespace

GBlockMemoryStream::GBlockMemoryStream(QObject* parent)
    : QIODevice(parent)
{ }

GBlockMemoryStream::~GBlockMemoryStream() = default;

bool GBlockMemoryStream::open(OpenMode mode)
{
    // Only an explicit Truncate empties the content; plain WriteOnly keeps it. The bytes go before
    // the base opens, so they are lost even if that fails.
    if (mode & QIODevice::Truncate)
        m_data.clear();
    if (!QIODevice::open(mode | QIODevice::Unbuffered))
        return false;
    if (mode & QIODevice::Append)
        return seek(size());
    return true;
}

bool GBlockMemoryStream::isSequential() const { return false; }

qint64 GBlockMemoryStream::size() const { return m_data.size(); }

bool GBlockMemoryStream::seek(qint64 position)
{
    // A position past the end is allowed; the next write fills the gap.
    if (position < 0 || position > maxBytes)
        return false;
    return QIODevice::seek(position);
}

bool GBlockMemoryStream::atEnd() const { return !isOpen() || pos() >= size(); }

void GBlockMemoryStream::loadFromFile(const QString& path)
{
    QFile file(toPlatformPath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw MRWException(
            QStringLiteral("Cannot open file [%1]: %2").arg(path, file.errorString()));
    // Checked before reading, because the whole file must fit in one array.
    if (file.size() > maxBytes)
        throw MRWException(QStringLiteral("File [%1] is too large to be held in memory").arg(path));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw MRWException(
            QStringLiteral("Cannot read file [%1]: %2").arg(path, file.errorString()));
    // Replaced only after every check, so a failed load leaves the old content intact.
    m_data = std::move(content);
    // Opened without Truncate, which would clear the bytes just loaded. A device already open
    // keeps its mode.
    if (!isOpen())
        open(QIODevice::ReadWrite);
    seek(0);
}

void GBlockMemoryStream::setSize(qint64 size)
{
    if (size < 0 || size > maxBytes)
        throw MRWException(QStringLiteral("Invalid memory stream size %1").arg(size));
    const qint64 oldSize = m_data.size();
    m_data.resize(static_cast<int>(size));
    // QByteArray::resize leaves added bytes uninitialised, hence the fill.
    if (size > oldSize)
        std::fill(m_data.begin() + oldSize, m_data.end(), '\0');
    if (isOpen() && pos() > size)
        seek(size);
}

const QByteArray& GBlockMemoryStream::buffer() const { return m_data; }

qint64 GBlockMemoryStream::readData(char* data, qint64 maxSize)
{
    const qint64 position = pos();
    // With 10 bytes, a read of 5 at position 8 gives 2; at position 12 the difference is negative
    // and is raised to 0.
    const qint64 count = qBound<qint64>(0, m_data.size() - position, maxSize);
    if (count > 0)
        memcpy(data, m_data.constData() + position, static_cast<size_t>(count));
    return count;
}

qint64 GBlockMemoryStream::writeData(const char* data, qint64 size)
{
    const qint64 position = pos();
    const qint64 end = position + size;
    // Refused before resizing, so the content is unchanged.
    if (end > maxBytes)
        return -1;
    // With 4 bytes and 3 written at position 10, the array grows to 13: bytes 4 to 9 become zeros
    // and 10 to 12 take the data.
    if (end > m_data.size()) {
        const int oldSize = m_data.size();
        m_data.resize(static_cast<int>(end));
        // Bytes between the old end and a position seeked past it read as zeros.
        if (position > oldSize)
            std::fill(m_data.begin() + oldSize, m_data.begin() + position, '\0');
    }
    if (size > 0)
        memcpy(m_data.data() + position, data, static_cast<size_t>(size));
    return size;
}
