#include "platform/memory_release.h"

#include <malloc.h>

namespace Ostwerk {

// The C runtime gives its free blocks back to the process heap, which returns whole free pages.
void ReleaseFreedMemory() {
    _heapmin();
}

} // namespace Ostwerk
