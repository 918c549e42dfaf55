/*
 * Shows a borderless, always-on-top banner, a single instance that is hidden rather than freed,
 * and fades it in and out with a timer on the main thread. TFadeThread steps through its phases
 * (fade, an optional wait, fade back, done). ShowSplash and StopSplash keep at most one such
 * object in Fade. A left click on the picture hides the banner and opens FileToExecute, and the
 * mouse merely entering it cancels the automatic close.
 */
#include "ui/app/splash_screen.h"

#include "platform/app_windows.h"
#include "ui/app/shell.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace Ostwerk {

namespace {

// The picture is inset by one pixel on each side of the window, leaving room for the gray border
// that paintEvent draws.
const QSize ClientSize(252, 77);
const QRect PictureRect(1, 1, 250, 75);
// The banner sits this many pixels above the screen's centre.
constexpr int AboveCentre = 150;
// Opacity runs from 0 to 255 and is divided by this value for setWindowOpacity.
constexpr int Opaque = 255;

// Both live until the program ends; the banner is hidden, never freed, as it may be shown again.
TfmSplashScreen* Banner = nullptr;
TFadeThread* Fade = nullptr;

// Monotonic milliseconds from the first call on; this is the default clock for the waiting phase.
qint64 SteadyMilliseconds() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

} // namespace

TfmSplashScreen* TfmSplashScreen::Instance() {
    if (!Banner) Banner = new TfmSplashScreen();
    return Banner;
}

// By default a click opens the file with the desktop, and its error text is ignored.
TfmSplashScreen::TfmSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Execute([](const QString& file) { OpenFile(file); }),
      FPicture(new QSvgRenderer(QStringLiteral(":/fyndra/splash_banner.svg"), this)) {
    setObjectName(QStringLiteral("fmSplashScreen"));
    // The program's window style has no say in the banner's look.
    setAttribute(Qt::WA_StyledBackground, false);
    setFixedSize(ClientSize);
    setCursor(Qt::PointingHandCursor);
    FormCreate();
}

// On a 1920×1080 primary screen at 0,0 the banner goes to x = (1920 − 252) / 2 = 834 and y = (1080
// − 77) / 2 − 150 = 351.
void TfmSplashScreen::FormCreate() {
    FStayed = false;
    InitAnimate(0);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect screen = primary->geometry();
        move(screen.left() + (screen.width() - width()) / 2,
             screen.top() + (screen.height() - height()) / 2 - AboveCentre);
    }
}

void TfmSplashScreen::InitAnimate(int aOpacity) {
    // Tracked even where opacity has no effect, so the fade steps still count and end.
    FAlphaBlendValue = aOpacity;
    // Asked once: the window system does not change while the program runs.
    static const bool translucent = WindowOpacityWorks();
    if (translucent) setWindowOpacity(aOpacity / double(Opaque));
}

bool TfmSplashScreen::IncAlphaBlend(int aStep) {
    // Steps only while a whole step still fits below 255. With a step of 10, 240 becomes 250 and
    // the result is false, so the fade ends at 250.
    if (FAlphaBlendValue < Opaque - aStep) InitAnimate(FAlphaBlendValue + aStep);
    return FAlphaBlendValue < Opaque - aStep;
}

bool TfmSplashScreen::DecAlphaBlend(int aStep) {
    // With a step of 10, 15 becomes 5 and the result is false; at 5 nothing changes.
    if (aStep < FAlphaBlendValue) InitAnimate(FAlphaBlendValue - aStep);
    return aStep < FAlphaBlendValue;
}

void TfmSplashScreen::CloseClick() {
    hide();
    if (!FileToExecute.isEmpty() && Execute) Execute(FileToExecute);
}

void TfmSplashScreen::mousePressEvent(QMouseEvent* event) {
    // Only a left click inside the picture counts, not one on the border.
    if (event->button() == Qt::LeftButton && PictureRect.contains(event->position().toPoint())) CloseClick();
}

void TfmSplashScreen::enterEvent(QEnterEvent* /*event*/) {
    // FadeStep reads this to cancel the automatic close.
    FStayed = true;
}

