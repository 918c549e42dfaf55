// Columns, header and sorting of the virtual string tree.
#include "ui/components/virtual_string_tree.h"

#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <algorithm>

namespace Ostwerk {

// A custom context-menu policy makes the header emit customContextMenuRequested. The menu is built
// anew on every request and deleted when it closes.
void TqimVirtualStringTree::ConnectHeader() {
    QHeaderView* h = header();
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!FAutoColumnPopupMenu) return;
        QMenu* menu = CreateColumnMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header()->mapToGlobal(pos));
    });
    // Handlers of OnHeaderClick run first, so a sort they start through SortTree is what the mark
    // then shows.
    connect(h, &QHeaderView::sectionClicked, this, [this](int column) {
        emit OnHeaderClick(column);
        // The header turns its sort mark by itself; what it shows is the tree's sort state.
        SetSortColumn(FSortColumn, FSortDirection);
    });
    connect(h, &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { HeaderSectionResized(column, newSize); });
}

// The new column's index is its position. Its width goes through SetColumnWidth, so it is raised
// to the minimum: width 30 with minimum 50 gives 50. headerDataChanged makes the header read the
// caption.
TqimVirtualTreeColumn* TqimVirtualStringTree::AddColumn(const QString& aCaption, const QString& aHint,
                                                        int aWidth, int aMinWidth,
                                                        const QString& aFieldname) {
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
    SetColumnWidth(column->Index, aWidth);
    emit FModel->headerDataChanged(Qt::Horizontal, column->Index, column->Index);
    return column;
}

TqimVirtualTreeColumn* TqimVirtualStringTree::AddMainColumn(const QString& aCaption, const QString& aHint,
                                                            int aWidth, int aMinWidth,
                                                            const QString& aFieldname) {
    TqimVirtualTreeColumn* column = AddColumn(aCaption, aHint, aWidth, aMinWidth, aFieldname);
    column->Options.Include(TColumnOption::coShowDropMark).Include(TColumnOption::coFixed);
    return column;
}

TqimVirtualTreeColumn* TqimVirtualStringTree::AddOtherColumn(const QString& aCaption, const QString& aHint,
                                                             int aWidth, int aMinWidth,
                                                             const QString& aFieldname) {
    return AddColumn(aCaption, aHint, aWidth, aMinWidth, aFieldname);
}

// The minimum width of 0 keeps the given width, and the Fixed resize mode keeps the user from
// dragging the section.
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

// Does nothing for an index out of range or an unchanged state. Showing a column restores its
// stored Width. Without a connected receiver of OnColumnVisibilityChanged, the method returns
// before the signal and the refilter below.
void TqimVirtualStringTree::SetColumnVisible(int column, bool visible) {
    if (column < 0 || column >= FModel->Columns().Count() || IsColumnVisible(column) == visible) return;
    FModel->Columns()[column]->Visible = visible;
    setColumnHidden(column, !visible);
    if (visible) SetColumnWidth(column, FModel->Columns()[column]->Width);
    FitAutoSizeColumn();
    if (!isSignalConnected(QMetaMethod::fromSignal(&TqimVirtualStringTree::OnColumnVisibilityChanged)))
        return;
    emit OnColumnVisibilityChanged(column, visible);
    if (qimFiltered()) DoFilter(FFilterText); // the filter tests visible columns only
}

void TqimVirtualStringTree::IterateColumns(bool aOnlyVisible, const TVTqimColumnProc& aProc) const {
    if (!aProc) return;
    for (TqimVirtualTreeColumn* column : FModel->Columns().GetColumns(aOnlyVisible))
        aProc(column);
}

std::vector<int> TqimVirtualStringTree::VisibleColumnIndexes() const {
    std::vector<int> result;
    for (const TqimVirtualTreeColumn* column : FModel->Columns().GetColumns(true))
        result.push_back(column->Index);
    return result;
}

