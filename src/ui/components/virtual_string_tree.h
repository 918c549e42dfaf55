#pragma once
// Tree and list control of the result views: cells come from the owner on demand, a text filter
// hides rows, an incremental search wraps around, two buttons jump to the selection.
#include "ui/components/search_box.h"
#include "ui/components/tree_model.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>
#include <array>
#include <functional>
#include <vector>

class QMenu;

namespace Ostwerk {

class THighlightDelegate;

// How a column appears in the header's column menu.
enum class TAddPopupItemType { apNormal, apDisabled, apHidden };

// Long operations of the tree; a cancel request for a running kind can be read by its loop.
enum class TVTOperationKind {
    okAutoFitColumns,
    okGetMaxColumnWidth,
    okSortNode,
    okSortTree,
    okExport,
    okExpand
};
inline constexpr int OperationKindCount = 6;

class TqimVirtualStringTree : public QTreeView {
    Q_OBJECT
public:
    using TVTqimSearchAndFilterEvent =
        std::function<void(TqimVirtualStringTree* sender, TNode node, bool& found)>;
    using TVTqimBeforeEvent = std::function<void(TqimVirtualStringTree* sender, QString& aValue)>;
    using TVTqimColumnProc = std::function<void(TqimVirtualTreeColumn* column)>;
    using THeaderAddPopupItemEvent =
        std::function<void(TqimVirtualStringTree* sender, int column, TAddPopupItemType& cmd)>;

    explicit TqimVirtualStringTree(QWidget* parent = nullptr);
    ~TqimVirtualStringTree() override;

    TqimTreeModel* Model() const { return FModel; }

    // Bulk changes: painting pauses, added rows are announced and the nodes asked to be
    // expanded are expanded once, when the outermost update ends.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Inside an update: announces the rows added so far and expands what was asked, so that the
    // next steps (sorting, fitting, selecting) see them.
    void FlushUpdate();
    // Expands the node and all its ancestors; inside an update when the update ends.
    void MakeExpanded(TNode node);

    // Shown centred while the tree has no rows.
    const QString& EmptyListMessage() const { return FEmptyListMessage; }
    void SetEmptyListMessage(const QString& aMessage);
    int DefaultNodeHeight() const;
    void SetDefaultNodeHeight(int aHeight);
    // A cell's text runs on over the empty cells to its right.
    void SetAutoSpanColumns(bool aOn);
    void SetShowTreeLines(bool aOn);
    // With the option on, a tree with rows never stays without a selected row.
    bool AlwaysSelectNode() const { return FAlwaysSelectNode; }
    void SetAlwaysSelectNode(bool aOn);
    // The hint of a cell: the owner's, else the cell's text when it does not fit, else empty.
    QString HintAt(const QModelIndex& index);

    virtual TqimVirtualTreeColumn* AddMainColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                 int aMinWidth, const QString& aFieldname);
    virtual TqimVirtualTreeColumn* AddOtherColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                  int aMinWidth, const QString& aFieldname);
    virtual TqimVirtualTreeColumn* AddCounterColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                    const QString& aFieldname);
    bool IsColumnVisible(int column) const;
    // Shows or hides a column; with OnColumnVisibilityChanged connected, an active filter runs again.
    void SetColumnVisible(int column, bool visible);
    void IterateColumns(bool aOnlyVisible, const TVTqimColumnProc& aProc) const;
    QString GetInvisibleColumns() const;
    void SetInvisibleColumns(const QString& aList);

    // Column widths: no column gets narrower than its minimum width; with automatic resizing on,
    // the auto-size column takes the width the other visible columns leave.
    int AutoSizeIndex() const { return FAutoSizeIndex; }
    void SetAutoSizeIndex(int column);
    bool AutoResize() const { return FAutoResize; }
    void SetAutoResize(bool aOn);
    void SetColumnWidth(int column, int width);
    // Every visible column as wide as its caption and contents, then the auto-size column fitted.
    void AutoFitColumns();

    // Right click on the header opens the column menu when on.
    bool AutoColumnPopupMenu() const { return FAutoColumnPopupMenu; }
    void SetAutoColumnPopupMenu(bool aOn) { FAutoColumnPopupMenu = aOn; }
    // One checkable entry per column, as OnHeaderAddPopupItem lets it; toggling shows or hides.
    QMenu* CreateColumnMenu(QWidget* parent);

    void DoFilter(const QString& aFilterText);
    void DoFilterCancel();
    void DoSearch(const QString& aSearchText, bool aBackward);
    void DoSearchCancel();

    TNode FocusedNode() const;
    TNode GetFirstSelected() const;
    TNode GetLastSelected() const;
    std::vector<TNode> GetSelectedNodes() const; // in tree order
    std::vector<TNode> GetLastLevelNodes(bool aOnlySelected, bool IncludeFiltered) const;
    // The rows a rendering of the list takes, in tree order with their depth below the top level:
    // the selected nodes when aOnlySelected, else every node not hidden by the filter (also
    // those inside collapsed nodes); with aIncludeFiltered the filtered-out nodes too.
    struct RRenderRow {
        TNode Node;
        int Depth;
    };
    std::vector<RRenderRow> GetRenderRows(bool aOnlySelected, bool aIncludeFiltered) const;
    void SelectNodes(TNode StartNode, TNode EndNode, bool AddOnly);
    void SelectedAndFocused(TNode Node);
    void SortTree(int Column, Qt::SortOrder Direction);
    // The column the tree is sorted by (-1: none) and the direction, as the header shows them.
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortDirection() const { return FSortDirection; }
    void SetSortColumn(int Column, Qt::SortOrder Direction);
    void StartOperation(TVTOperationKind OperationKind);
    void EndOperation(TVTOperationKind OperationKind);
    bool IsOperationRunning(TVTOperationKind OperationKind) const;
    // Asks the running operation of that kind to stop; it reads OperationCanceled.
    void CancelOperation(TVTOperationKind OperationKind);
    bool OperationCanceled(TVTOperationKind OperationKind) const;
    void WaitCursor();
    void DefaultCursor();
    int CursorCount() const { return FCursorCount; }
    int GetScrollbarSize(bool aVertical) const;

    TqimSearchBox* qimSearchBox() const { return FSearchBox; }
    void SetqimSearchBox(TqimSearchBox* box);
    // Pictures of the jump buttons; without them the buttons are freed.
    void SetqimLocateImages(const QIcon& up, const QIcon& down);
    bool qimIsFiltering() const { return FInFilter; }
    bool qimFiltered() const { return FModel->HidesFiltered(); }
    void SetqimFiltered(bool filtered);
    const QString& qimFilterText() const { return FFilterText; }
    quint32 qimFilterCount() const { return FFilterCount; }
    const QString& qimSearchText() const { return FSearchText; }
    bool qimSearchBackward() const { return FSearchBackward; }
    bool HasFound() const { return FHasFound; }
    void SetHasFound(bool found);
    TNode SearchLastFound() const { return FSearchLastFound; }
    QToolButton* LocateButtonUp() const { return FLocateButtonUp; }
    QToolButton* LocateButtonDown() const { return FLocateButtonDown; }

    // Hooks that answer: the text a run uses, whether a row matches, how a column is offered.
    TVTqimSearchAndFilterEvent qimOnFilterNode;
    TVTqimBeforeEvent qimOnBeforeFilter;
    TVTqimSearchAndFilterEvent qimOnSearchNode;
    TVTqimBeforeEvent qimOnBeforeSearch;
    THeaderAddPopupItemEvent OnHeaderAddPopupItem;

