/*
 * Tests the message dialog helpers and TCloseEventObject. Modal messages are answered by WhenModal
 * handlers while MsgDlg, MsgDlgEx or MsgDlgButtons wait, and the call returns the result code of
 * the pressed button. Non-modal ones return -1 at once; they are then found with OpenMessages,
 * inspected and closed, and their deferred deletion is run before the next case. Buttons carry
 * their code in ModalResultProperty, and the box carries its help context in HelpContextProperty.
 */
#include "support/qt_printers.h"
#include "support/when_modal.h"
#include "ui/app/close_event_object.h"
#include "ui/app/message_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

using Testing::ButtonWithText;
using Testing::OpenMessages;
using Testing::WhenModal;
using B = TMsgDlgBtn;

// The non-modal message boxes now on screen.
void ProcessDeferredDeletes() {
    // Runs pending deleteLater requests first and then other queued events, so closed boxes are
    // really gone before OpenMessages or a QPointer is checked again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The default is the first of OK, Yes and Retry found in the set; with No and Cancel alone it is
// still Retry, although Retry is not offered.
TEST(MessageDialog, DefaultButtonIsOkThenYesThenRetry) {
    struct Case {
        TMsgDlgButtons Buttons;
        B Default;
    };
    const std::vector<Case> cases{
        {{B::mbOK, B::mbCancel}, B::mbOK},    {{B::mbYes, B::mbNo, B::mbOK}, B::mbOK},
        {{B::mbYes, B::mbNo}, B::mbYes},      {{B::mbAbort, B::mbRetry, B::mbIgnore}, B::mbRetry},
        {{B::mbNo, B::mbCancel}, B::mbRetry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultButtonOf(c.Buttons), c.Default);
}

// Each button is shown alone in a non-modal box so its caption and result code can be read; Cancel
// and Abort share the caption "Abbrechen" and differ only by code.
TEST(MessageDialog, ButtonsCarryGermanCaptionsAndTheirResultCodes) {
    struct Case {
        B Button;
        QString Caption;
        int Result;
    };
    const std::vector<Case> cases{
        {B::mbYes, QStringLiteral("&Ja"), mrYes},
        {B::mbNo, QStringLiteral("&Nein"), mrNo},
        {B::mbOK, QStringLiteral("OK"), mrOk},
        {B::mbCancel, QStringLiteral("Abbrechen"), mrCancel},
        {B::mbAbort, QStringLiteral("Abbrechen"), mrAbort},
        {B::mbRetry, QStringLiteral("Wiederholen"), mrRetry},
        {B::mbIgnore, QStringLiteral("Ignorieren"), mrIgnore},
        {B::mbAll, QStringLiteral("&Alle"), mrAll},
        {B::mbNoToAll, QStringLiteral("N&ein, keine"), mrNoToAll},
        {B::mbYesToAll, QStringLiteral("Ja, &alle"), mrYesToAll},
        {B::mbHelp, QStringLiteral("Hilfe"), mrHelp},
        {B::mbClose, QStringLiteral("Schließen"), mrClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption.toStdString());
        EXPECT_EQ(
            MsgDlgEx(false, QStringLiteral("Text"), QString(), TMsgDlgType::mtCustom, {c.Button}, c.Button),
            -1);
        const QList<QMessageBox*> boxes = OpenMessages();
        ASSERT_EQ(boxes.size(), 1);
        const QList<QAbstractButton*> buttons = boxes.first()->buttons();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.first()->text(), c.Caption);
        EXPECT_EQ(buttons.first()->property(ModalResultProperty).toInt(), c.Result);
        // Closing and running deferred deletes leaves OpenMessages with exactly one box in the
        // next case.
        boxes.first()->close();
        ProcessDeferredDeletes();
    }
}

// Expected: "\r\n" in the text becomes one "\n", the caption becomes the title, No is the default
// as named, 240 is attached as the help context, the box stays on top, and it is already deleted
// when MsgDlgEx returns.
TEST(MessageDialog, ModalMessageReturnsTheResultOfThePressedButton) {
    struct Case {
        QString Press;
        int Result;
    };
    const std::vector<Case> cases{{QStringLiteral("&Ja"), mrYes},
                                  {QStringLiteral("&Nein"), mrNo},
                                  {QStringLiteral("Abbrechen"), mrCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Press.toStdString());
        QString defaultButton, title, text;
        int helpContext = 0;
        bool onTop = false;
        QPointer<QMessageBox> shown;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            shown = box;
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            title = box->windowTitle();
            text = box->text();
            helpContext = box->property(HelpContextProperty).toInt();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // ButtonWithText can give null; the guard keeps a wrong caption from crashing and
            // leaves the failure to the result check.
            if (QAbstractButton* button = ButtonWithText(box, c.Press)) button->click();
        });
        const int result = MsgDlgEx(true, QStringLiteral("Erste Zeile\r\nZweite Zeile"),
                                    QStringLiteral("Fyndra V.3"), TMsgDlgType::mtConfirmation,
                                    {B::mbYes, B::mbNo, B::mbCancel}, B::mbNo, nullptr, {}, 240);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(defaultButton, QStringLiteral("&Nein"));
        EXPECT_EQ(title, QStringLiteral("Fyndra V.3"));
        EXPECT_EQ(text, QStringLiteral("Erste Zeile\nZweite Zeile"));
        EXPECT_EQ(helpContext, 240);
        EXPECT_TRUE(onTop);
        EXPECT_TRUE(shown.isNull()) << "the modal message frees itself";
    }
}

