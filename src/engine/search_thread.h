#pragma once
// One search: walks the start directories on the engine's worker pool, applies the masks and
// filters, counts every decision, keeps a protocol of problems and hands progress snapshots to
// the window thread. Created by its owner, it starts at once and frees itself after its
// terminate callback ran.
#include "engine/content_search.h"
#include "engine/file_filter.h"
#include "engine/mask.h"
#include "engine/search_counters.h"
#include "engine/search_types.h"
#include "engine/thread_containers.h"
#include "platform/file_system.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace Ostwerk {

class TSearchThread final : public QThread {
    Q_OBJECT

public:
    // aWorkerPool runs the directory and content tasks; null means the shared WorkerPool().
    TSearchThread(const RSearchOptions& aSearchOptions, TSignalEvent aSignalEvent,
                  TSearchNotifyEvent aReadyEvent, TSearchNotifyEvent aTerminateEvent, quint16 aSignalRate,
                  QThreadPool* aWorkerPool = nullptr);
    ~TSearchThread() override;

    // Requests the end of the search; safe from any thread, a second call does nothing.
    void Cancel();

    // The pool that runs the directory, content and signal tasks of every search.
    static QThreadPool& WorkerPool();
    // The pool of the signal tasks, apart from the workers.
    static QThreadPool& SignalPool();

    const RSearchOptions& SearchOptions() const { return FSearchOptions; }

    qint64 CountDirectoriesFound() const { return Count<&RResults::CountDirectoriesFound>(); }
    qint64 CountDirectoriesMaskExclude() const { return Count<&RResults::CountDirectoriesExclude>(); }
    qint64 CountDirectoriesMaskInclude() const { return Count<&RResults::CountDirectoriesInclude>(); }
    qint64 CountDirectoriesError() const { return Count<&RResults::CountDirectoriesError>(); }
    qint64 CountFilesFound() const { return Count<&RResults::CountFilesFound>(); }
    qint64 CountFilesMaskExclude() const { return Count<&RResults::CountFilesMaskExclude>(); }
    qint64 CountFilesMaskInclude() const { return Count<&RResults::CountFilesMaskInclude>(); }
    qint64 CountFilesAttributesExclude() const { return Count<&RResults::CountFilesAttributesExclude>(); }
    qint64 CountFilesAttributesInclude() const { return Count<&RResults::CountFilesAttributesInclude>(); }
    qint64 CountFilesDateExclude() const { return Count<&RResults::CountFilesDateExclude>(); }
    qint64 CountFilesDateInclude() const { return Count<&RResults::CountFilesDateInclude>(); }
    qint64 CountFilesSizeExclude() const { return Count<&RResults::CountFilesSizeExclude>(); }
    qint64 CountFilesSizeInclude() const { return Count<&RResults::CountFilesSizeInclude>(); }
    qint64 CountFilesError() const { return Count<&RResults::CountFilesError>(); }
    qint64 CountFilesContentInclude() const { return Count<&RResults::CountFilesContentInclude>(); }
    qint64 CountFilesContentExclude() const { return Count<&RResults::CountFilesContentExclude>(); }
    qint64 CountFilesContentError() const { return Count<&RResults::CountFilesContentError>(); }
    qint64 CountFilesContentFounds() const { return Count<&RResults::CountFilesContentFounds>(); }
    qint64 CountTasks() const { return FCountTasks; }
    qint64 CountDirectoriesAllowed() const { return Counts().CountDirectoriesAllowed(); }
    qint64 CountFilesAllowed() const { return Counts().CountFilesAllowed(); }
    qint64 CountFilesContentAllowed() const { return Counts().CountFilesContentAllowed(); }
    quint16 SignalRate() const { return FSignalRate; }
    quint16 CountMaxTasks() const { return FMaxTasksCount; }
    quint32 CountMilliseconds() const;
    bool isReady() const { return FisReady; }
    bool isCanceled() const { return FisCancel; }
    bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }

    int LogCount() { return FLog.GetCount(); }
    // The protocol lines not fetched yet; reading empties the list.
    QStringList Log();
    // The accepted files not fetched yet; reading empties the queue.
    std::vector<RFile> ResultList();
    // A snapshot without the result list; reading it takes nothing away.
    RResults Counts() const;
    // A full snapshot; it fetches the result list, so each accepted file is delivered once.
    RResults Results();
    // The message of the error that ended the thread body; empty when none did.
    QString FatalError() const;

protected:
    void run() override;

