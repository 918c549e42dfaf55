/*
 * Implements the Linux side of the file system layer: directory listing, descriptions in
 * Windows-style attribute flags, file name encoding, path resolving, link reading, error texts and
 * local times. TDirectoryListing opens the folder in its constructor, and each call to Next hands
 * out one entry from a getdents64 buffer kept in TState, examining it with statx when needed. A
 * false from Next means either the end of the folder or an error stored in FErrorCode. Names cross
 * the boundary through DecodeFileName and EncodeFileName, so any byte name round-trips.
 */
#include "platform/file_system.h"

#include "base/file_attributes.h"
#include "platform/lossless_utf8.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Ostwerk {

namespace {

// The fields asked of statx; stx_mask reports which ones the file system filled in, which is why
// birth time and block count are checked before they are used.
constexpr unsigned StatxMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_ATIME |
                               STATX_MTIME | STATX_CTIME | STATX_BTIME | STATX_INO;

TDateTime ToDateTime(const struct statx_timestamp& t) {
    return UnixTimeToLocalDateTime(t.tv_sec, qint32(t.tv_nsec));
}

quint32 WindowsFlags(const struct statx& st, bool isLink, const QString& name) {
    quint32 attr = 0;
    if (S_ISDIR(st.stx_mode)) attr |= FileFlag::Directory;
    if (!(st.stx_mode & S_IWUSR)) attr |= FileFlag::ReadOnly;
    if (name.startsWith(QLatin1Char('.'))) attr |= FileFlag::Hidden;
    // stx_blocks counts 512-byte units: a 1 MiB file with 8 blocks has only 4 KiB allocated and is
    // marked sparse.
    if (S_ISREG(st.stx_mode) && (st.stx_mask & STATX_BLOCKS) &&
        qint64(st.stx_blocks) * 512 < qint64(st.stx_size))
        attr |= FileFlag::SparseFile;
    if (isLink) attr |= FileFlag::ReparsePoint | FileFlag::Device;
    // A writable, visible regular file sets no flag and gets Normal instead.
    return attr ? attr : FileFlag::Normal;
}

void FillFromStat(RDirEntry& entry, const struct statx& st, bool isLink) {
    entry.Attr = WindowsFlags(st, isLink, entry.Name);
    // Device and inode together identify a file, so hard links to the same file share one
    // Identity.
    entry.Identity = {quint64(makedev(st.stx_dev_major, st.stx_dev_minor)), quint64(st.stx_ino)};
    entry.Size = S_ISDIR(st.stx_mode) ? 0 : qint64(st.stx_size);
    entry.WriteTime = ToDateTime(st.stx_mtime);
    entry.AccessTime = ToDateTime(st.stx_atime);
    // File systems without a birth time give the status-change time instead.
    entry.CreateTime = ToDateTime((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime);
}

} // namespace

// AT_EMPTY_PATH with an empty name examines the descriptor itself. The Hidden flag comes from
// whatever Name the caller has already put into entry.
bool DescribeOpenFile(int fd, RDirEntry& entry) {
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH, StatxMask, &st) != 0) return false;
    FillFromStat(entry, st, false);
    return true;
}

bool RDirEntry::IsDirectory() const {
    return Attr & FileFlag::Directory;
}

struct TDirectoryListing::TState {
    int Fd = -1;
    // getdents64 straight into a buffer: readdir would add an fstat and two fcntl per directory.
    alignas(struct dirent64) std::array<char, 32768> Buffer;
    // Filled is the byte count of the last getdents64 read and Offset is the start of the next
    // record; Offset reaching Filled means the buffer is used up.
    long Filled = 0;
    long Offset = 0;
    ~TState() {
        if (Fd >= 0) ::close(Fd);
    }
};

TDirectoryListing::TDirectoryListing(const QString& directory, bool statFiles)
    : FState(std::make_unique<TState>()), FStatFiles(statFiles) {
    const QByteArray path = EncodeFileName(directory);
    FState->Fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On failure Fd stays -1, so Next returns false at once and FErrorCode tells why.
    if (FState->Fd < 0) {
        FErrorCode = errno;
        return;
    }
    struct stat st {};
    if (::fstat(FState->Fd, &st) == 0) FIdentity = {quint64(st.st_dev), quint64(st.st_ino)};
}

TDirectoryListing::~TDirectoryListing() = default;

