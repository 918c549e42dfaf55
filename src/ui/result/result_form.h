#pragma once
// The window in which one search runs and its results are shown.
#include "engine/files_list.h"
#include "engine/search_types.h"
#include "export/export_kinds.h"
#include "settings/search_history.h"
#include <QEventLoop>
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
class QThreadPool;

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
    // Start without running a search: criteria, summary, columns, window shown. False when the
    // window was closed meanwhile.
    bool Prepare(const RGrepOptions& aGrepOptions);
    // Repeats the search; a running search is canceled and awaited first. Asked for while a run
    // ends, the repeat follows that end; while a run starts or an export runs, nothing happens.
    void RunSearch();
    // From the start of a run to the end of its completion.
    bool IsSearchRunning() const;
    // The pool the searches run on; null: the shared one.
    void SetWorkerPool(QThreadPool* aPool) { FWorkerPool = aPool; }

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
    // Lets waiting events run; true when the caller may go on: the window is still there and no close
    // began meanwhile.
    bool LetEventsRun(QEventLoop::ProcessEventsFlags aFlags = QEventLoop::AllEvents);
    void FillProtocolHeader();
    // False when the caller may not go on: the window was closed or is gone.
    bool CancelAndWait(bool aUntilTerminated);
    void OnSearchThreadTerminate(TSearchThread* Sender);
    void CompleteRun(RResults aResults, const QStringList& aProblems, const QString& aFatalError);
    void AppendFiles(std::vector<RFile> aFiles);

    // The exports.
    class TExportStep;
    std::shared_ptr<const RExportSource> ExportSource(bool aWithColumns) const;
    void WriteRows(TExportParams& aExportParams, const RExportSource& aSource);
    void ExportRendered(TRenderType aRenderType);

    // Commands.
    void bnCancelClick();
    void miCopyToClipboardClick();
    void FormKeyUp(const QKeyEvent* aEvent);
    // Only while the window is idle.
    void pmPopup(const QPoint& aGlobalPos);
    void UpdateExportOptionChecks();
    void ShowProtocol();
    // Before the box filters or searches: its history goes to the other windows and the settings.
    void ShareHistory(bool aFilter, const QString& aText);
    void SetHistory(bool aFilter, const QStringList& aEntries);
    QComboBox* HistoryField(bool aFilter) const;

    QPointer<TSearchThread> SearchThread;
    QThreadPool* FWorkerPool = nullptr;
    RGrepOptions FGrepOptions;
    TFilesList FFiles;
    QStringList FLog;
    RResults FResults;
    QString FFatalError; // the error that ended the last run
    TResultView* FView = nullptr;

    // What the window is doing. Starting covers the end of the run it replaces; Closing is final.
    enum class TRunState { Idle, Starting, Running, Completing, Exporting, Closing };
    TRunState FState = TRunState::Idle;
    // A repeat asked for while a run completes: it follows that end.
    bool FRepeatPending = false;
    // Each run gets its own number, so that a late call of an earlier run is recognised.
    quint64 FRunId = 0;
    bool FColumnsCreated = false;
    bool FGeometryLoaded = false;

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
