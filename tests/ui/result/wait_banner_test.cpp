/*
 * Tests a wait banner that keeps a stack of texts over an owner window. Each ShowWait or
 * SetWaitText pushes the current text and shows the new one, and each CloseWait brings back the
 * previous text; once the stack is empty, CloseWait hides the banner. The fixture makes the owner
 * active and gives its line edit the focus before creating the banner, so the tests can see what
 * the banner does to focus. Other tests cover guards that end steps during exception unwinding,
 * the banner's window shape and position, painting inside the call, and rejection of owners that
 * are not windows.
 */
#include "ui/result/wait_banner.h"

#include "base/errors.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace Ostwerk {
namespace {

class WaitBanner : public testing::Test {
protected:
    void SetUp() override {
        FOwner = std::make_unique<QWidget>();
        FOwner->setWindowTitle(QStringLiteral("Ergebnis"));
        FOwner->setGeometry(100, 120, 640, 480);
        FEdit = new QLineEdit(FOwner.get());
        FOwner->show();
        FOwner->activateWindow();
        // Setup stops here if the owner never becomes active, because the focus checks compare
        // against the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FOwner.get()));
        FEdit->setFocus();
        // The banner is created only after focus is settled, so any focus it takes shows up in the
        // tests.
        FBanner = new TqimWaitBanner(FOwner.get());
    }

    // Reads the label that is actually displayed, not the stored property, so the two can be
    // compared.
    QString ShownText() const {
        return FBanner->WaitBanner()->findChild<QLabel*>(QStringLiteral("pn1"))->text();
    }

