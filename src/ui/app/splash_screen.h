#pragma once
// The start banner: a small borderless window over the screen centre that fades in, stays for a
// while and fades out again by itself. A click hides it and opens its target.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QSvgRenderer;

namespace Ostwerk {

class TfmSplashScreen : public QWidget {
    Q_OBJECT
public:
    // The one banner of the process, created on first use.
    static TfmSplashScreen* Instance();

    // What a click opens; nothing when empty.
    QString FileToExecute;
    // Set while the pointer rests on the banner: it then does not close by itself.
    bool FStayed = false;
    // Opens FileToExecute; the desktop's program for it unless a test puts something else here.
    std::function<void(const QString&)> Execute;

    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void InitAnimate(int aOpacity);
    // One step up; whether the banner can become more opaque still.
    bool IncAlphaBlend(int aStep);
    // One step down; whether the banner can become more transparent still.
    bool DecAlphaBlend(int aStep);
    void CloseClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TfmSplashScreen();
    void FormCreate();

    int FAlphaBlendValue = 0;
    QSvgRenderer* FPicture;
};

// Drives one fade of the banner on the window thread: fade in, the least time, fade out and close.
class TFadeThread : public QObject {
public:
    using TClock = std::function<qint64()>; // milliseconds

    // Shows or hides the banner at once and prepares the fade; Start runs it.
    TFadeThread(bool aToShow, bool aAnimated, const QString& aFileToExecute, bool aAutoClose,
                quint16 aMinSeconds, TClock aClock = {});
    void Start();
    // Asks the fade to stop; it then does nothing more.
    void Terminate();
    bool Finished() const { return FPhase == TPhase::phDone; }
    // One step of the fade; false once the fade has ended.
    bool Tick();

    static constexpr quint8 Stepping = 2;
    static constexpr int WaitInterval = 200;

private:
    enum class TPhase { phFade, phWait, phFadeBack, phDone };
    bool FadeStep();
    void AfterFade();
    void Reverse();

    bool FToShow;
    bool FAnimated;
    bool FAutoClose;
    quint16 FMinSeconds;
    bool FResult = true;
    TPhase FPhase = TPhase::phFade;
    qint64 FWaitStart = 0;
    TClock FClock;
    QTimer FTimer;
};

// Stops a running fade, then shows the banner.
void ShowSplash(bool aAnimated, const QString& aFileToExecute, bool aAutoClose, quint16 aMinSeconds);
// Stops and frees the running fade, if any.
void StopSplash();
// Whether the window system can show a translucent window (on X11 only with a compositor).
bool WindowOpacityWorks();
// The fade that runs or ran last; for tests.
TFadeThread* CurrentFade();

} // namespace Ostwerk