void TfmSplashScreen::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The picture is drawn from its outline at the screen's scale, so it stays sharp.
    FPicture->render(&painter, PictureRect);
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFadeThread::TFadeThread(bool aToShow, bool aAnimated, const QString& aFileToExecute, bool aAutoClose,
                         quint16 aMinSeconds, TClock aClock)
    : FToShow(aToShow), FAnimated(aAnimated), FAutoClose(aAutoClose && aToShow), FMinSeconds(aMinSeconds),
      FClock(aClock ? std::move(aClock) : TClock(SteadyMilliseconds)) {
    TfmSplashScreen* banner = TfmSplashScreen::Instance();
    banner->FileToExecute = aFileToExecute;
    // An animated fade starts from the far end and shows the window at once; without animation the
    // banner is set fully opaque and shown or hidden directly.
    if (FAnimated) {
        banner->InitAnimate(FToShow ? 0 : Opaque);
        banner->show();
    } else {
        banner->InitAnimate(Opaque);
        banner->setVisible(FToShow);
    }
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // The timer stops itself once Tick reports the fade finished.
        if (!Tick()) FTimer.stop();
    });
}

void TFadeThread::Start() {
    // Does nothing if Finished() already holds.
    if (!Finished()) FTimer.start(Stepping);
}

void TFadeThread::Terminate() {
    FTimer.stop();
    FPhase = TPhase::phDone;
}

bool TFadeThread::FadeStep() {
    TfmSplashScreen* banner = TfmSplashScreen::Instance();
    if (banner->FStayed) FAutoClose = false;
    if (FToShow) {
        FResult = banner->IncAlphaBlend(Stepping);
    } else {
        FResult = banner->DecAlphaBlend(Stepping);
        // A fade-out that has ended also hides the window.
        if (!FResult) banner->hide();
    }
    return FResult;
}

// There are three outcomes: without an automatic close the banner stays; with no minimum time it
// fades back at once; otherwise it waits, polling the clock at WaitInterval.
void TFadeThread::AfterFade() {
    if (!FAutoClose) {
        FPhase = TPhase::phDone;
        return;
    }
    if (FMinSeconds == 0) {
        Reverse();
        return;
    }
    FWaitStart = FClock();
    FPhase = TPhase::phWait;
    FTimer.setInterval(WaitInterval);
}

void TFadeThread::Reverse() {
    // Flips the direction, so FadeStep now decreases the opacity.
    FToShow = !FToShow;
    FResult = true;
    if (FAnimated) {
        FPhase = TPhase::phFadeBack;
        FTimer.setInterval(Stepping);
    } else {
        TfmSplashScreen::Instance()->hide();
        FPhase = TPhase::phDone;
    }
}

bool TFadeThread::Tick() {
    switch (FPhase) {
    case TPhase::phFade:
        // Without animation the banner is already shown in full.
        if (!FAnimated || !FadeStep()) AfterFade();
        break;
    case TPhase::phWait:
        // E.g. with a minimum of 3 seconds, it fades back once 3000 ms have passed since the wait
        // began.
        if (FClock() - FWaitStart >= qint64(FMinSeconds) * 1000) Reverse();
        break;
    case TPhase::phFadeBack:
        if (!FadeStep()) FPhase = TPhase::phDone;
        break;
    case TPhase::phDone:
        break;
    }
    return !Finished();
}

void ShowSplash(bool aAnimated, const QString& aFileToExecute, bool aAutoClose, quint16 aMinSeconds) {
    // Stopped first, so only one fade object ever drives the shared banner.
    StopSplash();
    Fade = new TFadeThread(true, aAnimated, aFileToExecute, aAutoClose, aMinSeconds);
    Fade->Start();
}

void StopSplash() {
    if (!Fade) return;
    // The timer is stopped before deletion, so no tick arrives for a freed object.
    Fade->Terminate();
    delete Fade;
    Fade = nullptr;
}

bool WindowOpacityWorks() {
    const QString platform = QGuiApplication::platformName();
    // Under X11 fading depends on a running compositor; any platform not named here gets false.
    if (platform == QLatin1String("xcb")) return X11CompositorActive();
    // Wayland always composites; the offscreen and minimal platforms have no screen to fade on.
    return platform == QLatin1String("wayland") || platform == QLatin1String("windows");
}

TFadeThread* CurrentFade() {
    // Null when no fade has been started or after StopSplash.
    return Fade;
}

} // namespace Ostwerk
