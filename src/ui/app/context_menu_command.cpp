#include "ui/app/context_menu_command.h"

#include "app/app_title.h"
#include "app/context_menu.h"
#include "base/cmd_line_list.h"
#include "base/errors.h"
#include "ui/app/message_dialog.h"

namespace Ostwerk {

namespace {

constexpr int HelpContext = 230;

void Report(const QString& text, TMsgDlgType type) {
    MsgDlg(true, text, AppTitle(), type, nullptr, {}, HelpContext);
}

void ReportCount(int failures, const QString& done, const QString& incomplete) {
    if (failures < 1)
        Report(done, TMsgDlgType::mtInformation);
    else
        Report(incomplete + QStringLiteral(" (") + QString::number(failures) + QLatin1Char(')'),
               TMsgDlgType::mtWarning);
}

void Install(const QString& programFile) {
    try {
        ReportCount(
            RegisterContextMenu(programFile, FyndraContextMenuId, FyndraContextMenuText),
            QStringLiteral("Der Kontextmenüeintrag im Dateimanager wurde erfolgreich registriert."),
            QStringLiteral("Der Kontextmenüeintrag im Dateimanager konnte nicht fehlerfrei registriert "
                           "werden!"));
    } catch (const EFyndraError& e) {
        Report(QStringLiteral("FEHLER beim Registrieren des Kontextmenüeintrages im Dateimanager: \r\n\r\n") +
                   e.Message(),
               TMsgDlgType::mtWarning);
    }
}

void Uninstall() {
    try {
        ReportCount(UnregisterContextMenu(FyndraContextMenuId),
                    QStringLiteral("Der Kontextmenüeintrag im Dateimanager wurde erfolgreich entfernt."),
                    QStringLiteral("Der Kontextmenüeintrag im Dateimanager konnte nicht fehlerfrei entfernt "
                                   "werden!"));
    } catch (const EFyndraError& e) {
        Report(QStringLiteral("FEHLER beim Entfernen des Kontextmenüeintrages im Dateimanager: \r\n\r\n") +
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
