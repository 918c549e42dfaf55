#pragma once
// Small lock-protected containers for data that crosses threads. Each owns one lock and holds it
// for one operation only (or between an explicit lock and unlock call).
#include "base/errors.h"

#include <QHash>
#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace Ostwerk {

// A re-entrant lock that fills a cache line pair of its own, so that locks of different
// containers hit by many workers at once never share a cache line.
class alignas(128) TFixedCriticalSection {
public:
    void Enter() { FLock.lock(); }
    void Leave() { FLock.unlock(); }
    // BasicLockable, for std::lock_guard.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex FLock;
};
static_assert(sizeof(TFixedCriticalSection) == 128);

enum class TDuplicates { dupIgnore, dupAccept, dupError };

template <typename T> class TqimThreadList {
public:
    using TList = std::vector<T>;
    using TComparer = std::function<bool(const T&)>;

    TDuplicates Duplicates = TDuplicates::dupIgnore;

    TList& LockList() {
        FLock.Enter();
        return FList;
    }
    void UnlockList() { FLock.Leave(); }

    void Add(const T& item) {
        std::lock_guard guard(FLock);
        if (Duplicates != TDuplicates::dupAccept &&
            std::find(FList.begin(), FList.end(), item) != FList.end()) {
            if (Duplicates == TDuplicates::dupError)
                throw EListError(QStringLiteral("Duplikate werden in dieser Liste nicht akzeptiert"));
            return;
        }
        FList.push_back(item);
    }
    void Clear() {
        std::lock_guard guard(FLock);
        FList.clear();
    }
    // Removes the first equal item.
    void Remove(const T& item) {
        std::lock_guard guard(FLock);
        auto it = std::find(FList.begin(), FList.end(), item);
        if (it != FList.end()) FList.erase(it);
    }
    int GetCount() {
        std::lock_guard guard(FLock);
        return int(FList.size());
    }
    // Replaces the content with a copy of aList; -1 without a source.
    int Copy(const TList* aList) {
        std::lock_guard guard(FLock);
        FList.clear();
        if (!aList) return -1;
        FList.insert(FList.end(), aList->begin(), aList->end());
        return int(aList->size());
    }
    int Copy(TqimThreadList* aThreadedList) {
        if (!aThreadedList) return Copy(static_cast<const TList*>(nullptr));
        if (aThreadedList == this) return GetCount();
        const TList& source = aThreadedList->LockList(); // source first, then this list
        const int result = Copy(&source);
        aThreadedList->UnlockList();
        return result;
    }
    int AddRange(const TList& values) {
        std::lock_guard guard(FLock);
        FList.insert(FList.end(), values.begin(), values.end());
        return int(FList.size());
    }
    // Moves the items in, in one locked step. Growing leaves room for as much again, so that a
    // list filled by large batches does not move all its items for the very next one.
    int AddRange(TList&& values) {
        std::lock_guard guard(FLock);
        const size_t needed = FList.size() + values.size();
        if (needed > FList.capacity()) FList.reserve(2 * needed);
        FList.insert(FList.end(), std::make_move_iterator(values.begin()),
                     std::make_move_iterator(values.end()));
        values.clear();
        return int(FList.size());
    }
    bool TryGetItem(const TComparer& aComparer, T& aValue) {
        std::lock_guard guard(FLock);
        for (const T& item : FList)
            if (aComparer(item)) {
                aValue = item;
                return true;
            }
        return false;
    }
    bool Contains(const TComparer& aComparer) {
        std::lock_guard guard(FLock);
        return std::any_of(FList.begin(), FList.end(), aComparer);
    }
    // Deletes the first item for which the predicate holds.
    bool Remove(const TComparer& aComparer) {
        std::lock_guard guard(FLock);
        auto it = std::find_if(FList.begin(), FList.end(), aComparer);
        if (it == FList.end()) return false;
        FList.erase(it);
        return true;
    }
    void TrimExcess() {
        std::lock_guard guard(FLock);
        FList.shrink_to_fit();
    }
    // All items in list order; the list is emptied in the same locked step.
    virtual TList ToArrayAndClear() {
        std::lock_guard guard(FLock);
        TList result;
        result.swap(FList);
        return result;
    }
    virtual ~TqimThreadList() = default;

private:
    TFixedCriticalSection FLock;
    TList FList;
};

template <typename T> class TqimThreadQueue {
public:
    using TQueue = std::deque<T>;

    int GetCount() {
        std::lock_guard guard(CS);
        return int(FList.size());
    }
    bool IsEmpty() { return GetCount() == 0; }
    void Enqueue(T value) {
        std::lock_guard guard(CS);
        FList.push_back(std::move(value));
    }
    // Moves the head item into aValue; an empty queue leaves aValue as it was and gives false.
    bool Dequeue(T& aValue) {
        std::lock_guard guard(CS);
        if (FList.empty()) return false;
        aValue = std::move(FList.front());
        FList.pop_front();
        return true;
    }
    void Clear() {
        std::lock_guard guard(CS);
        FList.clear();
    }
    void TrimExcess() {
        std::lock_guard guard(CS);
        FList.shrink_to_fit();
    }
    virtual int AddRange(const std::vector<T>& values) {
        std::lock_guard guard(CS);
        FList.insert(FList.end(), values.begin(), values.end());
        return int(FList.size());
    }
    // Moves the items in, in one locked step.
    int AddRange(std::vector<T>&& values) {
        std::lock_guard guard(CS);
        FList.insert(FList.end(), std::make_move_iterator(values.begin()),
                     std::make_move_iterator(values.end()));
        values.clear();
        return int(FList.size());
    }
    virtual std::vector<T> ToArray() {
        std::lock_guard guard(CS);
        return std::vector<T>(FList.begin(), FList.end());
    }
    virtual std::vector<T> ToArrayAndClear() {
        std::lock_guard guard(CS);
        std::vector<T> result(std::make_move_iterator(FList.begin()), std::make_move_iterator(FList.end()));
        FList.clear();
        return result;
    }
    TQueue& LockList() {
        CS.Enter();
        return FList;
    }
    void UnlockList() { CS.Leave(); }
    virtual ~TqimThreadQueue() = default;

private:
    TFixedCriticalSection CS;
    TQueue FList;
};

template <typename K, typename V> class TThreadDictionary {
public:
    using TDictionary = QHash<K, V>;

    TDictionary& Lock() {
        FLock.Enter();
        return FDict;
    }
    void Unlock() { FLock.Leave(); }

    void Clear() {
        std::lock_guard guard(FLock);
        FDict.clear();
    }
    void Remove(const K& aKey) {
        std::lock_guard guard(FLock);
        FDict.remove(aKey);
    }
    void AddOrSetValue(const K& aKey, const V& aValue) {
        std::lock_guard guard(FLock);
        FDict.insert(aKey, aValue);
    }
    // Empties aValue first, so a miss leaves it empty.
    bool TryGetValue(const K& aKey, V& aValue) {
        aValue = V();
        std::lock_guard guard(FLock);
        auto it = FDict.constFind(aKey);
        if (it == FDict.constEnd()) return false;
        aValue = it.value();
        return true;
    }
    int Count() {
        std::lock_guard guard(FLock);
        return int(FDict.size());
    }

private:
    TFixedCriticalSection FLock;
    TDictionary FDict;
};

} // namespace Ostwerk
