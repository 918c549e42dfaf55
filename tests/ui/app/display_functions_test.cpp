/*
 * Checks the display helpers against what Qt reports for the screens of the running platform. The
 * tests cover color depth names, the monitor list, the failure for a monitor index out of range,
 * and copying a window's picture to the clipboard. Expected values are taken from
 * QGuiApplication::screens rather than fixed numbers, so they hold for any screen setup.
 */
#include "ui/app/display_functions.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(DisplayFunctionsTest, ColorDepthNamesKnownDepthsOnly) {
    // 24 and 32 bits share one name.
    const std::pair<quint32, const char*> cases[] = {{4, "Low Color"},
                                                     {8, "Color"},
                                                     {16, "High Color"},
                                                     {24, "True Color"},
                                                     {32, "True Color"},
                                                     // Any other depth leaves the text as it was.
                                                     {15, "vorher"},
                                                     {0, "vorher"},
                                                     {1, "vorher"}};
    for (const auto& [bits, expected] : cases) {
        QString text = QStringLiteral("vorher");
        ColorDepthName(bits, text);
        EXPECT_EQ(text, QLatin1String(expected)) << bits;
    }
}

TEST(DisplayFunctionsTest, MonitorListDescribesEveryScreen) {
    const QList<TMonitorProperties> monitors = GetMonitorList();
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(monitors.size(), screens.size());
    ASSERT_FALSE(monitors.isEmpty());
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const TMonitorProperties& m = monitors[i];
        // Monitors are numbered by their position in Qt's screen list, starting at 0.
        EXPECT_EQ(m.MonitorNum, quint32(i));
        EXPECT_EQ(m.BoundsRect, screens[i]->geometry());
        EXPECT_EQ(m.Width, quint32(screens[i]->geometry().width()));
        EXPECT_EQ(m.WorkareaRect, screens[i]->availableGeometry());
        EXPECT_EQ(m.isPrimary, screens[i] == QGuiApplication::primaryScreen());
        // The comparison is strict, so a square screen does not count as landscape.
        EXPECT_EQ(m.isLandscape, m.Height < m.Width);
        EXPECT_EQ(m.DeviceName, screens[i]->name());
        EXPECT_EQ(m.BitsPerPixel, quint32(screens[i]->depth()));
    }
}

TEST(DisplayFunctionsTest, AMonitorThatDoesNotExistGivesAnErrorName) {
    TMonitorProperties properties;
    properties.Frequency = 7;
    // The screen count is the first index past the end, so this query must fail; -1 covers the
    // other side.
    EXPECT_FALSE(GetMonitorProperties(int(QGuiApplication::screens().size()), properties));
    EXPECT_EQ(properties.DeviceName, QStringLiteral("<Error>"));
    // What the failed query could not read stays as it was.
    EXPECT_EQ(properties.Frequency, 7u);
    EXPECT_FALSE(GetMonitorProperties(-1, properties));
}

TEST(DisplayFunctionsTest, WindowPictureLandsInTheClipboard) {
    QLabel window(QStringLiteral("Bild"));
    window.resize(120, 40);
    window.show();
    // Clearing first makes sure any image found afterwards came from this call.
    QGuiApplication::clipboard()->clear();
    CopyWindowToClipboard(&window, false);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    QGuiApplication::clipboard()->clear();
    CopyWindowToClipboard(&window, true);
    // With false only the presence of an image is checked; with true its size must be the window's
    // size in device pixels, e.g. 120×40 at ratio 2 gives 240×80.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), window.size() * window.devicePixelRatio());
}

} // namespace
} // namespace Ostwerk
