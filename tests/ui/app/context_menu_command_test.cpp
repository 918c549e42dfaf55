/*
 * Tests RunContextMenuCommand against temporary XDG data and config homes, so registering and
 * removing the file manager entry touches only the test's tree. SetUp points both variables into
 * the tree, creates an empty program file and installs a network path hook that answers with
 * OnNetwork; TearDown restores both. Run arms WhenModal before the command starts, then records
 * the message box the command shows and accepts it. Each case therefore checks the title, text,
 * icon and help context of the report.
 */
#include "ui/app/context_menu_command.h"

#include "app/context_menu.h"
#include "base/cmd_line_list.h"
#include "support/temp_tree.h"
#include "support/when_modal.h"
#include "ui/app/message_dialog.h"

#include <QFile>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Testing::WhenModal;

struct RReport {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int HelpContext = 0;
};

class ContextMenuCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSavedData = qgetenv("XDG_DATA_HOME");
        FSavedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Tree.Path(QStringLiteral("config"))));
        Program = Tree.AddFile(QStringLiteral("bin/fyndra"));
        // The hook gets a path and answers whether it counts as a network path; a test flips
        // OnNetwork between runs to choose the answer.
        SetNetworkPathTest([this](const QString&) { return OnNetwork; });
    }
    void TearDown() override {
        SetNetworkPathTest({});
        qputenv("XDG_DATA_HOME", FSavedData);
        qputenv("XDG_CONFIG_HOME", FSavedConfig);
    }

    // Runs the command line; the message it shows is recorded and closed.
    std::optional<RReport> Run(const QStringList& arguments, bool* handled = nullptr) {
        std::optional<RReport> report;
        // This must be armed before the call because the command waits inside the box's modal
        // loop; the act writes into report by reference while that loop is still running.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            report = RReport{box->windowTitle(), box->text(), box->icon(),
                             box->property(HelpContextProperty).toInt()};
            box->accept();
        });
        const bool result = RunContextMenuCommand(TCmdLineList(arguments), Program);
        if (handled) *handled = result;
        return report;
    }

    Ostwerk::Test::TTempTree Tree;
    QString Program;
    bool OnNetwork = false;

private:
    QByteArray FSavedData;
    QByteArray FSavedConfig;
};

TEST_F(ContextMenuCommandTest, InstallAndUninstallReportTheirOutcomeAndEndTheProgram) {
    const QString registered =
        QStringLiteral("Der Kontextmenüeintrag im Dateimanager wurde erfolgreich registriert.");
    // Every spelling names the same key: bare, with a slash, or with one or two dashes, in mixed
    // case.
    for (const char* key : {"install", "/install", "-INSTALL", "--Install"}) {
        bool handled = false;
        const std::optional<RReport> report = Run({QLatin1String(key)}, &handled);
        EXPECT_TRUE(handled) << key;
        ASSERT_TRUE(report) << key;
        EXPECT_EQ(report->Text, registered) << key;
        EXPECT_EQ(report->Title, QStringLiteral("Fyndra V.3"));
        EXPECT_EQ(report->Icon, QMessageBox::Information);
        EXPECT_EQ(report->HelpContext, 230);
        EXPECT_TRUE(IsContextMenuRegistered(FyndraContextMenuId));
    }
    // Here the uninstall key comes first, yet only the registration runs.
    std::optional<RReport> report = Run({QStringLiteral("uninstall"), QStringLiteral("install")});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Text, registered) << "with both keys only the registration runs";

    report = Run({QStringLiteral("/uninstall")});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Text,
              QStringLiteral("Der Kontextmenüeintrag im Dateimanager wurde erfolgreich entfernt."));
    EXPECT_FALSE(IsContextMenuRegistered(FyndraContextMenuId));
}

TEST_F(ContextMenuCommandTest, FailuresAndErrorsAreReportedAsWarnings) {
    // A plain file in the place of the applications folder makes the registration fail partway,
    // which the command reports as a warning rather than an error text.
    Tree.AddFile(QStringLiteral("data/applications"), "kein Ordner");
    std::optional<RReport> report = Run({QStringLiteral("install")});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Text,
              QStringLiteral(
                  "Der Kontextmenüeintrag im Dateimanager konnte nicht fehlerfrei registriert werden! (1)"));
    EXPECT_EQ(report->Icon, QMessageBox::Warning);

    // A program path that the hook calls a network path is refused with an error text, still shown
    // with a warning icon.
    OnNetwork = true;
    report = Run({QStringLiteral("install")});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Text,
              QStringLiteral("FEHLER beim Registrieren des Kontextmenüeintrages im Dateimanager: "
                             "\n\nDer Kontextmenüeintrag im Dateimanager sollte nicht auf einen "
                             "Netzwerkpfad verweisen!"));
    EXPECT_EQ(report->Icon, QMessageBox::Warning);

    // A folder in the place of the service menu cannot be removed.
    ASSERT_TRUE(QFile::remove(Tree.Path(QStringLiteral("data/kio/servicemenus/fyndra3.desktop"))));
    // The install attempts above still left the service menu file behind, as the asserted remove
    // shows, so it can be swapped for a folder that holds a file.
    Tree.AddFile(QStringLiteral("data/kio/servicemenus/fyndra3.desktop/x"));
    report = Run({QStringLiteral("uninstall")});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Text,
              QStringLiteral(
                  "Der Kontextmenüeintrag im Dateimanager konnte nicht fehlerfrei entfernt werden! (1)"));
}

TEST_F(ContextMenuCommandTest, ANormalStartIsNotHandled) {
    // Without an install or uninstall key the command line is left to the normal start, and
    // nothing is created under the data home.
    EXPECT_FALSE(RunContextMenuCommand(TCmdLineList({QStringLiteral("paths=/tmp"), QStringLiteral("start")}),
                                       Program));
    EXPECT_FALSE(QFile::exists(Tree.Path(QStringLiteral("data"))));
}

} // namespace
} // namespace Ostwerk
