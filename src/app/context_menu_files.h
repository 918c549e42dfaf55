#pragma once
// The texts of the file managers' own context-menu extensions that start the program on the clicked
// item. Each hands the item over as "paths=<item>"; a file the program receives becomes its folder
// and a file mask.
#include <QString>

namespace Ostwerk {

struct RContextMenuEntry {
    QString Program;  // the program file's full name
    QString Id;       // names the entry among the user's other extensions
    QString MenuText; // the caption in the context menu
};

// An argument of a desktop entry's Exec line, always quoted, with the reserved characters escaped
// for the command line and then for the value.
QString DesktopExecArgument(const QString& argument);
// An argument for a POSIX shell: in single quotes.
QString ShellArgument(const QString& argument);

// The line that marks a desktop entry as written by the registration for that id.
QString DesktopEntryMarkLine(const QString& id);

// The user's desktop entry: a program "Öffnen mit" can choose for a folder or a file. It claims no
// file types: an entry of the user's own that does comes first for them, and would so open every
// folder and text file where the desktop names no default program.
QString DesktopEntryText(const RContextMenuEntry& entry);
// A KDE service menu (Dolphin) for files and folders; the background of a folder is the folder.
QString KdeServiceMenuText(const RContextMenuEntry& entry);
// A Nautilus script: the chosen items, or the open folder when nothing is chosen.
QString NautilusScriptText(const RContextMenuEntry& entry);
// The line that identifies the script among the user's other scripts.
QString NautilusScriptMark(const QString& id);
// Nemo actions: one for a chosen file or folder, one for the background of an open folder.
QString NemoItemActionText(const RContextMenuEntry& entry);
QString NemoFolderActionText(const RContextMenuEntry& entry);
// One <action> element of Thunar's custom actions.
QString ThunarActionXml(const RContextMenuEntry& entry);

} // namespace Ostwerk
