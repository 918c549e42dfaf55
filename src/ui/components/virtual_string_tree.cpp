/*
 * Tree view widget over TqimTreeModel that adds nested batched updates, expansion remembered per
 * node, selection queries in tree order, search and filter keys routed to an attached search box,
 * locate buttons that jump to the first or last selected row, tooltips for clipped text, dotted
 * tree lines and a message for an empty list. The outermost BeginUpdate/EndUpdate pair freezes
 * painting and defers both model additions and expansion requests; FlushUpdate then announces the
 * rows before expanding them. Because a model reset drops the view's expansion and selection,
 * expand and collapse write marks into the model that RestoreExpansion replays, and SetqimFiltered
 * saves selection and focus by node and restores them. Selection, scrolling, resizing and focus
 * changes all end in UpdateLocateButtons, which places the buttons and shows each only while its
 * target row is outside the viewport.
 */
#include "ui/components/virtual_string_tree.h"

#include "ui/app/keyboard.h"
#include "ui/components/highlight_delegate.h"
#include "ui/components/tree_header_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

namespace Ostwerk {

// Milliseconds since the first call, cut to 32 bits, so the value wraps after about 49.7 days
// (2^32 ms); the static timer is started once, on first use.
quint32 TickCount() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(clock.elapsed());
}

TqimVirtualStringTree::TqimVirtualStringTree(QWidget* parent)
    : QTreeView(parent), FModel(new TqimTreeModel(this)) {
    setModel(FModel);
    // The delegate asks for its highlight texts on each paint: search text only after a successful
    // search, filter text only while filtered.
    FDelegate = new THighlightDelegate(
        [this](QString& searchText, QString& filterText) {
            searchText = FHasFound ? FSearchText : QString();
            filterText = qimFiltered() ? FFilterText : QString();
        },
        this);
    FDelegate->SetRowHeight(22);
    setItemDelegate(FDelegate);
    setUniformRowHeights(true);
    setIndentation(22);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAnimated(true);
    setAllColumnsShowFocus(true);
    // Sorting is driven by code, not by header clicks; sort indicator -1 shows no arrow until a
    // column is set.
    setSortingEnabled(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(true);
    setAutoScroll(true);
    setExpandsOnDoubleClick(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeader(new TqimHeaderView(this));
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    header()->setMinimumHeight(19);
    ConnectHeader();

    // Expansion marks are kept in the model so that RestoreExpansion can replay them after a
    // reset.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        const TNode node = FModel->NodeOf(index);
        if (node != NoNode) FModel->SetExpandedMark(node, true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        const TNode node = FModel->NodeOf(index);
        if (node != NoNode) FModel->SetExpandedMark(node, false);
    });
    // Only a reset that leaves no nodes invalidates queued handles; a filter reset keeps them.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        if (FModel->NodeCount() == 0) FPendingExpand.clear(); // their handles are gone
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateLocateButtons(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { UpdateLocateButtons(); });
    LinkToUnlinkedPartner(this);
}

// The override cursor is a stack, so every WaitCursor still counted must be undone once.
TqimVirtualStringTree::~TqimVirtualStringTree() {
    // A run ended by the destruction leaves its wait cursor behind.
    while (FCursorCount > 0)
        DefaultCursor();
    if (FSearchBox) FSearchBox->TreeDestroyed();
}

// Counted; only the outermost call stops painting and starts the model's update.
void TqimVirtualStringTree::BeginUpdate() {
    if (FUpdateCount++ > 0) return;
    setUpdatesEnabled(false);
    FModel->BeginUpdate();
}

// The model's EndUpdate announces the additions, FlushUpdate then expands the queued nodes (its
// FlushAdditions returns at once when nothing waits), and painting resumes last so the batch
// repaints once.
void TqimVirtualStringTree::EndUpdate() {
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    FModel->EndUpdate();
    FlushUpdate();
    setUpdatesEnabled(true);
}

// Additions are announced first so IndexOf finds the new nodes. Nodes that are still not reachable
// are dropped from the queue but keep their expanded mark, which RestoreExpansion applies after
// the next filter change.
void TqimVirtualStringTree::FlushUpdate() {
    FModel->FlushAdditions();
    std::vector<TNode> pending;
    pending.swap(FPendingExpand);
    for (TNode node : pending) {
        // Asking for an item that is not laid out yet only records the wish, so the order is free.
        const QModelIndex index = FModel->IndexOf(node);
        if (index.isValid()) expand(index);
    }
}

// Walks from the node itself up to the root, skipping already-marked nodes but continuing upward;
// inside an update the expansion is only queued.
void TqimVirtualStringTree::MakeExpanded(TNode node) {
    for (; node != NoNode; node = FModel->Parent(node)) {
        if (FModel->IsExpandedMark(node)) continue;
        FModel->SetExpandedMark(node, true);
        if (FUpdateCount > 0) {
            FPendingExpand.push_back(node);
            continue;
        }
        const QModelIndex index = FModel->IndexOf(node);
        if (index.isValid()) expand(index);
    }
}

void TqimVirtualStringTree::SetEmptyListMessage(const QString& aMessage) {
    FEmptyListMessage = aMessage;
    viewport()->update();
}

int TqimVirtualStringTree::DefaultNodeHeight() const {
    return FDelegate->RowHeight();
}

void TqimVirtualStringTree::SetDefaultNodeHeight(int aHeight) {
    FDelegate->SetRowHeight(aHeight);
    // Row positions are laid out again so the new delegate height takes effect.
    scheduleDelayedItemsLayout();
}

void TqimVirtualStringTree::SetAutoSpanColumns(bool aOn) {
    FDelegate->SetAutoSpan(aOn);
    viewport()->update();
}

void TqimVirtualStringTree::SetShowTreeLines(bool aOn) {
    FShowTreeLines = aOn;
    viewport()->update();
}

TNode TqimVirtualStringTree::FocusedNode() const {
    return FModel->NodeOf(currentIndex());
}

// selectedRows comes in selection order; marking a flag per handle and walking the whole tree
// yields the nodes in tree order instead. The walk runs only when something is selected; the
// chained assignment sets the flag and any together.
std::vector<TNode> TqimVirtualStringTree::GetSelectedNodes() const {
    std::vector<char> selected(size_t(FModel->NodeCount()), 0);
    bool any = false;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        const TNode node = FModel->NodeOf(index);
        if (node != NoNode) selected[size_t(node)] = any = true;
    }
    std::vector<TNode> result;
    if (!any) return result;
    for (TNode node = FModel->First(); node != NoNode; node = FModel->Next(node))
        if (selected[size_t(node)]) result.push_back(node);
    return result;
}

