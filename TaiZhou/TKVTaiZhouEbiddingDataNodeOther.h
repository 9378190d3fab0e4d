#pragma once

#include "TKVTaiZhouEbiddingDataNode.h"

#include <QList>
#include <QSet>

namespace TaiZhou {

// One XML element with the trees of its child elements, in document order.
struct XmlElementTree
{
    MRWXMLNode element;
    QList<XmlElementTree> children;
};

// The other items (其他项目) of a unit. The job template holds the unit's OtherItem rows, one
// per kind; each takes the fields of the first element of its kind, and the provisional sums,
// provisional estimates, day work and service fee rebuild their detail tables from the
// element's descendants. No OtherItem row is made, and a row whose kind the tender lacks stays
// as it was; the detail rows an earlier tender gave such a kind go. What the tender holds beyond
// that (an element of a kind without a row, or after the first of its kind, lines of a kind
// without a detail table, lines deeper than a table holds) is left out with a warning each.
class TKVOtherNode : public TKVEbiddingDataNode
{
public:
    TKVOtherNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVOtherNode() override;

    void read() override;
    NUXTable table() override;
    // Collects the trees of the section's elements; the node base's step does not run.
    void prepareRead() override;

    static QList<XmlElementTree> collectElementTrees(const QList<MRWXMLNode>& nodes);
    void readOtherItems();
    // The XML kind code of an OtherItem row's OtherItemTypeID; -1 for a type without one.
    static int otherItemXmlType(const NUXRecord& row);
    // The first collected tree of the kind, or null.
    const XmlElementTree* findOtherItemElement(int code) const;
    // The common fields (Description, Unit, Remark, OwnerGUID and Content where the row's table
    // has them; IsOwnerNode) and the fields the flags ask for.
    void fillOtherItemRecord(const NUXRecord& row, const MRWXMLNode& element, bool withSequenceNo,
        bool withQuantity, bool withBaseAmount, bool withRate) const;
    // The OtherItemTypeID of a service line by its 名称; -1 for none.
    static int serviceCostTypeFromName(const QString& name);
    static void setQuantityFromXml(const NUXRecord& row, const MRWXMLNode& element);
    static void setRateFromXml(const NUXRecord& row, const MRWXMLNode& element);

protected:
    // The kind code an element's 其他项目类型 stands for, where a step reads it as a number.
    virtual int otherItemCode(const MRWXMLNode& element) const;
    // Whether an element is one of the kind of the code: its 其他项目类型 is the code's decimal
    // text exactly ("09" is not 9).
    virtual bool isOfOtherItemCode(const MRWXMLNode& element, int code) const;
    // Whether 其他项目类型 is read as a number (a text that is none is then told of); it is here.
    virtual bool readsOtherItemCodeAsNumber() const;
    // Whether an element of the section that no row takes is told of; every one is here.
    virtual bool reportsElementNotRead(const MRWXMLNode& element) const;

private:
    // The kind code of an element whose code goes into the row's field, told of when it is no
    // number.
    int readOtherItemCode(
        const MRWXMLNode& element, const NUXRecord& row, const QString& field) const;
    // The warnings for the section's elements that no row took, of the rows' kind codes.
    void reportElementsNotRead(
        const QList<const XmlElementTree*>& read, const QList<int>& readCodes) const;
    // The warnings for the child elements of a line that its table has no place for.
    void reportChildrenWithoutPlace(const XmlElementTree& line) const;
    void readDayWork(const XmlElementTree& tree);
    void readProvisionalSums(const XmlElementTree& tree);
    void readServiceFees(const XmlElementTree& tree);
    void readEstimates(const XmlElementTree& tree);
    // Empties the table and appends its total row.
    NUXRecord restartDetailTable(const QString& table, const QString& totalText);
    // The detail tables this import did not rebuild keep no row an earlier tender wrote.
    void removeDetailsOfAbsentKinds();

    QList<XmlElementTree> m_elementTrees;
    QSet<QString> m_rebuiltTables;
};

} // namespace TaiZhou
