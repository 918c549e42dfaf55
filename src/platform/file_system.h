#pragma once
// File-system services of the operating system, behind a small interface.
#include "base/date_time.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace Ostwerk {

// Identity of a file-system object: equal for every path that reaches the same object.
struct RFileIdentity {
    quint64 Device = 0;
    quint64 Inode = 0;
    bool operator==(const RFileIdentity&) const = default;
};

// One entry of a directory listing, with Windows-style attribute flags.
struct RDirEntry {
    QString Name;
    QString AlternateName; // the short 8.3 name; empty without one (always on Linux)
    quint32 Attr = 0;
    qint64 Size = 0;
    TDateTime CreateTime = 0;
    TDateTime WriteTime = 0;
    TDateTime AccessTime = 0;
    int ErrorCode = 0; // the system error reported alongside this entry; 0 = none
    // Of the object a link leads to; only for links and for entries whose data was read.
    RFileIdentity Identity;
    bool IsDirectory() const;
};

// Lists one directory. A symbolic link is reported with the data of its target when the target
// exists (so a link to a directory is a directory entry) and carries the link flags.
class TDirectoryListing {
public:
    // statFiles false: regular files are reported by name only (Attr 0), for callers that read
    // their data later from the opened file and so save a path look-up per file.
    explicit TDirectoryListing(const QString& directory, bool statFiles = true);
    ~TDirectoryListing();
    TDirectoryListing(const TDirectoryListing&) = delete;
    TDirectoryListing& operator=(const TDirectoryListing&) = delete;

    // 0 when the listing started; otherwise the system error code.
    int ErrorCode() const { return FErrorCode; }
    RFileIdentity Identity() const { return FIdentity; }
    // The name of the pseudo file system (proc, sysfs, ...) the directory lies on; empty for a
    // file system that holds stored files.
    QString PseudoFileSystem() const;
    // The next entry other than "." and ".."; false at the end. A failure while reading ends the
    // listing with ErrorCode() set.
    bool Next(RDirEntry& entry);

private:
    struct TState;
    std::unique_ptr<TState> FState;
    int FErrorCode = 0;
    bool FStatFiles = true;
    RFileIdentity FIdentity;
};

// The absolute path with every link, "." and ".." resolved; false with errorCode set when the
// path cannot be resolved.
bool CanonicalPath(const QString& path, QString& canonical, int& errorCode);

// The system's message for an error code, in German where we know it; trailing blanks, line
// breaks and full stops removed.
QString SystemErrorMessage(int errorCode);

// The error code meaning "path not found".
int PathNotFoundErrorCode();

// The absolute path with every symbolic link, "." and ".." resolved; empty when the path cannot be
// resolved (it does not exist, for example).
QString RealPathOf(const QString& path);

// The target of a symbolic link (Windows: also of a junction); false when path is no link.
// stripPrefix removes the \??\ and \\?\ prefixes of Windows targets.
bool ReadReparseTarget(const QString& path, bool stripPrefix, QString& target);

// File names on Linux are bytes: every byte that is not valid UTF-8 gets a code point of its
// own, so that names read from a listing can always be opened again.
QString DecodeFileName(const char* name, qsizetype length);
QByteArray EncodeFileName(const QString& name);

// Local date-time of a point in Unix time, by the time zone rules of that date; 0 when it
// cannot be converted.
TDateTime UnixTimeToLocalDateTime(qint64 seconds, qint32 nanoseconds);
// The date-time of a count of seconds since 1 January 1970 that is already in local time.
TDateTime LocalSecondsToDateTime(qint64 localSeconds, qint32 nanoseconds);

} // namespace Ostwerk
