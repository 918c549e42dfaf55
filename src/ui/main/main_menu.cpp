// The main window's popup menu: styles, the file manager's context-menu entry, the settings file,
// update checks and help.
#include "ui/main/main_form.h"

#include "app/app_title.h"
#include "settings/settings_defs.h"
#include "ui/app/display_functions.h"
#include "ui/app/help_files.h"
#include "ui/app/help_window.h"
#include "ui/app/message_dialog.h"

#ifdef Q_OS_WIN
#include "platform/win32/shell_win32.h"
#endif
#include "ui/app/shell.h"
#include "ui/app/start_checks.h"
#include "ui/app/styles.h"
#include "ui/app/window_geometry.h"
#include "ui/info/info_form.h"
#include "ui/main/app_help.h"
#include "ui/main/menu_check.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>

namespace Ostwerk {

namespace {

// Help context numbers passed to the message dialogs, to the help menu item and to the info
// window.
constexpr int MessageHelpContext = 215;
constexpr int HelpMenuContext = 100;
constexpr int InfoHelpContext = 270;

const QString IniWarningText = QStringLiteral("Ungeeignete Änderungen an der INI-Datei können die Anwendung "
                                              "unbrauchbar machen!\r\n\r\nSie können die INI-Datei "
                                              "löschen, um mit einer sauberen Installation neu zu starten. "
                                              "Dabei gehen allerdings sämtliche Einstellungen und "
                                              "Änderungen verloren!");

} // namespace

// Re-reads the context-menu registration from the system each time the menu opens, and treats an
// unset IsContextMenuRegistered as not registered. Then it redraws both check captions from the
// stored states.
void TfmMain::pmPopup() {
    SetItemChecked(miRegisterContext, IsContextMenuRegistered && IsContextMenuRegistered());
    SetCheckCaption(miRegisterContext);
    SetCheckCaption(miAutoUpdates);
}

// All style items join one exclusive group, so checking one unchecks the others.
void TfmMain::FillStylesMenu() {
    miStyles->clear();
    auto* group = new QActionGroup(miStyles);
    group->setExclusive(true);
    // StyleNames() begins with "<Standard>" and leaves out the native and the dark style.
    for (const QString& name : StyleNames())
        AddStyleItem(name);
    for (QAction* item : miStyles->actions())
        group->addAction(item);
}

// The data keeps the unescaped name, which StyleItemClick applies and which is compared with
// ActiveStyleMenuName.
void TfmMain::AddStyleItem(const QString& aName) {
    // An "&" in a style name is text, not an accelerator.
    QAction* item = miStyles->addAction(QString(aName).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setData(aName);
    item->setCheckable(true);
    item->setChecked(aName == ActiveStyleMenuName());
    connect(item, &QAction::triggered, this, [this, item] { StyleItemClick(item); });
}

// If the style fails to load, the user gets a warning. The checks are then reset to the style
// actually active, so the menu never shows the style that failed.
void TfmMain::StyleItemClick(QAction* aItem) {
    const QString name = aItem->data().toString();
    try {
        ApplyStyleSetting(name);
        aItem->setChecked(true);
    } catch (const EStyleError&) {
        MsgDlg(false, StyleLoadErrorText(name), AppTitle(), TMsgDlgType::mtWarning, this, {},
               MessageHelpContext);
        for (QAction* item : miStyles->actions())
            item->setChecked(item->data().toString() == ActiveStyleMenuName());
    }
}

// A checked item means the entry is registered, so a click asks the started program to do the
// opposite.
void TfmMain::miRegisterContextClick() {
    // The program itself registers or removes the entry and reports the outcome.
    const QString parameter =
        ItemChecked(miRegisterContext) ? QStringLiteral("/uninstall") : QStringLiteral("/install");
#ifdef Q_OS_WIN
    // The machine-wide keys need administrator rights.
    Win32::StartElevated(QCoreApplication::applicationFilePath(), parameter);
#else
    // Started detached, so the menu does not wait for the program and its outcome.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {parameter});
#endif
}

// Opens the ini file only after an explicit OK, with Cancel as the default button. OpenIniFile
// returns an error text, which is empty on success.
void TfmMain::miOpenIniClick() {
    if (MsgDlgEx(true, IniWarningText, QStringLiteral("INI-Datei - ") + AppTitle(), TMsgDlgType::mtWarning,
                 {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbCancel, this, {},
                 MessageHelpContext) != mrOk)
        return;
    const QString error = OpenIniFile([](const QString& file) { return OpenFile(file); });
    if (!error.isEmpty())
        MsgDlg(false,
               QStringLiteral("Fehler beim Öffnen der INI-Datei:\r\n\r\n\"") + error + QStringLiteral("\""),
               AppTitle(), TMsgDlgType::mtWarning, this, {}, MessageHelpContext);
}

// Flips the stored state. Switching it on runs a check at once, with false where the menu command
// passes true.
void TfmMain::miAutoUpdatesClick() {
    const bool on = !ItemChecked(miAutoUpdates);
    SetItemChecked(miAutoUpdates, on);
    SetAutoUpdateCheck(on);
    if (on) RunCheckVersion(false);
}

void TfmMain::miCheckUpdatesClick() {
    RunCheckVersion(true);
}

void TfmMain::miOpenHelpClick() {
    AppHelp(HelpMenuContext);
}

// The info window is modeless, with this window as parent. Its geometry is restored before it
// shows and saved when it closes.
void TfmMain::miOpenInfoClick() {
    auto* info = new TfmInfo(this);
    info->InitIniFilename(IniFileName());
    info->InitHelp(InfoHelpContext);
    info->InitImage(SearchPicture(96, devicePixelRatio()));
    info->InitCloseEvent([](TfmInfo* sender) { SaveWindowGeometry(sender, true); });
    LoadWindowGeometry(info);
    info->show();
}

// Returns true in both cases, also when no help page was found and only a warning appears.
bool TfmMain::AppHelp(int aHelpContext) {
    const QString page = HelpPageFile(aHelpContext);
    if (page.isEmpty())
        MsgDlg(false, QStringLiteral("Die Hilfedatei wurde nicht gefunden!"),
               QStringLiteral("Hilfe anzeigen"), TMsgDlgType::mtWarning, this, {}, MessageHelpContext);
    else
        THelpWindow::Instance()->ShowPage(page);
    return true;
}

} // namespace Ostwerk
