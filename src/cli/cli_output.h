#pragma once
// Lines of fyndra-cli on its output streams.
#include <QString>
#include <cstdio>

namespace Ostwerk {

// The line and a line break; names in it keep their original bytes.
void WriteLine(std::FILE* stream, const QString& line);
// A message of the program itself, marked with its name.
void WriteErrorLine(std::FILE* stream, const QString& message);

} // namespace Ostwerk