TNode TqimVirtualStringTree::GetFirstSelected() const {
    const std::vector<TNode> nodes = GetSelectedNodes();
    return nodes.empty() ? NoNode : nodes.front();
}

TNode TqimVirtualStringTree::GetLastSelected() const {
    const std::vector<TNode> nodes = GetSelectedNodes();
    return nodes.empty() ? NoNode : nodes.back();
}

// Parents come before children in tree order, so a selected parent passes its mark to every
// descendant, even hidden ones, since the mark is set before the hidden check. Example: selecting
// a folder with two files returns both files; the folder itself has children and is skipped.
std::vector<TNode> TqimVirtualStringTree::GetLastLevelNodes(bool aOnlySelected, bool IncludeFiltered) const {
    std::vector<TNode> result;
    std::vector<char> taken(size_t(FModel->NodeCount()), 0);
    if (aOnlySelected)
        for (TNode node : GetSelectedNodes())
            taken[size_t(node)] = 1;
    for (TNode node = FModel->First(); node != NoNode; node = FModel->Next(node)) {
        const TNode parent = FModel->Parent(node);
        if (parent != NoNode && taken[size_t(parent)]) taken[size_t(node)] = 1;
        if (!IncludeFiltered && FModel->IsHidden(node)) continue;
        if (FModel->HasChildren(node)) continue;
        if (!aOnlySelected || taken[size_t(node)]) result.push_back(node);
    }
    return result;
}

