/*
 * Connects the result tree widget to the found files. It answers the model's text, hint, icon,
 * paint and comparison callbacks, builds file and directory nodes for the current view type, and
 * keeps the remembered focus and selection by name. List view puts every file at root level, flat
 * view puts one root directory node per distinct path, and tree view nests a directory node for
 * each ancestor path. FDirectories holds the directory node records, addressed by the node index,
 * and FPaths maps path keys to their nodes; Clear empties both together with the model. File
 * records are read only while a TLockedFiles lock on FFiles is held.
 */
#include "ui/result/result_view.h"

#include "engine/file_type_cache.h"
#include "ui/app/shell.h"
#include "ui/app/system_image_list.h"
#include "ui/result/open_with.h"
#include "ui/result/result_cells.h"
#include "ui/result/result_columns.h"
#include "ui/result/result_files_lock.h"
#include "ui/result/result_paths.h"
#include "ui/result/result_sort.h"
#include "ui/result/result_texts.h"
#include "ui/result/wait_banner.h"

#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>

namespace Ostwerk {

namespace {} // namespace

// The open, show and open-with actions start as calls to the shell helpers and can be replaced.
// The view type starts as GetViewType returns it.
TResultView::TResultView(TqimVirtualStringTree* aTree, TqimSearchBox* aSearchBox, TFilesList& aFiles,
                         TqimWaitBanner& aWaitBanner, QLabel* aFilesFiltered, QObject* parent)
    : QObject(parent), OnOpenFile([](const QString& name) { return OpenFile(name); }),
      OnShowInExplorer([](const QString& name) { return ShowInExplorer(name); }),
      OnOpenWith([](const QString& name) { return OpenWithChooser(name); }), FTree(aTree),
      FSearchBox(aSearchBox), FFiles(aFiles), FWaitBanner(aWaitBanner), FFilesFiltered(aFilesFiltered),
      FViewType(GetViewType()) {
    TqimTreeModel* model = FTree->Model();
    model->OnGetText = [this](TNode node, int column) { return GetText(node, column); };
    model->OnGetHint = [this](TNode node, int column) { return GetHint(node, column); };
    model->OnGetIcon = [this](TNode node, int column) { return GetIcon(node, column); };
    model->OnPrepareCompare = [this](int column) { return PrepareCompare(column); };
    model->OnPaintText = [this](TNode node, int, QFont& font) {
        // Directory rows are painted bold in the grouped views only.
        if (FViewType != TViewType::vtList && IsDirectory(node)) font.setBold(true);
    };
    ConnectTreeEvents();
}

TResultView::~TResultView() {
    // Every callback that captures this is reset here, so the tree cannot call into a destroyed
    // view.
    if (!FTree) return;
    TqimTreeModel* model = FTree->Model();
    model->OnGetText = nullptr;
    model->OnGetHint = nullptr;
    model->OnGetIcon = nullptr;
    model->OnPrepareCompare = nullptr;
    model->OnPaintText = nullptr;
    FTree->OnHeaderAddPopupItem = nullptr;
    FTree->qimOnBeforeFilter = nullptr;
    FTree->qimOnBeforeSearch = nullptr;
}

void TResultView::ConnectTreeEvents() {
    connect(FTree, &TqimVirtualStringTree::OnHeaderClick, this, &TResultView::HeaderClick);
    // The name column cannot be turned off from the header menu. The search text columns leave the
    // menu while no include text is searched.
    FTree->OnHeaderAddPopupItem = [this](TqimVirtualStringTree*, int column, TAddPopupItemType& cmd) {
        if (column == rsFile)
            cmd = TAddPopupItemType::apDisabled; // the names always stay
        else if (!FIsSearchInclude && IsSearchTextColumn(column))
            cmd = TAddPopupItemType::apHidden;
    };
    AttachColumnVisibility();
    connect(FTree, &TqimVirtualStringTree::OnKeyUp, this, &TResultView::KeyUp);
    FTree->viewport()->installEventFilter(this);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ContextPopup(pos); });
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TrackFocus(); });
    connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TrackSelection(); });

    // The filtered-count label is cleared before filtering, so no stale count shows while the
    // banner waits.
    FTree->qimOnBeforeFilter = [this](TqimVirtualStringTree*, QString&) {
        if (FFilesFiltered) FFilesFiltered->clear();
        FWaitBanner.ShowWait(QStringLiteral("Filtern..."));
    };
    connect(FTree, &TqimVirtualStringTree::qimOnAfterFilter, this, [this](quint32 milliseconds) {
        FWaitBanner.CloseWait();
        if (!FFilesFiltered) return;
        // Once the filter is removed the label is cleared; an active filter shows its row count
        // and duration.
        if (!FTree->qimFiltered()) {
            FFilesFiltered->clear();
            return;
        }
        const quint32 count = FTree->qimFilterCount();
        FFilesFiltered->setText(QStringLiteral("(gefiltert: ") + CountText(count) +
                                (count == 1 ? QStringLiteral(" Datei - ") : QStringLiteral(" Dateien - ")) +
                                SecondsText(milliseconds) + QStringLiteral(" Sekunden)"));
    });
    connect(FTree, &TqimVirtualStringTree::qimOnFilterCancel, this, [this] {
        if (FFilesFiltered) FFilesFiltered->clear();
    });
    FTree->qimOnBeforeSearch = [this](TqimVirtualStringTree*, QString&) {
        FWaitBanner.ShowWait(QStringLiteral("Suchen..."));
    };
    connect(FTree, &TqimVirtualStringTree::qimOnAfterSearch, this, [this] { FWaitBanner.CloseWait(); });
}

