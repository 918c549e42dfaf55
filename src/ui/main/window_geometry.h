#pragma once
// A window's stored size, position and state, read from and written to the settings by its object
// name (and its class name, under which older layouts stored it).
class QWidget;

namespace Ostwerk {

// Applies the stored geometry before the window is shown; a window stored minimized comes back
// normal. False when nothing usable was stored.
bool LoadWindowGeometry(QWidget* aWindow);
void SaveWindowGeometry(QWidget* aWindow, bool withPosition);

} // namespace Ostwerk
