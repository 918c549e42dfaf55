#pragma once
// The update's part of the program start.
#include <optional>

namespace Ostwerk {

class TCmdLineList;
class TRemoteUpdate;

// Sets up the update component for this program: title, version, server addresses, signing key.
void ConfigureRemoteUpdate(TRemoteUpdate& update);

// Answers "--version", installs an update the command line names (the hand-off of the previous
// version), removes what an earlier update left behind, and arranges the hand-off at exit. A value:
// the program ends with it.
std::optional<int> RunUpdateStart(const TCmdLineList& cmdLine);

} // namespace Ostwerk
