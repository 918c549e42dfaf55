#pragma once
// A window's stored size, position and state: taken from a widget into the settings and back.
#include "settings/form_geometry.h"

class QPoint;
class QRect;
class QWidget;

namespace Ostwerk {

// The window's normal bounds and state; its object name is the key, its class name the older key.
RFormGeometry FormGeometryOf(const QWidget* aWindow);
// The virtual desktop, the window's monitor and that monitor's work area.
RScreenAreas ScreenAreasOf(const QWidget* aWindow);

// The frame moved and, when larger, shrunk so that it lies inside the area.
QRect FitIntoArea(QRect frame, const QRect& area);

// Applies the stored geometry when there is one, inside the available area of a screen that exists
// now; a window stored minimized comes back normal.
bool LoadWindowGeometry(QWidget* aWindow);
// Puts the window's frame (not its client area) at the point, before and after the first show.
void PlaceFrame(QWidget* aWindow, const QPoint& aFramePos);
// Sets the window's minimum height, but never more than its screen can show, so that a window
// with many rows at a large scale still fits (its rows are squeezed instead).
void SetMinimumHeightOnScreen(QWidget* aWindow, int aHeight);
void SaveWindowGeometry(const QWidget* aWindow, bool withPosition = true);

} // namespace Ostwerk
