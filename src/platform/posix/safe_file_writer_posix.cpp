#include "platform/safe_file_writer.h"

#include "base/errors.h"
#include "platform/file_system.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostwerk {

namespace {

constexpr int MaxLinkHops = 40;
constexpr qsizetype MaxNameBytes = 255;
constexpr QByteArrayView TempMarker = ".fyndra-";
constexpr int TempRandomChars = 6;
constexpr int MaxTempAttempts = 100;
// Linux moves at most about 2 GiB per call; smaller pieces keep every call within that.
constexpr size_t MaxWritePiece = size_t(1) << 30;

[[noreturn]] void ThrowSystemError(const QString& path, int errorCode) {
    throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2 (%3)")
                          .arg(path, SystemErrorMessage(errorCode), QString::number(errorCode)));
}

[[noreturn]] void ThrowWriteProtected(const QString& path) {
    throw EInOutError(QStringLiteral("Die Datei \"%1\" ist schreibgeschützt").arg(path));
}

[[noreturn]] void ThrowChangedMeanwhile(const QString& path) {
    throw EInOutError(QStringLiteral("Die Datei \"%1\" wurde inzwischen geändert").arg(path));
}

RFileStamp StampOf(const struct stat& st) {
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Follows symbolic links to the file that is to be replaced, which need not exist yet; so the
// temporary file lands in the target's folder and the rename replaces the target, not the link.
QByteArray ResolveLinks(QByteArray path, const QString& shownPath) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size + 1 : PATH_MAX), Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0) ThrowSystemError(shownPath, errno);
        target.truncate(qsizetype(n));
        path = target.startsWith('/') ? target : FolderOf(path) + '/' + target;
    }
    ThrowSystemError(shownPath, ELOOP);
}

QByteArray TempNameFor(const QByteArray& name) {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const qsizetype room = MaxNameBytes - 1 - TempMarker.size() - TempRandomChars;
    QByteArray temp = QByteArrayLiteral(".") + name.left(room) + TempMarker.toByteArray();
    for (int i = 0; i < TempRandomChars; ++i)
        temp += Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet) - 1)];
    return temp;
}

} // namespace

bool ReadFileStamp(const QString& path, RFileStamp& stamp, int& errorCode) {
    struct stat st {};
    if (::stat(EncodeFileName(path).constData(), &st) != 0) {
        errorCode = errno;
        return false;
    }
    stamp = StampOf(st);
    errorCode = 0;
    return true;
}

struct TSafeFileWriter::TState {
    QString ShownPath;
    QByteArray Name; // last component of the link-resolved target
    QByteArray TempName;
    int DirFd = -1;
    int Fd = -1;
    bool HasExpected = false;
    RFileStamp Expected;
    bool Existed = false;
    struct stat Original {};
    bool Finished = false; // committed or failed

    TState() = default;
    TState(const TState&) = delete;
    TState& operator=(const TState&) = delete;
    ~TState() {
        Discard();
        if (DirFd >= 0) ::close(DirFd);
    }

    void Discard() noexcept {
        if (Fd >= 0) ::close(Fd);
        Fd = -1;
        if (!TempName.isEmpty()) ::unlinkat(DirFd, TempName.constData(), 0);
        TempName.clear();
    }

    // Removes the temporary file before reporting, so that a caller never finds it left over.
    [[noreturn]] void Fail(int errorCode) {
        Discard();
        Finished = true;
        ThrowSystemError(ShownPath, errorCode);
    }

    void CopyAttributes(const struct stat& source);
};

