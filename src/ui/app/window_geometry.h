#pragma once
// A window's stored size, position and state: taken from a widget into the settings and back.
#include "settings/form_geometry.h"

class QWidget;

namespace Ostwerk {

// The window's normal bounds and state; its object name is the key, its class name the older key.
RFormGeometry FormGeometryOf(const QWidget* aWindow);
// The virtual desktop, the window's monitor and that monitor's work area.
RScreenAreas ScreenAreasOf(const QWidget* aWindow);

// Applies the stored geometry when there is one; a window stored minimized comes back normal.
bool LoadWindowGeometry(QWidget* aWindow);
void SaveWindowGeometry(const QWidget* aWindow, bool withPosition = true);

} // namespace Ostwerk
