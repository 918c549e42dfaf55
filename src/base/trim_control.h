#pragma once
#include <QString>

namespace Ostwerk {

// Removes blanks and control characters (code points up to 32) from both ends, as settings values
// and command-line arguments are read.
QString TrimControl(const QString& text);

} // namespace Ostwerk
