#include "engine/file_type_cache.h"

#include "platform/file_type_info.h"

#include <mutex>

namespace Ostwerk {

namespace {

TThreadDictionary<QString, RFileInfo>& ExtensionCache() {
    static TThreadDictionary<QString, RFileInfo> cache; // thread-safe first use (magic static)
    return cache;
}

} // namespace

TFixedCriticalSection& ShellLock() {
    static TFixedCriticalSection lock;
    return lock;
}

bool GetFileTypeInfo(const QString& extension, RFileInfo& info) {
    auto& cache = ExtensionCache();
    auto& dict = cache.Lock(); // held for the whole look-up-or-fill: each extension is asked once
    struct TUnlock {
        TThreadDictionary<QString, RFileInfo>& Cache;
        ~TUnlock() { Cache.Unlock(); }
    } unlock{cache};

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
    info.TypeName.truncate(80);
    dict.insert(extension, info);
    return true;
}

} // namespace Ostwerk