// Depth is the parent's depth plus one, filled in pre-order so the parent is always done first;
// top-level nodes get 0. With aOnlySelected only selected nodes are listed, and aIncludeFiltered
// is not consulted.
std::vector<TqimVirtualStringTree::RRenderRow>
TqimVirtualStringTree::GetRenderRows(bool aOnlySelected, bool aIncludeFiltered) const {
    std::vector<RRenderRow> result;
    std::vector<int> depth(size_t(FModel->NodeCount()), 0);
    std::vector<char> selected;
    if (aOnlySelected) {
        selected.assign(size_t(FModel->NodeCount()), 0);
        for (TNode node : GetSelectedNodes())
            selected[size_t(node)] = 1;
    }
    for (TNode node = FModel->First(); node != NoNode; node = FModel->Next(node)) {
        const TNode parent = FModel->Parent(node);
        if (parent != NoNode) depth[size_t(node)] = depth[size_t(parent)] + 1;
        if (aOnlySelected ? !selected[size_t(node)] : !aIncludeFiltered && FModel->IsHidden(node)) continue;
        result.push_back({node, depth[size_t(node)]});
    }
    return result;
}

// Both ends must be visible to views; otherwise nothing changes. The previous selection is cleared
// unless AddOnly.
void TqimVirtualStringTree::SelectNodes(TNode StartNode, TNode EndNode, bool AddOnly) {
    const QModelIndex start = FModel->IndexOf(StartNode);
    const QModelIndex end = FModel->IndexOf(EndNode);
    if (!start.isValid() || !end.isValid()) return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (!AddOnly) flags |= QItemSelectionModel::Clear;
    selectionModel()->select(QItemSelection(start, end), flags);
}

