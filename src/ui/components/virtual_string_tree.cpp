#include "ui/components/virtual_string_tree.h"

#include "app/gui/keyboard.h"
#include "ui/components/highlight_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace Ostwerk {

quint32 TickCount() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(clock.elapsed());
}

TqimVirtualStringTree::TqimVirtualStringTree(QWidget* parent) : QTreeView(parent), FModel(new TqimTreeModel(this)) {
    setModel(FModel);
    setItemDelegate(new THighlightDelegate(
        [this](QString& searchText, QString& filterText) {
            searchText = FHasFound ? FSearchText : QString();
            filterText = qimFiltered() ? FFilterText : QString();
        },
        this));
    setUniformRowHeights(true);
    setIndentation(22);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAnimated(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(true);
    setAutoScroll(true);
    setExpandsOnDoubleClick(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    header()->setMinimumHeight(19);
    header()->setContextMenuPolicy(Qt::PreventContextMenu);

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        const TNode node = FModel->NodeOf(index);
        if (node != NoNode) FModel->SetExpandedMark(node, true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        const TNode node = FModel->NodeOf(index);
        if (node != NoNode) FModel->SetExpandedMark(node, false);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateLocateButtons(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { UpdateLocateButtons(); });
}

TqimVirtualStringTree::~TqimVirtualStringTree() {
    // A run ended by the destruction leaves its wait cursor behind.
    while (FCursorCount > 0) DefaultCursor();
    if (FSearchBox) FSearchBox->SetqimTreeView(nullptr);
}

TqimVirtualTreeColumn* TqimVirtualStringTree::AddColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                        int aMinWidth, const QString& aFieldname) {
    TqimVirtualTreeColumn* column = FModel->AppendColumn();
    column->Caption = aCaption;
    column->Hint = aHint;
    column->Width = aWidth;
    column->MinWidth = aMinWidth;
    column->Fieldname = aFieldname;
    column->Options.Include(TColumnOption::coResizable)
        .Include(TColumnOption::coAutoSpring)
        .Include(TColumnOption::coAllowFocus)
        .Include(TColumnOption::coUseCaptionAlignment)
        .Include(TColumnOption::coEditable);
    header()->setSectionResizeMode(column->Index, QHeaderView::Interactive);
    setColumnWidth(column->Index, aWidth);
    emit FModel->headerDataChanged(Qt::Horizontal, column->Index, column->Index);
    return column;
}

TqimVirtualTreeColumn* TqimVirtualStringTree::AddMainColumn(const QString& aCaption, const QString& aHint, int aWidth,
                                                            int aMinWidth, const QString& aFieldname) {
    TqimVirtualTreeColumn* column = AddColumn(aCaption, aHint, aWidth, aMinWidth, aFieldname);
    column->Options.Include(TColumnOption::coShowDropMark).Include(TColumnOption::coFixed);
    return column;
}

TqimVirtualTreeColumn* TqimVirtualStringTree::AddOtherColumn(const QString& aCaption, const QString& aHint,
                                                             int aWidth, int aMinWidth, const QString& aFieldname) {
    return AddColumn(aCaption, aHint, aWidth, aMinWidth, aFieldname);
}

TqimVirtualTreeColumn* TqimVirtualStringTree::AddCounterColumn(const QString& aCaption, const QString& aHint,
                                                               int aWidth, const QString& aFieldname) {
    TqimVirtualTreeColumn* column = AddColumn(aCaption, aHint, aWidth, 0, aFieldname);
    column->Options.Exclude(TColumnOption::coResizable)
        .Exclude(TColumnOption::coAutoSpring)
        .Exclude(TColumnOption::coAllowFocus)
        .Exclude(TColumnOption::coUseCaptionAlignment)
        .Exclude(TColumnOption::coEditable)
        .Include(TColumnOption::coFixed);
    column->Alignment = TColumnAlignment::taRightJustify;
    column->CaptionAlignment = TColumnAlignment::taLeftJustify;
    header()->setSectionResizeMode(column->Index, QHeaderView::Fixed);
    return column;
}

bool TqimVirtualStringTree::IsColumnVisible(int column) const {
    return column >= 0 && column < FModel->Columns().Count() && FModel->Columns()[column]->Visible;
}

void TqimVirtualStringTree::SetColumnVisible(int column, bool visible) {
    if (column < 0 || column >= FModel->Columns().Count() || IsColumnVisible(column) == visible) return;
    FModel->Columns()[column]->Visible = visible;
    setColumnHidden(column, !visible);
    if (!OnColumnVisibilityChanged) return;
    OnColumnVisibilityChanged(this, column, visible);
    if (qimFiltered()) DoFilter(FFilterText); // the filter tests visible columns only
}

void TqimVirtualStringTree::IterateColumns(bool aOnlyVisible, const TVTqimColumnProc& aProc) const {
    if (!aProc) return;
    for (TqimVirtualTreeColumn* column : FModel->Columns().GetColumns(aOnlyVisible)) aProc(column);
}

std::vector<int> TqimVirtualStringTree::VisibleColumnIndexes() const {
    std::vector<int> result;
    for (const TqimVirtualTreeColumn* column : FModel->Columns().GetColumns(true)) result.push_back(column->Index);
    return result;
}

QString TqimVirtualStringTree::GetInvisibleColumns() const {
    QStringList parts;
    for (int i = 0; i < FModel->Columns().Count(); ++i)
        if (!IsColumnVisible(i)) parts.append(QString::number(i));
    return parts.join(QLatin1Char(','));
}

void TqimVirtualStringTree::SetInvisibleColumns(const QString& aList) {
    if (aList.isEmpty()) return;
    for (const QString& piece : aList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = piece.toInt(&ok);
        if (ok && index >= 0 && index < FModel->Columns().Count()) SetColumnVisible(index, false);
    }
}

TNode TqimVirtualStringTree::FocusedNode() const { return FModel->NodeOf(currentIndex()); }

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

std::vector<TNode> TqimVirtualStringTree::GetLastLevelNodes(bool aOnlySelected, bool IncludeFiltered) const {
    std::vector<TNode> result;
    std::vector<char> taken(size_t(FModel->NodeCount()), 0);
    if (aOnlySelected)
        for (TNode node : GetSelectedNodes()) taken[size_t(node)] = 1;
    for (TNode node = FModel->First(); node != NoNode; node = FModel->Next(node)) {
        const TNode parent = FModel->Parent(node);
        if (parent != NoNode && taken[size_t(parent)]) taken[size_t(node)] = 1;
        if (!IncludeFiltered && FModel->IsHidden(node)) continue;
        if (FModel->HasChildren(node)) continue;
        if (!aOnlySelected || taken[size_t(node)]) result.push_back(node);
    }
    return result;
}

void TqimVirtualStringTree::SelectNodes(TNode StartNode, TNode EndNode, bool AddOnly) {
    const QModelIndex start = FModel->IndexOf(StartNode);
    const QModelIndex end = FModel->IndexOf(EndNode);
    if (!start.isValid() || !end.isValid()) return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (!AddOnly) flags |= QItemSelectionModel::Clear;
    selectionModel()->select(QItemSelection(start, end), flags);
}

void TqimVirtualStringTree::SelectedAndFocused(TNode Node) {
    const QModelIndex index = FModel->IndexOf(Node);
    if (!index.isValid()) return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TqimVirtualStringTree::FocusNodeCentered(TNode node) {
    const QModelIndex index = FModel->IndexOf(node);
    if (!index.isValid()) return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) expand(p);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TqimVirtualStringTree::SortTree(int Column, Qt::SortOrder Direction) {
    WaitCursor();
    FModel->sort(Column, Direction);
    header()->setSortIndicator(Column, Direction);
    DefaultCursor();
}

void TqimVirtualStringTree::WaitCursor() {
    if (FCursorCount == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    ++FCursorCount;
}

void TqimVirtualStringTree::DefaultCursor() {
    if (FCursorCount <= 0) return;
    if (--FCursorCount == 0) QApplication::restoreOverrideCursor();
}

int TqimVirtualStringTree::GetScrollbarSize(bool aVertical) const {
    const QScrollBar* bar = aVertical ? verticalScrollBar() : horizontalScrollBar();
    if (!bar->isVisible()) return 0;
    return aVertical ? bar->width() : bar->height();
}

void TqimVirtualStringTree::SetqimSearchBox(TqimSearchBox* box) {
    if (FSearchBox == box) return;
    TqimSearchBox* old = FSearchBox;
    FSearchBox = box;
    if (old) old->SetqimTreeView(nullptr);
    if (box) box->SetqimTreeView(this);
}

void TqimVirtualStringTree::SetHasFound(bool found) {
    if (found && FSearchText.isEmpty()) return;
    FHasFound = found;
    viewport()->update();
}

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
    if (currentIndex.isValid()) selectionModel()->setCurrentIndex(currentIndex, QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void TqimVirtualStringTree::RestoreExpansion() {
    for (TNode node = 0; node < FModel->NodeCount(); ++node)
        if (FModel->IsExpandedMark(node) && FModel->HasChildren(node)) {
            const QModelIndex index = FModel->IndexOf(node);
            if (index.isValid()) expand(index);
        }
}

void TqimVirtualStringTree::SetqimLocateImages(const QIcon& up, const QIcon& down) {
    if (up.isNull() && down.isNull()) {
        for (QPointer<QToolButton>* button : {&FLocateButtonUp, &FLocateButtonDown})
            if (*button) {
                (*button)->hide();
                (*button)->deleteLater();
                *button = nullptr;
            }
        return;
    }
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
    make(FLocateButtonUp, up, QStringLiteral("zum ersten selektierten Eintrag springen (<Strg+Shift+Oben>)"), true);
    make(FLocateButtonDown, down, QStringLiteral("zum letzten selektierten Eintrag springen (<Strg+Shift+Unten>)"),
         false);
    UpdateLocateButtons();
}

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

bool IsJumpKey(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
           (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
               (Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

void TqimVirtualStringTree::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (IsJumpKey(event)) {
        const QToolButton* button = event->key() == Qt::Key_Up ? FLocateButtonUp.data() : FLocateButtonDown.data();
        if (button && button->isVisible()) {
            if (state() == QAbstractItemView::EditingState) closePersistentEditor(currentIndex());
            event->accept();
            return;
        }
    }
    // These keys act on release; their presses must not reach the view's own handling.
    const bool ownKey = event->key() == Qt::Key_F3 ||
                        (event->key() == Qt::Key_F && (mods == Qt::ControlModifier || mods == Qt::AltModifier)) ||
                        (event->key() == Qt::Key_Escape && FSearchBox);
    if (ownKey) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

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
    QTreeView::keyReleaseEvent(event);
}

void TqimVirtualStringTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && !selectionModel()->isSelected(index))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TqimVirtualStringTree::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (FModel->rowCount() > 0) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, FEmptyListMessage);
}

void TqimVirtualStringTree::SetEmptyListMessage(const QString& text) {
    FEmptyListMessage = text;
    viewport()->update();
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

void TqimVirtualStringTree::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    UpdateLocateButtons();
}

} // namespace Ostwerk