QString TDirectoryListing::PseudoFileSystem() const {
    // File systems that show kernel state: their folders are endless or huge and hold no stored files.
    static const std::array<std::pair<quint32, const char*>, 16> Pseudo{{
        {PROC_SUPER_MAGIC, "proc"},
        {SYSFS_MAGIC, "sysfs"},
        {CGROUP_SUPER_MAGIC, "cgroup"},
        {CGROUP2_SUPER_MAGIC, "cgroup2"},
        {DEVPTS_SUPER_MAGIC, "devpts"},
        {DEBUGFS_MAGIC, "debugfs"},
        {TRACEFS_MAGIC, "tracefs"},
        {SECURITYFS_MAGIC, "securityfs"},
        {0x62656570, "configfs"}, // not in the kernel's public header
        {BPF_FS_MAGIC, "bpf"},
        {PSTOREFS_MAGIC, "pstore"},
        {EFIVARFS_MAGIC, "efivarfs"},
        {BINFMTFS_MAGIC, "binfmt_misc"},
        {0x65735543, "fusectl"}, // not in the kernel's public header
        {SELINUX_MAGIC, "selinuxfs"},
        {NSFS_MAGIC, "nsfs"},
    }};
    struct statfs st {};
    // Empty for a listing that failed to open, for a failed fstatfs and for any file system not in
    // the table.
    if (FState->Fd < 0 || ::fstatfs(FState->Fd, &st) != 0) return {};
    for (const auto& [magic, name] : Pseudo)
        if (quint32(st.f_type) == magic) return QString::fromLatin1(name);
    return {};
}

bool TDirectoryListing::Next(RDirEntry& entry) {
    TState& state = *FState;
    if (state.Fd < 0 || FErrorCode != 0) return false;
    for (;;) {
        // Refills once the buffer is used up; getdents64 returning 0 marks the end of the folder
        // and leaves FErrorCode at 0.
        if (state.Offset >= state.Filled) {
            const ssize_t n = ::getdents64(state.Fd, state.Buffer.data(), state.Buffer.size());
            if (n <= 0) {
                if (n < 0) FErrorCode = errno;
                return false;
            }
            state.Filled = long(n);
            state.Offset = 0;
        }
        const auto* d = reinterpret_cast<const struct dirent64*>(state.Buffer.data() + state.Offset);
        // Advancing before any skip keeps "." and ".." from being returned on the next pass.
        state.Offset += d->d_reclen;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;

        entry = RDirEntry();
        entry.Name = DecodeFileName(name, qsizetype(std::strlen(name)));
        // File systems that leave d_type as DT_UNKNOWN go on to statx below, which still sets
        // Directory from the mode.
        if (d->d_type == DT_DIR) {
            // A subdirectory is only walked, never reported as a file: the listing's type is
            // enough, and skipping its status saves a path look-up per directory.
            entry.Attr = FileFlag::Directory | (name[0] == '.' ? FileFlag::Hidden : 0);
            return true;
        }
        // Without statFiles a regular file comes back with its name only, saving one statx per
        // file.
        if (d->d_type == DT_REG && !FStatFiles) return true;
        struct statx st {};
        // AT_SYMLINK_NOFOLLOW examines a link itself rather than its target, and AT_NO_AUTOMOUNT
        // keeps the look-up from triggering a mount.
        if (::statx(state.Fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, StatxMask, &st) != 0) {
            // The entry exists but cannot be examined: report it with what the listing knows.
            entry.ErrorCode = errno;
            entry.Attr = FileFlag::Normal;
            return true;
        }
        bool isLink = false;
        // A link whose target can be examined is described by the target's data, but it keeps the
        // link flags through isLink.
        if (S_ISLNK(st.stx_mode)) {
            isLink = true;
            struct statx target {};
            // A dangling link keeps its own data and counts as a file.
            if (::statx(state.Fd, name, AT_NO_AUTOMOUNT, StatxMask, &target) == 0) st = target;
        }
        FillFromStat(entry, st, isLink);
        return true;
    }
}

