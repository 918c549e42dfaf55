#include "ui/app/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace Ostwerk {
namespace {

TEST(Keyboard, KeyIsDownBetweenPressAndRelease) {
    QWidget window;
    window.show();
    for (Qt::Key key : {Qt::Key_A, Qt::Key_F5, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(IsKeyDown(key));
        QTest::keyPress(&window, key);
        EXPECT_TRUE(IsKeyDown(key));
        EXPECT_FALSE(IsKeyDown(Qt::Key_B));
        QTest::keyRelease(&window, key);
        EXPECT_FALSE(IsKeyDown(key));
    }
}

TEST(Keyboard, ModifierKeysAreAskedOfTheWindowSystem) {
    QWidget window;
    window.show();
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(IsKeyDown(Qt::Key_Shift));
    EXPECT_FALSE(IsKeyDown(Qt::Key_Control));
    QTest::keyRelease(&window, Qt::Key_Shift);
    EXPECT_FALSE(IsKeyDown(Qt::Key_Shift));
}

TEST(Keyboard, LeavingTheProgramForgetsHeldKeys) {
    QWidget window;
    window.show();
    QTest::keyPress(&window, Qt::Key_A);
    ASSERT_TRUE(IsKeyDown(Qt::Key_A));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(IsKeyDown(Qt::Key_A));
}

TEST(Keyboard, DiscardedReleaseStillEndsTheKeyPress) {
    QWidget window;
    window.show();
    QTest::keyPress(&window, Qt::Key_A);
    ASSERT_TRUE(IsKeyDown(Qt::Key_A));
    DiscardQueuedKeys();
    QTest::keyRelease(&window, Qt::Key_A);
    EXPECT_FALSE(IsKeyDown(Qt::Key_A));
    // Runs what is queued now, so that the discarding ends before the next test.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the key releases that reach it.
class TReleaseCounter : public QWidget {
public:
    int Releases = 0;

protected:
    void keyReleaseEvent(QKeyEvent* event) override {
        if (!event->isAutoRepeat()) ++Releases;
    }
};

TEST(Keyboard, TheReleaseOfAKeyHeldWhenADialogClosedDoesNotReachTheWindowBelow) {
    TReleaseCounter window;
    window.show();
    QTest::keyPress(&window, Qt::Key_Return); // the press that closed the dialog
    DiscardQueuedKeys();
    QCoreApplication::processEvents(); // the queue is worked off; the key is still held
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &repeat);
    QTest::keyRelease(&window, Qt::Key_Return);
    EXPECT_EQ(window.Releases, 0);
    EXPECT_FALSE(IsKeyDown(Qt::Key_Return));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.Releases, 1) << "the next press and release act again";
}

TEST(Keyboard, BeepNeverWaitsForTheWindowThread) {
    // The window thread is blocked here: a beep that waited for it would never return.
    auto beeped = std::async(std::launch::async, [] { Beep(); });
    EXPECT_EQ(beeped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    Beep();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace Ostwerk
