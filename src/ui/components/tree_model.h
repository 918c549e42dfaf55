#pragma once
// Item model of the virtual string tree: nodes hold only an index into the owner's list and a
// node type; texts, hints, icons and sort order come from the owner's callbacks on demand.
#include "ui/components/tree_columns.h"

#include <QAbstractItemModel>
#include <QFont>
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
    // Called once per sort: returns the comparison for that column, free to work on keys it
    // computed beforehand, so that a large sort does not compute them per comparison.
    using TPrepareCompareFunc = std::function<TCompareFunc(int column)>;
    // May change the font a cell is drawn with.
    using TPaintTextFunc = std::function<void(TNode node, int column, QFont& font)>;

    explicit TqimTreeModel(QObject* parent = nullptr);

    TTextFunc OnGetText;
    TTextFunc OnGetHint;
    TIconFunc OnGetIcon;
    TCompareFunc OnCompareNodes;
    TPrepareCompareFunc OnPrepareCompare; // preferred over OnCompareNodes when set
    TPaintTextFunc OnPaintText;

    const TqimVirtualTreeColumns& Columns() const { return FColumns; }
    TqimVirtualTreeColumn* AppendColumn();

    // Nodes. Between BeginBuild and EndBuild additions send no signals; EndBuild resets once.
    // Between BeginUpdate and EndUpdate (nested) additions are announced at the end, one signal
    // per parent, so that views keep their state and many additions cost few signals.
    void Clear();
    void BeginBuild();
    void EndBuild();
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Announces the additions made so far in an update.
    void FlushAdditions();
    TNode AddNode(TNode parent, int index, int type = 0);
    // Adds count nodes under one parent with the indexes firstIndex, firstIndex + 1, ... and
    // returns the first; their handles follow each other.
    TNode AddNodes(TNode parent, int firstIndex, int count, int type = 0);
    int NodeCount() const { return int(FNodes.size()); }
    bool IsValid(TNode node) const { return node >= 0 && node < NodeCount(); }
    int NodeIndex(TNode node) const { return FNodes[size_t(node)].Index; }
    int NodeType(TNode node) const { return FNodes[size_t(node)].Type; }
    TNode Parent(TNode node) const { return FNodes[size_t(node)].Parent; }
    const std::vector<TNode>& Children(TNode node) const { return Kids(node).Children; }
    bool HasChildren(TNode node) const { return !Kids(node).Children.empty(); }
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
    QModelIndex IndexOf(TNode node, int column = 0) const; // invalid when hidden or not announced yet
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
    // What only a parent needs; a million file nodes would carry it for nothing.
    struct RKids {
        std::vector<TNode> Children;
        std::vector<TNode> Shown; // unfiltered children, kept only while filtered rows are hidden
        int Exposed = 0;          // rows announced to views, the first ones of the shown rows
        bool Pending = false;     // has rows not announced yet
    };
    struct RNodeRec {
        TNode Parent = NoNode;
        int Index = -1;
        int PosAll = 0; // position among all children of the parent
        int Row = 0;    // row in the model as currently shown
        int Kids = -1;  // its entry in FKids once it has children
        quint8 Type = 0;
        bool Filtered = false;
        bool Expanded = false;
    };

    const RKids& Kids(TNode node) const;
    RKids& KidsFor(TNode node); // made on first use
    const std::vector<TNode>& Rows(const RKids& kids) const {
        return FHidesFiltered ? kids.Shown : kids.Children;
    }
    void AppendChildren(RKids& parent, TNode first, int count);
    void RebuildRows();
    bool IsReachable(TNode node) const; // it and its ancestors announced and not hidden

    TqimVirtualTreeColumns FColumns;
    std::vector<RNodeRec> FNodes;
    std::vector<RKids> FKids;
    RKids FRoot;
    bool FHidesFiltered = false;
    bool FBuilding = false;
    int FUpdateCount = 0;
    std::vector<TNode> FPendingParents; // NoNode stands for the root
    bool FAnnouncing = false;           // additions are being announced, some rows not yet
    quint64 FGeneration = 0;
};

} // namespace Ostwerk
