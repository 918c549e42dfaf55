#include "platform/memory_release.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// tcmalloc's own calls, when the program is linked with it; the sanitizer builds and a plain build
// use the C library's allocator. The window thread's cache goes back first, so that the pages it
// holds can be released too.
extern "C" void MallocExtension_MarkThreadIdle() __attribute__((weak));
extern "C" void MallocExtension_ReleaseFreeMemory() __attribute__((weak));

namespace Ostwerk {

void ReleaseFreedMemory() {
    if (MallocExtension_MarkThreadIdle) MallocExtension_MarkThreadIdle();
    if (MallocExtension_ReleaseFreeMemory) MallocExtension_ReleaseFreeMemory();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Ostwerk
