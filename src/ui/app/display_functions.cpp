/*
 * Reads the desktop's monitors from Qt's screen list into TMonitorProperties records, names colour
 * depths, draws the search icon from an embedded SVG, and grabs a picture of a window for the
 * clipboard. GetMonitorList calls GetMonitorProperties once per screen index, so its order follows
 * QGuiApplication::screens().
 */
#include "ui/app/display_functions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <QWidget>

#include <cmath>

namespace Ostwerk {

void ColorDepthName(quint32 aBitsPerPixel, QString& aText) {
    switch (aBitsPerPixel) {
    case 4:
        aText = QStringLiteral("Low Color");
        break;
    case 8:
        aText = QStringLiteral("Color");
        break;
    case 16:
        aText = QStringLiteral("High Color");
        break;
    case 24:
    case 32:
        aText = QStringLiteral("True Color");
        break;
    default:
        break;
    }
}

bool GetMonitorProperties(int aMonitor, TMonitorProperties& aProperties) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // An index outside the screen list only sets the device name; every other field keeps what the
    // caller passed in, and the result is the caller's own isLandscape value.
    if (aMonitor < 0 || aMonitor >= screens.size()) {
        aProperties.DeviceName = QStringLiteral("<Error>");
        return aProperties.isLandscape;
    }
    const QScreen* screen = screens[aMonitor];
    aProperties.DeviceName = screen->name();
    aProperties.DeviceString =
        QStringList{screen->manufacturer(), screen->model()}.join(QLatin1Char(' ')).trimmed();
    aProperties.DeviceId = screen->serialNumber();
    // Refresh rate and logical DPI are rounded to the nearest whole number; for example, 59.94 Hz
    // becomes 60.
    aProperties.Frequency = quint32(std::lround(screen->refreshRate()));
    aProperties.BitsPerPixel = quint32(screen->depth());

    const QRect bounds = screen->geometry();
    aProperties.MonitorNum = quint32(aMonitor);
    aProperties.Left = quint32(bounds.left());
    aProperties.Top = quint32(bounds.top());
    aProperties.Width = quint32(bounds.width());
    aProperties.Height = quint32(bounds.height());
    aProperties.BoundsRect = bounds;
    aProperties.WorkareaRect = screen->availableGeometry();
    aProperties.isPrimary = screen == QGuiApplication::primaryScreen();
    aProperties.PixelsPerInch = quint32(std::lround(screen->logicalDotsPerInch()));
    // A square or portrait screen gives false; for example, 1080 by 1920 and 1200 by 1200 are both
    // not landscape.
    aProperties.isLandscape = aProperties.Height < aProperties.Width;
    return aProperties.isLandscape;
}

QList<TMonitorProperties> GetMonitorList() {
    QList<TMonitorProperties> monitors;
    for (int i = 0; i < QGuiApplication::screens().size(); ++i) {
        TMonitorProperties properties;
        GetMonitorProperties(i, properties);
        monitors.append(properties);
    }
    return monitors;
}

QIcon SearchPicture(int aSize, qreal aDevicePixelRatio) {
    // The pixmap is sized in device pixels, so size 16 at ratio 1.5 gives 24 by 24. Setting the
    // ratio afterwards makes it paint at 16 logical pixels.
    QPixmap picture(QSize(aSize, aSize) * aDevicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QSvgRenderer(QStringLiteral(":/fyndra/search_picture.svg")).render(&painter);
    painter.end();
    picture.setDevicePixelRatio(aDevicePixelRatio);
    return QIcon(picture);
}

void CopyWindowToClipboard(QWidget* aForm, bool aClientOnly) {
    QPixmap picture;
    if (!aClientOnly) {
        // The frame belongs to the window manager; a screen grab sees it where the system allows.
        const QWidget* window = aForm->window();
        const QRect frame = window->frameGeometry();
        // Window id 0 grabs from the screen itself, so the frame's position is converted to
        // coordinates relative to that screen's origin.
        if (QScreen* screen = window->screen())
            picture = screen->grabWindow(0, frame.x() - screen->geometry().x(),
                                         frame.y() - screen->geometry().y(), frame.width(), frame.height());
    }
    // When only the client area is wanted, when the window has no screen, or when the grab returns
    // nothing, the widget renders itself without its frame.
    if (picture.isNull()) picture = aForm->grab();
    QGuiApplication::clipboard()->setPixmap(picture);
}

} // namespace Ostwerk
