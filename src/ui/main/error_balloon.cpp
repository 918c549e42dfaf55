/*
 * One tooltip-style frame is kept in a QPointer shared by the free functions and is re-parented to
 * the window of each new control. A request only records control and text and starts a short
 * single-shot timer; Appear then places the balloon below the control and starts the hide timer,
 * and Dismiss stops both timers and hides it. The QPointer becomes null when the owning window
 * deletes the balloon, and the next request then creates a new one.
 */
#include "ui/main/error_balloon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace Ostwerk {

namespace {

QPointer<TErrorBalloon>& SharedBalloon() {
    static QPointer<TErrorBalloon> balloon;
    return balloon;
}

} // namespace

// The ToolTip flag makes the frame its own top-level popup, which Appear places in global
// coordinates.
TErrorBalloon::TErrorBalloon(QWidget* parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ErrorBalloon"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 10, 6);
    layout->setSpacing(8);
    FIcon = new QLabel(this);
    FIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(24, 24));
    FIcon->setAlignment(Qt::AlignTop);
    layout->addWidget(FIcon);
    FMessage = new QLabel(this);
    FMessage->setTextFormat(Qt::PlainText);
    FMessage->setForegroundRole(QPalette::ToolTipText);
    layout->addWidget(FMessage);
    FShowTimer.setSingleShot(true);
    FShowTimer.setInterval(ShowDelay);
    connect(&FShowTimer, &QTimer::timeout, this, &TErrorBalloon::Appear);
    FHideTimer.setSingleShot(true);
    FHideTimer.setInterval(HideDelay);
    connect(&FHideTimer, &QTimer::timeout, this, &TErrorBalloon::Dismiss);
}

void TErrorBalloon::ShowAt(QWidget* aControl, const QString& aText) {
    FControl = aControl;
    FText = aText;
    // Carriage returns are removed only for display; Text() keeps the text as passed, e.g. the
    // input messages with their "\r\n".
    FMessage->setText(QString(aText).remove(QLatin1Char('\r')));
    // Restarting the timer lets a request within ShowDelay replace the pending one.
    FShowTimer.start();
}

void TErrorBalloon::Dismiss() {
    FShowTimer.stop();
    FHideTimer.stop();
    hide();
}

void TErrorBalloon::Appear() {
    // A control deleted or hidden in the meantime shows nothing, and the hide timer is not
    // started.
    if (!FControl || !FControl->isVisible()) return;
    adjustSize();
    // Placed a quarter of the control's width in from its left edge, right below its bottom edge.
    move(FControl->mapToGlobal(QPoint(FControl->width() / 4, FControl->height())));
    show();
    raise();
    FHideTimer.start();
}

void ShowErrorBalloon(QWidget* aControl, const QString& aText) {
    QPointer<TErrorBalloon>& balloon = SharedBalloon();
    QWidget* window = aControl->window();
    if (!balloon)
        balloon = new TErrorBalloon(window);
    else if (balloon->parentWidget() != window)
        balloon->setParent(window, balloon->windowFlags());
    balloon->ShowAt(aControl, aText);
}

void HideErrorBalloon() {
    if (TErrorBalloon* balloon = SharedBalloon()) balloon->Dismiss();
}

TErrorBalloon* ErrorBalloon() {
    return SharedBalloon();
}

} // namespace Ostwerk
