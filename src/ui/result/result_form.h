#pragma once
// The window in which one search runs and its results are shown.
#include "engine/files_list.h"
#include "engine/search_types.h"
#include "export/export_kinds.h"
#include "settings/search_history.h"
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;

namespace Ostwerk {

struct RExportSource;
class TSearchThread;
class TResultView;
class TqimElideLabel;
class TqimSearchBox;
class TqimVirtualStringTree;
class TqimWaitBanner;

class TfmResult : public QWidget {
    Q_OBJECT
public:
    // A top-level window that frees itself when closed.
    explicit TfmResult(QWidget* parent = nullptr);
    ~TfmResult() override;

    // Copies the criteria, shows the window and runs the search.
    void Start(const RGrepOptions& aGrepOptions);
    // Start without running a search: criteria, summary, columns, window shown.
    void Prepare(const RGrepOptions& aGrepOptions);
    // Repeats the search; a running search is canceled and awaited first.
    void RunSearch();
    bool IsSearchRunning() const;

    // Progress handler of the search: counters, time text, delivered files appended (and taken out of
    // the snapshot, so that it cannot deliver them twice).
    void RefreshProgress(TSearchThread* aSender, RResults& aResults, bool& aCancel);
    // What the window does when its search has ended, given that search's final results; files still
    // in them are appended first.
    void FinishRun(const RResults& aResults);

    // The open result windows, oldest first.
    static QList<TfmResult*> Windows();

    // The exports of the popup menu (result_export.cpp): the save dialog, then the file written;
    // errors reach the error report.
    void ExportTree(TExportType aExportType);
    void ExportHTML();
    void ExportRTF();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keys are seen by the window before its controls.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows of the criteria summary, top to bottom.
    enum TSummaryRow : int {
        rDirectories,
        rPathExcludeMasks,
        rPathIncludeMasks,
        rWithSubDirs,
        rDirectoriesFound,
        rFileExcludeMask,
        rFileIncludeMask,
        rAttributesExclude,
        rAttributesInclude,
        rDateExclude,
        rDateInclude,
        rSizeExclude,
        rSizeInclude,
        rFilesAllowed,
        rSearchExclude,
        rCaseSensitiveExclude,
        rSearchInclude,
        rCaseSensitiveInclude,
        rReplace,
        rResult,
        SummaryRowCount
    };
    struct RSummaryRow {
        QWidget* Panel = nullptr;
        TqimElideLabel* Value = nullptr;
        QLabel* Count = nullptr; // none in some rows
    };

    // Building the window (result_form_layout.cpp).
    void FormCreate();
    QWidget* CreateSummary();
    QWidget* CreateClient();
    void CreatePopupMenu();
    QAction* AddMenuEntry(QMenu* menu, const char* name, const QString& caption, const QString& hint);
    void FitSummaryRows();

    // The criteria summary and the counters (result_form_summary.cpp).
    void FillHeader();
    void ShowRow(TSummaryRow aRow, bool aVisible, const QString& aValue = {});
    bool IsRowShown(TSummaryRow aRow) const;
    void SetLabel(QLabel* aLabel, const QString& aText);
    void ShowCounts(const RResults& aResults);

    void LoadGeometryOnce();
    // A run and its end.
    void FillProtocolHeader();
    bool CancelAndWait(bool aUntilTerminated);
    void OnSearchThreadTerminate(TSearchThread* Sender);
    void CompleteRun(RResults aResults, const QStringList& aProblems, const QString& aFatalError);
    void AppendFiles(std::vector<RFile> aFiles);

    // The exports.
    std::shared_ptr<const RExportSource> ExportSource(bool aWithColumns) const;
    void WriteRows(TExportParams& aExportParams, const RExportSource& aSource);
    void ExportRendered(TRenderType aRenderType);

    // Commands.
    void bnCancelClick();
    void miRepeatClick();
    void miCopyToClipboardClick();
    void FormKeyUp(const QKeyEvent* aEvent);
    void pmPopup(const QPoint& aGlobalPos);
    void SetPopupOnTop(bool aOn);
    void UpdateExportOptionChecks();
    void ShowProtocol();
    // Before the box filters or searches: its history goes to the other windows and the settings.
    void ShareHistory(bool aFilter, const QString& aText);
    void SetHistory(bool aFilter, const QStringList& aEntries);
    QComboBox* HistoryField(bool aFilter) const;

    QPointer<TSearchThread> SearchThread;
    RGrepOptions FGrepOptions;
    TFilesList FFiles;
    QStringList FLog;
    RResults FResults;
    QString FFatalError; // the error that ended the last run
    TResultView* FView = nullptr;

    // Each run gets its own number, so that a late call of an earlier run is recognised.
    quint64 FRunId = 0;
    bool FTerminateAttached = true;
    bool FClosing = false;
    // A run is being started or completed while events are let through: a repeat waits.
    bool FStarting = false;
    bool FCompleting = false;
    bool FRepeatPending = false;
    bool FColumnsCreated = false;
    bool FGeometryLoaded = false;
    bool FPopupOnTop = false;

    std::array<RSummaryRow, SummaryRowCount> FRows{};
    QWidget* pnTop = nullptr;
    QWidget* pnClient = nullptr;
    QWidget* pnCancel = nullptr;
    QWidget* pnTasks = nullptr;
    QLabel* lbCountTasks = nullptr;
    QPushButton* bnCancel = nullptr;
    QWidget* pnVT = nullptr;
    TqimVirtualStringTree* vt = nullptr;
    TqimSearchBox* vtSearchBox = nullptr;
    QLabel* lbFilesFiltered = nullptr;
    TqimWaitBanner* WaitBanner = nullptr;

    QMenu* pm = nullptr;
    QAction* miRepeat = nullptr;
    QAction* miViewTypeList = nullptr;
    QAction* miViewTypeFlat = nullptr;
    QAction* miViewTypeTree = nullptr;
    QAction* miProtocol = nullptr;
    QAction* miCopyToClipboard = nullptr;
    struct RExportOption {
        QAction* Item;
        bool (*Get)();
        void (*Set)(bool);
    };
    std::vector<RExportOption> FExportOptions;
};

} // namespace Ostwerk
