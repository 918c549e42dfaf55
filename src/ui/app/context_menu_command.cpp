/*
 * Turns the "install" and "uninstall" command-line keys into registering or removing the program's
 * file-manager context-menu entry. Each outcome is shown in a modal message that carries the
 * program title and one fixed help context. The register and unregister calls return a failure
 * count, which ReportCount turns into an information or a warning message. An EFyndraError they
 * throw becomes a warning that quotes its message instead.
 */
#include "ui/app/context_menu_command.h"

#include "app/app_title.h"
#include "app/context_menu.h"
#include "base/cmd_line_list.h"
#include "base/errors.h"
#include "ui/app/file_manager_name.h"
#include "ui/app/message_dialog.h"

namespace Ostwerk {

namespace {

constexpr int HelpContext = 230;

void Report(const QString& text, TMsgDlgType type) {
    MsgDlg(true, text, AppTitle(), type, nullptr, {}, HelpContext);
}

// A count of zero or below means success; for example, 2 failures append " (2)" to the incomplete
// text and show it as a warning.
void ReportCount(int failures, const QString& done, const QString& incomplete) {
    if (failures < 1)
        Report(done, TMsgDlgType::mtInformation);
    else
        Report(incomplete + QStringLiteral(" (") + QString::number(failures) + QLatin1Char(')'),
               TMsgDlgType::mtWarning);
}

void Install(const QString& programFile) {
    // Only EFyndraError is caught here; any other exception passes on to the caller.
    try {
        ReportCount(RegisterContextMenu(programFile, FyndraContextMenuId, FyndraContextMenuText),
                    QStringLiteral("Der Kontextmenüeintrag im %1 wurde erfolgreich registriert.")
                        .arg(FileManagerName),
                    QStringLiteral("Der Kontextmenüeintrag im %1 konnte nicht fehlerfrei registriert werden!")
                        .arg(FileManagerName));
    } catch (const EFyndraError& e) {
        Report(QStringLiteral("FEHLER beim Registrieren des Kontextmenüeintrages im %1: \r\n\r\n")
                       .arg(FileManagerName) +
                   e.Message(),
               TMsgDlgType::mtWarning);
    }
}

void Uninstall() {
    try {
        ReportCount(
            UnregisterContextMenu(FyndraContextMenuId),
            QStringLiteral("Der Kontextmenüeintrag im %1 wurde erfolgreich entfernt.").arg(FileManagerName),
            QStringLiteral("Der Kontextmenüeintrag im %1 konnte nicht fehlerfrei entfernt werden!")
                .arg(FileManagerName));
    } catch (const EFyndraError& e) {
        // Unlike the install path, this one puts the error's class name before its message.
        Report(QStringLiteral("FEHLER beim Entfernen des Kontextmenüeintrages im %1: \r\n\r\n")
                       .arg(FileManagerName) +
                   e.ClassName() + QStringLiteral(" - ") + e.Message(),
               TMsgDlgType::mtWarning);
    }
}

} // namespace

bool RunContextMenuCommand(const TCmdLineList& aCmdLine, const QString& aProgramFile) {
    if (aCmdLine.ContainsKey(QStringLiteral("install"))) {
        Install(aProgramFile);
        return true;
    }
    if (aCmdLine.ContainsKey(QStringLiteral("uninstall"))) {
        Uninstall();
        return true;
    }
    return false;
}

} // namespace Ostwerk
