/*
 * Answers the update code's questions about the file system on POSIX systems through stat, lstat,
 * access and rename. It tells whether a folder belongs to the effective user and may be written,
 * whether the running program may replace itself, and which device and inode identify a folder.
 */
#include "platform/update_fs.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostwerk {

namespace {

// followLinks picks stat, which describes a link's target, over lstat, which describes the link
// itself; true only when the call succeeds.
bool StatOf(const QString& path, struct stat& data, bool followLinks) {
    const QByteArray encoded = EncodeFileName(path);
    return (followLinks ? ::stat(encoded.constData(), &data) : ::lstat(encoded.constData(), &data)) == 0;
}

// Owned by the user, with the owner's write bit, and writable for the user by the system's rules.
bool IsWritableOwnFolder(const QString& path) {
    struct stat data {};
    return StatOf(path, data, true) && S_ISDIR(data.st_mode) && data.st_uid == ::geteuid() &&
           (data.st_mode & S_IWUSR) && ::access(EncodeFileName(path).constData(), W_OK | X_OK) == 0;
}

} // namespace

std::optional<RFileIdentity> FolderIdentity(const QString& path) {
    struct stat data {};
    if (!StatOf(path, data, true) || !S_ISDIR(data.st_mode)) return std::nullopt;
    return RFileIdentity{quint64(data.st_dev), quint64(data.st_ino)};
}

bool IsSelfUpdatable(const QString& programFolder, const QString& programFile) {
    struct stat program {};
    // lstat is used here, so a symbolic link in the program's place is not a regular file and
    // rules out self-update.
    if (!StatOf(programFile, program, false) || !S_ISREG(program.st_mode) || program.st_uid != ::geteuid())
        return false;
    // The parent folder must pass the same test as the program folder.
    return IsWritableOwnFolder(programFolder) && IsWritableOwnFolder(QFileInfo(programFolder).path());
}

bool IsOwnFolder(const QString& path) {
    struct stat data {};
    return StatOf(path, data, false) && S_ISDIR(data.st_mode) && data.st_uid == ::geteuid();
}

bool RenamePath(const QString& from, const QString& to, QString& error) {
    if (::rename(EncodeFileName(from).constData(), EncodeFileName(to).constData()) == 0) return true;
    error = SystemErrorMessage(errno);
    return false;
}

} // namespace Ostwerk
