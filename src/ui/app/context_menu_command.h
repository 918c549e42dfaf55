#pragma once
// The start-up keys "install" and "uninstall": the program registers or removes its entry in the
// file managers' context menus, tells the user how it went, and ends without a window.
#include <QString>

namespace Ostwerk {

class TCmdLineList;

// The message that reports the outcome, shown modally; false when the command line holds neither key.
// With both keys only the registration runs.
bool RunContextMenuCommand(const TCmdLineList& aCmdLine, const QString& aProgramFile);

} // namespace Ostwerk