// Return presses the default button. Escape presses Cancel when it is offered, otherwise No, and
// with OK alone Escape answers OK.
TEST(MessageDialog, KeysAnswerWithTheDefaultAndTheEscapeButton) {
    struct Case {
        TMsgDlgButtons Buttons;
        Qt::Key Key;
        int Result;
    };
    const std::vector<Case> cases{
        {{B::mbOK}, Qt::Key_Return, mrOk},
        {{B::mbOK, B::mbCancel}, Qt::Key_Return, mrOk},
        {{B::mbYes, B::mbNo}, Qt::Key_Return, mrYes},
        {{B::mbYes, B::mbNo, B::mbCancel}, Qt::Key_Escape, mrCancel},
        {{B::mbYes, B::mbNo}, Qt::Key_Escape, mrNo},
        {{B::mbOK}, Qt::Key_Escape, mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Result);
        WhenModal<QMessageBox>([&](QMessageBox* box) { QTest::keyClick(box, c.Key); });
        EXPECT_EQ(MsgDlgButtons(true, QStringLiteral("Text"), QString(), TMsgDlgType::mtWarning, c.Buttons),
                  c.Result);
    }
}

// An empty caption gives the German title of the dialog type; a non-empty caption replaces it for
// any type.
TEST(MessageDialog, CaptionReplacesTheTitleOfTheDialogType) {
    struct Case {
        TMsgDlgType Type;
        QString Caption;
        QString Title;
    };
    const std::vector<Case> cases{
        {TMsgDlgType::mtWarning, QString(), QStringLiteral("Warnung")},
        {TMsgDlgType::mtError, QString(), QStringLiteral("Fehler")},
        {TMsgDlgType::mtInformation, QString(), QStringLiteral("Information")},
        {TMsgDlgType::mtConfirmation, QString(), QStringLiteral("Bestätigen")},
        {TMsgDlgType::mtWarning, QStringLiteral("Fyndra V.3"), QStringLiteral("Fyndra V.3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title.toStdString());
        MsgDlg(false, QStringLiteral("Text"), c.Caption, c.Type);
        const QList<QMessageBox*> boxes = OpenMessages();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first()->windowTitle(), c.Title);
        boxes.first()->close();
        ProcessDeferredDeletes();
    }
}

TEST(MessageDialog, NonModalMessageFreesItselfWhenAnyButtonIsPressed) {
    for (const QString& press :
         {QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")}) {
        SCOPED_TRACE(press.toStdString());
        EXPECT_EQ(MsgDlgEx(false, QStringLiteral("Text"), QStringLiteral("Fyndra V.3"),
                           TMsgDlgType::mtWarning, {B::mbYes, B::mbNo, B::mbCancel}, B::mbYes),
                  -1);
        const QList<QMessageBox*> boxes = OpenMessages();
        ASSERT_EQ(boxes.size(), 1);
        QPointer<QMessageBox> box = boxes.first();
        EXPECT_FALSE(box->isModal());
        QAbstractButton* button = ButtonWithText(box, press);
        ASSERT_NE(button, nullptr);
        // The click is posted and then qWaitFor spins the event loop until the QPointer reports
        // the box deleted or the wait times out.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isNull(); }));
    }
}

// The handler receives the clicked button as sender, here recording its caption; the box is still
// deleted afterwards.
TEST(MessageDialog, NonModalButtonsCallTheGivenHandlerWithThemselves) {
    QList<QString> clicked;
    MsgDlgButtons(false, QStringLiteral("Text"), QString(), TMsgDlgType::mtInformation, {B::mbYes, B::mbNo},
                  nullptr, [&clicked](QObject* sender) {
                      if (auto* button = qobject_cast<QAbstractButton*>(sender)) clicked << button->text();
                  });
    const QList<QMessageBox*> boxes = OpenMessages();
    ASSERT_EQ(boxes.size(), 1);
    QPointer<QMessageBox> box = boxes.first();
    ButtonWithText(box, QStringLiteral("&Nein"))->click();
    ProcessDeferredDeletes();
    EXPECT_EQ(clicked, QList<QString>{QStringLiteral("&Nein")});
    EXPECT_TRUE(box.isNull());
}

// Top left is parent left + (parent width - dialog width) / 2, likewise for top, in integer
// division: 100 + (801 - 200) / 2 = 400 and 50 + (601 - 100) / 2 = 300. A larger dialog moves left
// or up: 100 + (100 - 300) / 2 = 0 and 100 + (100 - 120) / 2 = 90.
TEST(MessageDialog, CentredOverTheParentFrame) {
    struct Case {
        QRect Parent;
        QSize Dialog;
        QPoint TopLeft;
    };
    const std::vector<Case> cases{
        {{0, 0, 800, 600}, {200, 100}, {300, 250}},
        {{100, 50, 801, 601}, {200, 100}, {400, 300}}, // halves round toward zero
        {{100, 100, 100, 100}, {300, 120}, {0, 90}},   // larger than its parent
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteredOver(c.Parent, c.Dialog), c.TopLeft);

    QWidget parent;
    parent.setGeometry(200, 150, 900, 700);
    parent.show();
    MsgDlg(false, QStringLiteral("Text"), QString(), TMsgDlgType::mtInformation, &parent);
    const QList<QMessageBox*> boxes = OpenMessages();
    ASSERT_EQ(boxes.size(), 1);
    // frameGeometry includes the window frame; the second check rules out a box left at the
    // origin.
    EXPECT_EQ(boxes.first()->pos(), CenteredOver(parent.frameGeometry(), boxes.first()->size()));
    EXPECT_NE(boxes.first()->pos(), QPoint(0, 0));
}

// Counts the key presses that reach it.
class TKeyCounter : public QWidget {
public:
    int Presses = 0;

protected:
    void keyPressEvent(QKeyEvent* /*event*/) override { ++Presses; }
};

// A Return press is posted to the window below just before OK closes the modal box; after MsgDlg
// returns, that queued press must be dropped, while a press posted later must arrive.
TEST(MessageDialog, KeysQueuedWhenAModalMessageClosesDoNotReachTheWindowBelow) {
    TKeyCounter below;
    below.show();
    WhenModal<QMessageBox>([&below](QMessageBox* box) {
        QCoreApplication::postEvent(&below, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        ButtonWithText(box, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(MsgDlg(true, QStringLiteral("Text"), QString(), TMsgDlgType::mtInformation), mrOk);
    // Runs what is queued now; the discarding ends with it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(below.Presses, 0);

    // Later keys arrive again.
    QCoreApplication::postEvent(&below, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(QTest::qWaitFor([&below] { return below.Presses == 1; }));
}

// Notes whether it was asked to close.
class TCloseWatcher : public QWidget {
public:
    // Must point to a live bool before the form is closed, since closeEvent writes through it.
    bool* Closed = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override {
        *Closed = true;
        // The base call keeps the default handling, which accepts the close.
        QWidget::closeEvent(event);
    }
};

// Even with a null sender the action becomes caFree; starting from caHide shows it was written.
TEST(CloseEventObject, FormCloseFreesTheForm) {
    TCloseAction action = TCloseAction::caHide;
    TCloseEventObject::FormClose(nullptr, action);
    EXPECT_EQ(action, TCloseAction::caFree);
}

// All eight combinations of sender (a button on the form or the form itself), shown state and
// WA_DeleteOnClose: closeEvent must run exactly when the form is showing, and the form must be
// deleted in every case, even without WA_DeleteOnClose.
TEST(CloseEventObject, ButtonCloseFormClosesAShowingFormAndFreesIt) {
    struct Case {
        bool FromButton;
        bool Showing;
        bool DeleteOnClose;
    };
    const std::vector<Case> cases{
        {true, true, true},  {true, true, false},  {true, false, true},  {true, false, false},
        {false, true, true}, {false, true, false}, {false, false, true}, {false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FromButton << c.Showing << c.DeleteOnClose);
        bool closed = false;
        QPointer<TCloseWatcher> form = new TCloseWatcher;
        form->Closed = &closed;
        form->setAttribute(Qt::WA_DeleteOnClose, c.DeleteOnClose);
        auto* button = new QPushButton(form);
        if (c.Showing) form->show();
        // The cast gives both branches of the conditional the type QObject*.
        TCloseEventObject::ButtonCloseForm(c.FromButton ? static_cast<QObject*>(button) : form.data());
        ProcessDeferredDeletes();
        EXPECT_EQ(closed, c.Showing);
        EXPECT_TRUE(form.isNull());
    }
}

// A plain QObject outside any form and a null sender must both be ignored; the object must survive
// the deferred deletes.
TEST(CloseEventObject, SenderOutsideAnyFormIsLeftAlone) {
    QObject plain;
    QPointer<QObject> guard(&plain);
    TCloseEventObject::ButtonCloseForm(&plain);
    TCloseEventObject::ButtonCloseForm(nullptr);
    ProcessDeferredDeletes();
    EXPECT_FALSE(guard.isNull());
}

} // namespace
} // namespace Ostwerk
