#include "ui/app/start_checks.h"

#include "app/app_title.h"
#include "platform/debugger.h"
#include "settings/settings_defs.h"
#include "settings/settings_migration.h"
#include "ui/app/help_files.h"
#include "ui/app/message_dialog.h"
#include "ui/app/splash_screen.h"
#include "ui/app/styles.h"

namespace Ostwerk {

namespace {

constexpr int HelpContext = 215;
const QString StyleEntry = QStringLiteral("General.Style");

const QString NewerSettingsText =
    QStringLiteral("Die Einstellungen wurden mit einer neueren Programm-Version gespeichert.\r\n\r\n");

// False unless the developer chooses to go on.
bool AcceptNewerSettings(bool aDevelopmentMode) {
    if (aDevelopmentMode)
        return MsgDlgEx(true,
                        NewerSettingsText +
                            QStringLiteral("Im RELEASE-Modus würde die Anwendung hier beendet werden!"),
                        AppTitle(), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
                        TMsgDlgBtn::mbCancel, nullptr, {}, HelpContext) == mrOk;
    MsgDlg(true,
           NewerSettingsText +
               QStringLiteral("Verwenden Sie bitte nur die letzte installierte Version der Anwendung!"),
           AppTitle(), TMsgDlgType::mtError, nullptr, {}, HelpContext);
    return false;
}

// The provider keeps working in memory after a failure; the user must learn that changes are lost.
void ReportSettingsFileError() {
    const IIniProviderPtr provider = Ini().Provider(0);
    const QString error = provider ? provider->LastError() : QString();
    if (!error.isEmpty()) MsgDlg(true, error, AppTitle(), TMsgDlgType::mtWarning, nullptr, {}, HelpContext);
}

} // namespace

bool CheckSettings(bool aDevelopmentMode) {
    bool ok = false;
    InIniBatch([&] {
        RegisterSettings();
        ok = MigrateSettings();
        if (!ok) ok = AcceptNewerSettings(aDevelopmentMode);
    });
    if (!ok) return false;
    // Only after the batch closed has the file been written, so a write failure is known now.
    ReportSettingsFileError();

    LoadStyleFiles(QStringLiteral("Styles"), QStringLiteral("*.vsf"));
    const QString name = Ini().GetAsString(StyleEntry);
    if (!TrySetStyleName(name, StandardStyleName, DarkStyleName))
        MsgDlg(false, StyleLoadErrorText(name), QStringLiteral("Fensterstil laden"), TMsgDlgType::mtWarning,
               nullptr, {}, HelpContext);
    return true;
}

bool CheckSettings() {
    return CheckSettings(IsDebuggerAttached());
}

void ApplyStyleSetting(const QString& aName) {
    SetStyleName(aName, StandardStyleName, DarkStyleName);
    Ini().SetAsString(StyleEntry, aName);
}

void ShowBanner() {
    if (!IsDebuggerAttached() && Ini().GetAsBoolean(QStringLiteral("General.Banner"))) ShowSplashBanner();
}

void ShowSplashBanner() {
    // Without fading the banner would vanish as soon as it appeared: it then stays a second.
    const bool fading = WindowOpacityWorks();
    ShowSplash(fading, HelpPageFile(100), true, fading ? 0 : 1);
}

} // namespace Ostwerk
