#include "app/context_menu.h"
#include "app/context_menu_registry.h"

#include <QDir>

namespace Ostwerk {

// The Explorer runs the command as written: the program's name needs backslashes.
int RegisterContextMenu(const QString& aFileName, const QString& aRegistryId, const QString& aMenuText) {
    return RegisterContextMenu(QDir::toNativeSeparators(aFileName), aRegistryId, aMenuText, SystemRegistry());
}

int UnregisterContextMenu(const QString& aRegistryId) {
    return UnregisterContextMenu(aRegistryId, SystemRegistry());
}

bool IsContextMenuRegistered(const QString& aRegistryId) {
    return IsContextMenuRegistered(aRegistryId, SystemRegistry());
}

} // namespace Ostwerk
