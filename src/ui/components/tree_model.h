#pragma once
// Item model of the virtual string tree: nodes hold only an index into the owner's list and a
// node type; texts, hints, icons and sort order come from the owner's callbacks on demand.
#include "ui/components/tree_columns.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <functional>
#include <vector>

namespace Ostwerk {

using TNode = int; // handle of a node in its model
inline constexpr TNode NoNode = -1;

class TqimTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using TTextFunc = std::function<QString(TNode node, int column)>;
    using TIconFunc = std::function<QIcon(TNode node, int column)>;
    // < 0, 0, > 0 like a text comparison; the model reverses it for descending order.
    using TCompareFunc = std::function<int(TNode a, TNode b, int column)>;

    explicit TqimTreeModel(QObject* parent = nullptr);

    TTextFunc OnGetText;
    TTextFunc OnGetHint;
    TIconFunc OnGetIcon;
    TCompareFunc OnCompareNodes;

    const TqimVirtualTreeColumns& Columns() const { return FColumns; }
    TqimVirtualTreeColumn* AppendColumn();

    // Nodes. Between BeginBuild and EndBuild additions send no signals; EndBuild resets once.
    void Clear();
    void BeginBuild();
    void EndBuild();
    TNode AddNode(TNode parent, int index, int type = 0);
    int NodeCount() const { return int(FNodes.size()); }
    bool IsValid(TNode node) const { return node >= 0 && node < NodeCount(); }
    int NodeIndex(TNode node) const { return FNodes[size_t(node)].Index; }
    int NodeType(TNode node) const { return FNodes[size_t(node)].Type; }
    TNode Parent(TNode node) const { return FNodes[size_t(node)].Parent; }
    const std::vector<TNode>& Children(TNode node) const { return Rec(node).Children; }
    bool HasChildren(TNode node) const { return !Rec(node).Children.empty(); }
    // Changes when the node store is cleared: a run holding node handles must stop.
    quint64 Generation() const { return FGeneration; }

    // Tree order over all nodes, filtered or not (parents before children).
    TNode First() const;
    TNode Last() const;
    TNode Next(TNode node) const;
    TNode Prev(TNode node) const;

    // Filtered marks; while the model hides filtered rows, changed marks take effect with the
    // next SetHidesFiltered.
    bool IsFiltered(TNode node) const { return FNodes[size_t(node)].Filtered; }
    void SetFilteredMark(TNode node, bool filtered) { FNodes[size_t(node)].Filtered = filtered; }
    bool HidesFiltered() const { return FHidesFiltered; }
    void SetHidesFiltered(bool hide); // resets the model
    bool IsHidden(TNode node) const;  // hidden because it or an ancestor is filtered

    // Expansion wish kept across resets; the view reads it back after a reset.
    bool IsExpandedMark(TNode node) const { return FNodes[size_t(node)].Expanded; }
    void SetExpandedMark(TNode node, bool expanded) { FNodes[size_t(node)].Expanded = expanded; }

    QString CellText(TNode node, int column) const;
    QModelIndex IndexOf(TNode node, int column = 0) const; // invalid when hidden
    TNode NodeOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct RNodeRec {
        TNode Parent = NoNode;
        int Index = -1;
        int Type = 0;
        int PosAll = 0; // position among all children of the parent
        int Row = 0;    // row in the model as currently shown
        bool Filtered = false;
        bool Expanded = false;
        std::vector<TNode> Children;
        std::vector<TNode> Shown; // unfiltered children, used while filtered rows are hidden
    };

    const RNodeRec& Rec(TNode node) const { return node == NoNode ? FRoot : FNodes[size_t(node)]; }
    RNodeRec& Rec(TNode node) { return node == NoNode ? FRoot : FNodes[size_t(node)]; }
    const std::vector<TNode>& Rows(const RNodeRec& rec) const { return FHidesFiltered ? rec.Shown : rec.Children; }
    void RebuildRows();

    TqimVirtualTreeColumns FColumns;
    std::vector<RNodeRec> FNodes;
    RNodeRec FRoot;
    bool FHidesFiltered = false;
    bool FBuilding = false;
    quint64 FGeneration = 0;
};

} // namespace Ostwerk
