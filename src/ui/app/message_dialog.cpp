/*
 * Builds the program's message boxes from a set of buttons. Each requested button gets a German
 * caption, a role, and its result code stored as a property, and the Esc and default buttons are
 * chosen from the set. Modal boxes run exec and report the code of the clicked button; non-modal
 * ones show at once and hand clicks to onClick. Both paths then discard keys so that the closing
 * key does not reach the window below. The box recentres itself over its owner's window once Qt
 * has settled its size.
 */
#include "ui/app/message_dialog.h"

#include "ui/app/close_event_object.h"
#include "ui/app/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <optional>

namespace Ostwerk {

namespace {

// Buttons are added in this order, which matches TMsgDlgBtn, whatever order the caller listed them
// in.
constexpr std::array AllButtons{TMsgDlgBtn::mbYes,      TMsgDlgBtn::mbNo,    TMsgDlgBtn::mbOK,
                                TMsgDlgBtn::mbCancel,   TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry,
                                TMsgDlgBtn::mbIgnore,   TMsgDlgBtn::mbAll,   TMsgDlgBtn::mbNoToAll,
                                TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp,  TMsgDlgBtn::mbClose};

// Qt's message box computes its final size only while it is shown; centring has to follow that.
class TMessageDialog : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // For example, a box 300 wide over a frame at x 100 and 800 wide lands at x 100 + (800 -
        // 300) / 2 = 350.
        if (QWidget* owner = parentWidget()) move(CenteredOver(owner->window()->frameGeometry(), size()));
    }
};

QMessageBox::Icon IconOf(TMsgDlgType dialogType) {
    switch (dialogType) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    // mtCustom shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbYes:
    case TMsgDlgBtn::mbYesToAll:
        return QMessageBox::YesRole;
    case TMsgDlgBtn::mbNo:
    case TMsgDlgBtn::mbNoToAll:
        return QMessageBox::NoRole;
    case TMsgDlgBtn::mbCancel:
    case TMsgDlgBtn::mbAbort:
    case TMsgDlgBtn::mbClose:
        return QMessageBox::RejectRole;
    case TMsgDlgBtn::mbHelp:
        return QMessageBox::HelpRole;
    case TMsgDlgBtn::mbOK:
    case TMsgDlgBtn::mbRetry:
    case TMsgDlgBtn::mbIgnore:
    case TMsgDlgBtn::mbAll:
        break;
    }
    // OK, Retry, Ignore and All accept the box.
    return QMessageBox::AcceptRole;
}

// Esc answers like Cancel, else No, else OK.
std::optional<TMsgDlgBtn> EscapeButtonOf(TMsgDlgButtons buttons) {
    // For example, Yes and No give No. Yes alone gives none, and then no escape button is set.
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK})
        if (buttons.Contains(b)) return b;
    return std::nullopt;
}

} // namespace

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons) {
    if (buttons.Contains(TMsgDlgBtn::mbOK)) return TMsgDlgBtn::mbOK;
    if (buttons.Contains(TMsgDlgBtn::mbYes)) return TMsgDlgBtn::mbYes;
    // Retry is returned even when it is absent; MsgDlgEx then matches no button and sets no
    // default.
    return TMsgDlgBtn::mbRetry;
}

QString ButtonCaption(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return QStringLiteral("&Ja");
    case TMsgDlgBtn::mbNo:
        return QStringLiteral("&Nein");
    case TMsgDlgBtn::mbOK:
        return QStringLiteral("OK");
    case TMsgDlgBtn::mbCancel:
    case TMsgDlgBtn::mbAbort:
        return QStringLiteral("Abbrechen");
    case TMsgDlgBtn::mbRetry:
        return QStringLiteral("Wiederholen");
    case TMsgDlgBtn::mbIgnore:
        return QStringLiteral("Ignorieren");
    case TMsgDlgBtn::mbAll:
        return QStringLiteral("&Alle");
    case TMsgDlgBtn::mbNoToAll:
        return QStringLiteral("N&ein, keine");
    case TMsgDlgBtn::mbYesToAll:
        return QStringLiteral("Ja, &alle");
    case TMsgDlgBtn::mbHelp:
        return QStringLiteral("Hilfe");
    case TMsgDlgBtn::mbClose:
        return QStringLiteral("Schließen");
    }
    return {};
}

