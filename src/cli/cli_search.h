#pragma once
// fyndra-cli: runs one search without a window and prints what it finds.
#include "base/cmd_line_list.h"
#include "engine/search_types.h"

#include <cstdio>

namespace Ostwerk {

enum class TCliExit : int {
    Found = 0,
    NothingFound = 1,
    Error = 2,    // invalid arguments or a fatal error
    Problems = 3, // the search ended, but something could not be read or rewritten
    Interrupted = 130
};

// Runs the search on the calling thread's event loop. Ctrl+C, SIGTERM, SIGHUP and a closed
// standard output cancel it cleanly. With "history" the criteria come from that entry of the
// settings file ("ini" or the program's); "historylist" prints the used entries instead.
TCliExit RunCliSearch(const TCmdLineList& args, std::FILE* out, std::FILE* err);

} // namespace Ostwerk