// Adds the row to the selection and makes it current without clearing other rows.
void TqimVirtualStringTree::SelectedAndFocused(TNode Node) {
    const QModelIndex index = FModel->IndexOf(Node);
    if (!index.isValid()) return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Ancestors are expanded first so scrollTo can centre the row; the selection is then replaced by
// this row.
void TqimVirtualStringTree::FocusNodeCentered(TNode node) {
    const QModelIndex index = FModel->IndexOf(node);
    if (!index.isValid()) return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Counted: only the first call sets the override cursor and only the matching last DefaultCursor
// restores it; surplus DefaultCursor calls are ignored.
void TqimVirtualStringTree::WaitCursor() {
    if (FCursorCount == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    ++FCursorCount;
}

void TqimVirtualStringTree::DefaultCursor() {
    if (FCursorCount <= 0) return;
    if (--FCursorCount == 0) QApplication::restoreOverrideCursor();
}

// A hidden bar counts as 0 so button positions use the full widget width or height.
int TqimVirtualStringTree::GetScrollbarSize(bool aVertical) const {
    const QScrollBar* bar = aVertical ? verticalScrollBar() : horizontalScrollBar();
    if (!bar->isVisible()) return 0;
    return aVertical ? bar->width() : bar->height();
}

// Setting the same box again does nothing; the old box is unlinked before the new one is linked.
void TqimVirtualStringTree::SetqimSearchBox(TqimSearchBox* box) {
    if (FSearchBox == box) return;
    TqimSearchBox* old = FSearchBox;
    FSearchBox = box;
    if (old) old->SetqimTreeView(nullptr);
    if (box) box->SetqimTreeView(this);
}

// Turning found on is refused while the search text is empty; turning it off is always accepted.
void TqimVirtualStringTree::SetHasFound(bool found) {
    if (found && FSearchText.isEmpty()) return;
    FHasFound = found;
    viewport()->update();
}

// Turning off while filtered rows are shown is a no-op; turning on always resets, which applies
// marks changed since. Focus and selection are read before the reset and set again by node
// afterwards; nodes now hidden are left out.
void TqimVirtualStringTree::SetqimFiltered(bool filtered) {
    if (!filtered && !FModel->HidesFiltered()) return;
    // The reset forgets view state that is given back by node.
    const TNode current = FocusedNode();
    const std::vector<TNode> selected = GetSelectedNodes();
    FModel->SetHidesFiltered(filtered);
    RestoreExpansion();
    QItemSelection selection;
    for (TNode node : selected) {
        const QModelIndex index = FModel->IndexOf(node);
        if (index.isValid()) selection.select(index, index);
    }
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QModelIndex currentIndex = FModel->IndexOf(current);
    if (currentIndex.isValid())
        selectionModel()->setCurrentIndex(currentIndex, QItemSelectionModel::NoUpdate);
    viewport()->update();
}

// Handles are visited in creation order; marked nodes without children or that views cannot reach
// are skipped.
void TqimVirtualStringTree::RestoreExpansion() {
    for (TNode node = 0; node < FModel->NodeCount(); ++node)
        if (FModel->IsExpandedMark(node) && FModel->HasChildren(node)) {
            const QModelIndex index = FModel->IndexOf(node);
            if (index.isValid()) expand(index);
        }
}

void TqimVirtualStringTree::SetqimLocateImages(const QIcon& up, const QIcon& down) {
    // Two null icons remove both buttons; deleteLater runs after the current event, and the
    // pointers are cleared at once.
    if (up.isNull() && down.isNull()) {
        for (QPointer<QToolButton>* button : {&FLocateButtonUp, &FLocateButtonDown})
            if (*button) {
                (*button)->hide();
                (*button)->deleteLater();
                *button = nullptr;
            }
        return;
    }
    // Each button is created and connected once; later calls only change its icon. Its size is the
    // icon's first available size, or 16x16, plus 2 pixels, and raise keeps it above the viewport.
    auto make = [this](QPointer<QToolButton>& button, const QIcon& icon, const QString& hint, bool isUp) {
        if (!button) {
            button = new QToolButton(this);
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoRaise(true);
            button->setToolTip(hint);
            connect(button, &QToolButton::clicked, this, [this, isUp] { LocateClick(isUp); });
        }
        button->setIcon(icon);
        const QSize size = icon.availableSizes().value(0, QSize(16, 16));
        button->setIconSize(size);
        button->setFixedSize(size + QSize(2, 2));
        button->raise();
    };
    make(FLocateButtonUp, up, QStringLiteral("zum ersten selektierten Eintrag springen (<Strg+Shift+Oben>)"),
         true);
    make(FLocateButtonDown, down,
         QStringLiteral("zum letzten selektierten Eintrag springen (<Strg+Shift+Unten>)"), false);
    UpdateLocateButtons();
}

// Example: width 400, vertical bar 16, button 18 gives x = 400 - (16 + 18) - 1 = 365; the up
// button sits just below a visible header, the down button just above the horizontal bar. Each
// shows only while its target row is scrolled out of view on its side; an invalid rect (row not
// reachable or under a collapsed parent) keeps it hidden.
void TqimVirtualStringTree::UpdateLocateButtons() {
    if (!FLocateButtonUp || !FLocateButtonDown) return;
    QToolButton* up = FLocateButtonUp;
    QToolButton* down = FLocateButtonDown;
    const int left = width() - (GetScrollbarSize(true) + up->width()) - 1;
    up->move(left, header()->isVisible() ? header()->height() + 1 : 1);
    down->move(width() - (GetScrollbarSize(true) + down->width()) - 1,
               height() - (GetScrollbarSize(false) + down->height()) - 1);
    const std::vector<TNode> selected = selectionModel() ? GetSelectedNodes() : std::vector<TNode>();
    if (selected.empty()) {
        up->hide();
        down->hide();
        return;
    }
    const QRect first = visualRect(FModel->IndexOf(selected.front()));
    const QRect last = visualRect(FModel->IndexOf(selected.back()));
    up->setVisible(first.isValid() && first.top() < 0);
    down->setVisible(last.isValid() && last.bottom() > viewport()->height());
}

// Beeps when the chosen button is missing or hidden; otherwise scrolls its row into view and
// returns focus to the tree.
void TqimVirtualStringTree::LocateClick(bool up) {
    QToolButton* button = up ? FLocateButtonUp.data() : FLocateButtonDown.data();
    if (!button || button->isHidden()) {
        Beep();
        return;
    }
    const TNode node = up ? GetFirstSelected() : GetLastSelected();
    const QModelIndex index = FModel->IndexOf(node);
    if (index.isValid()) scrollTo(index, QAbstractItemView::EnsureVisible);
    setFocus();
    UpdateLocateButtons();
}

namespace {

// Both Ctrl and Shift must be held; extra modifiers such as Alt do not disqualify the key.
bool IsJumpKey(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
           (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
               (Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

bool TqimVirtualStringTree::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) LinkToUnlinkedPartner(this);
    return QTreeView::event(event);
}

// On resize the base class runs first so the viewport already has its new size when the column is
// fitted. Tooltip events are fully handled here: an empty hint hides any tooltip shown.
bool TqimVirtualStringTree::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const bool result = QTreeView::viewportEvent(event);
        FitAutoSizeColumn();
        return result;
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString hint = HintAt(index);
        if (hint.isEmpty())
            QToolTip::hideText();
        else // plain text: a file name like "<b>" must not turn into markup
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(hint, Qt::WhiteSpacePre),
                               viewport(), visualRect(index));
        return true;
    }
    return QTreeView::viewportEvent(event);
}

// The model's hint wins; otherwise the cell's text is shown only when the delegate needs more
// width than the cell has, i.e. when the text is clipped.
QString TqimVirtualStringTree::HintAt(const QModelIndex& index) {
    if (!index.isValid()) return {};
    const QString hint = index.data(Qt::ToolTipRole).toString();
    if (!hint.isEmpty()) return hint;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (itemDelegateForIndex(index)->sizeHint(option, index).width() <= option.rect.width()) return {};
    return index.data(Qt::DisplayRole).toString();
}

// Dotted lines are drawn before the default branch painting so its expand arrows land on top.
// Top-level rows get lines only while the root is decorated.
void TqimVirtualStringTree::drawBranches(QPainter* painter, const QRect& rect,
                                         const QModelIndex& index) const {
    if (FShowTreeLines && (rootIsDecorated() || index.parent().isValid())) {
        painter->save();
        QPen pen(palette().color(QPalette::Mid));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        const int indent = indentation();
        const int middleY = rect.center().y();
        auto hasNextSibling = [](const QModelIndex& i) { return i.sibling(i.row() + 1, 0).isValid(); };
        // The rightmost indent step belongs to the row itself, each step to its left to an ancestor.
        int x = rect.right() + 1 - indent + indent / 2;
        painter->drawLine(x, middleY, x + indent / 2, middleY);
        painter->drawLine(x, rect.top(), x, hasNextSibling(index) ? rect.bottom() : middleY);
        for (QModelIndex ancestor = index.parent(); ancestor.isValid() && x - indent >= rect.left();
             ancestor = ancestor.parent()) {
            x -= indent;
            if (hasNextSibling(ancestor)) painter->drawLine(x, rect.top(), x, rect.bottom());
        }
        painter->restore();
    }
    QTreeView::drawBranches(painter, rect, index);
}

// A jump key whose button is visible is swallowed here; the jump happens on release, and an open
// editor is closed first.
void TqimVirtualStringTree::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (IsJumpKey(event)) {
        const QToolButton* button =
            event->key() == Qt::Key_Up ? FLocateButtonUp.data() : FLocateButtonDown.data();
        if (button && button->isVisible()) {
            if (state() == QAbstractItemView::EditingState) closePersistentEditor(currentIndex());
            event->accept();
            return;
        }
    }
    // These keys act on release; their presses must not reach the view's own handling.
    const bool ownKey =
        event->key() == Qt::Key_F3 ||
        (event->key() == Qt::Key_F && (mods == Qt::ControlModifier || mods == Qt::AltModifier)) ||
        (event->key() == Qt::Key_Escape && FSearchBox);
    if (ownKey) {
        event->accept();
        return;
    }
    // Copying is the window's business (it copies the selected files, or nothing); the view's own
    // copy would put the focused row's text on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    // Shift+F10 opens the context menu like the Menu key.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        OpenKeyboardContextMenu();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Return or Enter prefer the up button when both are visible. Keys not handled here are passed on
// via OnKeyUp before the base handling.
void TqimVirtualStringTree::keyReleaseEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FLocateButtonUp && FLocateButtonUp->isVisible()) {
            LocateClick(true);
            return;
        }
        if (FLocateButtonDown && FLocateButtonDown->isVisible()) {
            LocateClick(false);
            return;
        }
        break;
    // Escape clears the search field first, else the filter field, and is consumed even when both
    // were already empty.
    case Qt::Key_Escape:
        if (state() != QAbstractItemView::EditingState && FSearchBox) {
            if (FSearchBox->ClearSearchField())
                DoSearchCancel();
            else if (FSearchBox->ClearFilterField())
                DoFilterCancel();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (IsJumpKey(event)) {
            const TNode node = event->key() == Qt::Key_Up ? GetFirstSelected() : GetLastSelected();
            const QModelIndex index = FModel->IndexOf(node);
            if (index.isValid()) scrollTo(index, QAbstractItemView::EnsureVisible);
            UpdateLocateButtons();
            return;
        }
        break;
    case Qt::Key_F:
        if (mods == Qt::ControlModifier) {
            if (FSearchBox)
                FSearchBox->FocusSearch();
            else
                DoSearch(FSearchText, shift);
            return;
        }
        if (mods == Qt::AltModifier) {
            if (FSearchBox)
                FSearchBox->FocusFilter();
            else
                DoFilter(FFilterText);
            return;
        }
        break;
    case Qt::Key_F3:
        DoSearch(FSearchText, shift);
        return;
    default:
        break;
    }
    emit OnKeyUp(event);
    QTreeView::keyReleaseEvent(event);
}