int ModalResultOf(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return mrYes;
    case TMsgDlgBtn::mbNo:
        return mrNo;
    case TMsgDlgBtn::mbOK:
        return mrOk;
    case TMsgDlgBtn::mbCancel:
        return mrCancel;
    case TMsgDlgBtn::mbAbort:
        return mrAbort;
    case TMsgDlgBtn::mbRetry:
        return mrRetry;
    case TMsgDlgBtn::mbIgnore:
        return mrIgnore;
    case TMsgDlgBtn::mbAll:
        return mrAll;
    case TMsgDlgBtn::mbNoToAll:
        return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll:
        return mrYesToAll;
    case TMsgDlgBtn::mbHelp:
        return mrHelp;
    case TMsgDlgBtn::mbClose:
        return mrClose;
    }
    // Only reached for a value outside the enumeration.
    return mrNone;
}

QString DefaultCaption(TMsgDlgType dialogType) {
    switch (dialogType) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warnung");
    case TMsgDlgType::mtError:
        return QStringLiteral("Fehler");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Bestätigen");
    case TMsgDlgType::mtCustom:
        break;
    }
    // mtCustom falls back to the program's display name.
    return QApplication::applicationDisplayName();
}

QPoint CenteredOver(const QRect& parentFrame, const QSize& dialogSize) {
    // Uses integer halves, so a box larger than the frame gets a negative offset and sits left of
    // or above it.
    return {parentFrame.left() + (parentFrame.width() - dialogSize.width()) / 2,
            parentFrame.top() + (parentFrame.height() - dialogSize.height()) / 2};
}

int MsgDlgEx(bool modal, const QString& text, const QString& caption, TMsgDlgType dialogType,
             TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, QWidget* parent, const TNotifyEvent& onClick,
             int helpContext) {
    auto* box = new TMessageDialog(parent);
    TCloseAction action = TCloseAction::caNone;
    TCloseEventObject::FormClose(box, action);
    // The box is freed on close only when FormClose leaves the action at caFree.
    box->setAttribute(Qt::WA_DeleteOnClose, action == TCloseAction::caFree);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setProperty(HelpContextProperty, helpContext);
    box->setIcon(IconOf(dialogType));
    box->setTextFormat(Qt::PlainText); // file names may contain "<"
    QString shown = text;
    // Works on a copy, since text is const; Windows line breaks become single newlines.
    box->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->setWindowTitle(caption.isEmpty() ? DefaultCaption(dialogType) : caption);

    const std::optional<TMsgDlgBtn> escape = EscapeButtonOf(buttons);
    for (TMsgDlgBtn b : AllButtons) {
        if (!buttons.Contains(b)) continue;
        // The role decides where Qt places each button and whether it accepts or rejects the box.
        QPushButton* button = box->addButton(ButtonCaption(b), RoleOf(b));
        button->setProperty(ModalResultProperty, ModalResultOf(b));
        if (b == defaultButton) box->setDefaultButton(button);
        // escape holds nothing when the set has none of Cancel, No or OK, so then no button
        // matches.
        if (escape == b) box->setEscapeButton(button);
        if (!modal)
            QObject::connect(button, &QAbstractButton::clicked, button, [button, onClick] {
                if (onClick)
                    onClick(button);
                else
                    TCloseEventObject::ButtonCloseForm(button);
            });
    }

    if (!modal) {
        box->setWindowModality(Qt::NonModal);
        // Only the keys still held are dropped, on every close of the box.
        QObject::connect(box, &QDialog::finished, box, [] { DiscardHeldKeys(); });
        box->show();
        box->raise();
        box->activateWindow();
        // -1 is not a result code, so callers can tell the non-modal path apart.
        return -1;
    }

    int result = mrCancel; // closed without a button
    QPointer<QMessageBox> guard(box);
    const QMetaObject::Connection clicked =
        QObject::connect(box, &QMessageBox::buttonClicked, box, [&result](QAbstractButton* button) {
            result = button->property(ModalResultProperty).toInt();
        });
    box->exec(); // frees the box when it closes
    // When the box was freed, its connections went with it. A surviving box is cut loose so that a
    // later click cannot write into the finished result.
    if (guard) QObject::disconnect(clicked);
    DiscardQueuedKeys();
    return result;
}

int MsgDlgButtons(bool modal, const QString& text, const QString& caption, TMsgDlgType dialogType,
                  TMsgDlgButtons buttons, QWidget* parent, const TNotifyEvent& onClick, int helpContext) {
    return MsgDlgEx(modal, text, caption, dialogType, buttons, DefaultButtonOf(buttons), parent, onClick,
                    helpContext);
}

int MsgDlg(bool modal, const QString& text, const QString& caption, TMsgDlgType dialogType, QWidget* parent,
           const TNotifyEvent& onClick, int helpContext) {
    // The default button then resolves to OK.
    return MsgDlgButtons(modal, text, caption, dialogType, {TMsgDlgBtn::mbOK}, parent, onClick, helpContext);
}

} // namespace Ostwerk
