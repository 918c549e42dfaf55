#pragma once
// The result list of a result window: nodes of the three view types, columns, cell texts and
// hints, sorting, focus and selection, opening files and copying names.
#include "engine/files_list.h"
#include "settings/settings_defs.h"
#include "ui/components/virtual_string_tree.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

class QLabel;
class QMenu;

namespace Ostwerk {

class TqimWaitBanner;

class TResultView : public QObject {
    Q_OBJECT
public:
    TResultView(TqimVirtualStringTree* aTree, TqimSearchBox* aSearchBox, TFilesList& aFiles,
                TqimWaitBanner& aWaitBanner, QLabel* aFilesFiltered, QObject* parent = nullptr);
    // Detaches from a tree that outlives the view.
    ~TResultView() override;

    // Columns 2, 3, 11 and 12 only carry meaning with an include text.
    void SetSearchInclude(bool aIsSearchInclude);
    bool IsSearchInclude() const { return FIsSearchInclude; }
    // Header clicks are ignored while this answers true.
    std::function<bool()> IsSearchRunning;

    TViewType ViewType() const;
    // Switches and stores the view type; nothing happens when it is already set.
    void SetViewType(TViewType aViewType);

    void InitColumns();
    void ApplyColumnVisibility();
    void AutoSizeColumns(bool aForce);
    void Clear(); // the tree and its directory nodes
    // The node a file of that path hangs under; directory nodes are made as needed.
    TNode GetParentNode(const QString& aPath);
    void AddFileNode(const RFile& aFile, int aFileIndex);
    void AddFileNodes(std::span<const RFile> aFiles, int aFirstIndex);
    // The files of the list from aFirstIndex on.
    void AddFileNodes(const TCompactFiles& aFiles, int aFirstIndex);
    void RefreshView(const QString& aFocused, const QStringList& aSelected, bool aFit, bool aRefilter,
                     bool aSort);

    // Focus and selection as last seen (directories included); tracking can be paused.
    const QString& LastFocusedFilename() const;
    const QStringList& LastSelectedFilenames() const;
    void SetTracking(bool aOn);
    // While files arrive only what the user does in the list counts: the view moving its current
    // row by itself must not decide the focus after the run.
    void SetTrackingUserOnly(bool aOn);

    void FilenamesToClipboard(bool aOnlySelected);
    QString NodeFilename(TNode aNode, bool aWithDirectories) const;
    QStringList NodeFilenames(bool aOnlySelected, bool aWithDirectories) const;

    // What the tree shows in a cell and its hint.
    QString GetText(TNode aNode, int aColumn) const;
    QString GetHint(TNode aNode, int aColumn) const;

    // The focused node in the file manager (a file selected in its folder), or a file with its
    // program; without a focused node: a beep.
    void OpenInExplorer();
    void OpenWithDefault();
    // The context menu for the selected nodes.
    QMenu* CreateContextMenu(QWidget* parent);

    // How files are started; an error text comes back, empty on success.
    using TShellAction = std::function<QString(const QString& aName)>;
    TShellAction OnOpenFile;
    TShellAction OnShowInExplorer;
    TShellAction OnOpenWith;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    // The wait banner, the wait cursor and the tree's update bracket for the lifetime of a long step.
    class TLongStep {
    public:
        TLongStep(TResultView& aView, const QString& aText);
        ~TLongStep();
        TLongStep(const TLongStep&) = delete;
        TLongStep& operator=(const TLongStep&) = delete;

    private:
        TResultView& FView;
    };

    // A directory path with its hash: when the table grows, entries move by the kept hash instead
    // of reading every path again, which costs a cache miss per folder on large results.
    struct RPathKey {
        explicit RPathKey(const QString& aPath) : Path(aPath), Hash(qHash(aPath, QHashSeed::globalSeed())) {}
        QString Path;
        size_t Hash;
        bool operator==(const RPathKey& other) const { return Hash == other.Hash && Path == other.Path; }
        friend size_t qHash(const RPathKey& key, size_t) { return key.Hash; }
    };

    struct RDirectory {
        QString Directory;
        int ImageIndex = -2; // -2 until the icon was looked up
    };

    TNode AddDirectoryNode(TNode aParent, const RPathKey& aKey);
    // Files given by the path of each (0 to aCount - 1), with file indexes from aFirstIndex on.
    template <typename TPathAt> void AddFileRuns(int aCount, int aFirstIndex, const TPathAt& aPathAt);
    bool IsDirectory(TNode aNode) const;
    QIcon GetIcon(TNode aNode, int aColumn);
    TqimTreeModel::TCompareFunc PrepareCompare(int aColumn) const;
    void HeaderClick(int aColumn);
    void ColumnVisibilityChanged();
    bool IsTracking() const;
    void TrackFocus();
    void TrackSelection();
    void KeyUp(QKeyEvent* aEvent);
    void DblClick(const QModelIndex& aIndex, Qt::KeyboardModifiers aModifiers);
    void ContextPopup(const QPoint& aPos);
    void RestoreFocusAndSelection(const QString& aFocused, const QStringList& aSelected);
    void SelectFirstLeaf();
    void ReportShellError(const QString& aError) const;
    void ConnectTreeEvents();
    // While the view sets the columns itself, neither a stored setting nor a filter run follows.
    using TColumnsSetByView = QScopeGuard<std::function<void()>>;
    void AttachColumnVisibility();
    [[nodiscard]] TColumnsSetByView DetachColumnVisibility();

    QPointer<TqimVirtualStringTree> FTree;
    QMetaObject::Connection FColumnVisibility;
    QPointer<TqimSearchBox> FSearchBox;
    TFilesList& FFiles;
    TqimWaitBanner& FWaitBanner;
    QPointer<QLabel> FFilesFiltered;
    bool FIsSearchInclude = false;
    TViewType FViewType = TViewType::vtList;
    std::vector<RDirectory> FDirectories;
    QHash<RPathKey, TNode> FPaths;
    QString FLastFocusedFilename;
    QStringList FLastSelectedFilenames;
    bool FTracking = true;
    bool FTrackingUserOnly = false;
};

} // namespace Ostwerk
