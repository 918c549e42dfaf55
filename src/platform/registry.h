#pragma once
// The Windows registry, as far as the Explorer entry needs it; behind an interface so that the
// entry's rules are tested against a registry in memory.
#include <QString>

namespace Ostwerk {

enum class TRegistryRoot { ClassesRoot, LocalMachine };

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // Sets a string value (name empty: the key's default value), creating the key when missing;
    // false when that fails.
    virtual bool WriteString(TRegistryRoot root, const QString& key, const QString& name,
                             const QString& data) = 0;
    // The key can be opened for reading.
    virtual bool KeyExists(TRegistryRoot root, const QString& key) = 0;
    // Deletes the key with every sub key, the last sub key first, stopping at the first that stays;
    // true when the key is gone. Throws EInOutError when the key cannot be opened with full access.
    virtual bool DeleteKeyTree(TRegistryRoot root, const QString& key) = 0;
};

// The system's registry; only the Windows build has one.
IRegistry& SystemRegistry();

} // namespace Ostwerk
