#include "ui/result/wait_banner_form.h"

#include "ui/app/message_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Ostwerk {

TfmWaitBanner::TfmWaitBanner(QWidget* owner)
    : QFrame(owner,
             Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("fmWaitBanner"));
    setWindowTitle(QStringLiteral("Wait..."));
    // The long step keeps the keyboard: the banner is never activated.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(200, 50);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    // Without a window frame, a raised edge sets the banner off from the window below.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);

    pn1 = new QLabel(QStringLiteral("Warten..."), this);
    pn1->setObjectName(QStringLiteral("pn1"));
    pn1->setAlignment(Qt::AlignCenter);
    pn1->setTextFormat(Qt::PlainText);
    pn1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pn1->setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(pn1);
}

QString TfmWaitBanner::Text() const {
    return pn1->text();
}

void TfmWaitBanner::SetText(const QString& text) {
    pn1->setText(text);
}

void TfmWaitBanner::Reshow() {
    if (QWidget* owner = parentWidget()) move(CenteredOver(owner->window()->frameGeometry(), size()));
    // Stays on top by its window flags; a new text is painted before the call returns.
    if (!isVisible()) show();
    repaint();
}

bool TfmWaitBanner::event(QEvent* event) {
    // A window manager may activate it anyway; the focus goes straight back to the owner.
    if (event->type() == QEvent::WindowActivate) {
        QWidget* owner = parentWidget();
        if (owner && owner->isVisible() && owner->isEnabled()) owner->window()->activateWindow();
    }
    return QFrame::event(event);
}

} // namespace Ostwerk