TSafeFileWriter::TSafeFileWriter(const QString& path, const RFileStamp* expected)
    : FState(std::make_unique<TState>()) {
    TState& s = *FState;
    s.ShownPath = path;
    if (expected) {
        s.HasExpected = true;
        s.Expected = *expected;
    }
    if (path.isEmpty()) ThrowSystemError(path, ENOENT);
    const QByteArray target = ResolveLinks(EncodeFileName(path), path);
    s.Name = target.mid(target.lastIndexOf('/') + 1);
    if (s.Name.isEmpty() || s.Name == "." || s.Name == "..") ThrowSystemError(path, EISDIR);

    s.DirFd = ::open(FolderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s.DirFd < 0) ThrowSystemError(path, errno);

    if (::fstatat(s.DirFd, s.Name.constData(), &s.Original, 0) == 0) {
        if (S_ISDIR(s.Original.st_mode)) ThrowSystemError(path, EISDIR);
        // Renaming over a device or pipe would replace it by a plain file.
        if (!S_ISREG(s.Original.st_mode))
            throw EInOutError(QStringLiteral("Die Datei \"%1\" ist keine gewöhnliche Datei").arg(path));
        // The program shows a missing owner write bit as read-only; root would otherwise ignore it.
        if (!(s.Original.st_mode & S_IWUSR)) ThrowWriteProtected(path);
        if (::faccessat(s.DirFd, s.Name.constData(), W_OK, AT_EACCESS) != 0) ThrowSystemError(path, errno);
        s.Existed = true;
    } else if (errno != ENOENT) {
        ThrowSystemError(path, errno);
    }

    // A new file gets the usual mode less the umask; a replacement stays private until Commit
    // gives it the original's mode.
    const mode_t createMode = s.Existed ? 0600 : 0666;
    for (int attempt = 0; attempt < MaxTempAttempts; ++attempt) {
        const QByteArray tempName = TempNameFor(s.Name);
        s.Fd = ::openat(s.DirFd, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (s.Fd >= 0) {
            s.TempName = tempName;
            return;
        }
        if (errno != EEXIST) ThrowSystemError(path, errno);
    }
    ThrowSystemError(path, EEXIST);
}

TSafeFileWriter::~TSafeFileWriter() = default;

void TSafeFileWriter::Write(const char* data, qsizetype size) {
    TState& s = *FState;
    if (s.Finished || s.Fd < 0) ThrowSystemError(s.ShownPath, EBADF);
    if (size < 0) s.Fail(EINVAL);
    size_t remaining = size_t(size);
    while (remaining > 0) {
        const ssize_t n = ::write(s.Fd, data, std::min(remaining, MaxWritePiece));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) s.Fail(errno);
        // Nothing written without an error: the disk takes no more.
        if (n == 0) s.Fail(ENOSPC);
        data += n;
        remaining -= size_t(n);
    }
}

void TSafeFileWriter::TState::CopyAttributes(const struct stat& source) {
    struct stat own {};
    if (::fstat(Fd, &own) != 0) Fail(errno);
    // Owner first: changing it clears set-user-ID and set-group-ID bits, which fchmod restores.
    if (own.st_uid != source.st_uid || own.st_gid != source.st_gid) {
        if (::fchown(Fd, source.st_uid, source.st_gid) != 0) {
            if (errno != EPERM || ::geteuid() == 0) Fail(errno);
            // Only root may give a file away; keeping the group may still be allowed, and is not
            // worth failing the write for.
            [[maybe_unused]] const int groupKept = ::fchown(Fd, uid_t(-1), source.st_gid);
        }
    }
    if (::fchmod(Fd, source.st_mode & 07777) != 0) Fail(errno);
}

void TSafeFileWriter::Commit() {
    TState& s = *FState;
    if (s.Finished || s.Fd < 0) ThrowSystemError(s.ShownPath, EBADF);

    struct stat current {};
    const bool exists = ::fstatat(s.DirFd, s.Name.constData(), &current, 0) == 0;
    if (exists)
        s.CopyAttributes(current);
    else if (s.Existed)
        s.CopyAttributes(s.Original);

    if (::fsync(s.Fd) != 0) s.Fail(errno);
    const int fd = s.Fd;
    s.Fd = -1;
    // Network file systems may report a failed write only here.
    if (::close(fd) != 0) s.Fail(errno);

    if (s.HasExpected) {
        // Checked as late as possible, so that the window for an unnoticed change stays small.
        struct stat now {};
        if (::fstatat(s.DirFd, s.Name.constData(), &now, 0) != 0 || !(StampOf(now) == s.Expected)) {
            s.Discard();
            s.Finished = true;
            ThrowChangedMeanwhile(s.ShownPath);
        }
    }

    if (::renameat(s.DirFd, s.TempName.constData(), s.DirFd, s.Name.constData()) != 0) s.Fail(errno);
    s.TempName.clear();
    s.Finished = true;
    // The new content is in place and cannot be taken back, so a failure to make the rename itself
    // durable is not reported as a failed write.
    [[maybe_unused]] const int folderSynced = ::fsync(s.DirFd);
}

RFileIdentity TSafeFileWriter::NewIdentity() const {
    struct stat st {};
    if (FState->Fd < 0 || ::fstat(FState->Fd, &st) != 0) return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace Ostwerk
