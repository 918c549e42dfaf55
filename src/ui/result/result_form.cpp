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
    return SearchThread != nullptr;
}

void TfmResult::Start(const RGrepOptions& aGrepOptions) {
    const QPointer<TfmResult> self(this);
    Prepare(aGrepOptions);
    if (self && !FClosing) RunSearch();
}

void TfmResult::Prepare(const RGrepOptions& aGrepOptions) {
    const QPointer<TfmResult> self(this);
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
    QCoreApplication::processEvents();
    if (!self) return;
    // Room for the summary, the cancel bar and a few rows of the list.
    setMinimumHeight(pnTop->height() + pnCancel->height() + 20);
}

void TfmResult::RunSearch() {
    if (FStarting) return; // the run being started is the one asked for
    if (FCompleting) {
        // The end of the run cannot be awaited from inside itself; the repeat follows it.
        FRepeatPending = true;
        return;
    }
    const QPointer<TfmResult> self(this);
    FStarting = true;
    const auto started = qScopeGuard([self] {
        if (self) self->FStarting = false;
    });
    if (SearchThread && !CancelAndWait(true)) return;
    if (FClosing) return;
    SetPopupOnTop(false);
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
    QCoreApplication::processEvents();
    if (!self || FClosing) return;
    FillProtocolHeader();
    FFatalError.clear();
    // The handlers run on the window thread; a window closed or a run replaced in between ignores them.
    const quint64 run = ++FRunId;
    SearchThread = new TSearchThread(
        FGrepOptions.SearchOptions,
        [self, run](TSearchThread* sender, RResults& results, bool& cancel) {
            if (self && self->FRunId == run) self->RefreshProgress(sender, results, cancel);
        },
        {},
        [self, run](TSearchThread* sender) {
            if (self && self->FRunId == run && self->FTerminateAttached)
                self->OnSearchThreadTerminate(sender);
        },
        200);
    QCoreApplication::processEvents();
}

void TfmResult::FillProtocolHeader() {
    FLog = ProtocolHeader(FGrepOptions.SearchOptions, QDateTime::currentDateTime());
}

bool TfmResult::CancelAndWait(bool aUntilTerminated) {
    const QPointer<TSearchThread> search = SearchThread;
    if (!search) return true;
    search->Cancel();
    const QPointer<TfmResult> self(this);
    // Signals and the end of the search wake the wait; the timer makes sure it looks every 100 ms.
    QTimer tick;
    tick.start(100);
    const auto ended = [&] {
        if (!search) return true;
        // Until terminated: the terminate handler ran and forgot the search (unless closing detached it).
        if (aUntilTerminated && FTerminateAttached) return SearchThread != search;
        return search->isReady() || search->isFinished();
    };
    while (self && !ended())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!self) return false;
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
    // The records move into the list, and the nodes are made from the list's own records: a large
    // batch is neither copied nor kept twice.
    FFiles.AddRange(std::move(aFiles));
    const TLockedFiles files(FFiles);
    FView->AddFileNodes(std::span(files.Items()).subspan(size_t(first)), first);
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
    if (FClosing) return;
    const QPointer<TfmResult> self(this);
    FCompleting = true;
    const auto completed = qScopeGuard([self] {
        if (!self) return;
        self->FCompleting = false;
        if (!std::exchange(self->FRepeatPending, false) || self->FClosing) return;
        QMetaObject::invokeMethod(
            self.data(), [window = self.data()] { window->RunSearch(); }, Qt::QueuedConnection);
    });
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
    const int minHeight = height() - pnVT->height() + 80;
    if (height() < minHeight) resize(width(), minHeight);
    setMinimumHeight(minHeight);
    QCoreApplication::processEvents();
    if (!self) return;
    if (FClosing) {
        SearchThread = nullptr;
        return;
    }

    FLog << ProtocolEnd(aProblems, aFatalError, FResults.isCanceled, FResults.CountMilliseconds);
    vt->SetEmptyListMessage(FResults.isCanceled ? QStringLiteral("< abgebrochen >")
                                                : QStringLiteral("< keine Dateien gefunden >"));
    // The focus and selection last seen, also what the user chose during the run, come back after
    // the rebuild; without any the first row is focused.
    FView->SetTrackingUserOnly(false);
    const QString focused = FView->LastFocusedFilename();
    const QStringList selected = FView->LastSelectedFilenames();
    SetPopupOnTop(false);
    vtSearchBox->setEnabled(false);
    {
        const auto restore = qScopeGuard([this] {
            FView->SetTracking(true);
            vtSearchBox->setEnabled(true);
            SetPopupOnTop(true);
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
    FClosing = true;
    SetPopupOnTop(false);
    FTerminateAttached = false;
    SaveWindowGeometry(this);
    if (!CancelAndWait(false)) return;
    event->accept();
}

} // namespace Ostwerk
