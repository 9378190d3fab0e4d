/*
 * Fills the template's OtherItem rows from the tender and rebuilds the detail tables behind them.
 * The section's elements are first copied into m_elementTrees, and the later steps keep pointers
 * into that list, so it must not change while they run. Each template row looks for the element of
 * its code, and the element's children go to the reader of that kind. The readers note the tables
 * they clear in m_rebuiltTables, and the last step uses that set to remove old tender rows only
 * from the tables no reader has touched.
 */
#include "TKVTaiZhouEbiddingDataNodeOther.h"

#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <QMultiMap>

#include <algorithm>

namespace TaiZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

const QString ItemType = QStringLiteral("其他项目类型");
const QString ItemTotal = QStringLiteral("合价");
const QString ItemPrice = QStringLiteral("单价");

// An absent attribute gives an empty text, so the callers' isEmpty tests cover both an absent and
// an empty one.
QString textOf(const MRWXMLNode& element, const QString& attribute)
{
    return element.attribute(attribute, QString());
}

// A provisional-sum line's order-key prefix and OtherItemTypeID, by its kind code.
struct ProvisionalSumKind
{
    const char* prefix;
    int otherItemType;
};

// Any code but 9, 4 and 2 counts as type 2, so no line is dropped for its kind. The prefix repeats
// the type as text because it leads the sort key in readProvisionalSums.
ProvisionalSumKind provisionalSumKind(int code)
{
    switch (code) {
    case 9:
        return {"11", 11};
    case 4:
        return {"12", 12};
    case 2:
        return {"14", 14};
    default:
        return {"2", 2};
    }
}

// A provisional-estimate child's OtherItem type, detail table and total row, by its kind code.
struct EstimateKind
{
    int otherItemType;
    const QString* detailTable; // null: none
    const char* totalText;
};

// For any other code the result is false and *kind is not filled, so it may be read only after
// true. The table names are static because the caller uses the pointers to them after the return.
bool estimateKind(int code, EstimateKind* kind)
{
    static const QString resources = T::ProjectProvisionalResDetail;
    static const QString measures = T::SpecialTechnicalMeasuresDetail;
    switch (code) {
    case 31:
        *kind = {3, &resources, "专业工程暂估价合计"};
        return true;
    case 32:
        *kind = {9, nullptr, nullptr};
        return true;
    case 33:
        *kind = {10, &measures, "专项技术措施暂估价合计"};
        return true;
    default:
        return false;
    }
}

} // namespace

TKVOtherNode::TKVOtherNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 22;
}

TKVOtherNode::~TKVOtherNode() { m_elementTrees.clear(); }

NUXTable TKVOtherNode::table() { return jobTable(T::OtherItem); }

void TKVOtherNode::read()
{
    prepareRead();
    readOtherItems();
    removeDetailsOfAbsentKinds();
}

void TKVOtherNode::prepareRead()
{
    // The trees are added to the list, not put in its place: a second call would hold each element
    // twice.
    m_elementTrees += collectElementTrees(childElements(m_xmlNode));
}

QList<XmlElementTree> TKVOtherNode::collectElementTrees(const QList<MRWXMLNode>& nodes)
{
    QList<XmlElementTree> trees;
    for (const MRWXMLNode& node : nodes)
        trees.append({node, collectElementTrees(childElements(node))});
    return trees;
}

// Goes from the template's type to the tender's code, the opposite way to the two kind functions
// above, and has to agree with them: code 9 is type 11 there and type 11 is code 9 here, and types
// 3, 9 and 10 give 31, 32 and 33. A type without a code gives -1, for which an ordinary tender has
// no element.
int TKVOtherNode::otherItemXmlType(const NUXRecord& row)
{
    switch (row.asInteger(F::OtherItemTypeID)) {
    case 2:
        return 2;
    case 3:
        return 31;
    case 4:
        return 7;
    case 5:
        return 1;
    case 8:
        return 3;
    case 9:
        return 32;
    case 10:
        return 33;
    case 11:
        return 9;
    case 12:
        return 4;
    case 13:
        return 10;
    default:
        return -1;
    }
}