// Example: four columns with 1 and 3 hidden give "1,3"; when all are visible the result is empty.
QString TqimVirtualStringTree::GetInvisibleColumns() const {
    QStringList parts;
    for (int i = 0; i < FModel->Columns().Count(); ++i)
        if (!IsColumnVisible(i)) parts.append(QString::number(i));
    return parts.join(QLatin1Char(','));
}

// Only hides: columns missing from the list keep their state. Pieces that are not numbers, or out
// of range, are skipped, so "1,x,7" with four columns hides only column 1.
void TqimVirtualStringTree::SetInvisibleColumns(const QString& aList) {
    if (aList.isEmpty()) return;
    for (const QString& piece : aList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = piece.toInt(&ok);
        if (ok && index >= 0 && index < FModel->Columns().Count()) SetColumnVisible(index, false);
    }
}

// resizeSection emits sectionResized, which reaches HeaderSectionResized and can refit the fill
// column.
void TqimVirtualStringTree::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= FModel->Columns().Count()) return;
    TqimVirtualTreeColumn* c = FModel->Columns()[column];
    c->Width = std::max(width, c->MinWidth);
    header()->resizeSection(column, c->Width);
}

void TqimVirtualStringTree::HeaderSectionResized(int column, int newSize) {
    // Resizes made while fitting, and resizes of hidden columns, are not recorded.
    if (FFittingColumns || column < 0 || column >= FModel->Columns().Count() || !IsColumnVisible(column))
        return;
    TqimVirtualTreeColumn* c = FModel->Columns()[column];
    if (newSize < c->MinWidth) {
        header()->resizeSection(column, c->MinWidth); // comes back here with the minimum
        return;
    }
    c->Width = newSize;
    // Resizing any other column refits the fill column to the space left; resizing the fill column
    // itself keeps the size the user chose.
    if (column != FAutoSizeIndex) FitAutoSizeColumn();
}

void TqimVirtualStringTree::SetAutoSizeIndex(int column) {
    // A new fill column forgets the content width measured for the old one.
    if (column != FAutoSizeIndex) FAutoSizeContentWidth = 0;
    FAutoSizeIndex = column;
    FitAutoSizeColumn();
}

void TqimVirtualStringTree::SetAutoResize(bool aOn) {
    FAutoResize = aOn;
    FitAutoSizeColumn();
}

// The fill column gets the largest of its minimum, its measured content width, and the viewport
// width minus the other visible sections. Example: viewport 600 and others 150 + 200 give 250
// (minimum 80, content 120); with viewport 300 the space is -50, so 120 wins.
void TqimVirtualStringTree::FitAutoSizeColumn() {
    if (!FAutoResize || FFittingColumns || !IsColumnVisible(FAutoSizeIndex)) return;
    int others = 0;
    for (const TqimVirtualTreeColumn* c : FModel->Columns().GetColumns(true))
        if (c->Index != FAutoSizeIndex) others += header()->sectionSize(c->Index);
    TqimVirtualTreeColumn* fill = FModel->Columns()[FAutoSizeIndex];
    const int width = std::max({fill->MinWidth, FAutoSizeContentWidth, viewport()->width() - others});
    if (header()->sectionSize(FAutoSizeIndex) == width) return;
    // The flag keeps the sectionResized caused by this resize from reaching the code that records
    // the width and refits.
    FFittingColumns = true;
    header()->resizeSection(FAutoSizeIndex, width);
    fill->Width = width;
    FFittingColumns = false;
}

