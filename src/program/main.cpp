// Fyndra: the window program.
#include "app/app_title.h"
#include "app/context_menu.h"
#include "base/cmd_line_list.h"
#include "ui/app/application.h"
#include "ui/app/message_dialog.h"
#include "ui/app/program_start.h"
#include "ui/app/start_checks.h"
#include "ui/main/main_form.h"

#include <QDir>

int main(int argc, char** argv) {
    using namespace Ostwerk;
    TFyndraApplication app(argc, argv);
    InitProgram(app);
#ifdef Q_OS_WIN
    // "install" and "uninstall" come from the main window's menu, started elevated.
    const bool install = CmdLine().ContainsKey(QStringLiteral("install"));
    if (install || CmdLine().ContainsKey(QStringLiteral("uninstall"))) {
        const RContextMenuReport report =
            RunContextMenuCommand(install, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
        MsgDlg(true, report.Text, AppTitle(),
               report.Warning ? TMsgDlgType::mtWarning : TMsgDlgType::mtInformation, nullptr, {},
               ContextMenuHelpContext);
        return 0;
    }
#endif
    // The update hand-off joins with the update; until then its keys are ignored, as "install" and
    // "uninstall" are where the desktop has no registry for the entry.
    if (!CheckSettings()) return 0;
    ShowBanner();
    RemoveLeftoverUpdateFile(QDir::tempPath(), QStringLiteral("Fyndra.exe"));

    TfmMain mainForm;
    mainForm.IsContextMenuRegistered = [] { return IsContextMenuRegistered(ContextMenuId); };
    mainForm.StartAfterOpen = CmdLine().ContainsKey(QStringLiteral("start"));
    mainForm.show();
    return app.exec();
}
