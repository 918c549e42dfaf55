#include "platform/safe_file_writer.h"

#include "base/errors.h"
#include "platform/file_system.h"
#include "platform/posix/file_copy_posix.h"

#include <QDir>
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
constexpr int OpenExisting = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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

[[noreturn]] void ThrowForeignLink(const QString& path, const QByteArray& link) {
    throw EInOutError(
        QStringLiteral("Die Datei \"%1\" wird nicht geschrieben: Die symbolische Verknüpfung \"%2\" "
                       "gehört einem anderen Benutzer")
            .arg(path, DecodeFileName(link.constData(), link.size())));
}

RFileStamp StampOf(const struct stat& st) {
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Follows symbolic links to the file that is to be replaced, which need not exist yet; so the
// temporary file lands in the target's folder and the rename replaces the target, not the link.
QByteArray ResolveLinks(QByteArray path, const QString& shownPath, TForeignLinks foreignLinks) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // Another user's link could send the write to any file this user may write.
        if (foreignLinks == TForeignLinks::Refuse && st.st_uid != ::geteuid())
            ThrowForeignLink(shownPath, path);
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

// A new file of a new name in folder; -1 with errno set.
int CreateTempFile(int folder, const QByteArray& baseName, mode_t mode, QByteArray& createdName) {
    for (int attempt = 0; attempt < MaxTempAttempts; ++attempt) {
        const QByteArray name = TempNameFor(baseName);
        const int fd = ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            createdName = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// A file without a name, which vanishes with its descriptor even when the program dies; -1 with errno.
int CreateAnonymousFile(int folder, const QByteArray& baseName) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    QByteArray name;
    const int named = CreateTempFile(folder, baseName, 0600, name);
    if (named >= 0) ::unlinkat(folder, name.constData(), 0);
    return named;
}

int OpenTempFolder() {
    return ::open(EncodeFileName(QDir::tempPath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The path of an open folder as the system resolved it; empty when it cannot tell.
QByteArray PathOfOpenFolder(int fd) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= ssize_t(target.size()) || target[0] != '/') return {};
    target.truncate(qsizetype(n));
    return target;
}

class TFd {
public:
    explicit TFd(int fd = -1) : Fd(fd) {}
    ~TFd() {
        if (Fd >= 0) ::close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Fd;
};

// The copy of the original kept aside while the original is overwritten: removed again unless
// it is the only place left where the original content lives.
struct TBackup {
    TFd Folder; // only when it lies outside the file's folder
    int FolderFd = -1;
    QByteArray Name;
    TFd File;
    bool Keep = false;
    ~TBackup() {
        if (!Keep && File.Fd >= 0) ::unlinkat(FolderFd, Name.constData(), 0);
    }
    QString ShownPath() const {
        const QByteArray path = JoinPath(PathOfOpenFolder(FolderFd), Name);
        return DecodeFileName(path.constData(), path.size());
    }
};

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
    QByteArray Name;       // last component of the link-resolved target
    QByteArray FolderPath; // its folder as resolved when preparing
    QByteArray TempName;   // the new content's name in the folder, when it replaces by renaming
    int DirFd = -1;
    int Fd = -1; // the new content
    bool InPlace = false;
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

    [[noreturn]] void FailChanged() {
        Discard();
        Finished = true;
        ThrowChangedMeanwhile(ShownPath);
    }

    int OpenStagingFile() const;
    void CopyAttributes(int originalFd, const struct stat& source);
    bool Unchanged(const struct stat& now) const {
        return HasExpected ? StampOf(now) == Expected : SameFile(now, Original);
    }
    int OpenOriginalForOverwriting(struct stat& now);
    void KeepAside(int original, const struct stat& before, TBackup& backup);
    void CommitByRename();
    void CommitInPlace();
};

TSafeFileWriter::TSafeFileWriter(const QString& path, const RFileStamp* expected, TForeignLinks foreignLinks)
    : FState(std::make_unique<TState>()) {
    TState& s = *FState;
    s.ShownPath = path;
    if (expected) {
        s.HasExpected = true;
        s.Expected = *expected;
    }
    if (path.isEmpty()) ThrowSystemError(path, ENOENT);
    const QByteArray target = ResolveLinks(EncodeFileName(path), path, foreignLinks);
    s.Name = target.mid(target.lastIndexOf('/') + 1);
    if (s.Name.isEmpty() || s.Name == "." || s.Name == "..") ThrowSystemError(path, EISDIR);
    s.FolderPath = FolderOf(target);

    s.DirFd = ::open(s.FolderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s.DirFd < 0) ThrowSystemError(path, errno);

    if (::fstatat(s.DirFd, s.Name.constData(), &s.Original, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(s.Original.st_mode)) ThrowSystemError(path, EISDIR);
        // A link put there since the links were followed is not written through.
        if (S_ISLNK(s.Original.st_mode)) ThrowChangedMeanwhile(path);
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

    // Renaming a new file over one of several names would split the file in two.
    s.InPlace = s.Existed && s.Original.st_nlink > 1;
    if (!s.InPlace) {
        // A new file gets the usual mode less the umask; a replacement stays private until Commit
        // gives it the original's mode.
        s.Fd = CreateTempFile(s.DirFd, s.Name, s.Existed ? 0600 : 0666, s.TempName);
        if (s.Fd >= 0) return;
        if (!s.Existed || (errno != EACCES && errno != EPERM)) ThrowSystemError(path, errno);
        // A file the user may write in a folder he may not write is overwritten in place.
        s.InPlace = true;
    }
    s.Fd = s.OpenStagingFile();
    if (s.Fd < 0) ThrowSystemError(path, errno);
}

TSafeFileWriter::~TSafeFileWriter() = default;

// Beside the file when its folder allows, so that a large file needs no room on another disk.
int TSafeFileWriter::TState::OpenStagingFile() const {
    const int fd = CreateAnonymousFile(DirFd, Name);
    if (fd >= 0) return fd;
    const TFd temp(OpenTempFolder());
    return temp.Fd < 0 ? -1 : CreateAnonymousFile(temp.Fd, Name);
}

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

void TSafeFileWriter::TState::CopyAttributes(int originalFd, const struct stat& source) {
    if (originalFd >= 0) {
        if (const int error = Posix::CopyExtendedAttributes(originalFd, Fd)) Fail(error);
    }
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
    // Last, because it also sets the mask entry of an ACL copied above.
    if (::fchmod(Fd, source.st_mode & 07777) != 0) Fail(errno);
}

void TSafeFileWriter::Commit() {
    TState& s = *FState;
    if (s.Finished || s.Fd < 0) ThrowSystemError(s.ShownPath, EBADF);
    if (s.InPlace)
        s.CommitInPlace();
    else
        s.CommitByRename();
}

void TSafeFileWriter::TState::CommitByRename() {
    struct stat current {};
    if (::fstatat(DirFd, Name.constData(), &current, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(current.st_mode)) FailChanged();
        // Linked to a second name since preparing: renaming would split the file.
        if (current.st_nlink > 1) {
            InPlace = true;
            CommitInPlace();
            return;
        }
        const TFd original(::openat(DirFd, Name.constData(), O_RDONLY | OpenExisting));
        if (original.Fd < 0) Fail(errno);
        CopyAttributes(original.Fd, current);
    } else if (Existed) {
        CopyAttributes(-1, Original);
    }

    if (::fsync(Fd) != 0) Fail(errno);
    const int fd = Fd;
    Fd = -1;
    // Network file systems may report a failed write only here.
    if (::close(fd) != 0) Fail(errno);

    if (HasExpected) {
        // Checked as late as possible, so that the window for an unnoticed change stays small.
        struct stat now {};
        if (::fstatat(DirFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !(StampOf(now) == Expected))
            FailChanged();
    }

    if (::renameat(DirFd, TempName.constData(), DirFd, Name.constData()) != 0) Fail(errno);
    TempName.clear();
    Finished = true;
    // The new content is in place and cannot be taken back, so a failure to make the rename itself
    // durable is not reported as a failed write.
    [[maybe_unused]] const int folderSynced = ::fsync(DirFd);
}

// Opens the very file that was read, never a link or another file put in its place since.
int TSafeFileWriter::TState::OpenOriginalForOverwriting(struct stat& now) {
    if (::fstatat(DirFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) FailChanged();
        Fail(errno);
    }
    if (!S_ISREG(now.st_mode) || !Unchanged(now)) FailChanged();
    const int fd = ::openat(DirFd, Name.constData(), O_RDWR | OpenExisting);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOENT) FailChanged();
        Fail(errno);
    }
    if (::fstat(fd, &now) != 0 || !Unchanged(now)) {
        ::close(fd);
        FailChanged();
    }
    return fd;
}

void TSafeFileWriter::TState::KeepAside(int original, const struct stat& before, TBackup& backup) {
    backup.FolderFd = DirFd;
    backup.File.Fd = CreateTempFile(DirFd, Name, 0600, backup.Name);
    if (backup.File.Fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        backup.Folder.Fd = OpenTempFolder();
        if (backup.Folder.Fd < 0) Fail(errno);
        backup.FolderFd = backup.Folder.Fd;
        backup.File.Fd = CreateTempFile(backup.FolderFd, Name, 0600, backup.Name);
    }
    if (backup.File.Fd < 0) Fail(errno);
    int error = Posix::CopyContent(original, backup.File.Fd);
    if (error == 0 && ::fsync(backup.File.Fd) != 0) error = errno;
    if (error != 0) Fail(error);
    // Another program writing meanwhile would make the copy worthless.
    struct stat after {};
    if (::fstat(original, &after) != 0) Fail(errno);
    if (!(StampOf(after) == StampOf(before))) FailChanged();
}

// Every name of the file sees the new content, and the inode keeps its owner, mode and extended
// attributes. A copy of the original is kept aside until the new content is on the disk.
void TSafeFileWriter::TState::CommitInPlace() {
    struct stat before {};
    const TFd original(OpenOriginalForOverwriting(before));
    TBackup backup;
    KeepAside(original.Fd, before, backup);

    struct stat staged {};
    if (::fstat(Fd, &staged) != 0) Fail(errno);
    // Claiming the room first turns most full-disk failures into one that changes nothing.
    if (staged.st_size > before.st_size &&
        ::fallocate(original.Fd, FALLOC_FL_KEEP_SIZE, before.st_size, staged.st_size - before.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        Fail(errno);

    int error = Posix::CopyContent(Fd, original.Fd);
    if (error == 0 && ::ftruncate(original.Fd, staged.st_size) != 0) error = errno;
    if (error == 0 && ::fsync(original.Fd) != 0) error = errno;
    if (error != 0) {
        int restoreError = Posix::CopyContent(backup.File.Fd, original.Fd);
        if (restoreError == 0 && ::ftruncate(original.Fd, before.st_size) != 0) restoreError = errno;
        if (restoreError == 0) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            [[maybe_unused]] const int timesKept = ::futimens(original.Fd, times);
        }
        if (restoreError == 0 && ::fsync(original.Fd) != 0) restoreError = errno;
        if (restoreError != 0) {
            backup.Keep = true;
            Discard();
            Finished = true;
            throw EInOutError(
                QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2 (%3); ihr "
                               "ursprünglicher Inhalt liegt in \"%4\"")
                    .arg(ShownPath, SystemErrorMessage(error), QString::number(error), backup.ShownPath()));
        }
        Fail(error);
    }
    // Writing as another user than root clears the set-user-ID and set-group-ID bits.
    struct stat after {};
    if (::fstat(original.Fd, &after) == 0 && (after.st_mode & 07777) != (before.st_mode & 07777)) {
        [[maybe_unused]] const int modeKept = ::fchmod(original.Fd, before.st_mode & 07777);
    }
    Discard();
    Finished = true;
}

RFileIdentity TSafeFileWriter::NewIdentity() const {
    if (FState->InPlace) return {quint64(FState->Original.st_dev), quint64(FState->Original.st_ino)};
    struct stat st {};
    if (FState->Fd < 0 || ::fstat(FState->Fd, &st) != 0) return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

QString TSafeFileWriter::RealPath() const {
    QByteArray folder = PathOfOpenFolder(FState->DirFd);
    if (folder.isEmpty())
        folder = EncodeFileName(
            RealPathOf(DecodeFileName(FState->FolderPath.constData(), FState->FolderPath.size())));
    if (folder.isEmpty()) return {};
    const QByteArray path = JoinPath(folder, FState->Name);
    return DecodeFileName(path.constData(), path.size());
}

} // namespace Ostwerk
