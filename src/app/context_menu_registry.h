#pragma once
// The entry in the Explorer context menu of files, folders, drives and folder backgrounds that
// starts the program on the clicked item ("/paths="), as keys in a registry. The Windows build
// registers through these with the system's registry.
#include "platform/registry.h"

#include <QString>

namespace Ostwerk {

// Writes the entry below the classes root and below HKEY_LOCAL_MACHINE\SOFTWARE\Classes; the
// number of default values that could not be written (0 to 20). Throws EArgumentError for a
// program on a network path (nothing written) and EInOutError when an icon value fails.
int RegisterContextMenu(const QString& programFile, const QString& id, const QString& menuText,
                        IRegistry& registry);
// Removes the entry; the number of keys that stayed (0 to 10). Throws EInOutError when a key
// cannot be opened for deletion.
int UnregisterContextMenu(const QString& id, IRegistry& registry);
bool IsContextMenuRegistered(const QString& id, IRegistry& registry);

} // namespace Ostwerk