    std::unique_ptr<QWidget> FOwner;
    QLineEdit* FEdit = nullptr;
    TqimWaitBanner* FBanner = nullptr; // the owner frees it
};

enum class TOp { Show, Close, SetProperty };

// One row of the table: an operation, its text argument, then the expected visibility, the
// displayed text and the saved outer texts with the innermost last.
struct RStep {
    TOp Op;
    const char* Text;
    bool Visible;
    const char* Shown;
    QStringList Stack;
};

TEST_F(WaitBanner, InnerTextsHideOuterOnesUntilTheirStepsEnd) {
    // Trace: Show, Show and SetProperty leave the stack as {Sortieren, Filtern} under Kopieren. It
    // then takes three Closes to hide the banner. After that the hidden banner keeps showing
    // Sortieren, and a further Close has no effect.
    const RStep steps[] = {
        {TOp::Close, "", false, "Warten...", {}}, // closing without a banner changes nothing
        {TOp::Show, "Sortieren...", true, "Sortieren...", {}},
        {TOp::Show, "Filtern...", true, "Filtern...", {"Sortieren..."}},
        {TOp::SetProperty, "Kopieren...", true, "Kopieren...", {"Sortieren...", "Filtern..."}},
        {TOp::Close, "", true, "Filtern...", {"Sortieren..."}},
        {TOp::Close, "", true, "Sortieren...", {}},
        {TOp::Close, "", false, "Sortieren...", {}},
        {TOp::Close, "", false, "Sortieren...", {}},
        {TOp::Show, "Exportieren...", true, "Exportieren...", {}}, // a hidden banner remembers nothing
    };
    int index = 0;
    for (const RStep& step : steps) {
        // Tags each failure with the row index, because one loop checks every row.
        SCOPED_TRACE(testing::Message() << "step " << index++);
        switch (step.Op) {
        case TOp::Show:
            FBanner->ShowWait(QString::fromUtf8(step.Text), false);
            break;
        case TOp::Close:
            FBanner->CloseWait();
            break;
        case TOp::SetProperty:
            FBanner->SetWaitText(QString::fromUtf8(step.Text));
            break;
        }
        EXPECT_EQ(FBanner->WaitBanner()->isVisible(), step.Visible);
        EXPECT_EQ(FBanner->WaitText(), QString::fromUtf8(step.Shown));
        EXPECT_EQ(ShownText(), QString::fromUtf8(step.Shown));
        EXPECT_EQ(FBanner->WaitTextStack(), step.Stack);
    }
}

// Each guard shows its text on construction and ends its step in its destructor, including when an
// exception unwinds the scope.
TEST_F(WaitBanner, GuardsEndTheirStepsAlsoWhenAnErrorLeavesThem) {
    {
        TWaitBannerGuard outer(*FBanner, QStringLiteral("Sortieren..."));
        try {
            TWaitBannerGuard inner(*FBanner, QStringLiteral("Exportieren..."));
            EXPECT_EQ(FBanner->WaitText(), QStringLiteral("Exportieren..."));
            throw std::runtime_error("Abbruch");
        } catch (const std::runtime_error&) {
        }
        // Only the inner step ended, so the outer text is back and the banner stays up.
        EXPECT_TRUE(FBanner->WaitBanner()->isVisible());
        EXPECT_EQ(FBanner->WaitText(), QStringLiteral("Sortieren..."));
    }
    EXPECT_FALSE(FBanner->WaitBanner()->isVisible());
    EXPECT_TRUE(FBanner->WaitTextStack().isEmpty());
}

TEST_F(WaitBanner, IsASmallFramelessWindowCentredOverItsOwner) {
    FBanner->ShowWait(QStringLiteral("Sortieren..."), false);
    TfmWaitBanner* banner = FBanner->WaitBanner();
    EXPECT_TRUE(banner->isWindow());
    EXPECT_TRUE(banner->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(banner->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(banner->size(), QSize(200, 50));
    // Allows one pixel of rounding when an odd size difference is halved for centring.
    EXPECT_LE((banner->frameGeometry().center() - FOwner->frameGeometry().center()).manhattanLength(), 1);

    // A moved owner: the next text follows it.
    FOwner->move(300, 200);
    // Centring is recomputed on each ShowWait, so the banner follows the moved owner.
    FBanner->ShowWait(QStringLiteral("Filtern..."), false);
    EXPECT_LE((banner->frameGeometry().center() - FOwner->frameGeometry().center()).manhattanLength(), 1);
}

TEST_F(WaitBanner, PaintsTheNewTextBeforeTheLongStepStarts) {
    auto* label = FBanner->WaitBanner()->findChild<QLabel*>(QStringLiteral("pn1"));
    QStringList painted;
    // Records the label's text at every paint event and returns false, so painting still happens
    // normally.
    struct TPaintSpy : QObject {
        QStringList* Painted;
        QLabel* Label;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) Painted->append(Label->text());
            return false;
        }
    } spy;
    spy.Painted = &painted;
    spy.Label = label;
    label->installEventFilter(&spy);
    // The first showing waits for the window system to expose the banner, hence with events.
    FBanner->ShowWait(QStringLiteral("Sortieren..."), true);
    EXPECT_TRUE(painted.contains(QStringLiteral("Sortieren...")));
    // Later texts are painted inside the call, without any event processing.
    FBanner->ShowWait(QStringLiteral("Exportieren..."), false);
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_EQ(painted.last(), QStringLiteral("Exportieren..."));
    FBanner->CloseWait();
    // CloseWait also repaints, showing the restored outer text.
    EXPECT_EQ(painted.last(), QStringLiteral("Sortieren..."));
    FBanner->CloseWait();
    // Detaches the spy, which is a local, from the label, which outlives it.
    label->removeEventFilter(&spy);
}

TEST_F(WaitBanner, KeyboardInputStaysWithTheOwner) {
    FBanner->ShowWait(QStringLiteral("Sortieren..."));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), FOwner.get());
    EXPECT_EQ(QApplication::focusWidget(), FEdit);
    // Keys go to whatever window has the focus, as the window system delivers them.
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    // If the banner had taken focus, these keys would reach it and the edit would stay empty.
    for (const char key : {'a', 'b', 'c'})
        QTest::keyClick(QGuiApplication::focusWindow(), key);
    EXPECT_EQ(FEdit->text(), QStringLiteral("abc"));

    // Even an activation request hands the focus back.
    FBanner->WaitBanner()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), FOwner.get());
    FBanner->CloseWait();
}

TEST(WaitBannerOwner, MustBeAWindow) {
    QWidget window;
    auto* child = new QWidget(&window);
    QObject plain;
    // A null owner, a child widget that is not a window, and a plain QObject must each throw with
    // the same message.
    for (QObject* owner : {static_cast<QObject*>(nullptr), static_cast<QObject*>(child), &plain}) {
        try {
            TqimWaitBanner banner(owner);
            ADD_FAILURE() << "accepted an owner that is no window";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Ein WaitBanner kann nur über einem TForm verwendet werden!"));
        }
    }
    // A rejected constructor leaves no objects behind on the would-be owners.
    EXPECT_TRUE(plain.children().isEmpty());
    EXPECT_EQ(window.findChildren<TqimWaitBanner*>().size(), 0);
}

} // namespace
} // namespace Ostwerk
