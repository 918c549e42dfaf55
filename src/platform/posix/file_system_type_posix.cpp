/*
 * Decides whether a path lies on a network file system. FileSystemTypeOf fills an RFileSystemType
 * with the statfs magic number and the type name that QStorageInfo reports. IsNetworkFileSystem
 * matches that magic against a fixed table; only for the FUSE magic does it also match the name
 * after "fuse." against a list of networked FUSE subtypes. IsOnNetworkFileSystem chains the two
 * and treats a failed lookup as not networked.
 */
#include "platform/file_system_type.h"

#include "platform/file_system.h"

#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <sys/vfs.h>

namespace Ostwerk {

namespace {

constexpr quint64 FuseMagic = 0x65735546;

// Numbers from the kernel's magic.h and the file systems' own headers.
constexpr quint64 NetworkMagics[] = {
    0x6969,     // NFS
    0x517B,     // SMB (old)
    0xFE534D42, // SMB2
    0xFF534D42, // CIFS
    0x5346414F, // AFS (OpenAFS)
    0x6B414653, // AFS (kernel)
    0x00C36400, // Ceph
    0x01021997, // 9P
    0x564C,     // NCP
    0x73757245, // Coda
};

// FUSE subtypes (after "fuse.") that reach another computer.
const QString NetworkFuseTypes[] = {
    QStringLiteral("sshfs"),     QStringLiteral("rclone"),    QStringLiteral("gvfsd-fuse"),
    QStringLiteral("s3fs"),      QStringLiteral("curlftpfs"), QStringLiteral("davfs"),
    QStringLiteral("glusterfs"), QStringLiteral("smbnetfs"),  QStringLiteral("cifs"),
};

} // namespace

bool FileSystemTypeOf(const QString& path, RFileSystemType& type, int& errorCode) {
    struct statfs info {};
    // On failure the errno is handed back and type is left untouched.
    if (::statfs(EncodeFileName(path).constData(), &info) != 0) {
        errorCode = errno;
        return false;
    }
    // Going through unsigned int keeps only the low 32 bits, so a negative signed f_type such as
    // 0xFE534D42 matches the table instead of sign-extending.
    type.Magic = static_cast<quint64>(static_cast<unsigned int>(info.f_type));
    type.Name = QString::fromUtf8(QStorageInfo(path).fileSystemType());
    errorCode = 0;
    return true;
}

bool IsNetworkFileSystem(const RFileSystemType& type) {
    if (std::find(std::begin(NetworkMagics), std::end(NetworkMagics), type.Magic) != std::end(NetworkMagics))
        return true;
    if (type.Magic != FuseMagic) return false;
    const QString prefix = QStringLiteral("fuse.");
    if (!type.Name.startsWith(prefix)) return false;
    // An exact, case-sensitive match: "fuse.sshfs" gives "sshfs", which is listed, while
    // "fuse.SSHFS" is not.
    const QString subtype = type.Name.mid(prefix.size());
    return std::find(std::begin(NetworkFuseTypes), std::end(NetworkFuseTypes), subtype) !=
           std::end(NetworkFuseTypes);
}

bool IsOnNetworkFileSystem(const QString& path) {
    RFileSystemType type;
    int errorCode = 0;
    return FileSystemTypeOf(path, type, errorCode) && IsNetworkFileSystem(type);
}

} // namespace Ostwerk