private:
    template <qint64 RResults::*Field> std::atomic<qint64>& Counter() {
        return FCounters[SearchCounterIndex(Field)];
    }
    template <qint64 RResults::*Field> qint64 Count() const {
        return FCounters[SearchCounterIndex(Field)].load(std::memory_order_relaxed);
    }

    // Identity of a listed directory and its ancestors, to recognise links back up the tree.
    struct RAncestor {
        RFileIdentity Identity;
        std::shared_ptr<const RAncestor> Parent;
    };
    struct RDirectoryItem {
        QString Path;
        std::shared_ptr<const RAncestor> Parent; // null for a start directory
        bool MayBeLink = true;                   // false when the listing that met it knew it is no link
    };
    // A link to a folder outside the start directories, listed in the next round of the walk.
    struct RLinkCandidate {
        QString Path;
        QString Target; // with every link resolved
        std::shared_ptr<const RAncestor> Parent;
    };
    struct RIdentityHash {
        size_t operator()(const RFileIdentity& id) const {
            return std::hash<quint64>()(id.Inode * 31 + id.Device);
        }
    };

    void Execute();
    QStringList PrepareStartDirectories() const;
    void AddStartDirectory(const QString& path);
    // Counts a directory met and tests the exclusion masks; true when it may be listed.
    bool CountDirectory(const QString& path);
    void AddDirectory(const QString& path, const std::shared_ptr<const RAncestor>& parent, bool mayBeLink);
    void AddDirectoryLink(const QString& path, const RFileIdentity& target,
                          const std::shared_ptr<const RAncestor>& parent);
    bool StartLinkRound();
    bool HasLinkCandidates();
    // The path a link target is listed under, itself or below another target; empty when none.
    QString ListedLinkPath(const QString& target) const;
    // False when the directory was listed before in this search.
    bool ClaimDirectory(const RFileIdentity& identity);
    void SkipDirectory(const QString& path, const QString& reason);
    bool IsPathExcluded(QStringView path) const;
    bool IsPathIncluded(QStringView path) const;
    void RunTask(std::function<void()> procedure, bool outsideWorkerLimit = false);
    void HandleDirectory();
    void HandleFileContent();
    void DirectoryTask();
    void ContentTask();
    bool IsFileAllowed(const RFile& file);
    void HandOverFiles(std::vector<RFile>& files);
    void CountContentOutcome(RFile& file, const RContentOutcome& outcome);
    void ScanDirectory(const RDirectoryItem& item);
    // Passes the filters: the file is added to accepted, which the caller hands over in one step.
    void HandleFile(RFile& file, const QString& dirLinkTarget, std::vector<RFile>& accepted);
    void SignalTask();
    void DoSignalEvent();
    void AddLog(const QString& line) { FLog.Add(line); }
    void AddDirectoryError(const QString& path, int errorCode);
    void Wake();
    void NotifyContentTasks();
    void OnFinished();

    RSearchOptions FSearchOptions;
    TSignalEvent FSignalEvent;
    TSearchNotifyEvent FReadyEvent;
    TSearchNotifyEvent FTerminateEvent;
    quint16 FSignalRate;
    QThreadPool& FWorkerPool;
    quint16 FMaxTasksCount;
    TqimThreadQueue<RDirectoryItem> FDirectories;
    TqimThreadQueue<RFile> FFiles;
    TqimThreadQueue<RFile> FFilesContent;
    mutable TqimThreadList<QString> FLog; // its count is part of a const snapshot
    TMaskList FPathExclude;
    TMaskList FPathInclude;
    std::unique_ptr<TFileFilter> FFileFilter;
    std::unique_ptr<TContentSearch> FContentSearch; // only for a content search
    TExaminedFiles FExaminedFiles;
    // The walk lists each folder once: links into the start directories are left to the walk of
    // those, and every other link target is listed in a later round under one path.
    QStringList FStartTargets;                  // the start directories with their links resolved
    std::unordered_set<quint64> FPseudoDevices; // pseudo file systems that hold a start directory
    std::mutex FWalkLock;
    std::unordered_set<RFileIdentity, RIdentityHash> FListedDirectories; // under FWalkLock
    std::vector<RLinkCandidate> FLinkCandidates;                         // under FWalkLock
    QHash<QString, QString> FListedLinkTargets; // target -> the link path it is listed under; main loop only
    bool FStatFiles = true;                     // false: files are listed by name and described when opened

    std::array<std::atomic<qint64>, SearchCounterCount> FCounters{}; // in the order of SearchCounters
    // Worker tasks started and not yet ended; counted when started, so queued work is never lost.
    std::atomic<qint64> FCountTasks{0};
    std::atomic<qint64> FCountContentTasks{0};          // the content tasks among them
    std::atomic<qint64> FCountDirectoryTasks{0};        // the directory tasks among them
    std::atomic<qint64> FCountDirectoryTasksRunning{0}; // and those of them a worker runs already
    // Every task of the pool not yet ended, the signal task included: the final wait.
    std::atomic<int> FPendingTasks{0};
    // Bumped on every change the main loop waits for.
    std::atomic<int> FWake{0};
    // Bumped when files arrive for the content tasks or the listing of a folder ends.
    std::atomic<int> FFilesReady{0};

    QElapsedTimer FTimer;
    std::atomic<quint32> FCountMilliseconds{0};
    std::atomic<bool> FisReady{false};
    std::atomic<bool> FisCancel{false};
    std::atomic<bool> FTerminated{false};

    std::mutex FSignalMutex;
    std::condition_variable FSignalWakeUp;
    bool FSignalWorking = false;

    mutable std::mutex FErrorMutex;
    std::exception_ptr FTaskError;
    QString FFatalError;
};

} // namespace Ostwerk
