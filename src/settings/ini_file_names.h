#pragma once
// Where the settings file lives: beside the program or in the user's configuration folder, unless
// the command line names it with the key "ini".
#include "base/cmd_line_list.h"

#include <QString>

namespace Ostwerk {

// ipProgramData: the computer-wide application data folder, on Linux the user's configuration
// folder (QStandardPaths::GenericConfigLocation), as Linux has no folder every user may write.
enum class TPathOpt { ipAppPath, ipProgramData };

// The value of the key "ini" when it is not empty (made absolute); otherwise the program file's
// full name with its extension replaced by "." + aExt. An empty aExt counts as "ini".
QString IniNameAppPath(const QString& aExt, const TCmdLineList& aCmdLine = CmdLine());
// The value of the key "ini" when it is not empty (made absolute); otherwise
// <configuration folder>/<aSubPath>/<program base name>.<aExt>. An empty aSubPath is the program's
// base name; an absolute aSubPath stands by itself; an empty aExt counts as "ini".
QString IniNameProgramData(const QString& aSubPath, const QString& aExt,
                           const TCmdLineList& aCmdLine = CmdLine());

} // namespace Ostwerk
