#pragma once

#include "NUXModel.h"

#include <QList>
#include <memory>
#include <vector>

// The host's data-source view: row nodes over the rows of one or more tables, as a tree that
// follows each table's link to itself (its `PID`). The tree is built when the data source is
// activated and is a snapshot: rows added or removed later show after the next activation.

// The view of one table. Every table offers one; the view of a null table is null.
class NUXView
{
public:
    NUXView();
    explicit NUXView(const NUXTable& table);

    bool isNull() const;
    NUXTable table() const;
    // The name of the field that links a row to its parent row in the same table, or "" when the
    // table has no such field (the view is then a flat list).
    QString parentField() const;

private:
    NUXTable m_table;
    QString m_parentField;
};

class NUXCustomRowNode
{
public:
    NUXCustomRowNode(const NUXCustomRowNode&) = delete;
    NUXCustomRowNode& operator=(const NUXCustomRowNode&) = delete;
    virtual ~NUXCustomRowNode();

    // The row this node shows; null for the root.
    virtual NUXRecord record() const = 0;

    NUXCustomRowNode* parentNode() const;
    bool hasChildren() const;
    int childCount() const;
    NUXCustomRowNode* child(int index) const;
    // Appends every row node below this one, at every depth, once each, in view order (a node
    // before its children, children in table order).
    void allRowNodes(QList<NUXCustomRowNode*>& list) const;

protected:
    explicit NUXCustomRowNode(NUXCustomRowNode* parent);

private:
    friend class NUXDataSource;
    NUXCustomRowNode* m_parent;
    std::vector<std::unique_ptr<NUXCustomRowNode>> m_children;
};

class NUXViewNodes
{
public:
    NUXViewNodes();
    NUXViewNodes(const NUXViewNodes&) = delete;
    NUXViewNodes& operator=(const NUXViewNodes&) = delete;

    // Adds a view; answers its position. A null view throws.
    int add(const NUXView& view);
    int count() const;
    NUXView at(int index) const;
    void clear();

private:
    QList<NUXView> m_views;
};

class NUXDataSource
{
public:
    NUXDataSource();
    ~NUXDataSource();
    NUXDataSource(const NUXDataSource&) = delete;
    NUXDataSource& operator=(const NUXDataSource&) = delete;

    NUXViewNodes& viewNodes();
    // Activating builds the row nodes of every view, in the order the views were added;
    // deactivating drops them (row-node pointers handed out before then become invalid).
    void setActive(bool active);
    bool isActive() const;
    // The root row node (no record); null while the data source is not active.
    NUXCustomRowNode* rootRowNode() const;

private:
    NUXViewNodes m_viewNodes;
    std::unique_ptr<NUXCustomRowNode> m_root;
};
