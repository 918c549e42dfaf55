#pragma once
// Development mode: the program behaves differently while a debugger watches it.

namespace Ostwerk {

// A debugger (or any other tracer) is attached to this process.
bool IsDebuggerAttached();

} // namespace Ostwerk
