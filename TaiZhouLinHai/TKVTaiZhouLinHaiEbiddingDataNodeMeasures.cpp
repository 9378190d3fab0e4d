/*
 * Replaces a unit's organisational measure items with those of the tender while keeping the base
 * amounts set on the earlier ones. The section node makes its item nodes first, then remembers the
 * old formula texts by item type and removes the old rows, then reads the new items, and last
 * writes the texts back and derives the hierarchy from the dotted codes. The steps share
 * m_templateValues and the section's title row, and their order matters because the old rows must
 * be read before they go and the new ones must exist before they are restored.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeMeasures.h"

#include "TKVTaiZhouLinHaiEbiddingDataNodeJob.h"

#include "Source/TKVLogName.h"
#include "Source/TKVMeasureItemType.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <QHash>
#include <QSet>

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

TKVZZCSNode::TKVZZCSNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

TKVZZCSNode::~TKVZZCSNode() = default;

void TKVZZCSNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    if (m_record.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("组织措施 模板中没有组织措施标题行，跳过"));
        return;
    }
    writeRootFields(m_record);
    addChildNodes();
    // Must stand before saveZZCSTemplateData, which deletes the earlier rows. If the hook returns
    // false, an empty section goes on and the earlier items are removed.
    if (m_childNodes.isEmpty() && keepsItemsWithoutNewOnes())
        return;
    saveZZCSTemplateData();
    readChildNodes();
    restoreZZCSTemplateData();
}

void TKVZZCSNode::writeRootFields(const NUXRecord& row) { row.setAsBoolean(F::IsOwnerNode, true); }

bool TKVZZCSNode::keepsItemsWithoutNewOnes() const { return true; }

void TKVZZCSNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        TKVZZCSItemNode* item = createItemNode(element);
        // Items start without a parent; rebuildParentsByCode sets PID later and takes a row whose
        // PID is still null for a top row.
        if (item)
            item->setNullParentKey(true);
    }
}

TKVZZCSItemNode* TKVZZCSNode::createItemNode(const MRWXMLNode& element)
{
    // Inside a unit the job node chooses the class, so a region's own item class is used;
    // elsewhere the plain one is.
    if (TKVJobNode* job = enclosingJobNode())
        return job->createZZCSItemNode(element, this);
    return new TKVZZCSItemNode(element, NUXRecord(), this);
}

NUXRecordList TKVZZCSNode::sectionItems()
{
    return rowsWithKey(jobTable(T::CSXMMeasureItem), F::MeasureItemTitleID, m_record.id());
}

void TKVZZCSNode::saveZZCSTemplateData()
{
    const NUXTable formulas = jobTable(T::CSXMFormulaEstiItem);
    const NUXRecordList items = sectionItems();
    for (int i = 0; i < items.count(); ++i) {
        const NUXRecord item = items[i];
        const NUXRecord formula = locateRow(formulas, F::MeasureItemID, item.id());
        if (formula.isNull())
            continue;
        QMap<QString, QString> values;
        // Read as an expression, so that a formula is remembered as its text and not as its
        // result.
        values.insert(F::BaseAmount, formula.expression(F::BaseAmount));
        values.insert(F::BaseAmountRemark, formula.asString(F::BaseAmountRemark));
        // Keyed by item type because the old row ids mean nothing after the import. Of several
        // items with one type, the last one's values are kept.
        m_templateValues.insert(item.asString(F::MeasureItemTypeID), values);
    }
    // Comes after the loop, which needs the item ids to find the formula rows. Items without a
    // formula row are removed as well, with nothing remembered.
    removeRows(jobModel(), items);
}

void TKVZZCSNode::restoreZZCSTemplateData()
{
    const NUXTable formulas = jobTable(T::CSXMFormulaEstiItem);
    const NUXRecordList items = sectionItems();
    for (int i = 0; i < items.count() && !formulas.isNull(); ++i) {
        const NUXRecord item = items[i];
        const NUXRecord formula = formulas.locate(F::MeasureItemID, item.id());
        const auto remembered = m_templateValues.constFind(item.asString(F::MeasureItemTypeID));
        // An item whose type was not there before keeps what the import wrote.
        if (formula.isNull() || remembered == m_templateValues.constEnd())
            continue;
        for (auto value = remembered->constBegin(); value != remembered->constEnd(); ++value) {
            // The base amount goes back through setExpression, as it was read. If the row rejects
            // it with an MRWException, that is logged and the remaining fields and items still
            // follow.
            if (value.key().compare(F::BaseAmount, Qt::CaseInsensitive) == 0) {
                try {
                    formula.setExpression(F::BaseAmount, value.value());
                } catch (const MRWException& e) {
                    TKV_LOG_HERE(3, e.message());
                } catch (...) { }
            } else if (formula.findField(value.key()).isValid()) {
                formula.setAsString(value.key(), value.value());
            }
        }
    }
    // Runs even when there is no formula table: the parents are still set, and just the removal of
    // formula rows is left out.
    rebuildParentsByCode(formulas, items);
}

void TKVZZCSNode::rebuildParentsByCode(const NUXTable& formulas, const NUXRecordList& rows)
{
    // Only the rows of this section take part: a technical measure with the same code is never
    // taken as a parent.
    QHash<QString, NUXRecord> byCode;
    for (int i = 0; i < rows.count(); ++i) {
        const NUXRecord row = rows[i];
        const QString code = row.asString(F::Code);
        // For a repeated code the first row is the one that becomes the parent.
        if (!byCode.contains(code))
            byCode.insert(code, row);
    }
    for (int i = 0; i < rows.count(); ++i) {
        const NUXRecord row = rows[i];
        row.setAsInteger(F::MeasureItemTitleID, m_record.id());
        const QString code = row.asString(F::Code);
        const int dot = code.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        // Just the last part is cut off: "1.2.3" looks for "1.2". If that row is missing, "1" is
        // not tried and the row's PID stays as it is.
        const NUXRecord parent = byCode.value(code.left(dot));
        if (!parent.isNull() && parent != row)
            row.setAsInteger(F::PID, parent.id());
    }
    // Collected in a pass of its own, once the parents are set, since a child may stand before its
    // parent in the list.
    QSet<int> parentIds;
    for (int i = 0; i < rows.count(); ++i) {
        if (!rows[i].isNull(F::PID))
            parentIds.insert(rows[i].asInteger(F::PID));
    }
    for (int i = 0; i < rows.count(); ++i) {
        const NUXRecord row = rows[i];
        // With rows "1", "1.1" and "1.1.1", row "1" loses its formula row, while "1.1" keeps its
        // own because it has a parent itself.
        if (!row.isNull(F::PID) || !parentIds.contains(row.id()) || formulas.isNull())
            continue;
        // A top row with children is summed from them: it keeps no rate of its own.
        const NUXRecord formula = formulas.locate(F::MeasureItemID, row.id());
        if (formula.isNull())
            continue;
        formula.Delete();
        // Replaces the 1 from writeItemFields, and just for a row whose formula row was deleted.
        row.setAsInteger(F::EstiStyle, 5);
    }
}

// ---------------------------------------------------------------------------------------------

TKVZZCSItemNode::TKVZZCSItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

NUXTable TKVZZCSItemNode::table() { return jobTable(T::CSXMMeasureItem); }

// The leading :: picks the free function; without it the method would call itself.
int TKVZZCSItemNode::measureItemTypeFromCode(int code) { return ::measureItemTypeFromCode(code); }

int TKVZZCSItemNode::measureItemTypeOf(int code) const { return measureItemTypeFromCode(code); }

void TKVZZCSItemNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeItemFields(row);
    addRecord(row, false);
    // Has to follow addRecord, because formulaRow returns null until the item's row is attached.
    setZZCSItemCostRatio();
    applyZZCSCostRatios(jobModel());
}

void TKVZZCSItemNode::applyZZCSCostRatios(const NUXModel&) { }

void TKVZZCSItemNode::writeItemFields(const NUXRecord& row)
{
    // Without the attribute the type is left alone; text that is no number is mapped as code 0.
    if (m_xmlNode.hasAttribute(Attrs::DataType))
        row.setAsInteger(F::MeasureItemTypeID,
            measureItemTypeOf(strToIntDef(attributeView(Attrs::DataType), 0)));
    row.setAsInteger(F::EstiStyle, 1);
    // Code takes the sequence number, not the 编码 attribute, since rebuildParentsByCode reads the
    // hierarchy from its dots.
    row.setAsString(F::Code, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::BianMa, attribute(QStringLiteral("编码")));
    // Filed under the title row the section works on, so that a re-import finds the item again.
    const ITKVEbiddingDataNode* section = m_parentNode;
    if (section && !section->record().isNull())
        row.setAsInteger(F::MeasureItemTitleID, section->record().id());
    row.setAsBoolean(F::IsOwnerNode, true);
    row.setAsString(F::GUID, createGuidString());
}

NUXRecord TKVZZCSItemNode::formulaRow()
{
    if (m_record.isNull() || !m_record.isAttached())
        return NUXRecord();
    return locateRow(jobTable(T::CSXMFormulaEstiItem), F::MeasureItemID, m_record.id());
}

void TKVZZCSItemNode::setZZCSItemCostRatio()
{
    const NUXRecord formula = formulaRow();
    if (!formula.isNull())
        formula.setAsString(F::CostRatio, attribute(Attrs::Rate));
}

} // namespace TaiZhouLinHai