int TKVOtherNode::otherItemCode(const MRWXMLNode& element) const
{
    return strToInt(element.attributeView(ItemType));
}

bool TKVOtherNode::isOfOtherItemCode(const MRWXMLNode& element, int code) const
{
    // Compared as text, so the attribute must be the plain number: "07" is not code 7 here,
    // whatever otherItemCode makes of it.
    return textOf(element, ItemType) == intToStr(code);
}

bool TKVOtherNode::readsOtherItemCodeAsNumber() const { return true; }

bool TKVOtherNode::reportsElementNotRead(const MRWXMLNode&) const { return true; }

int TKVOtherNode::readOtherItemCode(
    const MRWXMLNode& element, const NUXRecord& row, const QString& field) const
{
    const int code = otherItemCode(element);
    // The code returned is that of otherItemCode in either case. tkvReadInt is handed the same
    // code with the row and the field, and its own result is not used.
    if (readsOtherItemCodeAsNumber())
        tkvReadInt(element.attributeView(ItemType), code, row, field);
    return code;
}

void TKVOtherNode::reportElementsNotRead(
    const QList<const XmlElementTree*>& read, const QList<int>& readCodes) const
{
    for (const XmlElementTree& tree : m_elementTrees) {
        // Elements are told apart by address and not by code, so a second element of a code
        // already read still counts as not read.
        if (read.contains(&tree) || !reportsElementNotRead(tree.element))
            continue;
        // Chooses between two reasons. Of two elements with code 7 only the first is found by
        // findOtherItemElement, and the second is reported as already imported; a code that no
        // template row asked for is reported as having no row.
        const bool kindRead = std::any_of(readCodes.begin(), readCodes.end(),
            [&](int code) { return isOfOtherItemCode(tree.element, code); });
        const QString text = kindRead
            ? QStringLiteral("其他项目【%1】的类型【%2】已由前面的项目导入，未导入")
            : QStringLiteral("其他项目【%1】的类型【%2】在模板中没有对应的记录，未导入");
        TKV_LOG_AS(2, text.arg(tenderLabel(tree.element), textOf(tree.element, ItemType)),
            "readOtherItems");
    }
}

void TKVOtherNode::reportChildrenWithoutPlace(const XmlElementTree& line) const
{
    // One warning for each direct child; what lies below that child is not listed.
    for (const XmlElementTree& child : line.children)
        TKV_LOG_AS(2,
            QStringLiteral("其他项目明细【%1】的下级【%2】没有对应的位置，未导入")
                .arg(tenderLabel(line.element), tenderLabel(child.element)),
            "readOtherItems");
}

const XmlElementTree* TKVOtherNode::findOtherItemElement(int code) const
{
    // The first element of the code wins, and null means the tender has none.
    for (const XmlElementTree& tree : m_elementTrees) {
        if (isOfOtherItemCode(tree.element, code))
            return &tree;
    }
    return nullptr;
}

int TKVOtherNode::serviceCostTypeFromName(const QString& name)
{
    // Tested in this order, so a name that holds both phrases is 15. On -1 the caller leaves
    // OtherItemTypeID as the new row has it.
    if (name.contains(QStringLiteral("发包人单独发包专业工程")))
        return 15;
    if (name.contains(QStringLiteral("发包人提供材料")))
        return 16;
    return -1;
}

void TKVOtherNode::setQuantityFromXml(const NUXRecord& row, const MRWXMLNode& element)
{
    const QStringView quantity = element.attributeView(Attributes::Quantity);
    // An absent or empty quantity leaves the row's value alone, while a written 0 is stored as 0.
    if (!quantity.isEmpty())
        row.setAsFloat(F::Quantity, tkvReadFloat(quantity, 0, row, F::Quantity));
}

void TKVOtherNode::setRateFromXml(const NUXRecord& row, const MRWXMLNode& element)
{
    const QStringView rate = element.attributeView(ItemPrice);
    // The same rule as for the quantity: an empty price does not overwrite the rate already in the
    // row.
    if (!rate.isEmpty())
        row.setAsFloat(F::Rate, tkvReadFloat(rate, 0, row, F::Rate));
}

