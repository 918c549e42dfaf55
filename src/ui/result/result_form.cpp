// A run of the result window: start, live progress, cancel and wait, the end of the run, closing.
#include "ui/result/result_form.h"

#include "engine/search_thread.h"
#include "platform/memory_release.h"
#include "ui/app/error_report.h"
#include "ui/app/keyboard.h"
#include "ui/app/window_geometry.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/result_files_lock.h"
#include "ui/result/result_texts.h"
#include "ui/result/result_view.h"
#include "ui/result/wait_banner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace Ostwerk {

namespace {

QList<TfmResult*>& OpenWindows() {
    static QList<TfmResult*> windows;
    return windows;
}

} // namespace

TfmResult::TfmResult(QWidget* parent) : QWidget(parent, Qt::Window) {
    FormCreate();
    OpenWindows().append(this);
    qApp->installEventFilter(this);
}

TfmResult::~TfmResult() {
    OpenWindows().removeOne(this);
    qApp->removeEventFilter(this);
    // The search's handlers find the window gone; it only has to stop.
    if (SearchThread) SearchThread->Cancel();
    // The tree reads the file list through the view, so both go before the list.
    delete pnClient;
    delete FView;
    // Once the members are gone too: a large result leaves the process small again.
    if (qApp) QTimer::singleShot(0, qApp, [] { ReleaseFreedMemory(); });
}

QList<TfmResult*> TfmResult::Windows() {
    return OpenWindows();
}

bool TfmResult::IsSearchRunning() const {
    return FState == TRunState::Starting || FState == TRunState::Running || FState == TRunState::Completing;
}

bool TfmResult::LetEventsRun(QEventLoop::ProcessEventsFlags aFlags) {
    // A close that began before goes on waiting for its search.
    const QPointer<TfmResult> self(this);
    const bool wasClosing = FState == TRunState::Closing;
    QCoreApplication::processEvents(aFlags);
    return self && (wasClosing || FState != TRunState::Closing);
}

void TfmResult::Start(const RGrepOptions& aGrepOptions) {
    if (Prepare(aGrepOptions)) RunSearch();
}

bool TfmResult::Prepare(const RGrepOptions& aGrepOptions) {
    FGrepOptions = aGrepOptions;
    FillHeader();
    if (!FColumnsCreated) {
        vt->BeginUpdate();
        const auto endUpdate = qScopeGuard([this] { vt->EndUpdate(); });
        FView->SetSearchInclude(FGrepOptions.SearchOptions.IsSearchInclude());
        FView->InitColumns();
        FView->ApplyColumnVisibility();
        FColumnsCreated = true;
    }
    // Before the show: the window manager then places the frame where it was stored.
    LoadGeometryOnce();
    show();
    FitSummaryRows();
    if (!LetEventsRun()) return false;
    // Room for the summary, the cancel bar and a few rows of the list.
    SetMinimumHeightOnScreen(this, pnTop->height() + pnCancel->height() + 20);
    return true;
}

void TfmResult::RunSearch() {
    switch (FState) {
    case TRunState::Completing:
        // The end of the run cannot be awaited from inside itself; the repeat follows it.
        FRepeatPending = true;
        return;
    case TRunState::Starting:  // the run being started is the one asked for
    case TRunState::Exporting: // the export walks the list's nodes; a new run would clear them under it
    case TRunState::Closing:
        return;
    case TRunState::Idle:
    case TRunState::Running:
        break;
    }
    FState = TRunState::Starting;
    if (!CancelAndWait(true)) return;
    pnCancel->show();
    vtSearchBox->setEnabled(false); // no filter runs while files arrive
    vt->SetEmptyListMessage(QStringLiteral("< suchen >"));
    {
        FView->SetTracking(false);
        const auto attach = qScopeGuard([this] { FView->SetTracking(true); });
        FView->Clear();
        FFiles.Clear();
        bnCancel->setFocus();
    }
    FView->SetTrackingUserOnly(true);
    if (!LetEventsRun()) return;
    FillProtocolHeader();
    FFatalError.clear();
    // The handlers run on the window thread; a window closed or a run replaced in between ignores them.
    const QPointer<TfmResult> self(this);
    const quint64 run = ++FRunId;
    RSearchOptions options = FGrepOptions.SearchOptions;
    options.Detection = GetTextDetection();
    SearchThread = new TSearchThread(
        options,
        [self, run](TSearchThread* sender, RResults& results, bool& cancel) {
            if (self && self->FRunId == run) self->RefreshProgress(sender, results, cancel);
        },
        {},
        [self, run](TSearchThread* sender) {
            if (self && self->FRunId == run) self->OnSearchThreadTerminate(sender);
        },
        200, FWorkerPool);
    FState = TRunState::Running;
    LetEventsRun();
}

void TfmResult::FillProtocolHeader() {
    FLog = ProtocolHeader(FGrepOptions.SearchOptions, QDateTime::currentDateTime());
}

