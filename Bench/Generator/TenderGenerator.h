#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Writes valid tender files of the regions' formats, of any size, for benchmarks and as seeds for
// robustness tests. The content is invented but shaped like real tenders: buildings holding unit
// projects, nested bill titles with hundreds to thousands of bill items, technical and
// organisational measures, other items, fees, and the project's tender materials, with Chinese
// texts of realistic length, 12-digit bill codes and numbers with decimals.
//
// The same shape, format, encoding and seed give the same bytes.

// One format of each kind the importers read; the regions of a kind not named here read their
// kind's format with a few elements of their own.
enum class TenderFormat
{
    HangZhou,
    TaiZhouLinHai,
    TaiZhou,
    TaiZhouYuHuan,
    WenZhouRuiAn,
    ShaoXingXinChang,
    NingBoYinZhou
};

enum class TenderEncoding
{
    Utf8,
    Gb18030
};

// How much a generated tender holds. Units are spread over buildings, `unitsPerBuilding` to each
// (the last building takes what is left).
struct TenderShape
{
    int units = 4;
    int unitsPerBuilding = 3;
    int billItemsPerUnit = 1200;
    // Bill items under one innermost title; titles are grouped into chapters.
    int billItemsPerTitle = 20;
    // Technical measure items of a unit; each unit also gets the usual organisational measures.
    int measuresPerUnit = 24;
    // Provisional sums, day-work lines and service fees of a unit (HangZhou: of a building).
    int otherItemsPerUnit = 12;
    // Tender materials of the project.
    int materials = 300;
    // One bill item in so many is provisional (it carries a provisional unit price).
    int provisionalEvery = 50;
    quint32 seed = 20260318;

    int buildings() const;
    int unitsOfBuilding(int building) const;
    int billItems() const { return units * billItemsPerUnit; }
};

class TenderGenerator
{
public:
    TenderGenerator(TenderFormat format, const TenderShape& shape,
        TenderEncoding encoding = TenderEncoding::Utf8);

    TenderFormat format() const { return m_format; }
    const TenderShape& shape() const { return m_shape; }
    TenderEncoding encoding() const { return m_encoding; }

    // Writes the whole file to the open device; false when the device refuses bytes.
    bool write(QIODevice* device) const;
    QByteArray toBytes() const;
    // Writes the file at the path (replacing it) and answers its size; -1 when it cannot.
    qint64 writeFile(const QString& path) const;
    // The size of the file without writing it.
    qint64 byteSize() const;

    // The shape near `targetBytes` grown from `base`: more units of the same kind, or, below one
    // unit's size, fewer bill items in the single unit.
    static TenderShape shapeForSize(TenderFormat format, TenderEncoding encoding,
        qint64 targetBytes, const TenderShape& base = TenderShape());

    // The region's name as the host knows it ("HangZhou", "TaiZhouLinHai", ...).
    static QString formatName(TenderFormat format);
    // By name, without regard to case; false when no format has it.
    static bool formatFromName(const QString& name, TenderFormat* format);
    static QList<TenderFormat> formats();
    static QString encodingName(TenderEncoding encoding); // "UTF-8", "GB18030"
    static bool encodingFromName(const QString& name, TenderEncoding* encoding);

private:
    TenderFormat m_format;
    TenderShape m_shape;
    TenderEncoding m_encoding;
};