void TKVOtherNode::fillOtherItemRecord(const NUXRecord& row, const MRWXMLNode& element,
    bool withSequenceNo, bool withQuantity, bool withBaseAmount, bool withRate) const
{
    const struct
    {
        const QString& field;
        QString attribute;
    } common[] = {{F::Description, Attributes::Name}, {F::Unit, Attributes::UnitOfMeasure},
        {F::Remark, Attributes::Remark}, {F::OwnerGUID, QStringLiteral("其他项目ID")},
        {F::Content, QStringLiteral("工作服务内容")}};
    for (const auto& pair : common) {
        // The method serves OtherItem and several detail tables whose columns differ, so a field
        // the table lacks is passed over. Unlike quantity and rate, these texts are written even
        // when the attribute is absent, and the field then becomes empty.
        if (row.findField(pair.field).isValid())
            row.setAsString(pair.field, textOf(element, pair.attribute));
    }
    if (withSequenceNo)
        row.setAsString(F::SequenceNo, textOf(element, Attributes::Code));
    if (withQuantity)
        setQuantityFromXml(row, element);
    if (withBaseAmount)
        row.setExpression(F::BaseAmount, textOf(element, ItemTotal));
    if (withRate)
        setRateFromXml(row, element);
    row.setAsBoolean(F::IsOwnerNode, true);
}

void TKVOtherNode::readOtherItems()
{
    const NUXTable items = table();
    QList<const XmlElementTree*> read;
    QList<int> readCodes;
    // The template's rows lead and no OtherItem row is added, so an element without a matching row
    // can only be reported at the end.
    for (int i = 0; i < items.recordCount(); ++i) {
        const NUXRecord row = items.record(i);
        const int code = otherItemXmlType(row);
        const XmlElementTree* tree = findOtherItemElement(code);
        if (!tree)
            continue;
        // Noted before the children are looked at, so the element counts as read even if some of
        // its lines are left out later.
        read.append(tree);
        readCodes.append(code);
        fillOtherItemRecord(row, tree->element, false, true, false, false);
        // Without lines the element's own total is the amount. No detail table is restarted in
        // that case, so tender rows of an earlier import are left to removeDetailsOfAbsentKinds.
        if (tree->children.isEmpty()) {
            row.setExpression(F::BaseAmount, textOf(tree->element, ItemTotal));
            continue;
        }
        // The cases are the tender's codes, not the template's types: 1 comes from a row of type
        // 5, 7 from type 4 and 3 from type 8.
        switch (code) {
        case 1:
            readDayWork(*tree);
            break;
        case 2:
            readProvisionalSums(*tree);
            break;
        case 7:
            readServiceFees(*tree);
            break;
        case 3:
            readEstimates(*tree);
            break;
        // Codes such as 31 or 10 have no reader at this level; the row keeps the fields just
        // filled, and each line is reported.
        default:
            for (const XmlElementTree& line : tree->children)
                reportLineWithoutTable(tree->element, line.element, "readOtherItems");
            break;
        }
    }
    reportElementsNotRead(read, readCodes);
}

NUXRecord TKVOtherNode::restartDetailTable(const QString& table, const QString& totalText)
{
    const NUXTable details = jobTable(table);
    // Noted under its full name so that removeDetailsOfAbsentKinds passes the table by. Every row
    // goes, whether it came from a tender or not, and the new total comes first; the callers write
    // its id as the PID of their first-level lines.
    m_rebuiltTables.insert(details.fullName());
    details.clear();
    const NUXRecord total = details.newRecord();
    total.setAsString(F::Description, totalText);
    details.append(total);
    return total;
}

void TKVOtherNode::removeDetailsOfAbsentKinds()
{
    for (const QString& name :
        {T::DayWorkItemTitle, T::DayWorkItem, T::ProvisionalAmountDetail, T::OverallServiceCost,
            T::ProjectProvisionalResDetail, T::SpecialTechnicalMeasuresDetail}) {
        const NUXTable details = jobTable(name);
        // A table is left out if the job model has none of that name or if a reader has rebuilt it
        // in this run. In the rest only the tender's rows are removed and the others stay, unlike
        // in restartDetailTable.
        if (details.isNull() || m_rebuiltTables.contains(details.fullName()))
            continue;
        removeRows(jobModel(), rowsWhere(details.createRecordList(), isTenderRow));
    }
}

