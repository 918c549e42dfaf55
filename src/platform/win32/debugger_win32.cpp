#include "platform/debugger.h"

#include <windows.h>

namespace Ostwerk {

// Asks IsDebuggerPresent whether a user-mode debugger is attached.
bool IsDebuggerAttached() {
    return ::IsDebuggerPresent();
}

} // namespace Ostwerk
