#pragma once
// Tree and list control of the result views: cells come from the owner on demand, a text filter
// hides rows, an incremental search wraps around, two buttons jump to the selection.
#include "ui/components/search_box.h"
#include "ui/components/tree_model.h"

#include <QIcon>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <vector>


namespace Ostwerk {


class TqimVirtualStringTree : public QTreeView {
    Q_OBJECT
public:
    using TVTqimSearchAndFilterEvent = std::function<void(TqimVirtualStringTree* sender, TNode node, bool& found)>;
    using TVTqimBeforeEvent = std::function<void(TqimVirtualStringTree* sender, QString& aValue)>;
    using TVTqimAfterEvent = std::function<void(TqimVirtualStringTree* sender, quint32 milliseconds)>;
    using TNotifyEvent = std::function<void(TqimVirtualStringTree* sender)>;
    using TVTqimColumnProc = std::function<void(TqimVirtualTreeColumn* column)>;
    using TColumnVisibilityEvent = std::function<void(TqimVirtualStringTree* sender, int column, bool visible)>;

    explicit TqimVirtualStringTree(QWidget* parent = nullptr);
    ~TqimVirtualStringTree() override;

    TqimTreeModel* Model() const { return FModel; }

    virtual TqimVirtualTreeColumn* AddMainColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                 int aMinWidth, const QString& aFieldname);
    virtual TqimVirtualTreeColumn* AddOtherColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                  int aMinWidth, const QString& aFieldname);
    virtual TqimVirtualTreeColumn* AddCounterColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                    const QString& aFieldname);
    bool IsColumnVisible(int column) const;
    // Shows or hides a column; with a visibility handler attached, an active filter runs again.
    void SetColumnVisible(int column, bool visible);
    void IterateColumns(bool aOnlyVisible, const TVTqimColumnProc& aProc) const;
    QString GetInvisibleColumns() const;
    void SetInvisibleColumns(const QString& aList);

    void DoFilter(const QString& aFilterText);
    void DoFilterCancel();
    void DoSearch(const QString& aSearchText, bool aBackward);
    void DoSearchCancel();

    TNode FocusedNode() const;
    TNode GetFirstSelected() const;
    TNode GetLastSelected() const;
    std::vector<TNode> GetSelectedNodes() const; // in tree order
    std::vector<TNode> GetLastLevelNodes(bool aOnlySelected, bool IncludeFiltered) const;
    void SelectNodes(TNode StartNode, TNode EndNode, bool AddOnly);
    void SelectedAndFocused(TNode Node);
    void SortTree(int Column, Qt::SortOrder Direction);
    void WaitCursor();
    void DefaultCursor();
    int CursorCount() const { return FCursorCount; }
    int GetScrollbarSize(bool aVertical) const;
    // Shown in the middle of the tree while it has no rows.
    const QString& EmptyListMessage() const { return FEmptyListMessage; }
    void SetEmptyListMessage(const QString& text);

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

    TVTqimSearchAndFilterEvent qimOnFilterNode;
    TVTqimBeforeEvent qimOnBeforeFilter;
    TVTqimAfterEvent qimOnAfterFilter;
    TNotifyEvent qimOnFilterCancel;
    TVTqimSearchAndFilterEvent qimOnSearchNode;
    TVTqimBeforeEvent qimOnBeforeSearch;
    TVTqimAfterEvent qimOnAfterSearch;
    TNotifyEvent qimOnSearchCancel;
    TColumnVisibilityEvent OnColumnVisibilityChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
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
    qint64 FLastPump = 0;
    QString FEmptyListMessage = QStringLiteral("<wird geladen>");
};

// The 32-bit millisecond tick counter; differences are taken modulo 2^32.
quint32 TickCount();

} // namespace Ostwerk
