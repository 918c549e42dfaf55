#pragma once
// Replaces the content of a file as a whole, so that a failure at any point leaves the original
// as it was. The new content is collected in a temporary file first. A file with one name in a
// writable folder is then replaced by renaming; a file with several names (hard links) or in a
// folder the user may not write is overwritten in place, with a copy of the original kept aside
// until the new content is safely on the disk.
#include "platform/file_system.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace Ostwerk {

// What a file looked like when it was read, to notice a change before replacing it.
struct RFileStamp {
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    bool operator==(const RFileStamp&) const = default;
};

// Stamp of the file a path names (links followed); false with errorCode set when it cannot be read.
bool ReadFileStamp(const QString& path, RFileStamp& stamp, int& errorCode);

// Whether the writer follows a symbolic link that another user owns.
enum class TForeignLinks { Follow, Refuse };

class TSafeFileWriter {
public:
    // Prepares replacing the file at path (a symbolic link is followed: the target file is replaced,
    // the link stays). When expected is given, Commit refuses if the file no longer matches it.
    // Throws EInOutError when the file may not be written.
    explicit TSafeFileWriter(const QString& path, const RFileStamp* expected = nullptr,
                             TForeignLinks foreignLinks = TForeignLinks::Follow);
    ~TSafeFileWriter(); // removes the temporary files unless committed; never throws
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    // Throws EInOutError on any error or short write; the temporary file is then gone and the
    // writer refuses everything further.
    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // Throws EInOutError; after a throw the original is unchanged and the temporary files are gone.
    void Commit();
    // The identity the file will have once committed.
    RFileIdentity NewIdentity() const;
    // Where the file that Commit writes really lies, with every symbolic link on the way resolved.
    QString RealPath() const;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

} // namespace Ostwerk
