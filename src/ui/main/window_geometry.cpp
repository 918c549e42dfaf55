/*
 * Converts a top-level widget's geometry to and from the form record that the settings functions
 * store. Screen areas come from the window's own screen or, when it has none, from the primary
 * screen.
 */
#include "ui/main/window_geometry.h"

#include "settings/settings_defs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Ostwerk {

namespace {

QScreen* ScreenOf(const QWidget* aWindow) {
    QScreen* screen = aWindow->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The normal (not maximized) frame and client area of the window.
RFormGeometry GeometryOf(const QWidget* aWindow) {
    RFormGeometry form;
    form.Name = aWindow->objectName();
    // Keeps only the part after the last "::", so a namespaced class name such as A::TForm is
    // stored as TForm.
    form.ClassName =
        QString::fromLatin1(aWindow->metaObject()->className()).section(QStringLiteral("::"), -1);
    // A maximized or minimized window yields its normal geometry, so it reopens at the size it had
    // before.
    const QRect client =
        aWindow->isMaximized() || aWindow->isMinimized() ? aWindow->normalGeometry() : aWindow->geometry();
    const QRect frame = aWindow->frameGeometry();
    const QRect current = aWindow->geometry();
    // The frame's thickness on each side, as the window system draws it now.
    form.Bounds = client.adjusted(frame.left() - current.left(), frame.top() - current.top(),
                                  frame.right() - current.right(), frame.bottom() - current.bottom());
    form.ClientSize = client.size();
    form.State = aWindow->isMaximized() ? TWindowState::wsMaximized : TWindowState::wsNormal;
    return form;
}

} // namespace

bool LoadWindowGeometry(QWidget* aWindow) {
    const QScreen* screen = ScreenOf(aWindow);
    RFormGeometry form = GeometryOf(aWindow);
    const RScreenAreas screens{screen->virtualGeometry(), screen->geometry(), screen->availableGeometry()};
    // form is read back after LoadFormSize has seen the three screen areas; on failure the window
    // is left untouched.
    if (!LoadFormSize(form, screens)) return false;
    // Size comes first, then the frame's top-left corner. Maximizing comes last, so un-maximizing
    // returns to the restored normal geometry.
    aWindow->resize(form.ClientSize);
    aWindow->move(form.Bounds.topLeft());
    if (form.State == TWindowState::wsMaximized) aWindow->setWindowState(Qt::WindowMaximized);
    return true;
}

void SaveWindowGeometry(QWidget* aWindow, bool withPosition) {
    SaveFormSize(GeometryOf(aWindow), withPosition, ScreenOf(aWindow)->virtualGeometry());
}

} // namespace Ostwerk
