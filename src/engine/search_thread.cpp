#include "engine/search_thread.h"

#include "platform/file_utils.h"


#include <QCoreApplication>
#include <chrono>

namespace Ostwerk {

namespace {

// Listing is mostly waiting for the file system: more workers than cores pay off.
// Measured on the bench corpus: two workers per core beat one, more than that gain nothing.
int DefaultWorkerCount() { return std::max(4, 2 * QThread::idealThreadCount()); }

// The last component of a path; empty for the root.
QStringView LastComponent(QStringView path) {
    path = ExcludeTrailingDelimiters(path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

QThreadPool& TSearchThread::WorkerPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool; // lives to the end of the process, as the tasks may
        p->setMaxThreadCount(DefaultWorkerCount());
        return p;
    }();
    return *pool;
}

QThreadPool& TSearchThread::SignalPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(256); // one sleeping task per running search
        return p;
    }();
    return *pool;
}

TSearchThread::TSearchThread(const RSearchOptions& aSearchOptions, TSignalEvent aSignalEvent,
                             TSearchNotifyEvent aReadyEvent, TSearchNotifyEvent aTerminateEvent, quint16 aSignalRate)
    : FSearchOptions(aSearchOptions), FSignalEvent(std::move(aSignalEvent)), FReadyEvent(std::move(aReadyEvent)),
      FTerminateEvent(std::move(aTerminateEvent)), FSignalRate(aSignalRate),
      FMaxTasksCount(quint16(WorkerPool().maxThreadCount())) {
    FLog.Duplicates = TDuplicates::dupAccept;
    FTimer.start();
    connect(this, &QThread::finished, this, &TSearchThread::OnFinished);
    DoSignalEvent(); // the initial snapshot, on the creating (window) thread
    start();
}

TSearchThread::~TSearchThread() {
    if (isRunning()) {
        Cancel();
        wait();
    }
}

void TSearchThread::OnFinished() {
    if (FTerminateEvent) FTerminateEvent(this);
    deleteLater();
}

void TSearchThread::Cancel() {
    if (FisCancel.exchange(true)) return;
    FTerminated = true;
    Wake();
    NotifyContentTasks();
}

void TSearchThread::NotifyContentTasks() {
    FFilesReady.fetch_add(1, std::memory_order_release);
    FFilesReady.notify_all();
}

void TSearchThread::Wake() {
    FWake.fetch_add(1, std::memory_order_release);
    FWake.notify_all();
}

qint64 TSearchThread::CountDirectoriesAllowed() const {
    return FCountDirectoriesFound - FCountDirectoriesMaskExclude - FCountDirectoriesMaskInclude -
           FCountDirectoriesError;
}

qint64 TSearchThread::CountFilesAllowed() const {
    return FCountFilesFound - FCountFilesMaskExclude - FCountFilesMaskInclude - FCountFilesAttributesExclude -
           FCountFilesAttributesInclude - FCountFilesDateExclude - FCountFilesDateInclude - FCountFilesSizeExclude -
           FCountFilesSizeInclude - FCountFilesError;
}

qint64 TSearchThread::CountFilesContentAllowed() const {
    return CountFilesAllowed() - FCountFilesContentInclude - FCountFilesContentExclude - FCountFilesContentError;
}

quint32 TSearchThread::CountMilliseconds() const {
    return FisReady ? FCountMilliseconds.load() : quint32(FTimer.elapsed());
}

