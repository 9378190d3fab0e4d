/*
 * Reads the unit's sections for other items, provisional sums, estimates, day work and service
 * fees into their detail tables. A root node makes the row nodes of its section, and a row node
 * writes its own row before it makes and reads its children, so that these find a parent row.
 * Where a row belongs comes from dotted sequence numbers in some sections, from nested elements in
 * others, and for the other items the tree is flattened under the root. The other items also carry
 * amounts across the import: they are saved by item type beforehand and put back afterwards.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeOther.h"

#include "TKVTaiZhouLinHaiEbiddingDataNodeJob.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <QHash>

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// "1" is a top code and "1.1" is not; an empty sequence number counts as top too.
bool isTopCode(const QString& sequenceNo) { return !sequenceNo.contains(QLatin1Char('.')); }

// The amount a row's kind keeps through an import: what a user or the template set. A number on
// a row an earlier import wrote (it carries that import's OwnerGUID) is the earlier tender's, which
// the new tender's amount replaces; a formula there is the template's or a user's, and stays.
QString rememberedAmount(const NUXRecord& row)
{
    const QString amount = row.expression(F::BaseAmount);
    const bool importedRow = !row.asString(F::OwnerGUID).isEmpty();
    // With an OwnerGUID on the row, "5000" gives an empty text and a formula is kept; without one,
    // "5000" is kept as well. restoreOtherItemAmounts takes the empty text as nothing to put back.
    return importedRow && isNumeric(amount) ? QString() : amount;
}

// The root of the NingBo estimates is the one the kind's estimates have.
const TKVLogsAsClass estimatesByCategoryLogAs(typeid(TKVZGJByCategoryRootNode), "TKVZGJRootNode");

} // namespace

// Shared by the rows of both estimate tables. The file gives a total, which goes into Rate with a
// quantity of 1: an amount of 5000 is stored as 1 at 5000.
void writeEstimateFields(const MRWXMLNode& element, const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, element.attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, element.attribute(Attrs::Name));
    row.setAsInteger(F::Quantity, 1);
    row.setAsString(F::Rate, element.attribute(Attrs::Amount));
    row.setAsString(F::Content, element.attribute(QStringLiteral("工程内容")));
    row.setAsString(F::Remark, element.attribute(Attrs::Remark));
}

bool TKVDetailRootNode::isEarlierImportRow(const NUXRecord&) const
{
    const TKVJobNode* job = enclosingJobNode();
    // Decides for the whole unit, not by looking at the row, which is why the parameter has no
    // name. Outside a job node the answer is false.
    return job && job->isReimport();
}

// Turns a flat list with dotted codes into a tree by handing each new node its parent at
// construction. Codes are registered as the list is walked, so a parent must stand before its
// children: with "1" then "1.1" the second goes under the first, but in the reverse order both go
// under the root.
void TKVDetailRootNode::placeByCode(const NodeMaker& make)
{
    QHash<QString, TKVEbiddingDataNode*> byCode;
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        const QString code = element.attribute(Attrs::SequenceNo);
        TKVEbiddingDataNode* parent = this;
        const int dot = code.lastIndexOf(QLatin1Char('.'));
        // Just the direct prefix is looked up: "2.1.3" without a "2.1" goes under the root, even
        // if "2" exists.
        if (dot >= 0)
            parent = byCode.value(code.left(dot), this);
        TKVEbiddingDataNode* node = make(element, parent);
        // When make returns null the code stays unregistered, and rows below it go under the root.
        // A repeated code replaces the earlier entry, so later children join the latest node of
        // that code.
        if (node)
            byCode.insert(code, node);
    }
}

// ---------------------------------------------------------------------------------------------

TKVDetailRowNode::TKVDetailRowNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, const QString& tableName)
    : TKVEbiddingDataNode(element, record, parent)
    , m_tableName(tableName)
{ }

NUXTable TKVDetailRowNode::table()
{
    // An empty name stands for the table the base class finds; TKVOtherItemNode is built that way.
    return m_tableName.isEmpty() ? TKVEbiddingDataNode::table() : jobTable(m_tableName);
}

void TKVDetailRowNode::read()
{
    const NUXRecord row = prepareRecord();
    // Without a row the nested elements are not visited either.
    if (row.isNull())
        return;
    writeFields(row);
    // The row is added before its children are made and read, since they refer to it by its id.
    addRecord(row, true);
    addChildNodes();
    // Also reaches nodes that placeByCode hung under this one before the read began.
    readChildNodes();
}

// ---------------------------------------------------------------------------------------------

TKVOtherNode::TKVOtherNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, T::OtherItem, T::OtherItem, F::OtherItemTitleID)
{
    m_nodeKind = 22;
}

TKVOtherNode::~TKVOtherNode() = default;

// Has to run while the earlier rows are still in the table; what it saves is all that afterImport
// can put back.
void TKVOtherNode::beforeImport() { saveOtherItemAmounts(); }

void TKVOtherNode::afterImport() { restoreOtherItemAmounts(); }

bool TKVOtherNode::removeRowsOfMissingSection() { return false; }

void TKVOtherNode::addChildNodes()
{
    QSet<QString> seenCodes;
    collectOtherItems(childElements(m_xmlNode), seenCodes);
}

// Walks nested elements depth first, yet makes each node a child of this root, so the nesting of
// the file does not show in the rows. The set of codes is shared by all levels, so a code counts
// as repeated wherever it turned up before.
void TKVOtherNode::collectOtherItems(const QList<MRWXMLNode>& elements, QSet<QString>& seenCodes)
{
    for (const MRWXMLNode& element : elements) {
        const QString code = element.attribute(Attrs::SequenceNo);
        if (seenCodes.contains(code)) {
            TKV_LOG_HERE(2,
                QStringLiteral("其他项目【%1】的序号重复，未导入")
                    .arg(elementLabel(element, Attrs::SequenceNo)));
            // Leaves out the elements nested in the repeated item too. Two items with an empty
            // sequence number also count as a repeat.
            continue;
        }
        seenCodes.insert(code);
        createItemNode(element);
        if (element.hasChildNodes())
            collectOtherItems(childElements(element), seenCodes);
    }
}

TKVOtherItemNode* TKVOtherNode::createItemNode(const MRWXMLNode& element)
{
    return new TKVOtherItemNode(element, NUXRecord(), this);
}

void TKVOtherNode::saveOtherItemAmounts()
{
    const NUXTable items = table();
    if (items.isNull())
        return;
    for (int i = 0; i < items.recordCount(); ++i) {
        const NUXRecord row = items[i];
        QMap<QString, QString> values;
        values.insert(F::BaseAmount, rememberedAmount(row));
        values.insert(F::NotSumToAmount, row.asString(F::NotSumToAmount));
        values.insert(F::Remark, row.asString(F::Remark));
        // Saved by item type, the one thing an earlier row and its replacement have in common.
        // Types are not unique to a category: "2" and an unlisted category both give 8, so such
        // rows share a key.
        m_savedAmounts.insert(row.asInteger(F::OtherItemTypeID), values);
    }
}

// Goes over the rows now in the table, whether kept or newly read, and gives those with a
// remembered type the saved values. Rows of a new type keep what the file gave them.
void TKVOtherNode::restoreOtherItemAmounts()
{
    const NUXTable items = table();
    if (items.isNull())
        return;
    for (int i = 0; i < items.recordCount(); ++i) {
        const NUXRecord row = items[i];
        const auto saved = m_savedAmounts.constFind(row.asInteger(F::OtherItemTypeID));
        if (saved == m_savedAmounts.constEnd())
            continue;
        for (auto value = saved->constBegin(); value != saved->constEnd(); ++value) {
            if (value.key().compare(F::BaseAmount, Qt::CaseInsensitive) == 0) {
                // An empty text leaves the file's amount in place: if an earlier import wrote 5000
                // and this one 6000, nothing was remembered and 6000 stays.
                if (!value.value().isEmpty())
                    row.setExpression(F::BaseAmount, value.value());
            } else {
                // The other saved fields go back even when empty, so the remark from before the
                // import wins over the one in the file.
                row.setAsString(value.key(), value.value());
            }
        }
    }
}

TKVOtherItemNode::TKVOtherItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRowNode(element, record, parent, QString())
{
    m_nodeKind = 22;
}

// Other items hang on their title row through this field, where the detail tables link through
// PID.
QString TKVOtherItemNode::parentKeyField() const { return F::OtherItemTitleID; }

int TKVOtherItemNode::otherItemTypeFromCode(const QString& code)
{
    static const QHash<QString, int> types = {
        {QStringLiteral("1"), 2},
        {QStringLiteral("1.1"), 11},
        {QStringLiteral("1.2"), 12},
        {QStringLiteral("1.3"), 14},
        {QStringLiteral("2"), 8},
        {QStringLiteral("2.1"), 9},
        {QStringLiteral("2.2"), 3},
        {QStringLiteral("2.3"), 10},
        {QStringLiteral("3"), 5},
        {QStringLiteral("4"), 4},
    };
    // A category outside the table, an empty one included, gets 8, the same as "2".
    return types.value(code, 8);
}

void TKVOtherItemNode::writeFields(const NUXRecord& row)
{
    const QString amount = attribute(Attrs::Amount);
    row.setAsString(F::SequenceNo, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Unit, attribute(Attrs::Unit));
    row.setAsInteger(F::Quantity, 1);
    // An amount that reads as 0 within the tolerance writes nothing, leaving BaseAmount as the
    // prepared row has it. Other amounts are stored as the file's text, not as the number read for
    // the test.
    if (!sameValue(tkvReadFloat(amount, 0, row, F::BaseAmount), 0, 1e-12))
        row.setExpression(F::BaseAmount, amount);
    row.setAsInteger(F::OtherItemTypeID, otherItemTypeFromCode(attribute(Attrs::Category)));
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    // Marks the row as written by an import. rememberedAmount looks for this at the next import to
    // tell a tender's number from a template's or a user's.
    row.setAsString(F::OwnerGUID, TKVEbiddingUtils::newGuidText());
}

// ---------------------------------------------------------------------------------------------

TKVProvisionalAmountDetailRootNode::TKVProvisionalAmountDetailRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, QString(), T::ProvisionalAmountDetail, F::PID)
{ }

void TKVProvisionalAmountDetailRootNode::addChildNodes()
{
    // The nodes are made through the virtual createDetailNode, so a derived root can change the
    // class and keep the placing by code.
    placeByCode([this](const MRWXMLNode& element, TKVEbiddingDataNode* parent) {
        return createDetailNode(element, parent);
    });
}

TKVEbiddingDataNode* TKVProvisionalAmountDetailRootNode::createDetailNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent)
{
    return new TKVProvisionalAmountDetailNode(element, NUXRecord(), parent);
}

TKVProvisionalAmountDetailNode::TKVProvisionalAmountDetailNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRowNode(element, record, parent, T::ProvisionalAmountDetail)
{ }

void TKVProvisionalAmountDetailNode::addChildNodes()
{
    // A detail row can get children in two ways: from elements nested in its own, here, and from
    // dotted codes, through placeByCode in the root.
    addNestedRows<TKVProvisionalAmountDetailNode>();
}

void TKVProvisionalAmountDetailNode::writeFields(const NUXRecord& row)
{
    const QString sequenceNo = attribute(Attrs::SequenceNo);
    row.setAsString(F::SequenceNo, sequenceNo);
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Unit, attribute(QStringLiteral("计量单位")));
    // The file gives no quantity; one, as on the other items, lets the amount count once.
    row.setAsString(F::Quantity, QStringLiteral("1"));
    // Unlike the other items, the amount is written without a test, a zero included.
    row.setExpression(F::BaseAmount, attribute(Attrs::Amount));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    // Just top rows carry a type; a row such as "1.1" leaves the field alone.
    if (isTopCode(sequenceNo)) {
        const int category = strToIntDef(attributeView(Attrs::Category), 0);
        // Category 1 gives 11, 2 gives 12, and anything else, text that is no number included,
        // gives 14. These are the types that otherItemTypeFromCode gives for "1.1", "1.2" and
        // "1.3".
        row.setAsInteger(F::OtherItemTypeID, category == 1 ? 11 : category == 2 ? 12 : 14);
    }
}

// ---------------------------------------------------------------------------------------------

TKVZGJRootNode::TKVZGJRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, QString(), T::ProjectProvisionalResDetail, F::PID)
{ }

void TKVZGJRootNode::logMissingRow()
{
    TKV_LOG_AS(3, QStringLiteral("暂估价表 记录为空 "), "read");
}

void TKVZGJRootNode::addChildNodes()
{
    // Dotted codes play no part in this section: rows become children through nesting alone, in
    // the item's addChildNodes.
    for (const MRWXMLNode& element : childElements(m_xmlNode))
        createItemNode(element);
}

TKVEbiddingDataNode* TKVZGJRootNode::createItemNode(const MRWXMLNode& element)
{
    return new TKVZYGCZGJItemNode(element, NUXRecord(), this);
}

TKVZYGCZGJItemNode::TKVZYGCZGJItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRowNode(element, record, parent, T::ProjectProvisionalResDetail)
{ }

void TKVZYGCZGJItemNode::addChildNodes() { addNestedRows<TKVZYGCZGJItemNode>(); }

void TKVZYGCZGJItemNode::writeFields(const NUXRecord& row)
{
    writeEstimateFields(m_xmlNode, row);
    row.setAsBoolean(F::IsOwnerNode, true);
}

// ---------------------------------------------------------------------------------------------

TKVZGJByCategoryRootNode::TKVZGJByCategoryRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVZGJRootNode(element, record, parent)
{ }

// Extends the section's rows by those of the technical-measures table, so that whoever handles the
// child rows covers both tables. It also looks up m_technicalRoot, which addChildNodes needs, so
// it has to run before that.
NUXRecordList TKVZGJByCategoryRootNode::childRows()
{
    const NUXRecordList rows = TKVZGJRootNode::childRows();
    m_technicalRoot = firstRow(jobTable(T::SpecialTechnicalMeasuresDetail));
    // Without a row in the technical table just the section's own rows are returned, and
    // addChildNodes then skips the category 2 items.
    if (!m_technicalRoot.isNull()) {
        const NUXRecordList technical
            = rowsWithKey(m_technicalRoot.table(), F::PID, m_technicalRoot.id());
        for (int i = 0; i < technical.count(); ++i)
            rows.add(technical[i]);
    }
    return rows;
}

// Sends category 1 to the section's own table and category 2 to the technical one. Another
// category is reported item by item, while category 2 items without a total row to go under are
// gathered first.
void TKVZGJByCategoryRootNode::addChildNodes()
{
    QStringList skipped;
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        const QString category = element.attribute(Attrs::Category);
        if (category == QLatin1String("1")) {
            createSpecialtyNode(element);
        } else if (category != QLatin1String("2")) {
            TKV_LOG_HERE(2,
                QStringLiteral("暂估价【%1】的类别【%2】不是 1 或 2，未导入")
                    .arg(elementLabel(element, Attrs::SequenceNo), category));
        } else if (m_technicalRoot.isNull()) {
            skipped.append(elementLabel(element, Attrs::SequenceNo));
        } else {
            createTechnicalNode(element, m_technicalRoot);
        }
    }
    // One warning for the whole section: three skipped items give a count of 3 and their three
    // labels, joined in file order.
    if (!skipped.isEmpty())
        TKV_LOG_AS(2,
            QStringLiteral(
                "暂估价表 模板中没有专项技术措施暂估价记录，跳过 %1 条技术措施暂估价：%2")
                .arg(skipped.size())
                .arg(skipped.join(QStringLiteral("、"))),
            "read");
}

TKVEbiddingDataNode* TKVZGJByCategoryRootNode::createSpecialtyNode(const MRWXMLNode& element)
{
    return new TKVZYGCZGJItemNode(element, NUXRecord(), this);
}

TKVEbiddingDataNode* TKVZGJByCategoryRootNode::createTechnicalNode(
    const MRWXMLNode& element, const NUXRecord& technicalRoot)
{
    return new TKVJSCSZGJItemNode(element, NUXRecord(), this, technicalRoot);
}

TKVJSCSZGJItemNode::TKVJSCSZGJItemNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, const NUXRecord& technicalRoot)
    : TKVDetailRowNode(element, record, parent, T::SpecialTechnicalMeasuresDetail)
    , m_technicalRoot(technicalRoot)
{ }

void TKVJSCSZGJItemNode::addRecord(NUXRecord record, bool)
{
    // The parent's row is another table's: the row goes under its own table's total row.
    if (!m_technicalRoot.isNull())
        record.setAsInteger(F::PID, m_technicalRoot.id());
    // The caller's flag is dropped and false passed on, because PID is already set here and must
    // keep pointing into this row's own table.
    TKVDetailRowNode::addRecord(record, false);
}

void TKVJSCSZGJItemNode::writeFields(const NUXRecord& row)
{
    writeEstimateFields(m_xmlNode, row);
    row.setAsBoolean(F::IsOwnerNode, true);
}

// ---------------------------------------------------------------------------------------------

TKVJRGTitleRootNode::TKVJRGTitleRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, T::DayWorkItemTitle, T::DayWorkItemTitle, F::PID)
{ }

// Day work has two fixed levels in two tables: the elements here become title rows, and the
// elements inside them become items.
void TKVJRGTitleRootNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode))
        createTitleNode(element);
}

TKVEbiddingDataNode* TKVJRGTitleRootNode::createTitleNode(const MRWXMLNode& element)
{
    return new TKVJRGTitleNode(element, NUXRecord(), this);
}

TKVJRGTitleNode::TKVJRGTitleNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRowNode(element, record, parent, T::DayWorkItemTitle)
{ }

void TKVJRGTitleNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode))
        createItemNode(element);
}

TKVEbiddingDataNode* TKVJRGTitleNode::createItemNode(const MRWXMLNode& element)
{
    return new TKVJRGNode(element, NUXRecord(), this);
}

void TKVJRGTitleNode::writeFields(const NUXRecord& row)
{
    const QString name = attribute(Attrs::Name);
    row.setAsString(F::SequenceNo, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, name);
    // The default for a title that matches none of the names below. The whole name must match, so
    // "材料" gives 2 but "材料费" gives 13.
    int costType = 13;
    if (name.compare(QStringLiteral("人工"), Qt::CaseInsensitive) == 0)
        costType = 1;
    else if (name.compare(QStringLiteral("材料"), Qt::CaseInsensitive) == 0)
        costType = 2;
    else if (name.compare(QStringLiteral("施工机械"), Qt::CaseInsensitive) == 0)
        costType = 3;
    row.setAsInteger(F::CostTypeID, costType);
    row.setAsBoolean(F::IsOwnerNode, true);
}

TKVJRGNode::TKVJRGNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRowNode(element, record, parent, T::DayWorkItem)
{ }

// Items refer to a row of the title table, so they link through this field and not through PID.
QString TKVJRGNode::parentKeyField() const { return F::DayWorkItemTitleID; }

void TKVJRGNode::writeFields(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Unit, attribute(Attrs::Unit));
    row.setAsString(F::Quantity, attribute(Attrs::Quantity));
    row.setAsString(F::Rate, attribute(QStringLiteral("单价")));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
}

// ---------------------------------------------------------------------------------------------

TKVOverallServiceCostRootNode::TKVOverallServiceCostRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(
        element, record, parent, T::OverallServiceCost, T::OverallServiceCost, F::PID)
{ }

void TKVOverallServiceCostRootNode::addChildNodes()
{
    // Fee rows take their parents from dotted sequence numbers, so "1.1" must come after "1" in
    // the file to land under it.
    placeByCode([this](const MRWXMLNode& element, TKVEbiddingDataNode* parent) {
        return createFeeNode(element, parent);
    });
}

TKVEbiddingDataNode* TKVOverallServiceCostRootNode::createFeeNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent)
{
    return new TKVOverallServiceCostNode(element, NUXRecord(), parent);
}

TKVOverallServiceCostNode::TKVOverallServiceCostNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRowNode(element, record, parent, T::OverallServiceCost)
{ }

int TKVOverallServiceCostNode::serviceCostTypeFromCode(const QString& code)
{
    static const QHash<QString, int> types = {
        {QStringLiteral("1"), 15},
        {QStringLiteral("2"), 16},
        {QStringLiteral("1.1"), 151},
        {QStringLiteral("2.1"), 161},
    };
    // An unlisted category gets 15, as "1" does.
    return types.value(code, 15);
}

void TKVOverallServiceCostNode::writeFields(const NUXRecord& row)
{
    const QString sequenceNo = attribute(Attrs::SequenceNo);
    row.setAsString(F::SequenceNo, sequenceNo);
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Unit, attribute(Attrs::Unit));
    row.setAsString(F::Quantity, attribute(Attrs::Quantity));
    row.setAsString(F::Content, attribute(QStringLiteral("服务内容")));
    row.setAsString(F::CostRatio, attribute(Attrs::Rate));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setExpression(F::BaseAmount, attribute(QStringLiteral("项目价值")));
    // The test looks at the sequence number and the lookup at the category: a row numbered "1"
    // with category "2.1" gets 161, while a row numbered "1.1" gets no type whatever its category.
    if (isTopCode(sequenceNo))
        row.setAsInteger(F::OtherItemTypeID, serviceCostTypeFromCode(attribute(Attrs::Category)));
}

} // namespace TaiZhouLinHai
