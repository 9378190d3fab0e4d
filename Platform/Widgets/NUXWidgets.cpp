/*
 * Turns table rows into a tree of nodes, using the field by which a table links to itself. A view
 * pairs a table with that field; the data source collects views and, on activation, hangs their
 * rows under one shared root. Views have to be added before activation, because the tree is built
 * in that call. A node owns its children, so dropping the root frees the whole tree.
 */
#include "NUXWidgets.h"

#include <QHash>

namespace {

// The first foreign key of the table that points at the table itself.
QString selfLink(const NUXTable& table)
{
    const NUXTableSchema schema = table.tableSchema();
    for (int i = 0; i < schema.fieldCount(); ++i) {
        // The null check has to come before the link is asked for its master table, as a field
        // need not be a foreign key.
        const NUXForeignKeyFieldSchema link(schema.field(i));
        if (!link.isNull() && table.isSelfName(link.masterTableName()))
            return schema.field(i).fieldName();
    }
    // An empty name makes setActive skip the parent lookup, so the rows all become top rows.
    return QString();
}

class RootRowNode : public NUXCustomRowNode
{
public:
    RootRowNode()
        : NUXCustomRowNode(nullptr)
    { }
    NUXRecord record() const override { return NUXRecord(); }
};

class RecordRowNode : public NUXCustomRowNode
{
public:
    RecordRowNode(NUXCustomRowNode* parent, const NUXRecord& record)
        : NUXCustomRowNode(parent)
        , m_record(record)
    { }
    NUXRecord record() const override { return m_record; }

private:
    NUXRecord m_record;
};

} // namespace

NUXView::NUXView() = default;

NUXView::NUXView(const NUXTable& table)
    : m_table(table)
{
    if (!table.isNull())
        m_parentField = selfLink(table);
}

bool NUXView::isNull() const { return m_table.isNull(); }

NUXTable NUXView::table() const
{
    if (m_table.isNull())
        throw MRWException(QStringLiteral("NUXView::table: the view is null"));
    return m_table;
}

QString NUXView::parentField() const
{
    if (m_table.isNull())
        throw MRWException(QStringLiteral("NUXView::parentField: the view is null"));
    return m_parentField;
}

NUXCustomRowNode::NUXCustomRowNode(NUXCustomRowNode* parent)
    : m_parent(parent)
{ }

NUXCustomRowNode::~NUXCustomRowNode() = default;

NUXCustomRowNode* NUXCustomRowNode::parentNode() const { return m_parent; }

bool NUXCustomRowNode::hasChildren() const { return !m_children.empty(); }

int NUXCustomRowNode::childCount() const { return int(m_children.size()); }

NUXCustomRowNode* NUXCustomRowNode::child(int index) const
{
    if (index < 0 || index >= int(m_children.size()))
        return nullptr;
    return m_children[size_t(index)].get();
}

void NUXCustomRowNode::allRowNodes(QList<NUXCustomRowNode*>& list) const
{
    // Iterative, so that a deep tree cannot exhaust the stack.
    std::vector<const NUXCustomRowNode*> pending {this};
    while (!pending.empty()) {
        const NUXCustomRowNode* node = pending.back();
        pending.pop_back();
        // The starting node is left out, so a call on the root lists rows only.
        if (node != this)
            list.append(const_cast<NUXCustomRowNode*>(node));
        // Pushed last to first because the stack pops the newest entry: with children A and B, A
        // comes off first and its whole subtree is listed before B.
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            pending.push_back(it->get());
    }
}

NUXViewNodes::NUXViewNodes() = default;

int NUXViewNodes::add(const NUXView& view)
{
    // Refused here because setActive calls table() on the stored views, which throws for a null
    // one.
    if (view.isNull())
        throw MRWException(QStringLiteral("NUXViewNodes::add: the view is null"));
    m_views.append(view);
    return m_views.size() - 1;
}

int NUXViewNodes::count() const { return m_views.size(); }

NUXView NUXViewNodes::at(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views.at(index) : NUXView();
}

void NUXViewNodes::clear() { m_views.clear(); }

NUXDataSource::NUXDataSource() = default;

NUXDataSource::~NUXDataSource() = default;

NUXViewNodes& NUXDataSource::viewNodes() { return m_viewNodes; }

void NUXDataSource::setActive(bool active)
{
    // The old tree goes first and the new one is stored only at the end, so an exception during
    // the build leaves the data source inactive.
    m_root.reset();
    if (!active)
        return;
    auto root = std::make_unique<RootRowNode>();
    for (int v = 0; v < m_viewNodes.count(); ++v) {
        const NUXView view = m_viewNodes.at(v);
        const NUXTable table = view.table();
        const QString parentField = view.parentField();
        const int count = table.recordCount();
        // Children by parent id, in table order. A row whose parent is missing, is itself or
        // lies on a loop is shown at the top, so that every row appears exactly once.
        QHash<int, int> positionOfId;
        // Holds row positions, not ids; -1 stands for no parent. Ids 10, 20, 30 with parents null,
        // 10, 99 give -1, 0, -1.
        std::vector<int> parentOf(static_cast<size_t>(count), -1);
        // The map must be complete before parents are looked up, since a child may stand before
        // its parent in the table. If an id occurs twice, the later row replaces the earlier one
        // as the parent.
        for (int i = 0; i < count; ++i)
            positionOfId.insert(table[i].id(), i);
        if (!parentField.isEmpty()) {
            for (int i = 0; i < count; ++i) {
                const NUXRecord row = table[i];
                if (!row.isNull(parentField))
                    parentOf[size_t(i)] = positionOfId.value(row.asInteger(parentField), -1);
            }
        }
        std::vector<std::vector<int>> children(static_cast<size_t>(count));
        std::vector<int> tops;
        std::vector<bool> placed(static_cast<size_t>(count), false);
        for (int i = 0; i < count; ++i) {
            if (parentOf[size_t(i)] < 0 || parentOf[size_t(i)] == i)
                tops.push_back(i);
            else
                children[size_t(parentOf[size_t(i)])].push_back(i);
        }
        // Places a row and its descendants depth first, with its own stack instead of recursion.
        auto build = [&](int top) {
            std::vector<std::pair<int, NUXCustomRowNode*>> pending {{top, root.get()}};
            while (!pending.empty()) {
                const auto [position, parent] = pending.back();
                pending.pop_back();
                // Ends a loop: a row reached a second time is skipped, otherwise the walk would
                // never finish.
                if (placed[size_t(position)])
                    continue;
                placed[size_t(position)] = true;
                parent->m_children.push_back(
                    std::make_unique<RecordRowNode>(parent, table[position]));
                // The pointer stays good while more siblings are added, because the vector moves
                // the owning pointers and not the nodes.
                NUXCustomRowNode* node = parent->m_children.back().get();
                const auto& kids = children[size_t(position)];
                for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                    pending.push_back({*it, node});
            }
        };
        for (int top : tops)
            build(top);
        // Rows not reached from a top row are on a loop or below one. If rows 0 and 1 name each
        // other, build(0) puts 0 at the top with 1 beneath it, and 1 is then already placed.
        for (int i = 0; i < count; ++i)
            if (!placed[size_t(i)])
                build(i);
    }
    m_root = std::move(root);
}

// A root exists even when the views hold no rows, so an empty data source can still be active.
bool NUXDataSource::isActive() const { return bool(m_root); }

NUXCustomRowNode* NUXDataSource::rootRowNode() const { return m_root.get(); }
