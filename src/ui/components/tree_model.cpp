/*
 * Stores a tree of nodes as flat records addressed by integer handles, keeps child lists in a
 * separate store only for nodes that have children, and presents the tree to Qt views as an item
 * model whose cell contents come from the owner's callbacks. Additions go through AddNodes, which
 * announces the rows at once, adds them silently inside BeginBuild/EndBuild (one reset at the
 * end), or queues the parent inside BeginUpdate/EndUpdate so FlushAdditions announces the missing
 * rows per parent. Each parent's Exposed count separates rows views know from rows not yet
 * announced, and index, rowCount and IsReachable all respect it. While filtered rows are hidden,
 * Rows yields the Shown list instead of Children, and RebuildRows recomputes positions, rows and
 * Exposed after a reset or sort.
 */
#include "ui/components/tree_model.h"

#include <QScopeGuard>

#include <algorithm>
#include <numeric>

namespace Ostwerk {

namespace {

// Every result is vertically centred; any alignment other than right-justify or centre falls back
// to left.
Qt::Alignment ToQt(TColumnAlignment alignment) {
    switch (alignment) {
    case TColumnAlignment::taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TColumnAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

TqimTreeModel::TqimTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// The new column goes in as the last section, wrapped in begin/end insert signals so attached
// views add it.
TqimVirtualTreeColumn* TqimTreeModel::AppendColumn() {
    const int n = FColumns.Count();
    beginInsertColumns({}, n, n);
    TqimVirtualTreeColumn* column = FColumns.Add();
    endInsertColumns();
    return column;
}

// NoNode means the root record; a node that never got children shares one static empty record, so
// reading never creates an entry.
const TqimTreeModel::RKids& TqimTreeModel::Kids(TNode node) const {
    static const RKids none;
    if (node == NoNode) return FRoot;
    const int kids = FNodes[size_t(node)].Kids;
    return kids < 0 ? none : FKids[size_t(kids)];
}

// Writable counterpart of Kids: on first use it appends an entry to FKids and stores its position
// in the node's record. Because emplace_back can reallocate FKids, a reference into FKids taken
// before a call that creates a new entry is no longer usable after it.
TqimTreeModel::RKids& TqimTreeModel::KidsFor(TNode node) {
    if (node == NoNode) return FRoot;
    RNodeRec& rec = FNodes[size_t(node)];
    if (rec.Kids < 0) {
        rec.Kids = int(FKids.size());
        FKids.emplace_back();
    }
    return FKids[size_t(rec.Kids)];
}

void TqimTreeModel::Clear() {
    beginResetModel();
    // Given back, not kept: a large result's nodes are gone with it.
    std::vector<RNodeRec>().swap(FNodes);
    std::vector<RKids>().swap(FKids);
    FRoot = {};
    FPendingParents.clear();
    // Handles issued before the clear are meaningless afterwards; callers compare Generation to
    // notice this.
    ++FGeneration;
    endResetModel();
}

// Not counted: a second BeginBuild is ignored, and the first EndBuild ends the build.
void TqimTreeModel::BeginBuild() {
    if (FBuilding) return;
    FBuilding = true;
    beginResetModel();
}

void TqimTreeModel::EndBuild() {
    if (!FBuilding) return;
    FBuilding = false;
    // RebuildRows sets every parent's Exposed to all its rows, so the single reset shows every
    // node added during the build.
    RebuildRows();
    endResetModel();
}

void TqimTreeModel::BeginUpdate() {
    ++FUpdateCount;
}

// Only the outermost EndUpdate flushes; an EndUpdate without a matching BeginUpdate is ignored.
void TqimTreeModel::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) FlushAdditions();
}

TNode TqimTreeModel::AddNode(TNode parent, int index, int type) {
    return AddNodes(parent, index, 1, type);
}

// Example: a root with 3 children, no filtering, outside any update, AddNodes(NoNode, 10, 2)
// creates handles NodeCount() and NodeCount()+1 with indexes 10 and 11, PosAll and Row 3 and 4,
// and sends beginInsertRows(root, 3, 4). A count of zero or less adds nothing and returns NoNode.
TNode TqimTreeModel::AddNodes(TNode parent, int firstIndex, int count, int type) {
    if (count <= 0) return NoNode;
    const TNode first = NodeCount();
    // firstPos counts all children, firstRow only shown rows; while filtered rows are hidden the
    // two differ, and the new nodes take the next position in both lists.
    const int firstPos = int(Kids(parent).Children.size());
    const int firstRow = int(Rows(Kids(parent)).size());
    const bool deferred = FBuilding || FUpdateCount > 0;
    // Rows under a parent views cannot reach are not signalled; they appear with the parent's own
    // announcement.
    const bool signal = !deferred && (parent == NoNode || IsReachable(parent));
    if (signal) beginInsertRows(IndexOf(parent), firstRow, firstRow + count - 1);
    FNodes.resize(FNodes.size() + size_t(count));
    for (int k = 0; k < count; ++k) {
        RNodeRec& rec = FNodes[size_t(first + k)];
        rec.Parent = parent;
        rec.Index = firstIndex + k;
        // The type is stored in 8 bits.
        rec.Type = quint8(type);
        rec.PosAll = firstPos + k;
        rec.Row = firstRow + k;
    }
    RKids& p = KidsFor(parent); // after the growth, which may have moved the records
    AppendChildren(p, first, count);
    // Outside deferral Exposed catches up at once. In an update, Exposed keeps its old value and
    // the parent is queued once, the Pending flag preventing duplicates; during a build nothing is
    // queued since EndBuild's rebuild exposes everything.
    if (!deferred)
        p.Exposed = int(Rows(p).size());
    else if (!FBuilding && !p.Pending) {
        p.Pending = true;
        FPendingParents.push_back(parent);
    }
    if (signal) endInsertRows();
    return first;
}

// std::iota fills first, first+1, …, first+count-1, matching the consecutive handles AddNodes just
// created.
void TqimTreeModel::AppendChildren(RKids& parent, TNode first, int count) {
    auto append = [first, count](std::vector<TNode>& nodes) {
        const size_t old = nodes.size();
        nodes.resize(old + size_t(count));
        std::iota(nodes.begin() + qsizetype(old), nodes.end(), first);
    };
    append(parent.Children);
    // New nodes carry no filtered mark: while filtered rows are hidden, they are shown rows.
    if (FHidesFiltered) append(parent.Shown);
}

// The queue is swapped out so additions made by slots during the signals start a fresh queue.
// FAnnouncing forces IsReachable to its full check while Exposed counts still lag behind.
void TqimTreeModel::FlushAdditions() {
    if (FPendingParents.empty()) return;
    std::vector<TNode> pending;
    pending.swap(FPendingParents);
    FAnnouncing = true;
    const auto announced = qScopeGuard([this] { FAnnouncing = false; });
    // Parents that views cannot reach yet take their rows silently: those appear together with
    // the parent's own announcement.
    std::vector<TNode> reachable;
    // First pass, before any signal: parents views cannot reach expose their rows silently.
    // Example: a new folder C with new children under a shown parent P has C.Row beyond P.Exposed,
    // so C's rows are exposed here and arrive with C when P announces it.
    for (TNode parent : pending) {
        RKids& rec = KidsFor(parent);
        rec.Pending = false;
        if (parent == NoNode || IsReachable(parent))
            reachable.push_back(parent);
        else
            rec.Exposed = int(Rows(rec).size());
    }
    for (TNode parent : reachable) {
        RKids& rec = KidsFor(parent);
        const int count = int(Rows(rec).size());
        if (count <= rec.Exposed) continue;
        // Announces rows Exposed..count-1; Exposed is raised between begin and end so rowCount
        // reports the new size when views process endInsertRows.
        beginInsertRows(IndexOf(parent), rec.Exposed, count - 1);
        rec.Exposed = count;
        endInsertRows();
    }
}

TNode TqimTreeModel::First() const {
    return FRoot.Children.empty() ? NoNode : FRoot.Children.front();
}

// Deepest last descendant, following the last child at each level; NoNode when the tree is empty.
TNode TqimTreeModel::Last() const {
    TNode node = NoNode;
    while (!Kids(node).Children.empty())
        node = Kids(node).Children.back();
    return node;
}

// Pre-order step: first child, otherwise the next sibling of the node or of its nearest ancestor
// that has one. It relies on PosAll matching the node's place in Children, which RebuildRows
// restores after a sort.
TNode TqimTreeModel::Next(TNode node) const {
    if (node == NoNode) return First();
    if (!Kids(node).Children.empty()) return Kids(node).Children.front();
    while (node != NoNode) {
        const RNodeRec& rec = FNodes[size_t(node)];
        const auto& siblings = Kids(rec.Parent).Children;
        if (size_t(rec.PosAll) + 1 < siblings.size()) return siblings[size_t(rec.PosAll) + 1];
        node = rec.Parent;
    }
    return NoNode;
}

// Pre-order step back: the parent for a first child (NoNode for the first root node), otherwise
// the deepest last descendant of the previous sibling.
TNode TqimTreeModel::Prev(TNode node) const {
    if (node == NoNode) return Last();
    const RNodeRec& rec = FNodes[size_t(node)];
    if (rec.PosAll == 0) return rec.Parent;
    TNode prev = Kids(rec.Parent).Children[size_t(rec.PosAll) - 1];
    while (!Kids(prev).Children.empty())
        prev = Kids(prev).Children.back();
    return prev;
}

// Full check walks up to the root: each node must be unfiltered when filtered rows are hidden and
// must lie within its parent's announced rows.
bool TqimTreeModel::IsReachable(TNode node) const {
    // With nothing waiting to be announced every row is known to views: only filtered marks hide.
    if (!FHidesFiltered && !FBuilding && !FAnnouncing && FPendingParents.empty()) return true;
    for (; node != NoNode; node = FNodes[size_t(node)].Parent) {
        const RNodeRec& rec = FNodes[size_t(node)];
        if (FHidesFiltered && rec.Filtered) return false;
        if (rec.Row >= Kids(rec.Parent).Exposed) return false;
    }
    return true;
}

bool TqimTreeModel::IsHidden(TNode node) const {
    if (!FHidesFiltered) return false;
    for (; node != NoNode; node = FNodes[size_t(node)].Parent)
        if (FNodes[size_t(node)].Filtered) return true;
    return false;
}

// Resets even when the value is unchanged, which is how changed filtered marks take effect.
void TqimTreeModel::SetHidesFiltered(bool hide) {
    beginResetModel();
    FHidesFiltered = hide;
    RebuildRows();
    endResetModel();
}

// PosAll is renumbered from Children's order, which a sort changes, and Row from the shown rows.
// Every parent ends fully exposed, so the pending queue is emptied too.
void TqimTreeModel::RebuildRows() {
    auto rebuild = [this](RKids& rec) {
        rec.Shown = {}; // its memory is given back while all rows are shown
        for (size_t i = 0; i < rec.Children.size(); ++i) {
            RNodeRec& child = FNodes[size_t(rec.Children[i])];
            child.PosAll = int(i);
            if (FHidesFiltered && !child.Filtered) rec.Shown.push_back(rec.Children[i]);
        }
        const auto& rows = Rows(rec);
        for (size_t i = 0; i < rows.size(); ++i)
            FNodes[size_t(rows[i])].Row = int(i);
        rec.Exposed = int(rows.size());
        rec.Pending = false;
    };
    FPendingParents.clear();
    rebuild(FRoot);
    for (auto& kids : FKids)
        rebuild(kids);
}

// Without a text callback every cell shows a fixed placeholder text.
QString TqimTreeModel::CellText(TNode node, int column) const {
    return OnGetText ? OnGetText(node, column) : QStringLiteral("<wird geladen>");
}

// Invalid for out-of-range handles and for nodes views cannot reach, so callers must check
// isValid; the internal id carries the handle.
QModelIndex TqimTreeModel::IndexOf(TNode node, int column) const {
    if (!IsValid(node) || !IsReachable(node)) return {};
    return createIndex(FNodes[size_t(node)].Row, column, quintptr(node));
}

// Indexes of other models are rejected; the internal id gives the handle back.
TNode TqimTreeModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return NoNode;
    return TNode(index.internalId());
}

// Rows beyond Exposed do not exist for views, and only column 0 has children.
QModelIndex TqimTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= FColumns.Count()) return {};
    if (parent.isValid() && parent.column() != 0) return {};
    const RKids& rec = Kids(NodeOf(parent));
    if (row >= rec.Exposed) return {};
    return createIndex(row, column, quintptr(Rows(rec)[size_t(row)]));
}

