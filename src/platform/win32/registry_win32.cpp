/*
 * Implements the registry interface with the Windows registry API for two roots, with QString keys
 * and values converted to wide strings. WriteString creates the key if needed and stores a string
 * value. DeleteKeyTree opens the key, empties it through the recursive DeleteSubKeys, closes it
 * and only then deletes it by name from its root. SystemRegistry hands out one function-local
 * static instance that every caller shares.
 */
#include "platform/registry.h"

#include "base/errors.h"
#include "platform/file_system.h"

#include <string>
#include <vector>
#include <windows.h>

namespace Ostwerk {

namespace {

HKEY RootKey(TRegistryRoot root) {
    // Any root other than ClassesRoot maps to HKEY_LOCAL_MACHINE.
    return root == TRegistryRoot::ClassesRoot ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE;
}

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

// Deletes the open key's sub keys from the last to the first, each with its own sub keys.
bool DeleteSubKeys(HKEY key) {
    DWORD count = 0;
    DWORD longest = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // The query reports the longest sub key name without its terminating null, hence the extra
    // slot.
    std::vector<wchar_t> name(longest + 1);
    // Counting down keeps the remaining indices valid, because deleting the key at index i leaves
    // keys 0 to i-1 in place. With count 3 the loop visits 2, 1 and 0; with count 0 it does not
    // run.
    for (DWORD index = count; index-- > 0;) {
        // length is both input and output, so it is reset to the buffer size on every pass because
        // the previous call overwrote it with a name's length.
        DWORD length = DWORD(name.size());
        if (::RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return false;
        HKEY sub = nullptr;
        if (::RegOpenKeyExW(key, name.data(), 0, KEY_ALL_ACCESS, &sub) != ERROR_SUCCESS) return false;
        const bool emptied = DeleteSubKeys(sub);
        ::RegCloseKey(sub);
        // RegDeleteKeyW removes only a key without sub keys, so the recursive emptying must
        // succeed first.
        if (!emptied || ::RegDeleteKeyW(key, name.data()) != ERROR_SUCCESS) return false;
    }
    return true;
}

class TWindowsRegistry : public IRegistry {
public:
    bool WriteString(TRegistryRoot root, const QString& key, const QString& name,
                     const QString& data) override {
        HKEY opened = nullptr;
        if (::RegCreateKeyExW(RootKey(root), Wide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &opened, nullptr) != ERROR_SUCCESS)
            return false;
        const std::wstring value = Wide(data);
        // An empty name writes the key's default value. The byte count includes the terminating
        // null, so "abc" gives (3 + 1) * 2 = 8 bytes.
        const LONG result = ::RegSetValueExW(opened, name.isEmpty() ? nullptr : Wide(name).c_str(), 0, REG_SZ,
                                             reinterpret_cast<const BYTE*>(value.c_str()),
                                             DWORD((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(opened);
        return result == ERROR_SUCCESS;
    }

    bool KeyExists(TRegistryRoot root, const QString& key) override {
        HKEY opened = nullptr;
        // Existence is tested by opening for read, so a key that exists but denies read access
        // also gives false.
        if (::RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(opened);
        return true;
    }

    bool DeleteKeyTree(TRegistryRoot root, const QString& key) override {
        HKEY opened = nullptr;
        const LONG result = ::RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0, KEY_ALL_ACCESS, &opened);
        // A key that cannot be opened throws, while a failure further on only returns false.
        if (result != ERROR_SUCCESS)
            throw EInOutError(
                QStringLiteral("Der Registrierungsschlüssel \"%1\" kann nicht geöffnet werden: %2")
                    .arg(key, SystemErrorMessage(int(result))));
        const bool emptied = DeleteSubKeys(opened);
        ::RegCloseKey(opened);
        // The handle was closed first; the now empty key is then deleted by name from its root.
        return emptied && ::RegDeleteKeyW(RootKey(root), Wide(key).c_str()) == ERROR_SUCCESS;
    }
};

} // namespace

IRegistry& SystemRegistry() {
    // Built on first use and shared by every caller.
    static TWindowsRegistry registry;
    return registry;
}

} // namespace Ostwerk
