#pragma once
// Where the program's own data lie: beside the program in the build and in a folder of its own,
// and below <prefix>/share/fyndra when installed as a package with the program in <prefix>/bin.
#include <QString>

namespace Ostwerk {

// The folder or file of that name beside the program when it is there, else the one in the
// package's data folder when that is there, else the one beside the program.
QString ProgramDataPath(const QString& name, const QString& programFolder);

} // namespace Ostwerk
