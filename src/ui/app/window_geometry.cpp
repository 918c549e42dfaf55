#include "ui/app/window_geometry.h"

#include "settings/settings_defs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Ostwerk {

namespace {

QScreen* ScreenOf(const QWidget* window) {
    QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

RFormGeometry FormGeometryOf(const QWidget* aWindow) {
    RFormGeometry form;
    form.Name = aWindow->objectName();
    form.ClassName =
        QString::fromLatin1(aWindow->metaObject()->className()).section(QStringLiteral("::"), -1);
    // The frame around the client area, as the window manager draws it (none before the first show).
    const QRect frame = aWindow->frameGeometry();
    const QRect client = aWindow->geometry();
    const QRect normal =
        aWindow->isMaximized() || aWindow->isMinimized() ? aWindow->normalGeometry() : client;
    form.ClientSize = normal.size();
    form.Bounds = QRect(normal.topLeft() - (client.topLeft() - frame.topLeft()),
                        normal.size() + (frame.size() - client.size()));
    form.State = aWindow->isMinimized()   ? TWindowState::wsMinimized
                 : aWindow->isMaximized() ? TWindowState::wsMaximized
                                          : TWindowState::wsNormal;
    return form;
}

RScreenAreas ScreenAreasOf(const QWidget* aWindow) {
    RScreenAreas areas;
    if (QScreen* screen = ScreenOf(aWindow)) {
        areas.Desktop = screen->virtualGeometry();
        areas.Monitor = screen->geometry();
        areas.WorkArea = screen->availableGeometry();
    }
    return areas;
}

bool LoadWindowGeometry(QWidget* aWindow) {
    RFormGeometry form = FormGeometryOf(aWindow);
    if (!LoadFormSize(form, ScreenAreasOf(aWindow))) return false;
    aWindow->resize(form.ClientSize);
    aWindow->move(form.Bounds.topLeft()); // move places the frame
    aWindow->setWindowState(form.State == TWindowState::wsMaximized ? Qt::WindowMaximized
                                                                    : Qt::WindowNoState);
    return true;
}

void SaveWindowGeometry(const QWidget* aWindow, bool withPosition) {
    SaveFormSize(FormGeometryOf(aWindow), withPosition, ScreenAreasOf(aWindow).Desktop);
}

} // namespace Ostwerk
