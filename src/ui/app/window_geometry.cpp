#include "ui/app/window_geometry.h"

#include "settings/settings_defs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Ostwerk {

namespace {

QScreen* ScreenOf(const QWidget* window) {
    QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The screen a stored frame belongs on: the one under its centre, or the window's own when that
// screen is gone.
QScreen* ScreenFor(const QRect& frame, const QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    return screen ? screen : ScreenOf(window);
}

// The frame around the client area; before the first show the window manager has not drawn one yet,
// so a title bar's height is assumed.
QSize FrameExtra(const QWidget* window, const RFormGeometry& form) {
    const QSize extra = form.Bounds.size() - form.ClientSize;
    if (extra != QSize(0, 0)) return extra;
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {0, titleBar};
}

// Before the first show the window manager's frame can only be guessed; once it is drawn, the
// window is fitted into its area again with the real frame, and the watch ends.
class TFitWhenFramed : public QObject {
public:
    explicit TFitWhenFramed(QWidget* window) : QObject(window), FWindow(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != FWindow) return false;
        switch (event->type()) {
        case QEvent::Show:
            // A window manager that draws no frame sends no later move: give up after a while.
            QTimer::singleShot(2000, this, [this] { deleteLater(); });
            Fit();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (FWindow->isVisible()) Fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Fit() {
        const QRect frame = FWindow->frameGeometry();
        const QSize extra = frame.size() - FWindow->size();
        const QScreen* screen = ScreenFor(frame, FWindow);
        const QRect fitted = FitIntoArea(frame, screen ? screen->availableGeometry() : QRect());
        if (fitted.size() != frame.size()) FWindow->resize(fitted.size() - extra);
        if (fitted.topLeft() != frame.topLeft()) FWindow->move(fitted.topLeft());
        if (extra != QSize(0, 0)) deleteLater(); // the real frame was known: done
    }

    QWidget* FWindow;
};

} // namespace

QRect FitIntoArea(QRect frame, const QRect& area) {
    if (!area.isValid()) return frame;
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.left() + area.width() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.top() + area.height() - frame.height()));
    return frame;
}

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
    const QSize extra = FrameExtra(aWindow, form);
    if (!LoadFormSize(form, ScreenAreasOf(aWindow))) {
        // Nothing stored: the default size, but never larger than the screen.
        if (const QScreen* screen = ScreenOf(aWindow))
            aWindow->resize(aWindow->size().boundedTo(screen->availableGeometry().size() - extra));
        if (!aWindow->isVisible()) new TFitWhenFramed(aWindow);
        return false;
    }
    const QRect wanted(form.Bounds.topLeft(), form.ClientSize + extra);
    const QScreen* screen = ScreenFor(wanted, aWindow);
    const QRect frame = FitIntoArea(wanted, screen ? screen->availableGeometry() : QRect());
    aWindow->resize(frame.size() - extra);
    PlaceFrame(aWindow, frame.topLeft());
    if (!aWindow->isVisible()) new TFitWhenFramed(aWindow);
    aWindow->setWindowState(form.State == TWindowState::wsMaximized ? Qt::WindowMaximized
                                                                    : Qt::WindowNoState);
    return true;
}

void PlaceFrame(QWidget* aWindow, const QPoint& aFramePos) {
    // A window that has its native window but is not shown yet knows no frame: a plain move would
    // put the client area where the frame belongs, and each save and restore would creep by the
    // frame's size. Its native window places the frame itself.
    QWindow* native = aWindow->windowHandle();
    if (native && !aWindow->isVisible() && aWindow->testAttribute(Qt::WA_WState_Created)) {
        native->setFramePosition(aFramePos);
        return;
    }
    aWindow->move(aFramePos); // frame known, or the window not created yet: move places the frame
}

void SetMinimumHeightOnScreen(QWidget* aWindow, int aHeight) {
    if (const QScreen* screen = ScreenOf(aWindow)) {
        const int frame = aWindow->frameGeometry().height() - aWindow->height();
        aHeight = std::min(aHeight, screen->availableGeometry().height() - frame);
    }
    aWindow->setMinimumHeight(aHeight);
}

void SaveWindowGeometry(const QWidget* aWindow, bool withPosition) {
    SaveFormSize(FormGeometryOf(aWindow), withPosition, ScreenAreasOf(aWindow).Desktop);
}

} // namespace Ostwerk
