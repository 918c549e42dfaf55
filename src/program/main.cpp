// Fyndra: the window program.
#include "app/context_menu.h"
#include "base/cmd_line_list.h"
#include "ui/app/application.h"
#include "ui/app/context_menu_command.h"
#include "ui/app/program_start.h"
#include "ui/app/remote_update.h"
#include "ui/app/start_checks.h"
#include "ui/app/update_start.h"
#include "ui/main/main_form.h"

#include <optional>

int main(int argc, char** argv) {
    using namespace Ostwerk;
    TFyndraApplication app(argc, argv);
    InitProgram(app);
    if (RunContextMenuCommand(CmdLine(), QCoreApplication::applicationFilePath())) return 0;
    if (const std::optional<int> exitCode = RunUpdateStart(CmdLine())) return *exitCode;
    if (!CheckSettings()) return 0;
    ShowBanner();

    TfmMain mainForm;
    mainForm.StartAfterOpen = CmdLine().ContainsKey(QStringLiteral("start"));
    mainForm.IsContextMenuRegistered = [] { return IsContextMenuRegistered(FyndraContextMenuId); };
    mainForm.CheckVersion = [](bool aAlways) { RemoteUpdate().CheckVersion(aAlways); };
    mainForm.show();
    return app.exec();
}
