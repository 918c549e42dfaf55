#pragma once
// fyndra-cli's access to the search history of a settings file: it only reads, never creates,
// converts or writes the file, and a damaged value costs a warning, not the run.
#include "base/cmd_line_list.h"
#include "engine/search_types.h"

#include <cstdio>

namespace Ostwerk {

// With "history=N" the criteria of that entry ("ini" or the program's settings file); without the
// key base stays. False with a German message for a number out of range or an entry not used.
bool LoadHistoryCriteria(const TCmdLineList& args, std::FILE* err, RSearchOptions& base, QString& error);
// Number, time stamp, paths, file include masks and include text of every used entry, separated
// by tabs; each entry ends with the record end given.
void PrintHistoryList(const TCmdLineList& args, std::FILE* out, std::FILE* err, char recordEnd);

} // namespace Ostwerk
