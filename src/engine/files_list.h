#pragma once
// The result list of a result window: files are only ever appended, so adding never searches.
// It keeps them compact (TCompactFiles) behind one lock.
#include "engine/compact_files.h"
#include "engine/thread_containers.h"

#include <mutex>

namespace Ostwerk {

class TFilesList {
public:
    TCompactFiles& LockList() {
        FLock.Enter();
        return FFiles;
    }
    void UnlockList() { FLock.Leave(); }

    void Add(const RFile& aFile) {
        std::lock_guard guard(FLock);
        FFiles.Append(aFile);
    }
    void AddRange(const std::vector<RFile>& aFiles) {
        std::lock_guard guard(FLock);
        for (const RFile& file : aFiles)
            FFiles.Append(file);
    }
    int GetCount() {
        std::lock_guard guard(FLock);
        return FFiles.Count();
    }
    // Gives the memory back.
    void Clear() {
        std::lock_guard guard(FLock);
        FFiles.Clear();
    }

private:
    TFixedCriticalSection FLock;
    TCompactFiles FFiles;
};

} // namespace Ostwerk
