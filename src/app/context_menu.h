#pragma once
// The program's entry in the file manager's context menu. On Linux it is written for the current
// user: a desktop entry (the program among those "Öffnen mit" can choose), a KDE service menu, a
// Nautilus script, Nemo actions and a Thunar custom action. The folders follow XDG_DATA_HOME and
// XDG_CONFIG_HOME; no system folder is ever written, also not for root. On Windows it is the
// Explorer entry in the registry (app/context_menu_registry.h).
#include <QString>
#include <functional>

namespace Ostwerk {

// The id and menu text the program registers its entry with.
inline const QString FyndraContextMenuId = QStringLiteral("Fyndra3");
inline const QString FyndraContextMenuText = QStringLiteral("Fyndra V.3...");

// The number of files (Windows: default values) that could not be written; 0 means complete.
// Registering again writes the same. Throws EArgumentError before writing anything when the
// program file lies on a network path or (Linux) the id cannot name a file; on Windows
// EInOutError when an icon value cannot be written.
int RegisterContextMenu(const QString& aFileName, const QString& aRegistryId, const QString& aMenuText);
// The number of files (Windows: keys) that could not be removed; what is not there is no failure.
int UnregisterContextMenu(const QString& aRegistryId);
// Whether the user's desktop entry (Windows: the registry key) written for that id is there.
bool IsContextMenuRegistered(const QString& aRegistryId);

#ifndef Q_OS_WIN
// "Der Kontextmenüeintrag im Dateimanager sollte nicht auf einen Netzwerkpfad verweisen!"
QString NetworkPathRefusalText();
// Replaces the test whether a file lies on a network file system (tests); empty restores it.
void SetNetworkPathTest(std::function<bool(const QString&)> aTest);
#endif

} // namespace Ostwerk