QModelIndex TqimTreeModel::parent(const QModelIndex& child) const {
    const TNode node = NodeOf(child);
    if (node == NoNode) return {};
    const TNode parentNode = FNodes[size_t(node)].Parent;
    if (parentNode == NoNode) return {};
    return createIndex(FNodes[size_t(parentNode)].Row, 0, quintptr(parentNode));
}

int TqimTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    // Exposed, not the list size: unannounced rows stay invisible to views.
    return Kids(NodeOf(parent)).Exposed;
}

int TqimTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return FColumns.Count();
}

QVariant TqimTreeModel::data(const QModelIndex& index, int role) const {
    const TNode node = NodeOf(index);
    if (node == NoNode) return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(node, index.column());
    case Qt::ToolTipRole:
        if (OnGetHint) return OnGetHint(node, index.column());
        return {};
    case Qt::DecorationRole:
        if (OnGetIcon) return OnGetIcon(node, index.column());
        return {};
    case Qt::TextAlignmentRole:
        // index() has already checked the column, so FColumns is indexed within range.
        return QVariant::fromValue(ToQt(FColumns[index.column()]->Alignment));
    // The callback edits a default font; a font is returned only when it changed, so untouched
    // cells keep the view's own font.
    case Qt::FontRole: {
        if (!OnPaintText) return {};
        const QFont normal;
        QFont font = normal;
        OnPaintText(node, index.column(), font);
        return font == normal ? QVariant() : QVariant(font);
    }
    default:
        return {};
    }
}

