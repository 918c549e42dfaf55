#pragma once
// The kind of file system a path lies on, to tell network shares from local disks.
#include <QString>

namespace Ostwerk {

struct RFileSystemType {
    quint64 Magic = 0; // the kernel's number of the file system (statfs f_type)
    QString Name;      // the mount's type as listed by the system ("nfs4", "cifs", "fuse.sshfs")
};

// False with errorCode set when the path cannot be examined.
bool FileSystemTypeOf(const QString& path, RFileSystemType& type, int& errorCode);

// NFS, SMB/CIFS, AFS, Ceph, 9P and the FUSE file systems that reach another computer (SSHFS and the
// like). A local FUSE mount (ntfs-3g, an AppImage) is no network.
bool IsNetworkFileSystem(const RFileSystemType& type);

// Whether the path lies on a network file system; a path that cannot be examined is taken as local.
bool IsOnNetworkFileSystem(const QString& path);

} // namespace Ostwerk
