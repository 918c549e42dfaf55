#include "engine/search_thread.h"

#include "engine/protocol_line.h"
#include "platform/file_utils.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

namespace Ostwerk {

namespace {

// Listing is mostly waiting for the file system: more workers than cores pay off.
// Measured on the bench corpus: two workers per core beat one, more than that gain nothing.
int DefaultWorkerCount() {
    return std::max(4, 2 * QThread::idealThreadCount());
}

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
                             TSearchNotifyEvent aReadyEvent, TSearchNotifyEvent aTerminateEvent,
                             quint16 aSignalRate, QThreadPool* aWorkerPool)
    : FSearchOptions(aSearchOptions), FSignalEvent(std::move(aSignalEvent)),
      FReadyEvent(std::move(aReadyEvent)), FTerminateEvent(std::move(aTerminateEvent)),
      FSignalRate(aSignalRate), FWorkerPool(aWorkerPool ? *aWorkerPool : WorkerPool()),
      FMaxTasksCount(quint16(FWorkerPool.maxThreadCount())) {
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

RResults TSearchThread::Counts() const {
    RResults r;
    for (std::size_t i = 0; i < SearchCounterCount; ++i)
        r.*SearchCounters[i].Field = FCounters[i].load(std::memory_order_relaxed);
    r.CountMaxTasks = FMaxTasksCount;
    r.CountTasks = FCountTasks;
    if (!FisReady && FSignalEvent && FSignalRate != 0) ++r.CountTasks; // the signal task
    r.CountLog = FLog.GetCount();
    r.CountMilliseconds = CountMilliseconds();
    r.isReady = FisReady;
    r.isCanceled = FisCancel;
    return r;
}

RResults TSearchThread::Results() {
    RResults r = Counts();
    r.ResultList = ResultList();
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
        if (FSearchOptions.IsContentSearch())
            FContentSearch = std::make_unique<TContentSearch>(FSearchOptions);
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
            for (const QString& path : startDirectories)
                realFolders << RealPathOf(path);
            FContentSearch->SetStartFolders(realFolders);
        }
        for (const QString& path : startDirectories)
            AddStartDirectory(path);

        // Sleeps until a queue or the task count changes; starts tasks only for queued work.
        while (!Terminated()) {
            const int wake = FWake.load(std::memory_order_acquire);
            // A round of the walk ends when no folder waits or is being listed; the link targets
            // it met make the next round. Only this loop starts directory tasks, so the test holds.
            if (FCountDirectoryTasks == 0 && FDirectories.IsEmpty() && StartLinkRound()) continue;
            // A directory task that ended after the test above may have left link targets.
            if (FCountTasks == 0 && FDirectories.IsEmpty() && (!FContentSearch || FFiles.IsEmpty()) &&
                !HasLinkCandidates())
                break;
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
            if (same || (FSearchOptions.WithSubDirs && IsPathInPath(entries[b], entries[a])))
                deleted[size_t(b)] = true;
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

bool TSearchThread::CountDirectory(const QString& path) {
    ++Counter<&RResults::CountDirectoriesFound>();
    if (!IsPathExcluded(path)) return true;
    ++Counter<&RResults::CountDirectoriesExclude>();
    return false;
}

void TSearchThread::AddStartDirectory(const QString& path) {
    if (!CountDirectory(path)) return;
    TDirectoryListing probe(path, false);
    if (probe.ErrorCode() == 0) { // a start that cannot be listed fails in its own listing
        QString target;
        int error = 0;
        if (CanonicalPath(path, target, error)) FStartTargets << target;
        if (!probe.PseudoFileSystem().isEmpty()) FPseudoDevices.insert(probe.Identity().Device);
        // The same folder under another spelling, such as a link to it.
        if (!ClaimDirectory(probe.Identity())) {
            SkipDirectory(path, QStringLiteral("Schon unter einem anderen Pfad durchsucht, übersprungen"));
            return;
        }
    }
    FDirectories.Enqueue({path, nullptr, true});
}

void TSearchThread::AddDirectory(const QString& path, const std::shared_ptr<const RAncestor>& parent,
                                 bool mayBeLink) {
    if (!CountDirectory(path)) return;
    FDirectories.Enqueue({path, parent, mayBeLink});
    if (FCountTasks.load(std::memory_order_relaxed) < FMaxTasksCount) Wake(); // a worker is free
}

void TSearchThread::AddDirectoryLink(const QString& path, const RFileIdentity& target,
                                     const std::shared_ptr<const RAncestor>& parent) {
    if (!CountDirectory(path)) return;
    // A link back to a directory on its own way down would make the walk endless.
    for (const RAncestor* ancestor = parent.get(); ancestor; ancestor = ancestor->Parent.get())
        if (ancestor->Identity == target) {
            ++Counter<&RResults::CountDirectoriesError>();
            AddLog(ProtocolLine(TProtocolSubject::Directory, path,
                                QStringLiteral("Zyklische Verknüpfung übersprungen")));
            return;
        }
    QString resolved;
    int error = 0;
    if (!CanonicalPath(path, resolved, error)) {
        AddDirectoryError(path, error);
        return;
    }
    for (const QString& start : FStartTargets)
        if (IsPathInPath(resolved, start)) {
            SkipDirectory(path, QStringLiteral("Verknüpfung übersprungen, das Ziel \"") + resolved +
                                    QStringLiteral("\" liegt in einem Startverzeichnis"));
            return;
        }
    std::lock_guard guard(FWalkLock);
    FLinkCandidates.push_back({path, resolved, parent});
}

bool TSearchThread::HasLinkCandidates() {
    std::lock_guard guard(FWalkLock);
    return !FLinkCandidates.empty();
}

QString TSearchThread::ListedLinkPath(const QString& target) const {
    for (qsizetype end = target.size(); end >= 0;
         end = end == 0 ? -1 : target.lastIndexOf(QLatin1Char('/'), end - 1)) {
        const auto it = FListedLinkTargets.constFind(end == 0 ? QStringLiteral("/") : target.left(end));
        if (it != FListedLinkTargets.constEnd()) return it.value() + target.mid(end);
    }
    return {};
}

bool TSearchThread::StartLinkRound() {
    std::vector<RLinkCandidate> links;
    {
        std::lock_guard guard(FWalkLock);
        links.swap(FLinkCandidates);
    }
    if (links.empty()) return false;
    // Each target is listed under its smallest link path, whatever order the workers met the
    // links in; a target below another one of the round comes after it, so it is found listed.
    std::sort(links.begin(), links.end(), [](const RLinkCandidate& a, const RLinkCandidate& b) {
        return a.Target != b.Target ? a.Target < b.Target : a.Path < b.Path;
    });
    for (RLinkCandidate& link : links) {
        const QString listedAs = ListedLinkPath(link.Target);
        if (!listedAs.isEmpty()) {
            SkipDirectory(link.Path, QStringLiteral("Verknüpfung übersprungen, das Ziel \"") + link.Target +
                                         QStringLiteral("\" wird unter \"") + listedAs +
                                         QStringLiteral("\" durchsucht"));
            continue;
        }
        FListedLinkTargets.insert(link.Target, link.Path);
        FDirectories.Enqueue({std::move(link.Path), std::move(link.Parent), true});
    }
    return true;
}

bool TSearchThread::ClaimDirectory(const RFileIdentity& identity) {
    if (identity == RFileIdentity()) return true; // unknown: nothing to compare
    std::lock_guard guard(FWalkLock);
    return FListedDirectories.insert(identity).second;
}

void TSearchThread::SkipDirectory(const QString& path, const QString& reason) {
    ++Counter<&RResults::CountDirectoriesExclude>();
    AddLog(ProtocolLine(TProtocolSubject::Directory, path, reason));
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
    (outsideWorkerLimit ? SignalPool() : FWorkerPool).start(std::move(task));
}

void TSearchThread::HandleDirectory() {
    // While files wait for their content to be read, the listing leaves half of the workers to them.
    const qint64 limit = FContentSearch && !FFiles.IsEmpty() ? std::max<qint64>(1, FMaxTasksCount / 2)
                                                             : qint64(FMaxTasksCount);
    qint64 queued = FDirectories.GetCount();
    while (queued-- > 0 && FCountDirectoryTasks < limit && FCountTasks < FMaxTasksCount) {
        ++FCountTasks;
        ++FCountDirectoryTasks;
        RunTask([this] { DirectoryTask(); });
    }
}

void TSearchThread::HandleFileContent() {
    // While folders wait to be listed, one worker stays free for them.
    const bool listing = !FDirectories.IsEmpty() || FCountDirectoryTasks > 0;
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
            // slot is free for one. Only a listing that runs ends for sure and wakes this wait:
            // one still queued in a pool full of waiting content tasks would never start. One
            // counter, read once: two counters read apart could show a listing that is none.
            if (FCountDirectoryTasksRunning == 0) break;
            FFilesReady.wait(ready, std::memory_order_acquire);
            continue;
        }
        const RContentOutcome outcome = FContentSearch->Search(
            file, FTerminated, Counter<&RResults::CountFilesContentFounds>(), &FExaminedFiles);
        CountContentOutcome(file, outcome);
    }
}

void TSearchThread::CountContentOutcome(RFile& file, const RContentOutcome& outcome) {
    switch (outcome.Result) {
    case TContentResult::Accepted:
        // A file whose writing back failed is a result and a content error at once.
        if (outcome.WriteFailed) {
            ++Counter<&RResults::CountFilesContentError>();
            AddLog(ProtocolLine(TProtocolSubject::Content, file.PathFileName(), outcome.ErrorMessage,
                                outcome.ErrorKind));
        }
        file.ReadFileInfo();
        FFilesContent.Enqueue(std::move(file));
        break;
    case TContentResult::MissingInclude:
        ++Counter<&RResults::CountFilesContentInclude>();
        break;
    case TContentResult::ContainsExclude:
        ++Counter<&RResults::CountFilesContentExclude>();
        break;
    case TContentResult::Canceled:
        break;
    case TContentResult::Failed:
        ++Counter<&RResults::CountFilesContentError>();
        AddLog(ProtocolLine(TProtocolSubject::Content, file.PathFileName(), outcome.ErrorMessage,
                            outcome.ErrorKind));
        break;
    case TContentResult::AlreadyExamined:
        // Reached again through another link: rewriting it twice would replace twice.
        ++Counter<&RResults::CountFilesContentError>();
        AddLog(ProtocolLine(
            TProtocolSubject::Content, file.PathFileName(),
            QStringLiteral("Die Datei wurde in dieser Suche schon über einen anderen Pfad bearbeitet"),
            QStringLiteral("Übersprungen")));
        break;
    }
}

bool TSearchThread::IsFileAllowed(const RFile& file) {
    // The counter of each reason, in the order of TFileRejection.
    static constexpr qint64 RResults::*rejectionCounters[] = {
        nullptr,
        &RResults::CountFilesMaskExclude,
        &RResults::CountFilesMaskInclude,
        &RResults::CountFilesAttributesExclude,
        &RResults::CountFilesAttributesInclude,
        &RResults::CountFilesDateExclude,
        &RResults::CountFilesDateInclude,
        &RResults::CountFilesSizeExclude,
        &RResults::CountFilesSizeInclude,
    };
    const TFileRejection rejection = FFileFilter->Test(file);
    if (rejection == TFileRejection::None) return true;
    ++FCounters[SearchCounterIndex(rejectionCounters[int(rejection)])];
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
            --Search->FCountDirectoryTasksRunning;
            --Search->FCountDirectoryTasks;
            --Search->FCountTasks;
            Search->Wake();
            Search->NotifyContentTasks(); // waiting content tasks check whether listing goes on
        }
    };
    ++FCountDirectoryTasksRunning;
    const TTaskEnd taskEnd{this};
    RDirectoryItem item;
    while (!Terminated() && FDirectories.Dequeue(item))
        ScanDirectory(item);
}

