#pragma once
// fyndra-cli's arguments as criteria and output switches; pure functions of the argument list.
#include "base/cmd_line_list.h"
#include "engine/search_types.h"

#include <QString>

namespace Ostwerk {

// False with a German message when a key is not one of this program's.
bool CheckKeys(const TCmdLineList& args, QString& error);
// For this program's own switches ("counts", "rows", "print0", "yes") a bare key switches on.
bool CliSwitch(const TCmdLineList& args, const QString& key);

// The criteria before any key is read: every folder is examined.
RSearchOptions DefaultSearchOptions();
// Reads the criteria keys; false with a German message for invalid arguments.
bool BuildSearchOptions(const TCmdLineList& args, RSearchOptions& options, QString& error);
// The same over criteria taken from elsewhere (a history entry): keys given override them.
bool BuildSearchOptions(const TCmdLineList& args, const RSearchOptions& base, RSearchOptions& options,
                        QString& error);

} // namespace Ostwerk
