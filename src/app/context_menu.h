#pragma once
// The entry in the Explorer context menu of files, folders, drives and folder backgrounds that
// starts the program on the clicked item ("/paths=").
#include "platform/registry.h"

#include <QString>

namespace Ostwerk {

inline const QString ContextMenuId = QStringLiteral("Fyndra3");
inline const QString ContextMenuText = QStringLiteral("Fyndra V.3...");
// The help topic of the menu entry and of the reports about it.
inline constexpr int ContextMenuHelpContext = 230;

// Writes the entry below the classes root and below HKEY_LOCAL_MACHINE\SOFTWARE\Classes; the
// number of default values that could not be written (0 to 20). Throws EArgumentError for a
// program on a network path (nothing written) and EInOutError when an icon value fails.
int RegisterContextMenu(const QString& programFile, const QString& id, const QString& menuText,
                        IRegistry& registry = SystemRegistry());
// Removes the entry; the number of keys that stayed (0 to 10). Throws EInOutError when a key
// cannot be opened for deletion.
int UnregisterContextMenu(const QString& id, IRegistry& registry = SystemRegistry());
bool IsContextMenuRegistered(const QString& id, IRegistry& registry = SystemRegistry());

// What the start-up tells after registering ("install") or removing ("uninstall") the entry.
struct RContextMenuReport {
    QString Text;
    bool Warning = false;
};
// Registers (with the program's full file name, the id ContextMenuId and ContextMenuText) or
// removes the entry, and words the outcome; never throws.
RContextMenuReport RunContextMenuCommand(bool aRegister, const QString& programFile,
                                         IRegistry& registry = SystemRegistry());

} // namespace Ostwerk