void TSearchThread::AddDirectoryError(const QString& path, int errorCode) {
    ++Counter<&RResults::CountDirectoriesError>();
    AddLog(ProtocolLine(TProtocolSubject::Directory, path, errorCode));
}

void TSearchThread::ScanDirectory(const RDirectoryItem& item) {
    const QString& dir = item.Path;
    TDirectoryListing listing(dir, FStatFiles);
    if (listing.ErrorCode() != 0) {
        AddDirectoryError(dir, listing.ErrorCode());
        return;
    }
    const RFileIdentity identity = listing.Identity();
    // Kernel state is endless and holds no stored files; a start directory inside opens it.
    if (!item.Parent || item.Parent->Identity.Device != identity.Device) {
        const QString pseudo = listing.PseudoFileSystem();
        if (!pseudo.isEmpty() && !FPseudoDevices.contains(identity.Device)) {
            SkipDirectory(dir, QStringLiteral("Pseudo-Dateisystem \"") + pseudo +
                                   QStringLiteral("\" übersprungen"));
            return;
        }
    }
    // Start directories claimed theirs when they were offered.
    if (item.Parent && !ClaimDirectory(identity)) {
        SkipDirectory(dir, QStringLiteral("Schon unter einem anderen Pfad durchsucht, übersprungen"));
        return;
    }

    // The listing opened, so dir exists as a directory (links followed).
    const bool filesExamined = IsPathIncluded(dir);
    if (!filesExamined) ++Counter<&RResults::CountDirectoriesInclude>();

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
            if (!self) self = std::make_shared<const RAncestor>(RAncestor{identity, item.Parent});
            if (entry.Attr & FileFlag::ReparsePoint)
                AddDirectoryLink(fullName, entry.Identity, self);
            else
                AddDirectory(fullName, self, false);
        } else if (filesExamined) {
            if (entry.ErrorCode != 0) {
                ++Counter<&RResults::CountFilesError>();
                AddLog(ProtocolLine(TProtocolSubject::File, JoinPath(dir, entry.Name), entry.ErrorCode));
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
    ++Counter<&RResults::CountFilesFound>();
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
