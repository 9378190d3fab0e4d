/*
 * Turns a format, a shape and an encoding into a tender document, sent to a device, a byte array
 * or a file, or merely measured. All of these go through write(), which finds the format's
 * function in one table and lets it fill an Xml writer. The same table serves the conversion
 * between formats and names. shapeForSize() measures two sample documents to work out how many
 * units reach a wanted size.
 */
#include "TenderGenerator.h"

#include "TenderFormats.h"

#include <QBuffer>
#include <QSaveFile>

#include <cmath>

namespace {

struct FormatEntry
{
    TenderFormat format;
    const char* name;
    void (*write)(TenderContent::Xml& xml, const TenderShape& shape);
};

// The order counts: formats() returns it, and the first entry is the fallback of entryOf().
const FormatEntry formatEntries[] = {
    {TenderFormat::HangZhou, "HangZhou", TenderFormats::writeHangZhou},
    {TenderFormat::TaiZhouLinHai, "TaiZhouLinHai", TenderFormats::writeTaiZhouLinHai},
    {TenderFormat::TaiZhou, "TaiZhou", TenderFormats::writeTaiZhou},
    {TenderFormat::TaiZhouYuHuan, "TaiZhouYuHuan", TenderFormats::writeTaiZhouYuHuan},
    {TenderFormat::WenZhouRuiAn, "WenZhouRuiAn", TenderFormats::writeWenZhouRuiAn},
    {TenderFormat::ShaoXingXinChang, "ShaoXingXinChang", TenderFormats::writeShaoXingXinChang},
    {TenderFormat::NingBoYinZhou, "NingBoYinZhou", TenderFormats::writeNingBoYinZhou},
};

const FormatEntry& entryOf(TenderFormat format)
{
    for (const FormatEntry& entry : formatEntries) {
        if (entry.format == format)
            return entry;
    }
    return formatEntries[0];
}

// Counts what is written and keeps nothing.
class CountingDevice : public QIODevice
{
public:
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports every byte as taken, so the writer never sees an error and a large document can be
    // measured without being held in memory.
    qint64 writeData(const char*, qint64 length) override
    {
        m_written += length;
        return length;
    }

private:
    qint64 m_written = 0;
};

} // namespace

// Rounds up: 10 units at 4 per building make 3 buildings. There is at least one building, even
// without units.
int TenderShape::buildings() const
{
    const int perBuilding = qMax(1, unitsPerBuilding);
    return qMax(1, (units + perBuilding - 1) / perBuilding);
}

// Full buildings come first and the last takes the rest: of 10 units at 4 each, building 2 gets 2.
// An index past the end gives 0.
int TenderShape::unitsOfBuilding(int building) const
{
    const int perBuilding = qMax(1, unitsPerBuilding);
    return qBound(0, units - building * perBuilding, perBuilding);
}

TenderGenerator::TenderGenerator(
    TenderFormat format, const TenderShape& shape, TenderEncoding encoding)
    : m_format(format)
    , m_shape(shape)
    , m_encoding(encoding)
{ }

bool TenderGenerator::write(QIODevice* device) const
{
    TenderContent::Xml xml(device, m_encoding);
    entryOf(m_format).write(xml, m_shape);
    return xml.finish();
}

QByteArray TenderGenerator::toBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(&buffer);
    return bytes;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
// before that leaves an existing file as it was.
qint64 TenderGenerator::writeFile(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(&file))
        return -1;
    // Read before commit(), which closes the file.
    const qint64 size = file.size();
    return file.commit() ? size : -1;
}

qint64 TenderGenerator::byteSize() const
{
    CountingDevice device;
    write(&device);
    return device.written();
}

// Fits a straight line through the sizes of one and two full buildings. If these take 500 and 900
// kB with 4 units each, a unit adds 100 kB and the fixed part is 100 kB, so 1100 kB needs 10
// units. Both samples are generated in full, which costs time.
TenderShape TenderGenerator::shapeForSize(
    TenderFormat format, TenderEncoding encoding, qint64 targetBytes, const TenderShape& base)
{
    // The size grows by one building's worth per `unitsPerBuilding` units; what the project
    // holds besides its units stays.
    TenderShape one = base;
    one.units = qMax(1, base.unitsPerBuilding);
    TenderShape two = one;
    two.units = 2 * one.units;
    const qint64 oneSize = TenderGenerator(format, one, encoding).byteSize();
    const double perUnit
        = static_cast<double>(TenderGenerator(format, two, encoding).byteSize() - oneSize)
        / one.units;
    const double fixed = static_cast<double>(oneSize) - perUnit * one.units;

    TenderShape shape = base;
    const double units = (static_cast<double>(targetBytes) - fixed) / perUnit;
    if (units >= 1) {
        shape.units = static_cast<int>(std::lround(units));
        return shape;
    }
    // Below one unit: a single unit with fewer bill items, which make nearly all of its size.
    shape.units = 1;
    // Half a unit halves the bill items, so 100 become 50. A target below the fixed part gives a
    // negative figure, which is raised to zero and ends as one item.
    shape.billItemsPerUnit
        = qMax(1, static_cast<int>(std::lround(base.billItemsPerUnit * qMax(units, 0.0))));
    return shape;
}

QString TenderGenerator::formatName(TenderFormat format)
{
    return QLatin1String(entryOf(format).name);
}

// Ignores case and leaves *format untouched when no name matches.
bool TenderGenerator::formatFromName(const QString& name, TenderFormat* format)
{
    for (TenderFormat candidate : formats()) {
        if (name.compare(formatName(candidate), Qt::CaseInsensitive) == 0) {
            *format = candidate;
            return true;
        }
    }
    return false;
}

QList<TenderFormat> TenderGenerator::formats()
{
    QList<TenderFormat> all;
    for (const FormatEntry& entry : formatEntries)
        all.append(entry.format);
    return all;
}

QString TenderGenerator::encodingName(TenderEncoding encoding)
{
    return encoding == TenderEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
}

bool TenderGenerator::encodingFromName(const QString& name, TenderEncoding* encoding)
{
    QString key = name.toUpper();
    // Hyphens are dropped after upper-casing, so "utf-8" and "UTF8" match alike. An unknown name
    // leaves *encoding untouched.
    key.remove(QLatin1Char('-'));
    if (key == QLatin1String("UTF8")) {
        *encoding = TenderEncoding::Utf8;
        return true;
    }
    if (key == QLatin1String("GB18030")) {
        *encoding = TenderEncoding::Gb18030;
        return true;
    }
    return false;
}
