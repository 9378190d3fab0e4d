/*
 * Sorts the provisional estimates of a unit by category into two tables, leaving the row classes
 * to the derived region. The call order matters: removeChildRows() finds the master row for the
 * technical measures, and addChildNodes() then tests it and hands it to the nodes it creates. Each
 * technical node keeps that record and uses its id as PID when it is read.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeEstimates.h"

#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {
const QString SpecialtyWork = QStringLiteral("1");
const QString TechnicalMeasure = QStringLiteral("2");
} // namespace

TKVSplitEstimatesRootNode::TKVSplitEstimatesRootNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRootNode(element, record, parent, QString(), T::ProjectProvisionalResDetail, F::PID)
{ }

NUXRecord TKVSplitEstimatesRootNode::masterRecord() const { return m_masterRecord; }

void TKVSplitEstimatesRootNode::removeChildRows()
{
    TKVDetailRootNode::removeChildRows();
    const NUXTable technical = jobTable(T::SpecialTechnicalMeasuresDetail);
    // Looked up before the removal because its id is the key of the rows to remove; the master row
    // itself stays.
    m_masterRecord = firstRow(technical);
    if (!m_masterRecord.isNull())
        removeRowsWithKey(technical, F::PID, m_masterRecord.id());
}

void TKVSplitEstimatesRootNode::addChildNodes()
{
    int skipped = 0;
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        // With categories "1", "2", "2", "3" and no master row, one specialty node is made,
        // skipped ends at 2 and gives a single warning, and the "3" passes silently.
        const QString category = element.attribute(Attrs::Category);
        if (category == SpecialtyWork) {
            createSpecialtyEstimateNode(element);
        } else if (category == TechnicalMeasure) {
            if (m_masterRecord.isNull())
                ++skipped;
            else
                createTechnicalEstimateNode(element, m_masterRecord);
        }
    }
    // Without their template row the technical-measure estimates have no row to go under.
    if (skipped > 0)
        TKV_LOG_AS(2,
            QStringLiteral("暂估价表 模板中没有技术措施暂估价记录，跳过%1条类别为2的暂估价")
                .arg(skipped),
            "read");
}

// ---------------------------------------------------------------------------------------------

TKVTechnicalEstimateNode::TKVTechnicalEstimateNode(const MRWXMLNode& element,
    const NUXRecord& record, ITKVEbiddingDataNode* parent, const NUXRecord& masterRecord)
    : TKVDetailRowNode(element, record, parent, T::SpecialTechnicalMeasuresDetail)
    , m_masterRecord(masterRecord)
{ }

NUXRecord TKVTechnicalEstimateNode::masterRecord() const { return m_masterRecord; }

void TKVTechnicalEstimateNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull() || m_masterRecord.isNull())
        return;
    writeFields(row);
    // Set by hand before the append, since addRecord() is told here not to link the row to the
    // parent.
    row.setAsInteger(F::PID, m_masterRecord.id());
    addRecord(row, false);
    readChildNodes();
}

} // namespace TaiZhouLinHai
