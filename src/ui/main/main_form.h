#pragma once
// The main window: every criterion of a search, the history of the last searches, the recently-used
// lists of the fields and the program's menu. Each Start opens a result window of its own.
#include "settings/search_history.h"
#include "ui/main/size_list.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;

namespace Ostwerk {

class TCmdLineList;
class TqimCheckedComboBox;
class TqimDBCheckBox;
class TqimDatePicker;

class TfmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // Set before the window is shown: the first showing presses Start after loading.
    bool StartAfterOpen = false;

    // The update check (aAlways: report also that there is no newer version); nothing until the
    // update component is connected.
    std::function<void(bool aAlways)> CheckVersion;
    // Whether the program's entry in the file manager's context menu is registered; unknown (and
    // shown unchecked) until the registration component is connected.
    std::function<bool()> IsContextMenuRegistered;

    // Applies the criteria options of a command line on top of the loaded search; the first showing
    // applies the program's own command line.
    void ApplyCommandLine(const TCmdLineList& aCmdLine);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Change handlers run only while attached; loading detaches them for its duration, also when it
    // fails.
    class THandlersDetached {
    public:
        explicit THandlersDetached(TfmMain* form) : FForm(form) { ++FForm->FHandlersDetached; }
        ~THandlersDetached() { --FForm->FHandlersDetached; }
        THandlersDetached(const THandlersDetached&) = delete;
        THandlersDetached& operator=(const THandlersDetached&) = delete;

    private:
        TfmMain* FForm;
    };

    void BuildControls();
    void BuildMenu();
    void ConnectHandlers();
    QWidget* BuildHistoryStrip();
    QWidget* BuildCriteriaPanel();

    void FormCreate();
    void FormActivate();

    // Fills every list and field from history entry 1, with replacement switched off.
    void LoadLastSearch();
    // Puts history entry n into the fields; the lists follow at the next commit.
    void LoadHistoryEntry(quint8 n);
    // The criteria in the fields, committed into the lists and stored as history entry 1.
    void GetGrepOptions(RGrepOptions& aOptions);
    // Validates paths and masks, shows the first problem at its field and enables Start.
    bool CheckInput();

    // Handlers of the fields.
    void cbChange();
    void cbSearchIncludeChange();
    void cbSearchExcludeChange();
    void ckWithReplaceClick();
    void dpDateChange(TqimDatePicker* aPicker);
    void bnSelectPathClick();
    void bnStartClick();

    static void SetPickerDate(TqimDatePicker* aPicker, TDateTime aValue);
    void SetSizeIndex(QComboBox* aList, quint64 aBytes);
    quint64 SelectedSize(const QComboBox* aList) const;
    bool IsOn(const TqimDBCheckBox* aBox) const;

    // The recently-used lists.
    void CommitCheckedList(TqimCheckedComboBox* aList);
    void CommitComboList(QComboBox* aCombo);
    void CommitAllLists();
    void AddDeleteEntryItem(TqimCheckedComboBox* aList);
    void DeleteEntryClick(TqimCheckedComboBox* aList);
    // Offers "Eintrag löschen" for the entry under the point; never for the default of aCatchAllEntry.
    void ListBoxPopupMenu(TqimCheckedComboBox* aList, const QString& aCatchAllEntry);
    Qt::CaseSensitivity EntryCase(const TqimCheckedComboBox* aList) const;
    void SetAttributeChecks(TqimCheckedComboBox* aList, TFileAttributes aAttributes);

    // Files and folders dropped on the path and mask fields.
    void ActivateDrops();
    void DroppedText(QWidget* aSender, const QString& aText);
    void PathsDropped(QWidget* aSender, const QStringList& aFiles);
    void PathMasksDropped(QWidget* aSender, const QStringList& aFiles);
    void FileMasksDropped(QWidget* aSender, const QStringList& aFiles);

    // The history slider.
    void UpdateHistorySlider();
    quint8 HistoryEntryAt(int aPosition) const;
    void tbHistoryChange();
    void tbHistoryChanged();
    void tbHistoryToolTip(int aPosition);

    // The menu.
    void pmPopup();
    void FillStylesMenu();
    void AddStyleItem(const QString& aName);
    void StyleItemClick(QAction* aItem);
    void miRegisterContextClick();
    void miOpenIniClick();
    void miAutoUpdatesClick();
    void miCheckUpdatesClick();
    void miOpenHelpClick();
    void miOpenInfoClick();
    bool AppHelp(int aHelpContext);
    void PopupAtClientOrigin();
    void CopyWindowPicture();

    void RunCheckVersion(bool aAlways);

    TSizeArray FSizeArray;
    int FHandlersDetached = 0;
    bool FActivated = false;
    // Where the context menu of a drop-down list was asked for, in its viewport.
    QPoint FListPopupPoint;

    QSlider* tbHistory = nullptr;
    QLabel* lbHistoryHint = nullptr; // in place of the slider while it has nothing to offer
    QWidget* pnMain = nullptr;
    TqimCheckedComboBox* cbPaths = nullptr;
    QPushButton* bnSelectPath = nullptr;
    TqimDBCheckBox* ckWithSubDirs = nullptr;
    TqimCheckedComboBox* cbPathIncludeMask = nullptr;
    TqimCheckedComboBox* cbPathExcludeMask = nullptr;
    TqimCheckedComboBox* cbFileIncludeMask = nullptr;
    TqimCheckedComboBox* cbFileExcludeMask = nullptr;
    TqimCheckedComboBox* cbAttributesInclude = nullptr;
    TqimCheckedComboBox* cbAttributesExclude = nullptr;
    TqimDatePicker* dpDateStartInclude = nullptr;
    TqimDatePicker* dpDateEndInclude = nullptr;
    TqimDatePicker* dpDateStartExclude = nullptr;
    TqimDatePicker* dpDateEndExclude = nullptr;
    QComboBox* cbMinSizeInclude = nullptr;
    QComboBox* cbMaxSizeInclude = nullptr;
    QComboBox* cbMinSizeExclude = nullptr;
    QComboBox* cbMaxSizeExclude = nullptr;
    QComboBox* cbSearchInclude = nullptr;
    QComboBox* cbSearchExclude = nullptr;
    TqimDBCheckBox* ckCaseSensitiveInclude = nullptr;
    TqimDBCheckBox* ckWholeWordInclude = nullptr;
    TqimDBCheckBox* ckCaseSensitiveExclude = nullptr;
    TqimDBCheckBox* ckWholeWordExclude = nullptr;
    TqimDBCheckBox* ckWithReplace = nullptr;
    QComboBox* cbReplace = nullptr;
    QPushButton* bnStart = nullptr;

    QMenu* pm = nullptr;
    QMenu* miStyles = nullptr;
    QAction* miRegisterContext = nullptr;
    QAction* miOpenIni = nullptr;
    QAction* miAutoUpdates = nullptr;
    QAction* miCheckUpdates = nullptr;
    QAction* miOpenHelp = nullptr;
    QAction* miOpenInfo = nullptr;
};

} // namespace Ostwerk
