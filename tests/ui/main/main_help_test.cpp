/*
 * Checks that F1 in each window opens the help page that belongs to that window. For each test,
 * the fixture points the shared help window at the source tree's help folder. Afterwards it hides
 * that window and clears the folder, so a page shown in one test cannot carry over into the next.
 * ShownPage returns only the file name of the current page, or an empty string while the help
 * window is hidden, so the tests can compare names without depending on the folder.
 */
#include "main_form_fixture.h"

#include "ui/app/help_window.h"
#include "ui/app/message_dialog.h"
#include "ui/info/info_form.h"

#include <QAction>
#include <QFileInfo>

namespace Ostwerk::Test {
namespace {

class MainHelpTest : public MainFormTest {
protected:
    MainHelpTest() { SetHelpFolder(QStringLiteral(FYNDRA_SOURCE_DIR "/docs/help")); }
    ~MainHelpTest() override {
        THelpWindow::Instance()->hide();
        SetHelpFolder(QString());
    }

    static QString ShownPage() {
        THelpWindow* window = THelpWindow::Instance();
        return window->isVisible() ? QFileInfo(window->CurrentPage()).fileName() : QString();
    }
};

TEST_F(MainHelpTest, EachWindowOpensItsOwnPage) {
    Open();
    Form->findChild<QAction*>(QStringLiteral("miOpenHelp"))->trigger();
    EXPECT_EQ(ShownPage(), QStringLiteral("index.html"));
    // F1 on a control of the main window must switch away from the index page that the menu
    // opened, to the main window's own page.
    QTest::keyClick(Combo("cbSearchInclude"), Qt::Key_F1);
    EXPECT_EQ(ShownPage(), QStringLiteral("hauptfenster.html"));

    Form->findChild<QAction*>(QStringLiteral("miOpenInfo"))->trigger();
    auto* info = Form->findChild<TfmInfo*>();
    ASSERT_NE(info, nullptr);
    // A key click reaches the info window only once it is active, so the test activates it and
    // waits before sending F1.
    info->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    QTest::keyClick(info, Qt::Key_F1);
    EXPECT_EQ(ShownPage(), QStringLiteral("info.html"));
    // No message box may have appeared while these pages were opened.
    EXPECT_TRUE(MessageTexts().isEmpty());
}

TEST_F(MainHelpTest, ResultWindowAndMessagesOpenTheirPages) {
    Open();
    Type(List("cbPaths"), Data);
    StartButton()->click();
    ASSERT_EQ(TfmResult::Windows().size(), 1);
    TfmResult* result = TfmResult::Windows().first();
    QTest::keyClick(result, Qt::Key_F1);
    EXPECT_EQ(ShownPage(), QStringLiteral("ergebnisfenster.html"));

    MsgDlg(false, QStringLiteral("Hinweis"), QStringLiteral("Fyndra V.3"), TMsgDlgType::mtWarning, Form, {},
           215);
    QMessageBox* box = nullptr;
    // MsgDlg returns while the box is still shown, so the test looks for the visible box among the
    // top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible()) box = found;
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_F1);
    EXPECT_EQ(ShownPage(), QStringLiteral("meldungen.html"));
}

} // namespace
} // namespace Ostwerk::Test
