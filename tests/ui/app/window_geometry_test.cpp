/*
 * Tests how window frames are saved to the settings, restored and kept on screen. FitIntoArea is
 * checked on plain rectangles. Real windows are then saved with SaveWindowGeometry and restored
 * into a fresh window with LoadWindowGeometry, which returns whether anything was stored. The
 * fixture swaps settings provider slot 0 for an in-memory one on a temporary file, so each test
 * starts with nothing stored, and then puts the old provider back.
 */
#include "settings/ini.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/settings_defs.h"
#include "support/qt_printers.h"
#include "ui/app/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Defined in the global namespace, where QRect lives, so googletest finds it and prints a failing
// rectangle as x,y wxh.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace Ostwerk {
namespace {

TEST(FitIntoArea, MovesAndShrinksAFrameIntoTheArea) {
    const QRect area(0, 0, 1600, 1000);
    struct RCase {
        const char* Name;
        QRect Frame;
        QRect Fitted;
    };
    // Against a 1600x1000 area, a frame at 1200,700 sized 800x600 would end at 2000,1300, so it
    // moves back to 800,400. A frame larger than the area shrinks to it and sits at the origin.
    const RCase cases[] = {
        {"inside stays", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"off the right and bottom moves back", QRect(1200, 700, 800, 600), QRect(800, 400, 800, 600)},
        {"title bar above the screen comes down", QRect(-50, -300, 800, 600), QRect(0, 0, 800, 600)},
        {"larger than the screen shrinks to it", QRect(300, 200, 2200, 1200), QRect(0, 0, 1600, 1000)},
        {"too wide only", QRect(500, 100, 2000, 500), QRect(0, 100, 1600, 500)},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FitIntoArea(c.Frame, area), c.Fitted);
    }
    EXPECT_EQ(FitIntoArea(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10)) << "no screen: unchanged";
}

// Windows stored in a settings file of the test's own.
class WindowGeometry : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FSaved = Ini().Provider(0);
        auto provider = std::make_shared<TIniMemFileProvider>();
        provider->SetFilename(FDir.filePath(QStringLiteral("Fyndra.ini")));
        Ini().SetProvider(0, provider);
    }
    void TearDown() override { Ini().SetProvider(0, FSaved); }

    // Every window gets the same object name and starting size, so a new one stands in for the one
    // saved before it.
    static std::unique_ptr<QWidget> NewWindow() {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("fmTest"));
        window->resize(400, 300);
        return window;
    }
    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private:
    QTemporaryDir FDir;
    IIniProviderPtr FSaved;
};

TEST_F(WindowGeometry, ClosingAndOpeningAgainKeepsTheFrameWhereItWas) {
    QRect first;
    for (int cycle = 0; cycle < 4; ++cycle) {
        SCOPED_TRACE(cycle);
        auto window = NewWindow();
        const bool stored = LoadWindowGeometry(window.get());
        // Only the first cycle finds nothing stored.
        EXPECT_EQ(stored, cycle > 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (cycle == 0) {
            // Moves the window well inside the available area and waits, because the window
            // manager places the frame later.
            window->move(Available().topLeft() + QPoint(60, 80));
            const QPoint wanted = Available().topLeft() + QPoint(60, 80);
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == wanted; }));
            first = window->frameGeometry();
        }
        // Each restore must give exactly the frame of the first cycle, so repeated save and load
        // cycles do not drift.
        EXPECT_EQ(window->frameGeometry(), first);
        SaveWindowGeometry(window.get());
    }
}

TEST_F(WindowGeometry, AStoredWindowLargerThanTheScreenOrOffItComesBackInsideIt) {
    const QRect area = Available();
    struct RCase {
        const char* Name;
        QPoint Position;
        QSize Size;
    };
    const RCase cases[] = {
        {"larger than the screen", area.topLeft() + QPoint(100, 100), area.size() + QSize(600, 200)},
        {"title bar above the screen", area.topLeft() + QPoint(10, -500), QSize(300, 200)},
        {"on a screen that is gone", QPoint(area.right() + 2000, 40), QSize(300, 200)},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // Stored as an earlier session on other screens left it.
            auto window = NewWindow();
            // Saved without ever being shown.
            window->resize(c.Size);
            window->move(c.Position);
            SaveWindowGeometry(window.get());
        }
        auto window = NewWindow();
        ASSERT_TRUE(LoadWindowGeometry(window.get()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Fitting can happen after the window is shown, so the test waits for it.
        const bool fits = QTest::qWaitFor([&] { return area.contains(window->frameGeometry()); });
        EXPECT_TRUE(fits) << testing::PrintToString(window->frameGeometry());
    }
}

TEST_F(WindowGeometry, AFirstStartWithADefaultLargerThanTheScreenFitsIt) {
    // At a large scale factor the default size of a window can exceed a small screen.
    const QRect area = Available();
    auto window = NewWindow();
    window->resize(area.size() + QSize(600, 200));
    EXPECT_FALSE(LoadWindowGeometry(window.get())) << "nothing stored yet";
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Many rows at a large scale ask for more height than the screen has.
    SetMinimumHeightOnScreen(window.get(), area.height() + 300);
    // Even with a minimum height larger than the area, the frame must end inside it.
    const bool fits = QTest::qWaitFor([&] { return area.contains(window->frameGeometry()); });
    EXPECT_TRUE(fits) << testing::PrintToString(window->frameGeometry());
}

} // namespace
} // namespace Ostwerk
