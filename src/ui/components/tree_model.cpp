#include "ui/components/tree_model.h"

#include <algorithm>

namespace Ostwerk {

namespace {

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

TqimVirtualTreeColumn* TqimTreeModel::AppendColumn() {
    const int n = FColumns.Count();
    beginInsertColumns({}, n, n);
    TqimVirtualTreeColumn* column = FColumns.Add();
    endInsertColumns();
    return column;
}

void TqimTreeModel::Clear() {
    beginResetModel();
    FNodes.clear();
    FRoot = {};
    ++FGeneration;
    endResetModel();
}

void TqimTreeModel::BeginBuild() {
    if (FBuilding) return;
    FBuilding = true;
    beginResetModel();
}

void TqimTreeModel::EndBuild() {
    if (!FBuilding) return;
    FBuilding = false;
    RebuildRows();
    endResetModel();
}

TNode TqimTreeModel::AddNode(TNode parent, int index, int type) {
    const TNode node = NodeCount();
    const bool signal = !FBuilding && (parent == NoNode || !IsHidden(parent));
    const int row = int(Rows(Rec(parent)).size());
    if (signal) beginInsertRows(IndexOf(parent), row, row);
    RNodeRec rec;
    rec.Parent = parent;
    rec.Index = index;
    rec.Type = type;
    rec.PosAll = int(Rec(parent).Children.size());
    rec.Row = row;
    FNodes.push_back(std::move(rec));
    Rec(parent).Children.push_back(node);
    Rec(parent).Shown.push_back(node);
    if (signal) endInsertRows();
    return node;
}

TNode TqimTreeModel::First() const { return FRoot.Children.empty() ? NoNode : FRoot.Children.front(); }

TNode TqimTreeModel::Last() const {
    TNode node = NoNode;
    while (!Rec(node).Children.empty()) node = Rec(node).Children.back();
    return node;
}

TNode TqimTreeModel::Next(TNode node) const {
    if (node == NoNode) return First();
    if (!FNodes[size_t(node)].Children.empty()) return FNodes[size_t(node)].Children.front();
    while (node != NoNode) {
        const RNodeRec& rec = FNodes[size_t(node)];
        const auto& siblings = Rec(rec.Parent).Children;
        if (size_t(rec.PosAll) + 1 < siblings.size()) return siblings[size_t(rec.PosAll) + 1];
        node = rec.Parent;
    }
    return NoNode;
}

TNode TqimTreeModel::Prev(TNode node) const {
    if (node == NoNode) return Last();
    const RNodeRec& rec = FNodes[size_t(node)];
    if (rec.PosAll == 0) return rec.Parent;
    TNode prev = Rec(rec.Parent).Children[size_t(rec.PosAll) - 1];
    while (!FNodes[size_t(prev)].Children.empty()) prev = FNodes[size_t(prev)].Children.back();
    return prev;
}

bool TqimTreeModel::IsHidden(TNode node) const {
    if (!FHidesFiltered) return false;
    for (; node != NoNode; node = FNodes[size_t(node)].Parent)
        if (FNodes[size_t(node)].Filtered) return true;
    return false;
}

void TqimTreeModel::SetHidesFiltered(bool hide) {
    beginResetModel();
    FHidesFiltered = hide;
    RebuildRows();
    endResetModel();
}

void TqimTreeModel::RebuildRows() {
    auto rebuild = [this](RNodeRec& rec) {
        rec.Shown.clear();
        for (size_t i = 0; i < rec.Children.size(); ++i) {
            RNodeRec& child = FNodes[size_t(rec.Children[i])];
            child.PosAll = int(i);
            if (!child.Filtered) rec.Shown.push_back(rec.Children[i]);
        }
        const auto& rows = Rows(rec);
        for (size_t i = 0; i < rows.size(); ++i) FNodes[size_t(rows[i])].Row = int(i);
    };
    rebuild(FRoot);
    for (auto& rec : FNodes) rebuild(rec);
}

QString TqimTreeModel::CellText(TNode node, int column) const {
    return OnGetText ? OnGetText(node, column) : QStringLiteral("<wird geladen>");
}

QModelIndex TqimTreeModel::IndexOf(TNode node, int column) const {
    if (!IsValid(node) || IsHidden(node)) return {};
    return createIndex(FNodes[size_t(node)].Row, column, quintptr(node));
}

TNode TqimTreeModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return NoNode;
    return TNode(index.internalId());
}

QModelIndex TqimTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= FColumns.Count()) return {};
    if (parent.isValid() && parent.column() != 0) return {};
    const auto& rows = Rows(Rec(NodeOf(parent)));
    if (size_t(row) >= rows.size()) return {};
    return createIndex(row, column, quintptr(rows[size_t(row)]));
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
    return int(Rows(Rec(NodeOf(parent))).size());
}

int TqimTreeModel::columnCount(const QModelIndex& /*parent*/) const { return FColumns.Count(); }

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
        return QVariant::fromValue(ToQt(FColumns[index.column()]->Alignment));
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

Qt::ItemFlags TqimTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!HasChildren(NodeOf(index))) result |= Qt::ItemNeverHasChildren;
    return result;
}

void TqimTreeModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= FColumns.Count()) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<TNode, int>> kept;
    kept.reserve(size_t(before.size()));
    for (const QModelIndex& index : before) kept.emplace_back(NodeOf(index), index.column());

    auto compare = [&](TNode a, TNode b) {
        return OnCompareNodes ? OnCompareNodes(a, b, column)
                              : CellText(a, column).compare(CellText(b, column), Qt::CaseInsensitive);
    };
    auto less = [&](TNode a, TNode b) { return order == Qt::AscendingOrder ? compare(a, b) < 0 : compare(b, a) < 0; };
    std::stable_sort(FRoot.Children.begin(), FRoot.Children.end(), less);
    for (auto& rec : FNodes)
        if (rec.Children.size() > 1) std::stable_sort(rec.Children.begin(), rec.Children.end(), less);
    RebuildRows();

    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [node, col] : kept) after.append(IndexOf(node, col));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace Ostwerk
