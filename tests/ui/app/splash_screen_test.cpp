/*
 * Checks the splash banner and the fade that drives it. The fixture takes the shared banner
 * instance and swaps its open-target action for a recorder. It then steps TFadeThread by hand
 * through Tick, with a fake clock that reads Now. Each fade shows the banner when it is built, and
 * the tests count ticks to check the opacity ramp, the hold for the minimum time, the stay when
 * auto close is off or FStayed is set, and that a click hides the banner and opens its target. The
 * last test uses ShowSplash instead, which runs on its real timer.
 */
#include "ui/app/splash_screen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

class SplashScreenTest : public ::testing::Test {
protected:
    SplashScreenTest() {
        // The banner is one shared instance that outlives each fixture, so every test first clears
        // FStayed, which an earlier test may have set.
        Banner = TfmSplashScreen::Instance();
        Banner->FStayed = false;
        // Clicks record their target here instead of opening it.
        Banner->Execute = [this](const QString& file) { Opened << file; };
    }
    ~SplashScreenTest() override {
        StopSplash();
        Banner->hide();
        // The recorder captures this fixture, so leaving it on the shared banner would leave a
        // dangling capture behind for the next click.
        Banner->Execute = [](const QString&) {};
    }

    // Runs the fade step by step, noting the opacity after each step, until it ends.
    std::vector<int> Run(TFadeThread& fade, int aLimit = 1000) {
        std::vector<int> steps;
        // The loop ends when Tick reports the end or after aLimit values, so a fade that never
        // ends still returns. The push after the loop adds the opacity left by the last Tick, such
        // as the final 2 of a full fade.
        while (fade.Tick() && int(steps.size()) < aLimit)
            steps.push_back(Banner->AlphaBlendValue());
        steps.push_back(Banner->AlphaBlendValue());
        return steps;
    }

    TfmSplashScreen* Banner = nullptr;
    QStringList Opened;
    // Fake time read by the clock. The tests treat it as milliseconds, so a minimum of 2 seconds
    // ends at 2000.
    qint64 Now = 0;
    TFadeThread::TClock Clock = [this] { return Now; };
};

TEST_F(SplashScreenTest, BannerSitsAboveTheCentreOfThePrimaryScreen) {
    EXPECT_EQ(Banner->size(), QSize(252, 77));
    EXPECT_TRUE(Banner->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(Banner->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Banner->x(), screen.left() + (screen.width() - 252) / 2);
    // Centred across, and 150 pixels above the vertical centre. On a 1920x1080 screen at the
    // origin, x = (1920 - 252) / 2 = 834 and y = (1080 - 77) / 2 - 150 = 501 - 150 = 351.
    EXPECT_EQ(Banner->y(), screen.top() + (screen.height() - 77) / 2 - 150);
}

TEST_F(SplashScreenTest, BannerShowsItsPictureInsideAGreyFrame) {
    const QImage picture = Banner->grab().toImage();
    // Corner pixels belong to the frame, and (5, 5) lies inside it on the white picture.
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::gray));
    EXPECT_EQ(QColor(picture.pixel(251, 76)), QColor(Qt::gray));
    EXPECT_EQ(QColor(picture.pixel(5, 5)), QColor(Qt::white));
    // The coloured band along the bottom of the picture.
    EXPECT_NE(QColor(picture.pixel(125, 72)), QColor(Qt::white));
}

TEST_F(SplashScreenTest, WithoutMinimumTimeFadesInTo254ThenOutAndCloses) {
    // Fading on, no target, auto close on and no minimum time. Building the fade shows the banner
    // fully transparent before any tick.
    TFadeThread fade(true, true, QString(), true, 0, Clock);
    EXPECT_TRUE(Banner->isVisible());
    EXPECT_EQ(Banner->AlphaBlendValue(), 0);
    const std::vector<int> steps = Run(fade);
    // 127 steps of 2 up to 254, then 126 down to 2.
    ASSERT_EQ(steps.size(), 127u + 126u);
    // Each tick moves the opacity by 2. Index 0 holds 2 and index 126, the 127th value, holds 254;
    // the next tick starts down at 252.
    EXPECT_EQ(steps[0], 2);
    EXPECT_EQ(steps[126], 254);
    EXPECT_EQ(steps[127], 252);
    EXPECT_EQ(steps.back(), 2);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(std::abs(steps[i] - steps[i - 1]), 2) << i;
    EXPECT_TRUE(fade.Finished());
    EXPECT_FALSE(Banner->isVisible());
}

