#pragma once
// The result list of a result window: nodes of the three view types, columns, cell texts and
// hints, sorting, focus and selection, opening files and copying names.
#include "engine/files_list.h"
#include "settings/settings_defs.h"
#include "ui/components/virtual_string_tree.h"
#include <QObject>
#include <QStringList>
#include <functional>

class QLabel;

namespace Ostwerk {

class TqimWaitBanner;

class TResultView : public QObject {
    Q_OBJECT
public:
    TResultView(TqimVirtualStringTree* aTree, TqimSearchBox* aSearchBox, TFilesList& aFiles,
                TqimWaitBanner& aWaitBanner, QLabel* aFilesFiltered, QObject* parent = nullptr);

    // Columns 2, 3, 11 and 12 only carry meaning with an include text.
    void SetSearchInclude(bool aIsSearchInclude);
    // Header clicks are ignored while this answers true.
    std::function<bool()> IsSearchRunning;

    TViewType ViewType() const;
    // Switches and stores the view type; nothing happens when it is already set.
    void SetViewType(TViewType aViewType);

    void InitColumns();
    void ApplyColumnVisibility();
    void AutoSizeColumns(bool aForce);
    void Clear(); // the tree and its directory nodes
    void AddFileNodes(const std::vector<RFile>& aFiles, int aFirstIndex);
    void RefreshView(const QString& aFocused, const QStringList& aSelected, bool aFit, bool aRefilter, bool aSort);

    // Focus and selection as last seen (directories included); tracking can be paused.
    const QString& LastFocusedFilename() const;
    const QStringList& LastSelectedFilenames() const;
    void SetTracking(bool aOn);

    void FilenamesToClipboard(bool aOnlySelected);
    QString NodeFilename(TNode aNode, bool aWithDirectories) const;
    QStringList NodeFilenames(bool aOnlySelected, bool aWithDirectories) const;
};

} // namespace Ostwerk
