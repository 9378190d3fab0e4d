#pragma once

#include "TKVDataNodeBase.h"
#include "TKVLogName.h"

#include <QString>

// The read of a section root over the template row of its table, for the node base of either
// kind: without that row the section is skipped with a warning; otherwise the rows the previous
// import left below it go, one node per child writes its row, and the nodes are read. A tender
// without the section's element leaves none of the rows an earlier import wrote below the row.
template<class NodeBase>
class TKVDetailSectionRoot : public NodeBase
{
public:
    // `tableName` is the root's own table (empty: the inherited one); the rows of `childTable`
    // whose `childKey` holds the root row's id are those of the previous import.
    TKVDetailSectionRoot(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const QString& tableName, const QString& childTable,
        const QString& childKey)
        : NodeBase(element, record, parent)
        , m_tableName(tableName)
        , m_childTable(childTable)
        , m_childKey(childKey)
    { }

    void read() override
    {
        this->prepareRead();
        if (this->m_xmlNode.isNull()) {
            if (!this->m_record.isNull())
                removeRowsOfMissingSection();
            return;
        }
        if (this->m_record.isNull()) {
            logMissingRow();
            return;
        }
        beforeImport();
        removeChildRows();
        this->addChildNodes();
        this->readChildNodes();
        afterImport();
    }

    NUXTable table() override
    {
        return m_tableName.isEmpty() ? NodeBase::table() : this->jobTable(m_tableName);
    }

    // Only the rows directly below the section row go, in one batch.
    virtual void removeChildRows() { TKVDataNodeBase::removeRows(this->jobModel(), childRows()); }
    // The rows an import leaves below the section row, which the next one replaces.
    virtual NUXRecordList childRows()
    {
        return TKVDataNodeBase::rowsWithKey(
            this->jobTable(m_childTable), m_childKey, this->m_record.id());
    }

protected:
    virtual void logMissingRow()
    {
        TKV_LOG_AS(
            2, QStringLiteral("%1 模板中没有记录，跳过").arg(this->m_xmlNode.tagName()), "read");
    }
    // A tender without the section's element: the rows an earlier import wrote below the section
    // row go; a template's own rows there stay. Whether any went.
    virtual bool removeRowsOfMissingSection()
    {
        const NUXRecordList earlier = TKVDataNodeBase::rowsWhere(
            childRows(), [this](const NUXRecord& row) { return isEarlierImportRow(row); });
        TKVDataNodeBase::removeRows(this->jobModel(), earlier);
        return !earlier.isEmpty();
    }
    virtual bool isEarlierImportRow(const NUXRecord& row) const
    {
        return TKVDataNodeBase::isTenderRow(row);
    }
    // Run before the old rows go and after the new ones are read.
    virtual void beforeImport() { }
    virtual void afterImport() { }

private:
    QString m_tableName;
    QString m_childTable;
    QString m_childKey;
};