void TKVOtherNode::readDayWork(const XmlElementTree& tree)
{
    // The work items have no total row, so their table is cleared and noted here and not through
    // restartDetailTable. It is emptied before the titles its rows refer to.
    const NUXTable dayWork = jobTable(T::DayWorkItem);
    m_rebuiltTables.insert(dayWork.fullName());
    dayWork.clear();
    const NUXRecord total = restartDetailTable(T::DayWorkItemTitle, QStringLiteral("合计"));
    const NUXTable categories = jobTable(T::DayWorkItemTitle);
    const NUXTable items = jobTable(T::DayWorkItem);
    for (const XmlElementTree& category : tree.children) {
        const NUXRecord title = categories.newRecord();
        fillOtherItemRecord(title, category.element, true, true, false, false);
        // 11, 12 and 13 stand for labour, material and machines: 1, 2 and 3.
        const int costType = readOtherItemCode(category.element, title, F::CostTypeID) - 10;
        title.setAsInteger(F::CostTypeID, costType);
        title.setAsInteger(F::PID, total.id());
        categories.append(title);
        // The template id is one below the cost type: code 11 gives cost type 1 and id 0, code 13
        // gives 3 and 2.
        title.setAsInteger(F::DayWorkGrossRateTempletID, costType - 1);
        // The tree spans two tables: a category names the total in PID, and a work item names its
        // category in DayWorkItemTitleID.
        for (const XmlElementTree& work : category.children) {
            const NUXRecord item = items.newRecord();
            item.setAsInteger(F::DayWorkItemTitleID, title.id());
            fillOtherItemRecord(item, work.element, true, true, false, true);
            items.append(item);
            reportChildrenWithoutPlace(work);
        }
    }
}

void TKVOtherNode::readProvisionalSums(const XmlElementTree& tree)
{
    const NUXRecord total
        = restartDetailTable(T::ProvisionalAmountDetail, QStringLiteral("暂列金额合计"));
    const NUXTable details = jobTable(T::ProvisionalAmountDetail);
    // By key, compared as text; of equal keys the later line comes first.
    QMultiMap<QString, const XmlElementTree*> lines;
    for (const XmlElementTree& line : tree.children) {
        // A line of code 9 numbered 3 gets the key 11.3, and without a number just 11. As text
        // 11.10 comes before 11.2, and the default prefix 2 comes after 14.
        QString key = QLatin1String(provisionalSumKind(otherItemCode(line.element)).prefix);
        const QString number = textOf(line.element, Attributes::Code);
        if (!number.isEmpty())
            key += QLatin1Char('.') + number;
        lines.insert(key, &line);
    }
    for (const XmlElementTree* line : qAsConst(lines)) {
        const NUXRecord row = details.newRecord();
        fillOtherItemRecord(row, line->element, true, false, false, false);
        // A line with parts does not take its own total; there each part brings its amount.
        if (line->children.isEmpty())
            row.setExpression(F::BaseAmount, textOf(line->element, ItemTotal));
        row.setAsInteger(F::PID, total.id());
        setQuantityFromXml(row, line->element);
        row.setAsInteger(F::OtherItemTypeID,
            provisionalSumKind(readOtherItemCode(line->element, row, F::OtherItemTypeID))
                .otherItemType);
        details.append(row);
        // The parts follow their line in the table and name it in PID, as the line names the
        // total. Nothing below a part is read.
        for (const XmlElementTree& part : line->children) {
            const NUXRecord sub = details.newRecord();
            fillOtherItemRecord(sub, part.element, true, true, true, false);
            sub.setAsInteger(F::PID, row.id());
            details.append(sub);
            reportChildrenWithoutPlace(part);
        }
    }
}