QString SystemErrorMessage(int errorCode) {
    static const std::array<std::pair<int, const char*>, 27> German{{
        {EPERM, "Die Operation ist nicht erlaubt"},
        {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        {EIO, "Eingabe-/Ausgabefehler"},
        {ENXIO, "Kein solches Gerät oder keine solche Adresse"},
        {EBADF, "Ungültiger Dateideskriptor"},
        {EAGAIN, "Die Ressource ist zur Zeit nicht verfügbar"},
        {ENOMEM, "Nicht genügend Hauptspeicher verfügbar"},
        {EACCES, "Keine Berechtigung"},
        {EBUSY, "Das Gerät oder die Ressource ist belegt"},
        {EEXIST, "Die Datei existiert bereits"},
        {EXDEV, "Ungültige Verknüpfung über Gerätegrenzen hinweg"},
        {ENODEV, "Kein passendes Gerät gefunden"},
        {ENOTDIR, "Ist kein Verzeichnis"},
        {EISDIR, "Ist ein Verzeichnis"},
        {EINVAL, "Das Argument ist ungültig"},
        {ENFILE, "Zu viele offene Dateien im System"},
        {EMFILE, "Zu viele offene Dateien"},
        {ETXTBSY, "Die Datei wird gerade ausgeführt"},
        {EFBIG, "Die Datei ist zu groß"},
        {ENOSPC, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
        {EROFS, "Das Dateisystem ist nur lesbar"},
        {ENAMETOOLONG, "Der Dateiname ist zu lang"},
        {ENOTEMPTY, "Das Verzeichnis ist nicht leer"},
        {ELOOP, "Zu viele Ebenen von symbolischen Verknüpfungen"},
        {ESTALE, "Veraltete Dateizugriffsnummer"},
        {EDQUOT, "Der zugewiesene Plattenplatz ist überschritten"},
        {EOVERFLOW, "Der Wert ist zu groß für den Datentyp"},
    }};
    QString message;
    for (const auto& [code, text] : German)
        if (code == errorCode) message = QString::fromUtf8(text);
    // Codes outside the table use the system text; this GNU form of strerror_r returns the message
    // pointer, which need not point into buffer.
    if (message.isEmpty()) {
        char buffer[256];
        message = QString::fromLocal8Bit(::strerror_r(errorCode, buffer, sizeof buffer));
    }
    while (!message.isEmpty() && (message.back().isSpace() || message.back() == QLatin1Char('.')))
        message.chop(1);
    return message;
}

int PathNotFoundErrorCode() {
    return ENOENT;
}

bool CanonicalPath(const QString& path, QString& canonical, int& errorCode) {
    // realpath with a null buffer allocates its result, which is freed below after decoding; a
    // missing path or a link loop fails with errno set.
    char* resolved = ::realpath(EncodeFileName(path).constData(), nullptr);
    if (!resolved) {
        errorCode = errno;
        return false;
    }
    canonical = DecodeFileName(resolved, qsizetype(std::strlen(resolved)));
    std::free(resolved);
    errorCode = 0;
    return true;
}

QString RealPathOf(const QString& path) {
    QString canonical;
    int errorCode = 0;
    if (path.isEmpty() || !CanonicalPath(path, canonical, errorCode)) return {};
    return canonical;
}

bool ReadReparseTarget(const QString& path, bool stripPrefix, QString& target) {
    target.clear();
    const QByteArray encoded = EncodeFileName(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    // One byte more than the link's stated length, or 4096 when lstat reports a size of 0.
    QByteArray buffer(qsizetype(st.st_size > 0 ? st.st_size + 1 : 4096), Qt::Uninitialized);
    const ssize_t n = ::readlink(encoded.constData(), buffer.data(), size_t(buffer.size()));
    if (n < 0) return false;
    target = DecodeFileName(buffer.constData(), qsizetype(n));
    if (stripPrefix && target.size() > 4 &&
        (target.startsWith(QLatin1String("\\??\\")) || target.startsWith(QLatin1String("\\\\?\\"))))
        target.remove(0, 4);
    return true;
}

QString DecodeFileName(const char* name, qsizetype length) {
    // Pure ASCII names take the quicker Latin-1 conversion, which gives the same text. Any byte of
    // 0x80 or more needs lossless UTF-8, so the name encodes back to the same bytes.
    for (qsizetype i = 0; i < length; ++i)
        if (static_cast<unsigned char>(name[i]) >= 0x80) return DecodeUtf8Lossless(name, length);
    return QString::fromLatin1(name, length);
}

QByteArray EncodeFileName(const QString& name) {
    return EncodeUtf8Lossless(name);
}

TDateTime UnixTimeToLocalDateTime(qint64 seconds, qint32 nanoseconds) {
    // Zone offsets almost always change at a quarter hour, so one look-up serves a whole quarter
    // hour; a quarter in which the offset changes is not cached.
    struct RCacheSlot {
        qint64 Quarter = std::numeric_limits<qint64>::min();
        long Offset = 0;
    };
    // Each thread has its own 256 slots, indexed by the low eight bits of the quarter number, so
    // no locking is needed; quarters 256 apart overwrite each other's slot.
    thread_local std::array<RCacheSlot, 256> cache;
    const auto offsetAt = [](qint64 t, long& offset) {
        const time_t value = time_t(t);
        struct tm local {};
        if (!::localtime_r(&value, &local)) return false;
        // tm_gmtoff is in seconds east of UTC, e.g. 3600 for UTC+1.
        offset = local.tm_gmtoff;
        return true;
    };
    // Floor division, so negative times land in the right quarter: seconds -1 gives (-900)/900 =
    // -1, and seconds 899 gives 0.
    const qint64 quarter = seconds >= 0 ? seconds / 900 : (seconds - 899) / 900;
    RCacheSlot& slot = cache[size_t(quarter) & 0xFF];
    long offset = slot.Offset;
    if (slot.Quarter != quarter) {
        long first = 0, last = 0;
        // On a miss, the offset of that very second is used; if localtime_r fails, the result is
        // 0.
        if (!offsetAt(seconds, offset)) return 0;
        // The slot is filled only when the first and last second of the quarter have the same
        // offset, so a quarter that contains an offset change is looked up again on every call.
        if (offsetAt(quarter * 900, first) && offsetAt(quarter * 900 + 899, last) && first == last)
            slot = {quarter, first};
    }
    return LocalSecondsToDateTime(seconds + offset, nanoseconds);
}

} // namespace Ostwerk