bool TfmResult::CancelAndWait(bool aUntilTerminated) {
    const QPointer<TSearchThread> search = SearchThread;
    if (!search) return true;
    search->Cancel();
    // Signals and the end of the search wake the wait; the timer makes sure it looks every 100 ms.
    QTimer tick;
    tick.start(100);
    const auto ended = [&] {
        if (!search) return true;
        // Until terminated: the end of the run was completed, which forgets the search. A closing
        // window completes nothing and only waits for the search to stop.
        if (aUntilTerminated && FState != TRunState::Closing) return SearchThread != search;
        return search->isReady() || search->isFinished();
    };
    while (!ended())
        if (!LetEventsRun(QEventLoop::WaitForMoreEvents)) return false;
    SearchThread = nullptr;
    return true;
}

void TfmResult::RefreshProgress(TSearchThread*, RResults& aResults, bool&) {
    ShowCounts(aResults);
    // Taken out of the snapshot, so that a snapshot handed in twice cannot add its files twice.
    AppendFiles(std::exchange(aResults.ResultList, {}));
}

void TfmResult::AppendFiles(std::vector<RFile> aFiles) {
    if (aFiles.empty()) return;
    vt->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { vt->EndUpdate(); });
    const int first = FFiles.GetCount();
    // The batch goes into the compact list and is freed before the nodes are made from the list,
    // so that a large batch is not kept twice.
    FFiles.AddRange(aFiles);
    aFiles = {};
    const TLockedFiles files(FFiles);
    FView->AddFileNodes(files.Items(), first);
}

void TfmResult::OnSearchThreadTerminate(TSearchThread* Sender) {
    RResults results = Sender->Results();
    const QStringList problems = Sender->Log();
    CompleteRun(std::move(results), problems, Sender->FatalError());
}

void TfmResult::FinishRun(const RResults& aResults) {
    CompleteRun(aResults, {}, {});
}

void TfmResult::CompleteRun(RResults aResults, const QStringList& aProblems, const QString& aFatalError) {
    if (FState == TRunState::Closing) return;
    // The end of a run that a new one replaces belongs to that start.
    if (FState != TRunState::Starting) FState = TRunState::Completing;
    // A search ended by an error sends no last snapshot: its files arrive here.
    AppendFiles(std::exchange(aResults.ResultList, {}));
    FResults = std::move(aResults);
    FFatalError = aFatalError;
    // Hiding the cancel bar hands its focus on to the list, which then picks a row by itself: that
    // is no choice of the user's.
    FView->SetTracking(false);
    pnCancel->hide();
    ShowCounts(FResults);
    FRows[rFilesAllowed].Panel->setVisible(IsRowShown(rSearchExclude) || IsRowShown(rSearchInclude) ||
                                           FResults.CountFilesError > 0);
    layout()->activate();
    SetMinimumHeightOnScreen(this, height() - pnVT->height() + 80);
    if (height() < minimumHeight()) resize(width(), minimumHeight());
    if (!LetEventsRun()) return;

    FLog << ProtocolEnd(aProblems, aFatalError, FResults.isCanceled, FResults.CountMilliseconds);
    vt->SetEmptyListMessage(FResults.isCanceled ? QStringLiteral("< abgebrochen >")
                                                : QStringLiteral("< keine Dateien gefunden >"));
    // The focus and selection last seen, also what the user chose during the run, come back after
    // the rebuild; without any the first row is focused.
    FView->SetTrackingUserOnly(false);
    const QString focused = FView->LastFocusedFilename();
    const QStringList selected = FView->LastSelectedFilenames();
    vtSearchBox->setEnabled(false);
    {
        const auto restore = qScopeGuard([this] {
            FView->SetTracking(true);
            vtSearchBox->setEnabled(true);
        });
        const TWaitBannerGuard banner(*WaitBanner, QStringLiteral("Anzeige einrichten..."));
        vt->WaitCursor();
        const auto defaultCursor = qScopeGuard([this] { vt->DefaultCursor(); });
        vt->BeginUpdate();
        const auto endUpdate = qScopeGuard([this] { vt->EndUpdate(); });
        FView->RefreshView(focused, selected, true, true, true);
    }
    vt->setFocus();
    Beep();
    SearchThread = nullptr;
    if (FState == TRunState::Completing) {
        FState = TRunState::Idle;
        if (std::exchange(FRepeatPending, false))
            QMetaObject::invokeMethod(this, &TfmResult::RunSearch, Qt::QueuedConnection);
    }
    if (!aFatalError.isEmpty()) ReportError(aFatalError, this);
}

void TfmResult::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    LoadGeometryOnce();
}

void TfmResult::LoadGeometryOnce() {
    if (FGeometryLoaded) return;
    FGeometryLoaded = true;
    LoadWindowGeometry(this);
}

void TfmResult::closeEvent(QCloseEvent* event) {
    // A filter run, or another long step showing the banner, still works on the window.
    const bool busy =
        vt->qimIsFiltering() || (WaitBanner->WaitBanner() && WaitBanner->WaitBanner()->isVisible());
    if (busy) {
        event->ignore();
        return;
    }
    FState = TRunState::Closing;
    SaveWindowGeometry(this);
    if (!CancelAndWait(false)) return;
    event->accept();
}

} // namespace Ostwerk
