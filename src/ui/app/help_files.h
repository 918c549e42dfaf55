#pragma once
// Where the program's help pages are and which page belongs to a help context.
#include <QString>
#include <optional>

namespace Ostwerk {

// The folder "help" beside the program, else the installed data folder "../share/fyndra/help";
// empty when neither holds the start page.
QString HelpFolder();
// The same for a program in that folder.
QString FindHelpFolder(const QString& aProgramFolder);
// Uses that folder instead (an empty text: no help), or looks the folder up again (nothing).
void SetHelpFolder(std::optional<QString> aFolder);

inline const QString HelpStartPage = QStringLiteral("index.html");
// The page of a help context, relative to the help folder; the start page for an unknown context.
QString HelpPageOf(int aHelpContext);
// The full file name of a context's page in the help folder; empty without help.
QString HelpPageFile(int aHelpContext);

} // namespace Ostwerk
