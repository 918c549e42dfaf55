#pragma once
// The program's help: the hook that shows a help topic, and F1 in every window.
#include <QString>
#include <functional>

namespace Ostwerk {

// Shows the topic of a help context; true when the request was handled.
using THelpHook = std::function<bool(int aHelpContext)>;
void SetApplicationHelpHook(THelpHook aHook);
// Hands the request to the hook; false without one.
bool ApplicationHelp(int aHelpContext);

// F1 asks for the help context of the focused window: the property HelpContext of the focus widget
// or of its nearest parent that has one. Installed once for the whole program.
void InstallHelpKey();

} // namespace Ostwerk
