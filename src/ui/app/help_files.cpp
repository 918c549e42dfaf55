/*
 * Finds the folder that holds the help pages and picks the page for a help context. HelpFolder
 * either checks a folder set through SetHelpFolder or searches beside the program with
 * FindHelpFolder. A folder counts only when it holds the start page, and HelpPageFile joins that
 * folder with the page HelpPageOf picks.
 */
#include "ui/app/help_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace Ostwerk {

namespace {

// Unset means search beside the program. A set value, even an empty one, replaces the search.
std::optional<QString>& FolderOverride() {
    static std::optional<QString> folder;
    return folder;
}

bool HoldsHelp(const QString& aFolder) {
    return !aFolder.isEmpty() && QFileInfo(QDir(aFolder).filePath(HelpStartPage)).isFile();
}

} // namespace

QString HelpFolder() {
    // A set folder without the start page gives no help instead of falling back to the search.
    if (const std::optional<QString>& folder = FolderOverride())
        return HoldsHelp(*folder) ? *folder : QString();
    return FindHelpFolder(QCoreApplication::applicationDirPath());
}

QString FindHelpFolder(const QString& aProgramFolder) {
    const QDir program(aProgramFolder);
    // The candidates are tried in order. For example, a program in /opt/app/bin falls back to
    // /opt/app/share/fyndra/help once cleanPath folds the "..".
    for (const QString& candidate : {QStringLiteral("help"), QStringLiteral("../share/fyndra/help")})
        if (const QString folder = QDir::cleanPath(program.filePath(candidate)); HoldsHelp(folder))
            return folder;
    return {};
}

void SetHelpFolder(std::optional<QString> aFolder) {
    FolderOverride() = aFolder;
}

QString HelpPageOf(int aHelpContext) {
    switch (aHelpContext) {
    case 215:
        return QStringLiteral("meldungen.html");
    case 230:
        return QStringLiteral("kontextmenue.html");
    case 240:
        return QStringLiteral("hauptfenster.html");
    case 250:
        return QStringLiteral("ergebnisfenster.html");
    case 260:
        return QStringLiteral("ergebnis-kontextmenue.html");
    case 270:
        return QStringLiteral("info.html");
    default: // 100, the menu entry "Hilfe", and every context without a page of its own
        return HelpStartPage;
    }
}

QString HelpPageFile(int aHelpContext) {
    const QString folder = HelpFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(HelpPageOf(aHelpContext));
}

} // namespace Ostwerk
