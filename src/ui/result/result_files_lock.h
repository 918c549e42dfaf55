#pragma once
// Reads the window's file list under its lock: the search's progress handler appends to it
// between paints.
#include "engine/files_list.h"

namespace Ostwerk {

class TLockedFiles {
public:
    explicit TLockedFiles(TFilesList& files) : FFiles(files), FItems(files.LockList()) {}
    ~TLockedFiles() { FFiles.UnlockList(); }
    TLockedFiles(const TLockedFiles&) = delete;
    TLockedFiles& operator=(const TLockedFiles&) = delete;

    // Nothing for an index outside the list.
    const RFile* At(int index) const {
        return index >= 0 && size_t(index) < FItems.size() ? &FItems[size_t(index)] : nullptr;
    }
    const std::vector<RFile>& Items() const { return FItems; }

private:
    TFilesList& FFiles;
    const std::vector<RFile>& FItems;
};

} // namespace Ostwerk
