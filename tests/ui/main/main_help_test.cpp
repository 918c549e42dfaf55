#include "main_form_fixture.h"

#include "ui/app/help_window.h"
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
    QTest::keyClick(Combo("cbSearchInclude"), Qt::Key_F1);
    EXPECT_EQ(ShownPage(), QStringLiteral("hauptfenster.html"));

    Form->findChild<QAction*>(QStringLiteral("miOpenInfo"))->trigger();
    auto* info = Form->findChild<TfmInfo*>();
    ASSERT_NE(info, nullptr);
    info->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    QTest::keyClick(info, Qt::Key_F1);
    EXPECT_EQ(ShownPage(), QStringLiteral("info.html"));
    EXPECT_TRUE(MessageTexts().isEmpty());
}

} // namespace
} // namespace Ostwerk::Test