QVariant TqimTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= FColumns.Count()) return {};
    const TqimVirtualTreeColumn* column = FColumns[section];
    switch (role) {
    case Qt::DisplayRole:
        return column->Caption;
    case Qt::ToolTipRole:
        return column->Hint.isEmpty() ? QVariant() : QVariant(column->Hint);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ToQt(column->CaptionAlignment));
    default:
        return {};
    }
}

// Leaves carry ItemNeverHasChildren; the mark follows all children, filtered or not.
Qt::ItemFlags TqimTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!HasChildren(NodeOf(index))) result |= Qt::ItemNeverHasChildren;
    return result;
}

// Persistent indexes are remembered as (node, column) before the permutation and mapped back
// through IndexOf after RebuildRows; nodes that are not reachable afterwards get an invalid index.
// The prepared comparison is requested once per sort.
void TqimTreeModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= FColumns.Count()) return;
    FlushAdditions(); // a permutation must see every row announced
    TCompareFunc prepared = OnPrepareCompare ? OnPrepareCompare(column) : TCompareFunc();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<TNode, int>> kept;
    kept.reserve(size_t(before.size()));
    for (const QModelIndex& index : before)
        kept.emplace_back(NodeOf(index), index.column());

    // Priority: the prepared comparison, then OnCompareNodes, then case-insensitive cell text.
    auto compare = [&](TNode a, TNode b) {
        if (prepared) return prepared(a, b, column);
        return OnCompareNodes ? OnCompareNodes(a, b, column)
                              : CellText(a, column).compare(CellText(b, column), Qt::CaseInsensitive);
    };
    // Descending order swaps the arguments instead of negating the result, so stable_sort keeps
    // equal nodes in their previous order in both directions.
    auto less = [&](TNode a, TNode b) {
        return order == Qt::AscendingOrder ? compare(a, b) < 0 : compare(b, a) < 0;
    };
    // Each sibling list is sorted on its own, so nodes never change parent; lists with fewer than
    // two entries are skipped.
    std::stable_sort(FRoot.Children.begin(), FRoot.Children.end(), less);
    for (auto& kids : FKids)
        if (kids.Children.size() > 1) std::stable_sort(kids.Children.begin(), kids.Children.end(), less);
    RebuildRows();

    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [node, col] : kept)
        after.append(IndexOf(node, col));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace Ostwerk