void TResultView::AttachColumnVisibility() {
    FColumnVisibility = connect(FTree, &TqimVirtualStringTree::OnColumnVisibilityChanged, this,
                                &TResultView::ColumnVisibilityChanged);
}

TResultView::TColumnsSetByView TResultView::DetachColumnVisibility() {
    // While detached, column visibility changes made by code do not reach ColumnVisibilityChanged
    // and are not stored as the user's choice. The returned guard reconnects when it goes out of
    // scope.
    disconnect(FColumnVisibility);
    return qScopeGuard(std::function<void()>([this] { AttachColumnVisibility(); }));
}

void TResultView::SetSearchInclude(bool aIsSearchInclude) {
    FIsSearchInclude = aIsSearchInclude;
}

TViewType TResultView::ViewType() const {
    return FViewType;
}

void TResultView::InitColumns() {
    // Kept until the end of the method, so the columns hidden below are not stored as user
    // choices.
    const TColumnsSetByView detached = DetachColumnVisibility();
    if (FSearchBox) FSearchBox->setEnabled(false);
    FTree->setIndentation(10);
    FTree->SetDefaultNodeHeight(24);
    FTree->SetAutoResize(false);
    FTree->SetAutoColumnPopupMenu(true);
    FTree->header()->setSectionsClickable(true);
    const auto& columns = ResultColumns();
    for (int i = 0; i < ResultFileColumnCount; ++i) {
        const RColumn& def = columns[size_t(i)].Column;
        // Column 0 becomes the main (tree) column. Every other file column is added as an ordinary
        // column.
        TqimVirtualTreeColumn* column =
            i == 0 ? FTree->AddMainColumn(def.Caption, def.Hint, def.Width, def.MinWidth, def.Fieldname)
                   : FTree->AddOtherColumn(def.Caption, def.Hint, def.Width, def.MinWidth, def.Fieldname);
        // Options from IncludeOptions are added and ExcludeOptions are removed afterwards, so an
        // option in both sets ends up off.
        column->Options.Bits = (column->Options.Bits | def.IncludeOptions.Bits) & ~def.ExcludeOptions.Bits;
        column->Alignment = def.Alignment;
        column->CaptionAlignment = def.CaptionAlignment;
        if (!columns[size_t(i)].VisibleAtFirst) FTree->SetColumnVisible(i, false);
    }
    const RColumn& counter = columns[CounterColumn].Column;
    // The counter column comes after all file columns, so the header refresh below spans
    // ResultColumnCount columns.
    FTree->AddCounterColumn(counter.Caption, counter.Hint, counter.Width, counter.Fieldname);
    emit FTree->Model()->headerDataChanged(Qt::Horizontal, 0, ResultColumnCount - 1);
    // No column starts as the sort column, so the first header click always sorts ascending.
    FTree->SetSortColumn(-1, Qt::AscendingOrder);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TResultView::ApplyColumnVisibility() {
    const TColumnsSetByView detached = DetachColumnVisibility();
    FTree->SetAutoResize(false);
    // Every column is shown first, so columns hidden in the previous view type do not stay hidden
    // unless this view's stored set hides them too.
    for (int column = 0; column < ResultColumnCount; ++column)
        FTree->SetColumnVisible(column, true);
    FTree->SetInvisibleColumns(GetInvisibleColumns(FViewType, !FIsSearchInclude));
    const bool grouped = FViewType != TViewType::vtList;
    FTree->setRootIsDecorated(grouped);
    FTree->SetAutoSpanColumns(grouped);
    FTree->SetShowTreeLines(FViewType == TViewType::vtTree);
    // The search text columns are hidden whenever no include text is searched, whatever the stored
    // set says.
    if (!FIsSearchInclude)
        for (int column = 0; column < ResultFileColumnCount; ++column)
            if (IsSearchTextColumn(column)) FTree->SetColumnVisible(column, false);
    AutoSizeColumns(false);
    FTree->SetAutoResize(true);
}

void TResultView::AutoSizeColumns(bool aForce) {
    // In list view the path column takes the remaining width when visible; otherwise the name
    // column does. Every other visible file column returns to its default width.
    const int fill =
        FViewType == TViewType::vtList && FTree->IsColumnVisible(rsPath) ? int(rsPath) : int(rsFile);
    const auto& columns = ResultColumns();
    for (int column = 0; column < ResultFileColumnCount; ++column)
        if (column != fill && FTree->IsColumnVisible(column))
            FTree->SetColumnWidth(column, columns[size_t(column)].Column.Width);
    const bool changed = FTree->AutoSizeIndex() != fill;
    FTree->SetAutoSizeIndex(fill);
    // Without rows there is nothing to fit to but the captions: the table's widths stay until rows
    // are there (the end of a run fits them).
    if ((aForce || changed) && FTree->Model()->rowCount() > 0) FTree->AutoFitColumns();
}

void TResultView::ColumnVisibilityChanged() {
    // The tree's current hidden set is stored under the current view type and search mode, and the
    // columns are fitted again.
    SetInvisibleColumns(FViewType, !FIsSearchInclude, FTree->GetInvisibleColumns());
    AutoSizeColumns(true);
}

void TResultView::Clear() {
    // FDirectories and FPaths refer to the model's nodes, so they are emptied together with it.
    FTree->Model()->Clear();
    FPaths.clear();
    FDirectories.clear();
}

TNode TResultView::AddDirectoryNode(TNode aParent, const RPathKey& aKey) {
    // The node index is the record's position in FDirectories. An ImageIndex of -2 means the icon
    // has not been looked up yet (see GetIcon).
    FDirectories.push_back({aKey.Path, -2});
    const TNode node = FTree->Model()->AddNode(aParent, int(FDirectories.size()) - 1, ntDirectory);
    FPaths.insert(aKey, node);
    return node;
}

TNode TResultView::GetParentNode(const QString& aPath) {
    // In list view files are added at root level and no directory nodes exist.
    if (FViewType == TViewType::vtList) return NoNode;
    const RPathKey key(aPath);
    const auto known = FPaths.constFind(key);
    if (known != FPaths.constEnd()) return known.value();
    // Flat view puts every distinct path as its own directory node at root level.
    if (FViewType == TViewType::vtFlat) return AddDirectoryNode(NoNode, key);
    // In tree view files with an empty path sit at root level.
    if (aPath.isEmpty()) return NoNode;
    const QString parentPath = ParentDirectory(aPath);
    // The recursion creates missing ancestors first, from the top down. It stops at a known path
    // or at a path whose parent is empty, which becomes a root node.
    const TNode parent = parentPath.isEmpty() ? NoNode : GetParentNode(parentPath);
    return AddDirectoryNode(parent, key);
}

void TResultView::AddFileNode(const RFile& aFile, int aFileIndex) {
    const TNode parent = GetParentNode(aFile.Path);
    FTree->Model()->AddNode(parent, aFileIndex, ntFile);
    // The parent is expanded so the new file is visible at once.
    if (parent != NoNode) FTree->MakeExpanded(parent);
}

template <typename TPathAt>
void TResultView::AddFileRuns(int aCount, int aFirstIndex, const TPathAt& aPathAt) {
    FTree->BeginUpdate();
    // The guard ends the update bracket even when the loop is left early.
    const auto endUpdate = qScopeGuard([this] { FTree->EndUpdate(); });
    // Files arrive directory by directory: each run of files with one path goes under its parent in
    // one step. The list view has no parents, so there all files make one run.
    const bool grouped = FViewType != TViewType::vtList;
    for (int first = 0; first < aCount;) {
        // In list view the run is everything from first to the end. Paths A, A, B, A give the runs
        // [0,2), [2,3) and [3,4); the last run goes under the same A node through FPaths.
        int end = grouped ? first + 1 : aCount;
        while (end < aCount && aPathAt(end) == aPathAt(first))
            ++end;
        const TNode parent = GetParentNode(aPathAt(first));
        if (parent != NoNode) FTree->MakeExpanded(parent);
        // File node indexes are offset by aFirstIndex, so they match the positions of the records
        // in the file list.
        FTree->Model()->AddNodes(parent, aFirstIndex + first, end - first, ntFile);
        first = end;
    }
}

void TResultView::AddFileNodes(std::span<const RFile> aFiles, int aFirstIndex) {
    AddFileRuns(int(aFiles.size()), aFirstIndex,
                [&](int k) -> const QString& { return aFiles[size_t(k)].Path; });
}

void TResultView::AddFileNodes(const TCompactFiles& aFiles, int aFirstIndex) {
    // The files from aFirstIndex to the end of the list are added; k counts from aFirstIndex.
    AddFileRuns(aFiles.Count() - aFirstIndex, aFirstIndex,
                [&](int k) -> const QString& { return aFiles.Path(aFirstIndex + k); });
}

bool TResultView::IsDirectory(TNode aNode) const {
    return FTree->Model()->NodeType(aNode) == ntDirectory;
}

QString TResultView::GetText(TNode aNode, int aColumn) const {
    const TqimTreeModel* model = FTree->Model();
    if (aColumn == CounterColumn)
        return model->HasChildren(aNode) ? CountText(qint64(model->Children(aNode).size())) : QString();
    if (IsDirectory(aNode)) {
        if (aColumn != rsFile) return {};
        const QString& directory = FDirectories[size_t(model->NodeIndex(aNode))].Directory;
        // Tree view shows the directory's caption; flat view shows its full path.
        return FViewType == TViewType::vtTree ? DirectoryCaption(directory) : directory;
    }
    const TLockedFiles files(FFiles);
    // A file index the locked list cannot resolve gives an empty cell.
    const RFile* file = files.At(model->NodeIndex(aNode));
    return file ? CellText(*file, aColumn) : QString();
}

QString TResultView::GetHint(TNode aNode, int aColumn) const {
    if (aColumn == CounterColumn) return GetText(aNode, aColumn);
    if (IsDirectory(aNode))
        return aColumn == rsFile ? FDirectories[size_t(FTree->Model()->NodeIndex(aNode))].Directory
                                 : QString();
    const TLockedFiles files(FFiles);
    const RFile* file = files.At(FTree->Model()->NodeIndex(aNode));
    return file ? CellHint(*file, aColumn) : QString();
}

QIcon TResultView::GetIcon(TNode aNode, int aColumn) {
    if (aColumn != rsFile) return {};
    // -1 is passed to the image list when a file record cannot be found.
    int imageIndex = -1;
    if (IsDirectory(aNode)) {
        RDirectory& directory = FDirectories[size_t(FTree->Model()->NodeIndex(aNode))];
        // GetIcon is not const because this lookup result is stored in the directory record.
        if (directory.ImageIndex == -2) { // looked up once, on first paint
            RFileInfo info;
            GetFolderTypeInfo(directory.Directory, info);
            directory.ImageIndex = info.ImageIndex;
        }
        imageIndex = directory.ImageIndex;
    } else {
        const TLockedFiles files(FFiles);
        if (const RFile* file = files.At(FTree->Model()->NodeIndex(aNode))) imageIndex = file->ImageIndex;
    }
    return GetSystemImageList().Icon(imageIndex);
}

TqimTreeModel::TCompareFunc TResultView::PrepareCompare(int aColumn) const {
    const TLockedFiles files(FFiles);
    // The lock is held only while PrepareResultCompare builds the keys. The returned comparison is
    // valid only until nodes are added or removed. DirectoriesAsPaths is true only in flat view.
    const RResultSortInput input{*FTree->Model(), files.Items(),
                                 [this](int index) { return FDirectories[size_t(index)].Directory; },
                                 FViewType == TViewType::vtFlat};
    return PrepareResultCompare(input, aColumn);
}

void TResultView::HeaderClick(int aColumn) {
    // Headers do nothing while a run is going; an unset IsSearchRunning callback counts as no run.
    // The counter column, and anything outside the file columns, is ignored.
    if (IsSearchRunning && IsSearchRunning()) return;
    if (aColumn < 0 || aColumn >= ResultFileColumnCount) return;
    // Clicking the current sort column while it is ascending switches to descending; any other
    // click sorts ascending.
    const Qt::SortOrder direction =
        aColumn == FTree->SortColumn() && FTree->SortDirection() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                       : Qt::AscendingOrder;
    const TWaitBannerGuard banner(FWaitBanner, QStringLiteral("Sortieren..."));
    FTree->SortTree(aColumn, direction);
}

void TResultView::RefreshView(const QString& aFocused, const QStringList& aSelected, bool aFit,
                              bool aRefilter, bool aSort) {
    FTree->FlushUpdate(); // the nodes of the running bracket take part
    // The selection is rebuilt from names: no row may be selected on the way.
    const bool alwaysSelect = FTree->AlwaysSelectNode();
    FTree->SetAlwaysSelectNode(false);
    const auto restoreOption =
        qScopeGuard([this, alwaysSelect] { FTree->SetAlwaysSelectNode(alwaysSelect); });
    // The steps follow in order: clear the selection, sort, refilter, fit, and then restore the
    // selection by name.
    FTree->clearSelection();
    if (aSort)
        FTree->SortTree(FViewType == TViewType::vtList ? int(rsPath) : int(rsFile), Qt::AscendingOrder);
    // An active filter is applied again with its own text, so the new nodes are filtered as well.
    if (aRefilter && FTree->qimFiltered()) FTree->DoFilter(FTree->qimFilterText());
    if (aFit) FTree->AutoFitColumns();
    if (!aFocused.isEmpty() || !aSelected.isEmpty())
        RestoreFocusAndSelection(aFocused, aSelected);
    else
        SelectFirstLeaf();
}

void TResultView::RestoreFocusAndSelection(const QString& aFocused, const QStringList& aSelected) {
    FTree->clearSelection();
    QSet<QString> wanted;
    // Selected names are compared with case folding. The focused name must match exactly.
    for (const QString& name : aSelected)
        wanted.insert(name.toCaseFolded());
    const TqimTreeModel* model = FTree->Model();
    TNode focused = NoNode;
    TNode firstSelected = NoNode;
    int selectedCount = 0;
    QItemSelection selection;
    QModelIndex rangeStart;
    QModelIndex rangeEnd;
    auto addToRange = [&](const QModelIndex& index) {
        // Neighbouring rows make one range, so a large selection stays a few ranges.
        if (rangeEnd.isValid() && index.parent() == rangeEnd.parent() && index.row() == rangeEnd.row() + 1) {
            rangeEnd = index;
            return;
        }
        if (rangeStart.isValid()) selection.select(rangeStart, rangeEnd);
        rangeStart = rangeEnd = index;
    };
    {
        const TLockedFiles files(FFiles);
        for (TNode node = model->First(); node != NoNode; node = model->Next(node)) {
            // Filtered-out nodes are neither focused nor selected.
            if (model->IsHidden(node)) continue;
            QString name;
            if (IsDirectory(node))
                name = FDirectories[size_t(model->NodeIndex(node))].Directory;
            else if (const RFile* file = files.At(model->NodeIndex(node)))
                name = file->PathFileName();
            if (name.isEmpty()) continue;
            // Only the first node whose name matches the focused name gets the focus.
            const bool isFocused = focused == NoNode && name == aFocused;
            // remove succeeds only once per folded name, so each wanted name selects at most one
            // node.
            const bool isSelected = wanted.remove(name.toCaseFolded());
            if (isFocused) focused = node;
            if (isFocused || isSelected) {
                // The focused node is selected as well, even when its name was not among the
                // selected ones.
                addToRange(model->IndexOf(node));
                if (firstSelected == NoNode) firstSelected = node;
                ++selectedCount;
            }
            // The walk ends as soon as the focus is found, or none was asked for, and every wanted
            // name has been met.
            if ((focused != NoNode || aFocused.isEmpty()) && wanted.isEmpty()) break;
        }
    }
    // The last open range is added here, because addToRange adds a range only when a new one
    // starts. Rows 3, 4, 5 and 8 of one parent give the ranges 3–5 and 8–8.
    if (rangeStart.isValid()) selection.select(rangeStart, rangeEnd);
    FTree->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (focused != NoNode)
        FTree->selectionModel()->setCurrentIndex(model->IndexOf(focused), QItemSelectionModel::NoUpdate);
    // When at most one row is selected, the view scrolls to the focused node; otherwise it scrolls
    // to the first selected node in walk order.
    const TNode shown = selectedCount < 2 && focused != NoNode ? focused : firstSelected;
    if (shown != NoNode) FTree->scrollTo(model->IndexOf(shown));
}

void TResultView::SelectFirstLeaf() {
    // The model's rows are the shown ones, in the current order.
    const TqimTreeModel* model = FTree->Model();
    QModelIndex index = model->index(0, 0);
    // The walk keeps taking the first child until it reaches a row without children. An empty tree
    // selects nothing.
    while (index.isValid() && model->rowCount(index) > 0)
        index = model->index(0, 0, index);
    if (!index.isValid()) return;
    FTree->SelectedAndFocused(model->NodeOf(index));
    FTree->scrollTo(index);
}

const QString& TResultView::LastFocusedFilename() const {
    return FLastFocusedFilename;
}

const QStringList& TResultView::LastSelectedFilenames() const {
    return FLastSelectedFilenames;
}

void TResultView::SetTracking(bool aOn) {
    FTracking = aOn;
}

void TResultView::SetTrackingUserOnly(bool aOn) {
    FTrackingUserOnly = aOn;
}

bool TResultView::IsTracking() const {
    // With user-only tracking, changes are recorded only while the tree has the keyboard focus.
    // Selection changes made by code while the focus is elsewhere then leave the remembered names
    // as they were.
    return FTracking && (!FTrackingUserOnly || FTree->hasFocus());
}

void TResultView::TrackFocus() {
    if (IsTracking()) FLastFocusedFilename = NodeFilename(FTree->FocusedNode(), true);
}

void TResultView::TrackSelection() {
    if (IsTracking()) FLastSelectedFilenames = NodeFilenames(true, true);
}

QString TResultView::NodeFilename(TNode aNode, bool aWithDirectories) const {
    // An invalid node gives an empty name, and so does a directory unless aWithDirectories is set.
    if (!FTree->Model()->IsValid(aNode)) return {};
    if (IsDirectory(aNode))
        return aWithDirectories ? FDirectories[size_t(FTree->Model()->NodeIndex(aNode))].Directory
                                : QString();
    const TLockedFiles files(FFiles);
    const RFile* file = files.At(FTree->Model()->NodeIndex(aNode));
    return file ? file->PathFileName() : QString();
}

QStringList TResultView::NodeFilenames(bool aOnlySelected, bool aWithDirectories) const {
    std::vector<TNode> nodes;
    const TqimTreeModel* model = FTree->Model();
    // The nodes are either the selected ones or every visible node in walk order. Empty names are
    // skipped.
    if (aOnlySelected)
        nodes = FTree->GetSelectedNodes();
    else
        for (TNode node = model->First(); node != NoNode; node = model->Next(node))
            if (!model->IsHidden(node)) nodes.push_back(node);
    QStringList names;
    const TLockedFiles files(FFiles); // one lock for the whole walk
    for (TNode node : nodes) {
        const QString name = NodeFilename(node, aWithDirectories);
        if (!name.isEmpty()) names << name;
    }
    return names;
}

// The banner, wait cursor and update bracket last as long as the object. The destructor undoes
// them in reverse order.
TResultView::TLongStep::TLongStep(TResultView& aView, const QString& aText) : FView(aView) {
    FView.FWaitBanner.ShowWait(aText);
    FView.FTree->WaitCursor();
    FView.FTree->BeginUpdate();
}

TResultView::TLongStep::~TLongStep() {
    FView.FTree->EndUpdate();
    FView.FTree->DefaultCursor();
    FView.FWaitBanner.CloseWait();
}

void TResultView::SetViewType(TViewType aViewType) {
    // Choosing the current view type again does nothing. A new choice is stored with
    // Ostwerk::SetViewType before the rebuild.
    if (aViewType == FViewType) return;
    FViewType = aViewType;
    Ostwerk::SetViewType(aViewType);
    // This guard is declared before the step, so it runs after the step's destructor: the focus
    // returns once the update has ended and the banner is closed.
    const auto focus = qScopeGuard([this] { FTree->setFocus(); });
    const TLongStep step(*this, QStringLiteral("Ansicht einrichten..."));
    // Focus and selection are read as names before Clear, because the nodes do not outlive it.
    const QString focused = NodeFilename(FTree->FocusedNode(), true);
    const QStringList selected = NodeFilenames(true, true);
    Clear();
    ApplyColumnVisibility();
    {
        const TLockedFiles locked(FFiles);
        // All files are added again from index 0 under the structure of the new view type.
        AddFileNodes(locked.Items(), 0);
    }
    // The rebuilt tree is sorted, filtered again and fitted, and then the focus and selection are
    // restored by name.
    RefreshView(focused, selected, true, true, true);
}

} // namespace Ostwerk
