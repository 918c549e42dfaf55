#pragma once
// The main windows of the applications on the desktop, as the window manager lists them.
#include <QList>
#include <QString>
#include <optional>

namespace Ostwerk {

struct RAppWindow {
    QString Title;
    QString Program; // the program of the process that owns the window; empty when unknown
};

// Titled top-level windows that belong to no other window and are neither the desktop, a panel
// nor a tool window, in the window manager's order. Nothing when no X display can be reached or
// its window manager keeps no client list.
std::optional<QList<RAppWindow>> AppWindows();

// Whether a compositing manager runs on the X display, so that windows can be translucent.
bool X11CompositorActive();

} // namespace Ostwerk
