#pragma once
// Memory the program has freed goes back to the operating system.

namespace Ostwerk {

// The allocator keeps freed memory for later use; after a large result is gone the process would
// otherwise stay as large as it was at its peak.
void ReleaseFreedMemory();

} // namespace Ostwerk
