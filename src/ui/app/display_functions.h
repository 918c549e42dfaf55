#pragma once
// The monitors of the desktop and pictures of windows.
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace Ostwerk {

struct TMonitorProperties {
    quint32 MonitorNum = 0;
    quint32 Left = 0;
    quint32 Height = 0;
    quint32 Top = 0;
    quint32 Width = 0;
    QRect BoundsRect;
    QRect WorkareaRect;
    bool isPrimary = false;
    quint32 PixelsPerInch = 0;
    QString DisplayName;
    QString DeviceName;   // the connector, e.g. "HDMI-1"
    QString DeviceString; // manufacturer and model where the platform gives them
    QString DeviceId;     // the serial number where the platform gives it
    QString DeviceKey;
    bool isLandscape = false;
    bool isRemoveable = false;
    quint32 Frequency = 0;
    quint32 BitsPerPixel = 0;
};

// "Low Color", "Color", "High Color" or "True Color" for 4, 8, 16, 24 and 32 bits; any other depth
// leaves the text as it is.
void ColorDepthName(quint32 aBitsPerPixel, QString& aText);

// The monitor with that index; a monitor that does not exist gives the device name "<Error>".
// True for a landscape monitor.
bool GetMonitorProperties(int aMonitor, TMonitorProperties& aProperties);
QList<TMonitorProperties> GetMonitorList();

// The program's search picture ("Color_Search") drawn at that size for the screen's scale.
QIcon SearchPicture(int aSize, qreal aDevicePixelRatio);

// A picture of the window into the clipboard: its client area, or with its frame where the window
// system lets a program see the frame.
void CopyWindowToClipboard(QWidget* aForm, bool aClientOnly);

} // namespace Ostwerk
