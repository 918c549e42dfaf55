#include "platform/debugger.h"

#include <fstream>
#include <string>

namespace Ostwerk {

// The kernel names the process that traces this one; 0 means none.
bool IsDebuggerAttached() {
    std::ifstream status("/proc/self/status");
    const std::string key = "TracerPid:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const auto digit = line.find_first_not_of(" \t", key.size());
        return digit != std::string::npos && line.compare(digit, std::string::npos, "0") != 0;
    }
    return false;
}

} // namespace Ostwerk
