#pragma once
// Explorer services of the Windows shell, for the window program.
#include <QString>

namespace Ostwerk::Win32 {

// Opens an Explorer window on the folder of path with path selected; a folder itself is shown
// selected in its parent. False when the shell refused.
bool SelectInExplorer(const QString& path);

// The shell's "Open with" dialog for a file, which starts the chosen program; empty on success,
// else the system's message.
QString ShowOpenWithDialog(const QString& path);

// Starts a program with administrator rights (the verb "runas": Windows asks the user) and waits
// only until it has started; false when it did not start.
bool StartElevated(const QString& program, const QString& parameters);

} // namespace Ostwerk::Win32