// Each visible column gets the larger of its content and header hints, raised to its minimum. The
// fill column's measure becomes its lowest width, and a single fit runs at the end instead of one
// per column.
void TqimVirtualStringTree::AutoFitColumns() {
    StartOperation(TVTOperationKind::okAutoFitColumns);
    FFittingColumns = true;
    for (TqimVirtualTreeColumn* c : FModel->Columns().GetColumns(true)) {
        // Contents are measured over the rows the header's precision names, so a long list
        // costs a sample, not a pass over every row.
        const int content = std::max(sizeHintForColumn(c->Index), header()->sectionSizeHint(c->Index));
        c->Width = std::max(content, c->MinWidth);
        if (c->Index == FAutoSizeIndex) FAutoSizeContentWidth = c->Width;
        header()->resizeSection(c->Index, c->Width);
    }
    FFittingColumns = false;
    FitAutoSizeColumn();
    EndOperation(TVTOperationKind::okAutoFitColumns);
}

QMenu* TqimVirtualStringTree::CreateColumnMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Counted once when the menu is built; the menu is rebuilt on every request.
    const int visibleCount = int(FModel->Columns().GetColumns(true).size());
    for (TqimVirtualTreeColumn* c : FModel->Columns().GetColumns(false)) {
        TAddPopupItemType cmd = TAddPopupItemType::apNormal;
        // The handler may change cmd: apHidden leaves the column out of the menu, and any value
        // other than apNormal shows it disabled.
        if (OnHeaderAddPopupItem) OnHeaderAddPopupItem(this, c->Index, cmd);
        if (cmd == TAddPopupItemType::apHidden) continue;
        QAction* action = menu->addAction(c->Caption);
        action->setCheckable(true);
        action->setChecked(c->Visible);
        // The last visible column stays: a tree without columns shows nothing.
        action->setEnabled(cmd == TAddPopupItemType::apNormal && !(c->Visible && visibleCount == 1));
        const int column = c->Index;
        // The toggle goes through SetColumnVisible, which also refits the columns and, when a
        // receiver is connected, signals and refilters.
        connect(action, &QAction::toggled, this,
                [this, column](bool checked) { SetColumnVisible(column, checked); });
    }
    return menu;
}

// Sorts the model first and then stores and shows the sort state; the operation bracket makes
// IsOperationRunning true while the sort runs.
void TqimVirtualStringTree::SortTree(int Column, Qt::SortOrder Direction) {
    WaitCursor();
    StartOperation(TVTOperationKind::okSortTree);
    FModel->sort(Column, Direction);
    SetSortColumn(Column, Direction);
    EndOperation(TVTOperationKind::okSortTree);
    DefaultCursor();
}

// Only records and shows the sort state; the rows are not sorted here.
void TqimVirtualStringTree::SetSortColumn(int Column, Qt::SortOrder Direction) {
    FSortColumn = Column;
    FSortDirection = Direction;
    header()->setSortIndicator(Column, Direction);
}

// Operations nest per kind, and only the outermost start clears the cancel flag. Example: two
// starts give count 2; a cancel sets the flag; one end leaves 1 with the flag set; the second end
// clears it.
void TqimVirtualStringTree::StartOperation(TVTOperationKind OperationKind) {
    const auto kind = size_t(OperationKind);
    if (FOperationCount[kind]++ == 0) FOperationCanceled[kind] = false;
}

void TqimVirtualStringTree::EndOperation(TVTOperationKind OperationKind) {
    const auto kind = size_t(OperationKind);
    // An end without a matching start leaves the count at 0.
    if (FOperationCount[kind] > 0 && --FOperationCount[kind] == 0) FOperationCanceled[kind] = false;
}

bool TqimVirtualStringTree::IsOperationRunning(TVTOperationKind OperationKind) const {
    return FOperationCount[size_t(OperationKind)] > 0;
}

// A cancel while the kind is not running is ignored; the running code reads the flag through
// OperationCanceled.
void TqimVirtualStringTree::CancelOperation(TVTOperationKind OperationKind) {
    if (IsOperationRunning(OperationKind)) FOperationCanceled[size_t(OperationKind)] = true;
}

bool TqimVirtualStringTree::OperationCanceled(TVTOperationKind OperationKind) const {
    return FOperationCanceled[size_t(OperationKind)];
}

} // namespace Ostwerk
