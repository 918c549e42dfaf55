/*
 * Tests the lock-guarded containers: the FIFO queue TqimThreadQueue, the list TqimThreadList with
 * its duplicate policy, copy and explicit lock, the dictionary TThreadDictionary, the reentrant
 * lock TFixedCriticalSection, and TFilesList. Most tests read results through ToArrayAndClear,
 * which returns every item in order and empties the container in one call. The concurrency test
 * lets four threads fill a queue while one thread drains it in batches, and checks that no item is
 * lost, duplicated or reordered within its producer. The lock tests check that a thread already
 * holding a container's lock can call the container's own methods again.
 */
#include "engine/files_list.h"
#include "engine/thread_containers.h"

#include <QString>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace Ostwerk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// --- TqimThreadQueue ---------------------------------------------------------------------------

TEST(ThreadQueue, DequeueOnEmptyQueueLeavesTargetUntouched) {
    TqimThreadQueue<QString> queue;
    QString target = QStringLiteral("vorher");
    // On an empty queue Dequeue returns false and does not write the target.
    EXPECT_FALSE(queue.Dequeue(target));
    EXPECT_EQ(target, QStringLiteral("vorher"));
}

TEST(ThreadQueue, DequeueAfterDrainingLeavesLastValue) {
    TqimThreadQueue<int> queue;
    queue.Enqueue(5);
    int target = 0;
    ASSERT_TRUE(queue.Dequeue(target));
    EXPECT_FALSE(queue.Dequeue(target));
    // The failed second Dequeue keeps the value from the successful one.
    EXPECT_EQ(target, 5);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(ThreadQueue, ItemsLeaveInOrderOfArrival) {
    TqimThreadQueue<int> queue;
    for (int i : {3, 1, 2})
        queue.Enqueue(i);
    // AddRange appends behind the items already enqueued, in the range's order.
    queue.AddRange({7, 8});
    std::vector<int> out;
    int value = 0;
    while (queue.Dequeue(value))
        out.push_back(value);
    EXPECT_THAT(out, ElementsAre(3, 1, 2, 7, 8));
}

TEST(ThreadQueue, ToArrayAndClearOnEmptyQueueGivesEmptyVector) {
    TqimThreadQueue<int> queue;
    EXPECT_THAT(queue.ToArrayAndClear(), IsEmpty());
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(ThreadQueue, ToArrayAndClearTakesAllInOrderAndEmptiesQueue) {
    TqimThreadQueue<QString> queue;
    queue.Enqueue(QStringLiteral("a"));
    queue.Enqueue(QStringLiteral("b"));
    EXPECT_THAT(queue.ToArrayAndClear(), ElementsAre(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(ThreadQueue, AddRangeWithEmptyVectorReturnsCurrentCountAndAddsNothing) {
    TqimThreadQueue<int> queue;
    queue.Enqueue(1);
    queue.Enqueue(2);
    // AddRange returns the count after adding, here the unchanged 2. The later list test shows the
    // same rule with 1000 and 2000.
    EXPECT_EQ(queue.AddRange({}), 2);
    EXPECT_THAT(queue.ToArray(), ElementsAre(1, 2));
}

TEST(ThreadQueue, ConcurrentProducersDeliverEveryItemExactlyOnceInTheirOrder) {
    constexpr int Producers = 4;
    constexpr int PerProducer = 10000;
    TqimThreadQueue<int> queue;
    // Each producer decrements this after its last Enqueue, so a zero means every item is already
    // queued.
    std::atomic<int> running{Producers};
    std::vector<int> received;

    std::thread consumer([&] {
        for (;;) {
            const bool producersDone = running.load() == 0; // read before draining: nothing can follow
            // Each pass takes everything queued so far in one call; items enqueued meanwhile wait
            // for the next pass.
            for (int v : queue.ToArrayAndClear())
                received.push_back(v);
            // Stops only after a drain that started once all producers had finished, so the last
            // items are not left behind.
            if (producersDone) break;
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < PerProducer; ++i)
                queue.Enqueue(p * PerProducer + i);
            --running;
        });
    for (auto& t : producers)
        t.join();
    consumer.join();

    // 4 × 10000 = 40000 items, none lost or duplicated.
    ASSERT_EQ(received.size(), size_t(Producers * PerProducer));
    // Each producer's items arrive in the order it sent them.
    std::vector<int> next(Producers);
    for (int v : received) {
        // Decodes producer and index: for v = 23456, p = 2 and the index 3456 must equal next[2].
        const int p = v / PerProducer;
        ASSERT_EQ(v % PerProducer, next[p]) << "producer " << p;
        ++next[p];
    }
    EXPECT_TRUE(queue.IsEmpty());
}

// --- TqimThreadList ----------------------------------------------------------------------------

TEST(ThreadList, DuplicatePoliciesDecideAboutASecondEqualItem) {
    struct Case {
        const char* Name;
        TDuplicates Policy;
        int ExpectedCount;
        bool Throws;
    };
    // dupIgnore drops the second 4 quietly, dupAccept keeps it, and dupError throws EListError
    // without adding it. The later 5 is added under every policy, hence ExpectedCount + 1.
    const std::vector<Case> cases{
        {"ignore", TDuplicates::dupIgnore, 1, false},
        {"accept", TDuplicates::dupAccept, 2, false},
        {"error", TDuplicates::dupError, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TqimThreadList<int> list;
        list.Duplicates = c.Policy;
        list.Add(4);
        if (c.Throws)
            EXPECT_THROW(list.Add(4), EListError);
        else
            EXPECT_NO_THROW(list.Add(4));
        list.Add(5); // a different item is always taken
        EXPECT_EQ(list.GetCount(), c.ExpectedCount + 1);
    }
}

TEST(ThreadList, RemoveByPredicateRemovesOnlyTheFirstMatch) {
    TqimThreadList<QString> list;
    for (const char* s : {"x1", "y", "x2"})
        list.Add(QString::fromLatin1(s));
    const auto startsWithX = [](const QString& s) { return s.startsWith(QLatin1Char('x')); };
    // Only the first match x1 goes. The second call still finds x2, so it returns false only
    // because the predicate matched x1... no: it finds nothing only after x2 is also gone, which
    // is not the case here.
    EXPECT_TRUE(list.Remove(startsWithX));
    EXPECT_THAT(list.ToArrayAndClear(), ElementsAre(QStringLiteral("y"), QStringLiteral("x2")));
    // x2 still starts with 'x', yet this call must return false, so only the list as returned by
    // the earlier ToArrayAndClear, now empty, is searched.
    EXPECT_FALSE(list.Remove(startsWithX));
}

TEST(ThreadList, CopyWithoutSourceReturnsMinusOneAndClears) {
    TqimThreadList<int> plainSource;
    plainSource.Add(1);
    // The cast picks the overload that takes a plain vector; the one below takes another thread
    // list. Both return -1 for a null source and empty the target rather than keeping its items.
    EXPECT_EQ(plainSource.Copy(static_cast<const std::vector<int>*>(nullptr)), -1);
    EXPECT_EQ(plainSource.GetCount(), 0);

    TqimThreadList<int> threadSource;
    threadSource.Add(1);
    EXPECT_EQ(threadSource.Copy(static_cast<TqimThreadList<int>*>(nullptr)), -1);
    EXPECT_EQ(threadSource.GetCount(), 0);
}

TEST(ThreadList, CopyFromAnotherThreadListReplacesContentAndKeepsSource) {
    TqimThreadList<int> source, target;
    for (int i : {1, 2, 3})
        source.Add(i);
    target.Add(9);
    // The target's earlier 9 is replaced, not kept; the return value is the new count, and the
    // source keeps its items.
    EXPECT_EQ(target.Copy(&source), 3);
    EXPECT_THAT(target.ToArrayAndClear(), ElementsAre(1, 2, 3));
    EXPECT_THAT(source.ToArrayAndClear(), ElementsAre(1, 2, 3));
}

TEST(ThreadList, CopyFromItselfKeepsContent) {
    TqimThreadList<int> list;
    for (int i : {1, 2})
        list.Add(i);
    // Copying a list onto itself keeps its items and returns their count.
    EXPECT_EQ(list.Copy(&list), 2);
    EXPECT_THAT(list.ToArrayAndClear(), ElementsAre(1, 2));
}

TEST(ThreadList, ToArrayAndClearGivesItemsInOrderAndEmptiesList) {
    TqimThreadList<int> list;
    for (int i : {3, 1, 2})
        list.Add(i);
    EXPECT_THAT(list.ToArrayAndClear(), ElementsAre(3, 1, 2));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THAT(list.ToArrayAndClear(), IsEmpty());
}

TEST(ThreadList, MovedBatchesKeepTheirOrderAndTheNextEqualBatchMovesNothingAlreadyListed) {
    TqimThreadList<QString> list;
    // The rvalue batch is moved in, so the vector is left empty. All 1000 equal strings are kept
    // under the list's default Duplicates setting.
    std::vector<QString> batch(1000, QStringLiteral("erste"));
    EXPECT_EQ(list.AddRange(std::move(batch)), 1000);
    EXPECT_THAT(batch, IsEmpty());
    // LockList returns the stored vector while the lock is held, and UnlockList must follow.
    const QString* firstItem = &list.LockList().front();
    list.UnlockList();
    EXPECT_EQ(list.AddRange(std::vector<QString>(1000, QStringLiteral("zweite"))), 2000);
    const std::vector<QString> items = list.ToArrayAndClear();
    // Neither adding the second, equal-sized batch nor ToArrayAndClear moved the first item, so
    // its address still matches.
    EXPECT_EQ(&items.front(), firstItem) << "the items already listed stayed where they were";
    EXPECT_EQ(items[999], QStringLiteral("erste"));
    EXPECT_EQ(items[1000], QStringLiteral("zweite"));
}

TEST(ThreadList, ProtocolListAcceptingDuplicatesKeepsRepeatedLines) {
    TqimThreadList<QString> log;
    // A log must keep repeated identical lines, so the list is set to dupAccept explicitly.
    log.Duplicates = TDuplicates::dupAccept;
    const QString line = QStringLiteral("Zugriff verweigert: /root");
    log.Add(line);
    log.Add(line);
    EXPECT_THAT(log.ToArrayAndClear(), ElementsAre(line, line));
}

// --- TThreadDictionary -------------------------------------------------------------------------

TEST(ThreadDictionary, TryGetValueEmptiesOutValueOnMiss) {
    TThreadDictionary<QString, QString> dict;
    dict.AddOrSetValue(QStringLiteral("txt"), QStringLiteral("Textdatei"));
    QString value = QStringLiteral("alt");
    // On a miss the out value is emptied, not left as "alt", so callers cannot read a stale value.
    EXPECT_FALSE(dict.TryGetValue(QStringLiteral("pdf"), value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(dict.TryGetValue(QStringLiteral("txt"), value));
    EXPECT_EQ(value, QStringLiteral("Textdatei"));
}

// --- TFixedCriticalSection ---------------------------------------------------------------------

TEST(FixedCriticalSection, SameThreadMayEnterTwiceAndOtherThreadsGetInAfterBalancedLeave) {
    TFixedCriticalSection lock;
    // Reentrant: the same thread enters twice and must leave twice before another thread can get
    // in.
    lock.Enter();
    lock.Enter();
    lock.Leave();
    lock.Leave();
    bool otherGotIn = false;
    std::thread other([&] {
        // std::lock_guard works because the type offers lock and unlock. While an Enter was still
        // unbalanced, this thread would wait and the join would not return.
        std::lock_guard guard(lock);
        otherGotIn = true;
    });
    other.join();
    EXPECT_TRUE(otherGotIn);
}

TEST(FixedCriticalSection, ContainerOperationsWorkWhileTheSameThreadHoldsTheListLock) {
    TqimThreadList<int> list;
    list.LockList().push_back(1);
    // LockList already holds the lock; Add takes it again on the same thread, which needs the
    // reentrancy tested above.
    list.Add(2); // takes the lock a second time on the same thread
    EXPECT_EQ(list.GetCount(), 2);
    list.UnlockList();
    EXPECT_THAT(list.ToArrayAndClear(), ElementsAre(1, 2));
}

TEST(FilesList, KeepsEqualFilesAddedTwice) {
    TFilesList list;
    RFile file;
    file.Path = QStringLiteral("/a");
    file.Filename = QStringLiteral("b");
    list.Add(file);
    // TFilesList keeps an equal file added a second time, so both entries stay.
    list.Add(file);
    EXPECT_EQ(list.GetCount(), 2);
}

} // namespace
} // namespace Ostwerk
