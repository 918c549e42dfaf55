/*
 * Caches the desktop's type information in two process-wide dictionaries, one keyed by extension
 * and one by folder path. Each lookup holds its dictionary's lock for the whole look-up-or-fill
 * and takes ShellLock only around the desktop query, so the locks are always taken cache first,
 * shell second.
 */
#include "engine/file_type_cache.h"

#include "platform/file_type_info.h"

#include <mutex>

namespace Ostwerk {

namespace {

using TTypeInfoCache = TThreadDictionary<QString, RFileInfo>;

TTypeInfoCache& ExtensionCache() {
    static TTypeInfoCache cache; // thread-safe first use (magic static)
    return cache;
}

TTypeInfoCache& FolderCache() {
    static TTypeInfoCache cache;
    return cache;
}

// Holds a cache's lock for a whole look-up-or-fill: each key is asked of the desktop once.
class TCacheLock {
public:
    // Locks in the constructor and unlocks in the destructor, so the exception thrown for a failed
    // extension query still releases the cache.
    explicit TCacheLock(TTypeInfoCache& cache) : FCache(cache), FDict(cache.Lock()) {}
    ~TCacheLock() { FCache.Unlock(); }
    TCacheLock(const TCacheLock&) = delete;
    TCacheLock& operator=(const TCacheLock&) = delete;
    TTypeInfoCache::TDictionary& Dict() { return FDict; }

private:
    TTypeInfoCache& FCache;
    TTypeInfoCache::TDictionary& FDict;
};

} // namespace

TFixedCriticalSection& ShellLock() {
    static TFixedCriticalSection lock;
    return lock;
}

bool GetFileTypeInfo(const QString& extension, RFileInfo& info) {
    TCacheLock lock(ExtensionCache());
    auto& dict = lock.Dict();

    // Answered without searching the cache, so an empty extension is never stored nor asked of the
    // desktop.
    if (extension.isEmpty()) {
        info = {0, QStringLiteral("Datei")};
        return true;
    }
    auto it = dict.constFind(extension);
    if (it != dict.constEnd()) {
        info = it.value();
        return true;
    }
    info = {0, {}};
    std::lock_guard shell(ShellLock());
    if (!QueryFileTypeInfo(extension, info.ImageIndex, info.TypeName))
        throw EAssertionFailed(QStringLiteral("Typinformation für \"%1\" nicht verfügbar").arg(extension));
    // Type names are cut to 80 UTF-16 units before being stored.
    info.TypeName.truncate(80);
    dict.insert(extension, info);
    return true;
}

bool GetFolderTypeInfo(const QString& path, RFileInfo& info) {
    TCacheLock lock(FolderCache());
    auto& dict = lock.Dict();
    auto it = dict.constFind(path);
    if (it != dict.constEnd()) {
        info = it.value();
        return true;
    }
    info = {0, {}};
    std::lock_guard shell(ShellLock());
    // Unlike an extension, a failed folder query does not throw; info is reset so the caller never
    // sees what the failed query wrote into it.
    if (!QueryFolderTypeInfo(path, info.ImageIndex, info.TypeName)) {
        info = {0, {}};
        return false;
    }
    info.TypeName.truncate(80);
    dict.insert(path, info);
    return true;
}

} // namespace Ostwerk
