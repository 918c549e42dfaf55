#include "platform/file_utils.h"

#include "platform/file_system.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Ostwerk {

QString GetWindowsUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return {};
    return DecodeFileName(found->pw_name, qsizetype(qstrlen(found->pw_name))).left(MaxAccountNameLength);
}

} // namespace Ostwerk
