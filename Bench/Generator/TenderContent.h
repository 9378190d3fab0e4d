#pragma once

// What the format writers share: the random source, the XML writer, and the invented content of
// a tender (bill items, measures, other items, materials) before any format gives it its names.

#include "TenderGenerator.h"

#include <QList>
#include <QString>
#include <QXmlStreamWriter>

#include <initializer_list>
#include <random>
#include <utility>

namespace TenderContent {

class Random
{
public:
    Random(quint32 seed, quint32 stream);

    int between(int low, int high); // both included
    bool oneIn(int n);
    // A number from low to high with up to `decimals` decimals, without trailing zeros.
    QString number(double low, double high, int decimals);
    template<typename T>
    const T& pick(const QList<T>& list)
    {
        return list.at(between(0, list.size() - 1));
    }

private:
    std::mt19937 m_engine;
};

using Attributes = std::initializer_list<std::pair<QString, QString>>;
// Attributes put together step by step, where a format adds some of its own.
using AttributeList = QList<std::pair<QString, QString>>;

class Xml
{
public:
    Xml(QIODevice* device, TenderEncoding encoding);

    void start(const QString& rootTag, Attributes attributes);
    void open(const QString& tag, Attributes attributes = {});
    void open(const QString& tag, const AttributeList& attributes);
    void empty(const QString& tag, Attributes attributes);
    void empty(const QString& tag, const AttributeList& attributes);
    void close();
    // Ends the document; false when the device refused bytes.
    bool finish();

private:
    template<typename List>
    void writeAttributes(const List& attributes)
    {
        for (const auto& attribute : attributes)
            m_writer.writeAttribute(attribute.first, attribute.second);
    }

    QXmlStreamWriter m_writer;
};

enum class Trade
{
    Building,
    Installation
};

struct BillItem
{
    QString code; // 12 digits, unique within the unit
    QString name;
    QString feature; // numbered lines
    QString unit;
    QString quantity;
    QString budgetPrice;
    QString upperPrice; // empty for most items
    QString lowerPrice;
    QString provisionalPrice; // empty unless provisional
    QString remark;
    bool primary = false;
};

struct BillTitle
{
    QString name;
    QList<BillItem> items;
};

struct BillChapter
{
    QString name;
    QList<BillTitle> titles;
};

struct Measure
{
    QString code;
    QString name;
    QString feature;
    QString unit;
    QString quantity;
    QString budgetPrice;
};

struct MeasureGroup
{
    QString name;
    QList<Measure> items;
};

struct OtherLine
{
    QString name;
    QString unit;
    QString quantity;
    QString price;
    QString amount;
    QString remark;
};

struct Material
{
    QString code; // 8 digits
    QString name;
    QString spec;
    QString brand;
    QString unit;
    QString price;
    QString remark;
    bool primary = false;
};

// The unit's trade: the first unit of a building is its building works, the others alternate.
Trade tradeOfUnit(int unitInBuilding);
QString tradeName(Trade trade); // "建筑工程", "安装工程"

QList<BillChapter> billChapters(Random& random, const TenderShape& shape, Trade trade);
QList<MeasureGroup> technicalMeasures(Random& random, const TenderShape& shape, Trade trade);
// Provisional sums, day work (labour, materials, machines) and general contracting services.
QList<OtherLine> provisionalSums(Random& random, const TenderShape& shape);
QList<OtherLine> dayWork(Random& random, const TenderShape& shape, int group);
QList<OtherLine> serviceFees(Random& random, const TenderShape& shape);
QList<Material> materials(Random& random, const TenderShape& shape);

QString projectName(const TenderShape& shape);
QString buildingName(int building);
// A GUID-like identifier that depends only on the arguments.
QString stableGuid(quint32 seed, int kind, int index);
// The description of the tender as the files keep it: Base64 of its GB18030 bytes.
QString prefaceBase64();

} // namespace TenderContent