// The position is in the widget's coordinates, so the viewport point is mapped to this widget
// first.
void TqimVirtualStringTree::OpenKeyboardContextMenu() {
    // As the Menu key does: at the focused row, or at the top-left corner without one.
    const QRect row = visualRect(currentIndex());
    const QPoint pos = viewport()->mapTo(this, row.isValid() ? row.bottomLeft() : QPoint(0, 0));
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, pos, mapToGlobal(pos));
    QCoreApplication::sendEvent(this, &menuEvent);
}

// A right click selects the clicked row only if it is not yet selected, keeping a multi-selection
// for the context menu; the press never reaches the base class.
void TqimVirtualStringTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && !selectionModel()->isSelected(index))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

// The message is painted over the base painting only while the root has no announced rows.
void TqimVirtualStringTree::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (FModel->rowCount() > 0) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, FEmptyListMessage);
}

void TqimVirtualStringTree::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    UpdateLocateButtons();
}

void TqimVirtualStringTree::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    UpdateLocateButtons();
}

void TqimVirtualStringTree::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    UpdateLocateButtons();
}

void TqimVirtualStringTree::SetAlwaysSelectNode(bool aOn) {
    FAlwaysSelectNode = aOn;
    EnsureSelection();
}

// Only acts when the mode is on and nothing is selected: selects the current row, or the first
// top-level row when there is none.
void TqimVirtualStringTree::EnsureSelection() {
    if (!FAlwaysSelectNode || selectionModel()->hasSelection()) return;
    const QModelIndex current = currentIndex();
    const QModelIndex row = current.isValid() ? current : FModel->index(0, 0);
    if (row.isValid()) selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Runs after the base update, so clearing the whole selection immediately selects the current row
// again when the mode is on.
void TqimVirtualStringTree::selectionChanged(const QItemSelection& selected,
                                             const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    EnsureSelection();
    UpdateLocateButtons();
}

} // namespace Ostwerk