signals:
    // A filter or search run ended, also a canceled one, after that many milliseconds.
    void qimOnAfterFilter(quint32 milliseconds);
    void qimOnFilterCancel();
    void qimOnAfterSearch(quint32 milliseconds);
    void qimOnSearchCancel();
    void OnColumnVisibilityChanged(int column, bool visible);
    void OnHeaderClick(int column);
    // Keys released that the tree did not consume itself.
    void OnKeyUp(QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Shift+F10: the row menu, as the Menu key opens it.
    void OpenKeyboardContextMenu();
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    TqimVirtualTreeColumn* AddColumn(const QString& aCaption, const QString& aHint, int aWidth, int aMinWidth,
                                     const QString& aFieldname);
    std::vector<int> VisibleColumnIndexes() const;
    TNode FirstShown() const;
    TNode SearchStep(TNode node, bool backward) const;
    bool PumpEvents(const QPointer<TqimVirtualStringTree>& guard);
    void FocusNodeCentered(TNode node);
    void RestoreExpansion();
    void UpdateLocateButtons();
    void LocateClick(bool up);
    void ConnectHeader();
    void EnsureSelection();
    void HeaderSectionResized(int column, int newSize);
    void FitAutoSizeColumn();

    TqimTreeModel* FModel = nullptr;
    QPointer<TqimSearchBox> FSearchBox;
    QString FFilterText;
    quint32 FFilterCount = 0;
    quint32 FFilterMilliseconds = 0;
    QString FSearchText;
    bool FSearchBackward = false;
    TNode FSearchLastFound = NoNode;
    quint32 FSearchMilliseconds = 0;
    bool FHasFound = false;
    bool FInFilter = false;
    bool FInSearch = false;
    QPointer<QToolButton> FLocateButtonUp;
    QPointer<QToolButton> FLocateButtonDown;
    int FCursorCount = 0;
    quint32 FCellsSincePump = 0;
    THighlightDelegate* FDelegate = nullptr;
    QString FEmptyListMessage = QStringLiteral("<wird geladen>");
    bool FShowTreeLines = false;
    bool FAlwaysSelectNode = false;
    int FUpdateCount = 0;
    std::vector<TNode> FPendingExpand;
    int FSortColumn = -1;
    Qt::SortOrder FSortDirection = Qt::AscendingOrder;
    int FAutoSizeIndex = 0;
    int FAutoSizeContentWidth = 0; // the fill column never gets narrower than its fitted contents
    bool FAutoResize = true;
    bool FFittingColumns = false;
    bool FAutoColumnPopupMenu = false;
    std::array<int, OperationKindCount> FOperationCount{};
    std::array<bool, OperationKindCount> FOperationCanceled{};
};

// The 32-bit millisecond tick counter; differences are taken modulo 2^32.
quint32 TickCount();

} // namespace Ostwerk
