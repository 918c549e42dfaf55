#pragma once
// A window's size, position and state as plain values, so that the settings store can keep them
// without knowing widgets: the window layer fills these from a window and applies them back.
#include <QRect>
#include <QSize>
#include <QString>

namespace Ostwerk {

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

struct RFormGeometry {
    QString Name;      // the window's object name: the key of its geometry
    QString ClassName; // the key an older layout stored it under, e.g. "TfmMain"
    QRect Bounds;      // outer frame in the normal state (position and outer size)
    QSize ClientSize;  // client area in the normal state
    TWindowState State = TWindowState::wsNormal;
};

// The screens a window is placed on.
struct RScreenAreas {
    QRect Desktop;  // the whole virtual desktop: its size names the stored section
    QRect Monitor;  // the monitor showing the window: its size named the section in older layouts
    QRect WorkArea; // the available area of that screen: a restored window stays inside it
};

} // namespace Ostwerk
