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

    // The file made from the compact list; valid until the next call. Nothing for an index outside
    // the list.
    const RFile* At(int index) const {
        if (!FItems.IsValid(index)) return nullptr;
        FItems.Read(index, FFile);
        return &FFile;
    }
    const TCompactFiles& Items() const { return FItems; }

private:
    TFilesList& FFiles;
    const TCompactFiles& FItems;
    mutable RFile FFile;
};

} // namespace Ostwerk