void TKVOtherNode::readServiceFees(const XmlElementTree& tree)
{
    const NUXRecord total
        = restartDetailTable(T::OverallServiceCost, QStringLiteral("总承包服务费合计"));
    const NUXTable details = jobTable(T::OverallServiceCost);
    for (const XmlElementTree& line : tree.children) {
        const NUXRecord row = details.newRecord();
        const int type = serviceCostTypeFromName(textOf(line.element, Attributes::Name));
        if (type != -1)
            row.setAsInteger(F::OtherItemTypeID, type);
        fillOtherItemRecord(row, line.element, true, true, false, false);
        // The base amount here is the element's 单价, not the 合价 used for the other kinds, because
        // the quantity acts as the rate on it.
        row.setExpression(F::BaseAmount, textOf(line.element, ItemPrice));
        row.setAsInteger(F::PID, total.id());
        if (line.children.isEmpty()) {
            // A line of its own is a rate on its base: the quantity in per cent.
            row.setAsFloat(F::CostRatio, row.asFloat(F::Quantity) * 100);
            row.setAsString(F::BaseAmount, textOf(line.element, ItemPrice));
        }
        details.append(row);
        for (const XmlElementTree& part : line.children) {
            const NUXRecord sub = details.newRecord();
            fillOtherItemRecord(sub, part.element, true, true, false, false);
            sub.setExpression(F::BaseAmount, textOf(part.element, ItemPrice));
            // A quantity of 0.03 becomes a cost ratio of 3, as for a line without parts. A line
            // that has parts gets no ratio of its own.
            sub.setAsFloat(F::CostRatio, sub.asFloat(F::Quantity) * 100);
            sub.setAsInteger(F::PID, row.id());
            details.append(sub);
            reportChildrenWithoutPlace(part);
        }
    }
}

void TKVOtherNode::readEstimates(const XmlElementTree& tree)
{
    const NUXTable items = table();
    for (const XmlElementTree& estimate : tree.children) {
        EstimateKind kind;
        if (!estimateKind(otherItemCode(estimate.element), &kind)) {
            TKV_LOG_AS(2,
                QStringLiteral(
                    "暂估价【%1】的类型【%2】不是专业工程、材料或专项技术措施暂估价，未导入")
                    .arg(tenderLabel(estimate.element), textOf(estimate.element, ItemType)),
                "readOtherItems");
            continue;
        }
        // An estimate with lines and no table of its own (32) writes nothing.
        if (!estimate.children.isEmpty() && !kind.detailTable) {
            TKV_LOG_AS(2,
                QStringLiteral("暂估价【%1】的 %2 条明细没有对应的明细表，该暂估价未导入")
                    .arg(tenderLabel(estimate.element))
                    .arg(estimate.children.count()),
                "readOtherItems");
            continue;
        }
        // An estimate fills its own OtherItem row and not that of the element it stands under: 31
        // goes to type 3, 32 to type 9 and 33 to type 10.
        const NUXRecord row = locateRow(items, F::OtherItemTypeID, kind.otherItemType);
        if (!row.isNull())
            fillOtherItemRecord(row, estimate.element, false, true, false, false);
        else
            TKV_LOG_AS(2,
                QStringLiteral("暂估价【%1】在模板中没有对应的其他项目记录，未导入")
                    .arg(tenderLabel(estimate.element)),
                "readOtherItems");
        // Kind 32 is finished with its OtherItem row.
        if (!kind.detailTable)
            continue;
        // Done even for an estimate without lines, whose table then holds the total row alone.
        const NUXRecord total
            = restartDetailTable(*kind.detailTable, QString::fromUtf8(kind.totalText));
        const NUXTable details = jobTable(*kind.detailTable);
        // The lines form one level under the total and take both quantity and rate; whatever lies
        // below a line is reported, not read.
        for (const XmlElementTree& line : estimate.children) {
            const NUXRecord detail = details.newRecord();
            fillOtherItemRecord(detail, line.element, true, true, false, true);
            detail.setAsInteger(F::PID, total.id());
            details.append(detail);
            reportChildrenWithoutPlace(line);
        }
    }
}

} // namespace TaiZhou
