#pragma once
// fyndra-cli: runs one search without a window and prints what it finds.
#include "base/cmd_line_list.h"
#include "engine/search_types.h"

#include <QString>
#include <cstdio>

namespace Ostwerk {

enum class TCliExit : int { Found = 0, NothingFound = 1, Error = 2, Interrupted = 130 };

// Reads the criteria keys; false with a German message for invalid arguments.
bool BuildSearchOptions(const TCmdLineList& args, RSearchOptions& options, QString& error);
// The same over criteria taken from elsewhere (a history entry): keys given override them.
bool BuildSearchOptions(const TCmdLineList& args, const RSearchOptions& base, RSearchOptions& options, QString& error);

// Runs the search on the calling thread's event loop; Ctrl+C cancels it cleanly. With "history"
// the criteria come from that entry of the settings file ("ini" or the program's); "historylist"
// prints the used entries instead of searching.
TCliExit RunCliSearch(const TCmdLineList& args, std::FILE* out, std::FILE* err);

} // namespace Ostwerk
