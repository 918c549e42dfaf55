#include "platform/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostwerk {

TFileReader::TFileReader(const QString& path) {
    const QByteArray encoded = EncodeFileName(path);
    FFd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (FFd < 0) {
        FErrorCode = errno;
        return;
    }
    struct stat st {};
    if (::fstat(FFd, &st) != 0) {
        FErrorCode = errno;
        return;
    }
    FRegular = S_ISREG(st.st_mode);
    FStamp = {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
              qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool DescribeOpenFile(int fd, RDirEntry& entry); // file_system_posix.cpp

bool TFileReader::Describe(RDirEntry& entry) const { return FFd >= 0 && DescribeOpenFile(FFd, entry); }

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
