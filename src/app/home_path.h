#pragma once
// "~" for the home folder in the start folders a user types, as a shell understands it.
#include <QString>

namespace Ostwerk {

// Every folder of the list (items separated by ";" or ",", an item possibly in double quotes) that
// is "~" or starts with "~/" gets the home folder in place of the "~"; "~name" stays as it is.
QString ExpandHomeInPathList(const QString& text, const QString& home);
QString ExpandHomeInPathList(const QString& text);

} // namespace Ostwerk
