// Fyndra: the window program.
#include "app/context_menu.h"
#include "base/cmd_line_list.h"
#include "ui/app/application.h"
#include "ui/app/context_menu_command.h"
#include "ui/app/program_start.h"
#include "ui/app/start_checks.h"
#include "ui/main/main_form.h"

#include <QDir>

int main(int argc, char** argv) {
    using namespace Ostwerk;
    TFyndraApplication app(argc, argv);
    InitProgram(app);
    if (RunContextMenuCommand(CmdLine(), QCoreApplication::applicationFilePath())) return 0;
    // The update hand-off joins with the update; until then its keys are ignored.
    if (!CheckSettings()) return 0;
    ShowBanner();
    RemoveLeftoverUpdateFile(QDir::tempPath(), QStringLiteral("Fyndra.exe"));

    TfmMain mainForm;
    mainForm.StartAfterOpen = CmdLine().ContainsKey(QStringLiteral("start"));
    mainForm.IsContextMenuRegistered = [] { return IsContextMenuRegistered(FyndraContextMenuId); };
    mainForm.show();
    return app.exec();
}
