/*
 * Writes and removes the Explorer context-menu keys through an IRegistry, so the same code runs
 * against any implementation of that interface. Each of the five class keys gets the entry under
 * two roots, and each entry is a key holding the menu text and the icon, plus a command subkey.
 * Counts of failed values or keys are returned rather than thrown, except for the icon value.
 */
#include "app/context_menu_registry.h"

#include "base/errors.h"

#include <array>

namespace Ostwerk {

namespace {

struct RClassKey {
    const char* Key;
    const char* Placeholder;
};

// Only the folder background uses %V instead of %1.
constexpr std::array<RClassKey, 5> ClassKeys{{
    {"*\\shell\\", "%1"},
    {"Directory\\background\\shell\\", "%V"},
    {"Directory\\shell\\", "%1"},
    {"Drive\\shell\\", "%1"},
    {"Folder\\shell\\", "%1"},
}};

const QString MachineClasses = QStringLiteral("SOFTWARE\\Classes\\");

// "\\server\share" and its long form "\\?\UNC\server\share"; "\\?\C:\" is a local disk.
bool IsNetworkPath(QString path) {
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.startsWith(QLatin1String("\\\\?\\UNC\\"), Qt::CaseInsensitive)) return true;
    return path.startsWith(QLatin1String("\\\\")) && !path.startsWith(QLatin1String("\\\\?\\")) &&
           !path.startsWith(QLatin1String("\\\\.\\"));
}

// The four default values that fail count; a failing icon value ends the registration.
int WriteEntry(IRegistry& registry, TRegistryRoot root, const QString& key, const QString& menuText,
               const QString& icon, const QString& command) {
    // Menu text and command failures add up to at most 2 per entry; an icon failure throws and
    // leaves the keys already written in place.
    int failed = 0;
    if (!registry.WriteString(root, key, QString(), menuText)) ++failed;
    if (!registry.WriteString(root, key, QStringLiteral("Icon"), icon))
        throw EInOutError(QStringLiteral("Der Wert \"Icon\" des Registrierungsschlüssels \"%1\" kann nicht "
                                         "geschrieben werden")
                              .arg(key));
    if (!registry.WriteString(root, key + QStringLiteral("\\command"), QString(), command)) ++failed;
    return failed;
}

} // namespace

int RegisterContextMenu(const QString& programFile, const QString& id, const QString& menuText,
                        IRegistry& registry) {
    if (IsNetworkPath(programFile))
        throw EArgumentError(QStringLiteral(
            "Der Kontextmenüeintrag im Windows-Explorer sollte nicht auf einen Netzwerkpfad verweisen!"));
    // e.g. C:\P\f.exe gives "C:\P\f.exe",0.
    const QString icon = QLatin1Char('"') + programFile + QStringLiteral("\",0");
    int failed = 0;
    for (const RClassKey& classKey : ClassKeys) {
        const QString key = QString::fromLatin1(classKey.Key) + id;
        // The program's name stands unquoted; only the clicked item is quoted.
        const QString command = programFile + QStringLiteral(" /paths=\"") +
                                QString::fromLatin1(classKey.Placeholder) + QLatin1Char('"');
        // Five class keys under two roots, with two counted values each, give at most 20 failures.
        failed += WriteEntry(registry, TRegistryRoot::ClassesRoot, key, menuText, icon, command);
        failed +=
            WriteEntry(registry, TRegistryRoot::LocalMachine, MachineClasses + key, menuText, icon, command);
    }
    return failed;
}

int UnregisterContextMenu(const QString& id, IRegistry& registry) {
    int failed = 0;
    for (const RClassKey& classKey : ClassKeys) {
        const QString key = QString::fromLatin1(classKey.Key) + id;
        // A key that is not there is no failure; each existing key that cannot be deleted counts
        // one, at most 10 in all.
        if (registry.KeyExists(TRegistryRoot::ClassesRoot, key) &&
            !registry.DeleteKeyTree(TRegistryRoot::ClassesRoot, key))
            ++failed;
        if (registry.KeyExists(TRegistryRoot::LocalMachine, MachineClasses + key) &&
            !registry.DeleteKeyTree(TRegistryRoot::LocalMachine, MachineClasses + key))
            ++failed;
    }
    return failed;
}

bool IsContextMenuRegistered(const QString& id, IRegistry& registry) {
    // Only the first class key, *\shell\<id>, under the classes root decides.
    return registry.KeyExists(TRegistryRoot::ClassesRoot, QString::fromLatin1(ClassKeys[0].Key) + id);
}

} // namespace Ostwerk
