/*
 * Supplies account and folder facts: the login name of the real user ID from the password
 * database, the host name as account domain, and a desktop folder that falls back to the home
 * folder.
 */
#include "platform/file_utils.h"

#include "platform/file_system.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Ostwerk {

QString GetWindowsUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it sets no limit, so 16384 bytes are used instead.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A failed lookup or a user without an entry yields an empty name.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return {};
    return DecodeFileName(found->pw_name, qsizetype(qstrlen(found->pw_name))).left(MaxAccountNameLength);
}

QString GetProcessAccountDomain() {
    return QSysInfo::machineHostName().left(MaxAccountNameLength);
}

QString GetDesktopFolder() {
    // The desktop is tried before home; an empty string results only if neither exists as a
    // folder.
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    }
    return {};
}

} // namespace Ostwerk