QStringList TSearchThread::Log() {
    std::vector<QString> lines = FLog.ToArrayAndClear();
    return QStringList(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

std::vector<RFile> TSearchThread::ResultList() {
    return FSearchOptions.IsContentSearch() ? FFilesContent.ToArrayAndClear() : FFiles.ToArrayAndClear();
}

RResults TSearchThread::Results() {
    RResults r;
    r.CountDirectoriesFound = FCountDirectoriesFound;
    r.CountDirectoriesExclude = FCountDirectoriesMaskExclude;
    r.CountDirectoriesInclude = FCountDirectoriesMaskInclude;
    r.CountDirectoriesError = FCountDirectoriesError;
    r.CountFilesFound = FCountFilesFound;
    r.CountFilesMaskExclude = FCountFilesMaskExclude;
    r.CountFilesMaskInclude = FCountFilesMaskInclude;
    r.CountFilesAttributesExclude = FCountFilesAttributesExclude;
    r.CountFilesAttributesInclude = FCountFilesAttributesInclude;
    r.CountFilesDateExclude = FCountFilesDateExclude;
    r.CountFilesDateInclude = FCountFilesDateInclude;
    r.CountFilesSizeExclude = FCountFilesSizeExclude;
    r.CountFilesSizeInclude = FCountFilesSizeInclude;
    r.CountFilesError = FCountFilesError;
    r.CountFilesContentInclude = FCountFilesContentInclude;
    r.CountFilesContentExclude = FCountFilesContentExclude;
    r.CountFilesContentError = FCountFilesContentError;
    r.CountFilesContentFounds = FCountFilesContentFounds;
    r.ResultList = ResultList();
    r.CountMaxTasks = FMaxTasksCount;
    r.CountTasks = FCountTasks;
    if (!FisReady && FSignalEvent && FSignalRate != 0) ++r.CountTasks; // the signal task
    r.CountLog = LogCount();
    r.CountMilliseconds = CountMilliseconds();
    r.isReady = FisReady;
    r.isCanceled = FisCancel;
    return r;
}

QString TSearchThread::FatalError() const {
    std::lock_guard guard(FErrorMutex);
    return FFatalError;
}

void TSearchThread::run() {
    try {
        Execute();
    } catch (const EFyndraError& e) {
        std::lock_guard guard(FErrorMutex);
        FFatalError = e.Message();
    } catch (const std::exception& e) {
        std::lock_guard guard(FErrorMutex);
        FFatalError = QString::fromLocal8Bit(e.what());
    }
}

void TSearchThread::Execute() {
    // A cancel requested before the body started must not be forgotten, so the flag is not reset here.
    {
        std::lock_guard guard(FSignalMutex);
        FSignalWorking = true;
    }
    if (FSignalEvent && FSignalRate != 0) RunTask([this] { SignalTask(); }, true);

    try {
        // Masks are compiled once; a malformed one ends the search with its error.
        FPathExclude = TMaskList(FSearchOptions.PathExcludeMask);
        FPathInclude = TMaskList(FSearchOptions.PathIncludeMask);
        FFileFilter = std::make_unique<TFileFilter>(FSearchOptions);
        if (FSearchOptions.IsContentSearch()) FContentSearch = std::make_unique<TContentSearch>(FSearchOptions);
        // A content search whose filters look at names only reads each file's data when it opens
        // the file anyway.
        const RSearchOptions& o = FSearchOptions;
        FStatFiles = !FContentSearch || !o.AttributesExclude.IsEmpty() || !o.AttributesInclude.IsEmpty() ||
                     o.DateStartExclude != 0 || o.DateEndExclude != 0 || o.DateStartInclude != 0 ||
                     o.DateEndInclude != 0 || o.MinSizeExclude != 0 || o.MaxSizeExclude != 0 ||
                     o.MinSizeInclude != 0 || o.MaxSizeInclude != 0;
        const QStringList startDirectories = PrepareStartDirectories();
        if (FContentSearch) {
            QStringList realFolders;
            for (const QString& path : startDirectories) realFolders << RealPathOf(path);
            FContentSearch->SetStartFolders(realFolders);
        }
        for (const QString& path : startDirectories) AddDirectory(path, nullptr);

        // Sleeps until a queue or the task count changes; starts tasks only for queued work.
        while (!Terminated()) {
            const int wake = FWake.load(std::memory_order_acquire);
            if (FCountTasks == 0 && FDirectories.IsEmpty() && (!FContentSearch || FFiles.IsEmpty())) break;
            HandleDirectory();
            if (FContentSearch) HandleFileContent();
            FWake.wait(wake, std::memory_order_acquire);
        }
    } catch (...) {
        FTerminated = true; // the tasks still running stop at their next check
        std::lock_guard guard(FErrorMutex);
        if (!FTaskError) FTaskError = std::current_exception();
    }

    {
        std::lock_guard guard(FSignalMutex);
        FSignalWorking = false;
    }
    FSignalWakeUp.notify_all();
    for (int pending = FPendingTasks.load(); pending != 0; pending = FPendingTasks.load())
        FPendingTasks.wait(pending);

    {
        std::lock_guard guard(FErrorMutex);
        if (FTaskError) std::rethrow_exception(FTaskError);
    }
    FCountMilliseconds = quint32(FTimer.elapsed());
    FisReady = true;
    DoSignalEvent();
    if (FReadyEvent) FReadyEvent(this);
}

QStringList TSearchThread::PrepareStartDirectories() const {
    const QStringList entries = SplitList(FSearchOptions.Paths);
    std::vector<bool> deleted(size_t(entries.size()), false);
    // Names are compared exactly: Linux file systems tell upper and lower case apart.
    for (qsizetype a = entries.size() - 1; a >= 0; --a) {
        if (deleted[size_t(a)]) continue;
        for (qsizetype b = entries.size() - 1; b >= 0; --b) {
            if (b == a || deleted[size_t(b)]) continue;
            const bool same = ExcludeTrailingDelimiters(entries[b]) == ExcludeTrailingDelimiters(entries[a]);
            if (same || (FSearchOptions.WithSubDirs && IsPathInPath(entries[b], entries[a]))) deleted[size_t(b)] = true;
        }
    }
    QStringList result;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!deleted[size_t(i)]) result << entries[i];
    return result;
}

bool TSearchThread::IsPathExcluded(QStringView path) const {
    if (FPathExclude.IsEmpty()) return false;
    if (FPathExclude.HasStarPiece()) return true;
    const QStringView last = LastComponent(path);
    return !last.isEmpty() && FPathExclude.MatchesAny(last);
}

bool TSearchThread::IsPathIncluded(QStringView path) const {
    if (FPathInclude.IsEmpty() || FPathInclude.HasStarPiece()) return true;
    for (QStringView component : path.tokenize(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (FPathInclude.MatchesAny(component)) return true;
    return false;
}

void TSearchThread::AddDirectory(const QString& path, const std::shared_ptr<const RAncestor>& parent,
                                 bool mayBeLink) {
    ++FCountDirectoriesFound;
    if (IsPathExcluded(path)) {
        ++FCountDirectoriesMaskExclude;
        return;
    }
    FDirectories.Enqueue({path, parent, mayBeLink});
    if (FCountTasks.load(std::memory_order_relaxed) < FMaxTasksCount) Wake(); // a worker is free
}

void TSearchThread::RunTask(std::function<void()> procedure, bool outsideWorkerLimit) {
    ++FPendingTasks;
    auto task = [this, procedure = std::move(procedure)] {
        try {
            procedure();
        } catch (...) {
            // Ends this task only; the search stops and reports the error.
            std::lock_guard guard(FErrorMutex);
            if (!FTaskError) FTaskError = std::current_exception();
            FTerminated = true;
        }
        if (--FPendingTasks == 0) FPendingTasks.notify_all();
    };
    // The signal task waits most of its life; it must never take the place of a worker, or a
    // few searches at once would leave none for the listing.
    (outsideWorkerLimit ? SignalPool() : WorkerPool()).start(std::move(task));
}

void TSearchThread::HandleDirectory() {
    // While files wait for their content to be read, the listing leaves half of the workers to them.
    const qint64 limit =
        FContentSearch && !FFiles.IsEmpty() ? std::max<qint64>(1, FMaxTasksCount / 2) : qint64(FMaxTasksCount);
    qint64 queued = FDirectories.GetCount();
    while (queued-- > 0 && FCountTasks - FCountContentTasks < limit && FCountTasks < FMaxTasksCount) {
        ++FCountTasks;
        RunTask([this] { DirectoryTask(); });
    }
}

void TSearchThread::HandleFileContent() {
    // While folders wait to be listed, one worker stays free for them.
    const bool listing = !FDirectories.IsEmpty() || FCountTasks - FCountContentTasks > 0;
    const qint64 limit = listing ? std::max<qint64>(1, FMaxTasksCount - 1) : qint64(FMaxTasksCount);
    qint64 queued = FFiles.GetCount();
    while (queued-- > 0 && FCountContentTasks < limit && FCountTasks < FMaxTasksCount) {
        ++FCountTasks;
        ++FCountContentTasks;
        RunTask([this] { ContentTask(); });
    }
}

void TSearchThread::ContentTask() {
    struct TTaskEnd {
        TSearchThread* Search;
        ~TTaskEnd() {
            --Search->FCountContentTasks;
            --Search->FCountTasks;
            Search->Wake();
        }
    } taskEnd{this};
    RFile file;
    while (!Terminated()) {
        const int ready = FFilesReady.load(std::memory_order_acquire);
        file.Clear();
        if (!FFiles.Dequeue(file)) {
            // While folders are being listed, more files come: waiting for them is cheaper than
            // ending and being started again. Without a running listing the task ends, so the
            // slot is free for one.
            if (FCountTasks - FCountContentTasks == 0) break;
            FFilesReady.wait(ready, std::memory_order_acquire);
            continue;
        }
        const RContentOutcome outcome = FContentSearch->Search(file, FTerminated, FCountFilesContentFounds, &FExaminedFiles);
        CountContentOutcome(file, outcome);
    }
}

void TSearchThread::CountContentOutcome(RFile& file, const RContentOutcome& outcome) {
    switch (outcome.Result) {
    case TContentResult::Accepted:
        // A file whose writing back failed is a result and a content error at once.
        if (outcome.WriteFailed) {
            ++FCountFilesContentError;
            AddLog(ContentErrorLine(file.PathFileName(), outcome.ErrorMessage, outcome.ErrorKind));
        }
        file.ReadFileInfo();
        FFilesContent.Enqueue(std::move(file));
        break;
    case TContentResult::MissingInclude: ++FCountFilesContentInclude; break;
    case TContentResult::ContainsExclude: ++FCountFilesContentExclude; break;
    case TContentResult::Canceled: break;
    case TContentResult::Failed:
        ++FCountFilesContentError;
        AddLog(ContentErrorLine(file.PathFileName(), outcome.ErrorMessage, outcome.ErrorKind));
        break;
    case TContentResult::AlreadyExamined:
        // Reached again through another link: rewriting it twice would replace twice.
        ++FCountFilesContentError;
        AddLog(ContentErrorLine(file.PathFileName(),
                                QStringLiteral("Die Datei wurde in dieser Suche schon über einen anderen Pfad bearbeitet"),
                                QStringLiteral("Übersprungen")));
        break;
    }
}

bool TSearchThread::IsFileAllowed(const RFile& file) {
    switch (FFileFilter->Test(file)) {
    case TFileRejection::None: return true;
    case TFileRejection::MaskExclude: ++FCountFilesMaskExclude; break;
    case TFileRejection::MaskInclude: ++FCountFilesMaskInclude; break;
    case TFileRejection::AttributesExclude: ++FCountFilesAttributesExclude; break;
    case TFileRejection::AttributesInclude: ++FCountFilesAttributesInclude; break;
    case TFileRejection::DateExclude: ++FCountFilesDateExclude; break;
    case TFileRejection::DateInclude: ++FCountFilesDateInclude; break;
    case TFileRejection::SizeExclude: ++FCountFilesSizeExclude; break;
    case TFileRejection::SizeInclude: ++FCountFilesSizeInclude; break;
    }
    return false;
}

void TSearchThread::HandOverFiles(std::vector<RFile>& files) {
    if (files.empty()) return;
    FFiles.AddRange(std::move(files));
    if (!FContentSearch) return;
    NotifyContentTasks();
    if (FCountTasks.load(std::memory_order_relaxed) < FMaxTasksCount) Wake(); // a worker is free for them
}

void TSearchThread::DirectoryTask() {
    struct TTaskEnd {
        TSearchThread* Search;
        ~TTaskEnd() {
            --Search->FCountTasks;
            Search->Wake();
            Search->NotifyContentTasks(); // waiting content tasks check whether listing goes on
        }
    } taskEnd{this};
    RDirectoryItem item;
    while (!Terminated() && FDirectories.Dequeue(item)) ScanDirectory(item);
}

void TSearchThread::AddDirectoryError(const QString& path, int errorCode) {
    ++FCountDirectoriesError;
    AddLog(QStringLiteral("Verzeichnis: \"") + path + QStringLiteral("\" - ") + SystemErrorMessage(errorCode) +
           QStringLiteral(" (") + QString::number(errorCode) + QLatin1Char(')'));
}

void TSearchThread::ScanDirectory(const RDirectoryItem& item) {
    const QString& dir = item.Path;
    TDirectoryListing listing(dir, FStatFiles);
    if (listing.ErrorCode() != 0) {
        AddDirectoryError(dir, listing.ErrorCode());
        return;
    }
    // A link back to a directory on its own way down would make the walk endless.
    for (const RAncestor* ancestor = item.Parent.get(); ancestor; ancestor = ancestor->Parent.get())
        if (ancestor->Identity == listing.Identity()) {
            ++FCountDirectoriesError;
            AddLog(QStringLiteral("Verzeichnis: \"") + dir + QStringLiteral("\" - Zyklische Verknüpfung übersprungen"));
            return;
        }

    // The listing opened, so dir exists as a directory (links followed).
    const bool filesExamined = IsPathIncluded(dir);
    if (!filesExamined) ++FCountDirectoriesMaskInclude;

    std::shared_ptr<const RAncestor> self;
    QString linkTarget;
    bool linkTargetRead = !item.MayBeLink;
    std::vector<RFile> accepted;
    RDirEntry entry;
    while (!Terminated() && listing.Next(entry)) {
        if (entry.IsDirectory()) {
            if (!FSearchOptions.WithSubDirs) continue;
            const QString fullName = JoinPath(dir, entry.Name);
            if (entry.ErrorCode != 0) AddDirectoryError(fullName, entry.ErrorCode);
            if (!self) self = std::make_shared<const RAncestor>(RAncestor{listing.Identity(), item.Parent});
            AddDirectory(fullName, self, entry.Attr & FileFlag::ReparsePoint);
        } else if (filesExamined) {
            if (entry.ErrorCode != 0) {
                ++FCountFilesError;
                AddLog(QStringLiteral("Datei: \"") + JoinPath(dir, entry.Name) + QStringLiteral("\" - ") +
                       SystemErrorMessage(entry.ErrorCode) + QStringLiteral(" (") + QString::number(entry.ErrorCode) +
                       QLatin1Char(')'));
            }
            if (!linkTargetRead) {
                ReadReparseTarget(dir, true, linkTarget); // once per directory, not per file
                linkTargetRead = true;
            }
            RFile file = RFile::Create(dir, entry);
            HandleFile(file, linkTarget, accepted);
            if (accepted.size() >= 1024) HandOverFiles(accepted); // huge folders deliver early
        }
    }
    HandOverFiles(accepted); // one lock per directory, not per file
    if (listing.ErrorCode() != 0 && !Terminated()) AddDirectoryError(dir, listing.ErrorCode());
}

void TSearchThread::HandleFile(RFile& file, const QString& dirLinkTarget, std::vector<RFile>& accepted) {
    ++FCountFilesFound;
    if (!IsFileAllowed(file)) return;
    file.SymLink = dirLinkTarget;
    if (!FContentSearch) file.ReadFileInfo(); // content results get it once accepted
    accepted.push_back(std::move(file));
}

void TSearchThread::SignalTask() {
    const auto interval = std::chrono::milliseconds(std::max(1, FSignalRate / 10));
    int round = 0;
    std::unique_lock lock(FSignalMutex);
    while (FSignalWorking) {
        if (++round == 10) {
            round = 0;
            lock.unlock();
            DoSignalEvent();
            lock.lock();
        }
        FSignalWakeUp.wait_for(lock, interval, [this] { return !FSignalWorking; });
    }
}

void TSearchThread::DoSignalEvent() {
    if (!FSignalEvent) return;
    RResults results = Results();
    bool cancel = false;
    const auto call = [&] { FSignalEvent(this, results, cancel); };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        call();
    else
        QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
    if (cancel) Cancel();
}

} // namespace Ostwerk