TEST_F(SplashScreenTest, StaysFullyShownForTheMinimumSeconds) {
    TFadeThread fade(true, true, QString(), true, 2, Clock);
    // 127 ticks of 2 bring the opacity from 0 to 254.
    for (int i = 0; i < 127; ++i)
        fade.Tick();
    ASSERT_EQ(Banner->AlphaBlendValue(), 254);
    // However often it looks, the time has not come yet.
    Now = 1999;
    // At 1999 the 2000 ms minimum has not passed, so every tick reports the fade as still running
    // and holds full opacity.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(fade.Tick());
    EXPECT_EQ(Banner->AlphaBlendValue(), 254);
    EXPECT_TRUE(Banner->isVisible());
    Now = 2000;
    const std::vector<int> steps = Run(fade);
    EXPECT_EQ(steps.back(), 2);
    EXPECT_FALSE(Banner->isVisible());
}

TEST_F(SplashScreenTest, WithoutAutoCloseOrWhenPointedAtTheBannerStays) {
    {
        // With auto close off, the fade stops at 254 and never hides the banner. Run's step limit
        // ends the loop either way.
        TFadeThread fade(true, true, QString(), false, 0, Clock);
        Run(fade);
        EXPECT_EQ(Banner->AlphaBlendValue(), 254);
        EXPECT_TRUE(Banner->isVisible());
    }
    TFadeThread fade(true, true, QString(), true, 0, Clock);
    fade.Tick();
    // Set after the first tick, while the banner fades in: the fade still climbs to 254 but then
    // holds instead of fading out.
    Banner->FStayed = true;
    Run(fade);
    EXPECT_EQ(Banner->AlphaBlendValue(), 254);
    EXPECT_TRUE(Banner->isVisible());
}

TEST_F(SplashScreenTest, WithoutFadingShowsAtOnceAndClosesAfterTheMinimumTime) {
    // Without fading the banner starts at 255, not 254. A minimum of 1 second ends at Now = 1000,
    // with a tick that returns false.
    TFadeThread fade(true, false, QString(), true, 1, Clock);
    EXPECT_TRUE(Banner->isVisible());
    EXPECT_EQ(Banner->AlphaBlendValue(), 255);
    EXPECT_TRUE(fade.Tick());
    EXPECT_TRUE(Banner->isVisible());
    Now = 1000;
    EXPECT_FALSE(fade.Tick());
    EXPECT_FALSE(Banner->isVisible());
}

TEST_F(SplashScreenTest, ClickHidesTheBannerAndOpensItsTarget) {
    TFadeThread fade(true, true, QStringLiteral("/opt/fyndra/help/index.html"), true, 0, Clock);
    fade.Tick();
    QTest::mouseClick(Banner, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_FALSE(Banner->isVisible());
    EXPECT_EQ(Opened, QStringList{QStringLiteral("/opt/fyndra/help/index.html")});
    // The fade goes on with the hidden banner and does not show it again.
    Run(fade);
    EXPECT_FALSE(Banner->isVisible());

    // A new fade with an empty target shows the banner again. Clicking it opens nothing, so Opened
    // keeps its single entry.
    TFadeThread silent(true, true, QString(), true, 0, Clock);
    QTest::mouseClick(Banner, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(Opened.size(), 1);
}

TEST_F(SplashScreenTest, SecondShowSplashStopsAndFreesTheFirst) {
    // ShowSplash keeps the running fade as CurrentFade, and the QPointer turns null once that
    // object is deleted.
    ShowSplash(true, QString(), false, 0);
    const QPointer<TFadeThread> first = CurrentFade();
    ASSERT_TRUE(first);
    ShowSplash(true, QString(), true, 0);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(CurrentFade());
    // The new fade starts again from full transparency.
    EXPECT_EQ(Banner->AlphaBlendValue(), 0);
    // The second runs on its own timer to its end.
    EXPECT_TRUE(QTest::qWaitFor([] { return CurrentFade()->Finished(); }, 20000));
    EXPECT_FALSE(Banner->isVisible());
    StopSplash();
    EXPECT_EQ(CurrentFade(), nullptr);
}

} // namespace
} // namespace Ostwerk
