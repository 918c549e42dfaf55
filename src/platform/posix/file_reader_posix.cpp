#include "platform/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostwerk {

namespace {

RFileStamp StampOf(const struct stat& st) {
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

} // namespace

// Opening a pipe would release a writer waiting for a reader, which then dies when the pipe is
// closed unread; opening a device may act on it. So the type is checked on a handle that opens
// nothing, and only a regular file is opened for reading, through that very handle.
TFileReader::TFileReader(const QString& path) {
    const QByteArray encoded = EncodeFileName(path);
    const int handle = ::open(encoded.constData(), O_PATH | O_CLOEXEC);
    if (handle < 0) {
        FErrorCode = errno;
        return;
    }
    struct stat found {};
    if (::fstat(handle, &found) != 0) {
        FErrorCode = errno;
        ::close(handle);
        return;
    }
    FStamp = StampOf(found);
    if (!S_ISREG(found.st_mode)) {
        ::close(handle);
        return;
    }
    // Opening the handle's entry in /proc opens exactly the file examined, whatever happened to
    // the path meanwhile.
    const QByteArray viaHandle = "/proc/self/fd/" + QByteArray::number(handle);
    FFd = ::open(viaHandle.constData(), ReadFlags);
    const bool withoutProc = FFd < 0 && errno == ENOENT;
    if (withoutProc) FFd = ::open(encoded.constData(), ReadFlags);
    const int openError = errno;
    ::close(handle);
    if (FFd < 0) {
        FErrorCode = openError;
        return;
    }
    FRegular = true;
    if (!withoutProc) return;
    // Opened by path again: another object may have taken its place.
    struct stat st {};
    if (::fstat(FFd, &st) != 0) {
        FErrorCode = errno;
        FRegular = false;
        return;
    }
    FStamp = StampOf(st);
    FRegular = S_ISREG(st.st_mode) && st.st_dev == found.st_dev && st.st_ino == found.st_ino;
}

bool DescribeOpenFile(int fd, RDirEntry& entry); // file_system_posix.cpp

bool TFileReader::Describe(RDirEntry& entry) const {
    return FFd >= 0 && DescribeOpenFile(FFd, entry);
}

TFileReader::~TFileReader() {
    if (FFd >= 0) ::close(FFd);
}

qint64 TFileReader::Read(char* buffer, qint64 size) {
    for (;;) {
        const ssize_t n = ::read(FFd, buffer, size_t(size));
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        FErrorCode = errno;
        return -1;
    }
}

qint64 TFileReader::ReadAt(qint64 offset, char* buffer, qint64 size) {
    for (;;) {
        const ssize_t n = ::pread(FFd, buffer, size_t(size), off_t(offset));
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        FErrorCode = errno;
        return -1;
    }
}

} // namespace Ostwerk
