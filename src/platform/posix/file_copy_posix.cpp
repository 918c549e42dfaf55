#include "platform/posix/file_copy_posix.h"

#include <QByteArray>
#include <QList>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace Ostwerk::Posix {

namespace {

constexpr size_t CopyPiece = 128 * 1024;

// A file gains no capabilities by being rewritten; the system drops them on writing anyway.
constexpr QByteArrayView DroppedAttribute = "security.capability";

ssize_t WriteFully(int fd, const char* data, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) {
            errno = ENOSPC; // nothing written without an error: the disk takes no more
            return -1;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

// The attribute names of an open file; false with errno set.
bool ListNames(int fd, QList<QByteArray>& names) {
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP; // no attributes where the file system has none
        QByteArray list(qsizetype(size), Qt::Uninitialized);
        const ssize_t n = size == 0 ? 0 : ::flistxattr(fd, list.data(), size_t(list.size()));
        if (n < 0 && errno == ERANGE) continue; // grew meanwhile
        if (n < 0) return false;
        list.truncate(qsizetype(n));
        for (const QByteArray& name : list.split('\0'))
            if (!name.isEmpty()) names << name;
        return true;
    }
}

// Value of an attribute; false with errno set (ENODATA when it is missing).
bool ReadValue(int fd, const QByteArray& name, QByteArray& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0) return false;
        value.resize(qsizetype(size));
        const ssize_t n =
            size == 0 ? 0 : ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return false;
        value.truncate(qsizetype(n));
        return true;
    }
}

} // namespace

int CopyContent(int from, int to) {
    std::vector<char> buffer(CopyPiece);
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (WriteFully(to, buffer.data(), size_t(n), offset) < 0) return errno;
        offset += n;
    }
}

int CopyExtendedAttributes(int from, int to) {
    QList<QByteArray> wanted, present;
    if (!ListNames(from, wanted) || !ListNames(to, present)) return errno;
    QByteArray value, existing;
    for (const QByteArray& name : wanted) {
        if (name == DroppedAttribute) continue;
        if (!ReadValue(from, name, value)) {
            if (errno == ENODATA) continue; // removed meanwhile
            return errno;
        }
        // A label the new file got from its folder may be one the user cannot set again.
        if (ReadValue(to, name, existing) && existing == value) continue;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) != 0) return errno;
    }
    // A default ACL of the folder gives the new file entries the original did not have.
    for (const QByteArray& name : present) {
        if (wanted.contains(name)) continue;
        [[maybe_unused]] const int removed = ::fremovexattr(to, name.constData());
    }
    return 0;
}

} // namespace Ostwerk::Posix
