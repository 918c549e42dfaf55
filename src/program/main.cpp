// Fyndra: the window program.
#include "base/cmd_line_list.h"
#include "ui/app/application.h"
#include "ui/app/program_start.h"
#include "ui/app/start_checks.h"
#include "ui/main/main_form.h"

#include <QDir>

int main(int argc, char** argv) {
    using namespace Ostwerk;
    TFyndraApplication app(argc, argv);
    InitProgram(app);
    // "install", "uninstall" and the update hand-off join with the context-menu entry and the
    // update; until then those keys are ignored.
    if (!CheckSettings()) return 0;
    ShowBanner();
    RemoveLeftoverUpdateFile(QDir::tempPath(), QStringLiteral("Fyndra.exe"));

    TfmMain mainForm;
    mainForm.StartAfterOpen = CmdLine().ContainsKey(QStringLiteral("start"));
    mainForm.show();
    return app.exec();
}
