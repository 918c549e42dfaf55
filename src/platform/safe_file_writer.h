#pragma once
// Replaces a file as a whole: the new content goes to a temporary file next to it, which takes
// the original's place only when everything has been written and flushed to the disk.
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

class TSafeFileWriter {
public:
    // Prepares replacing the file at path (a symbolic link is followed: the target file is replaced,
    // the link stays). When expected is given, Commit refuses if the file no longer matches it.
    // Throws EInOutError when the file may not be written.
    explicit TSafeFileWriter(const QString& path, const RFileStamp* expected = nullptr);
    ~TSafeFileWriter(); // removes the temporary file unless committed; never throws
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    // Throws EInOutError on any error or short write; the temporary file is then gone and the
    // writer refuses everything further.
    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // Throws EInOutError; after a throw the original is unchanged and the temporary file is gone.
    void Commit();
    // The identity the file will have once committed (the temporary file's).
    RFileIdentity NewIdentity() const;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

} // namespace Ostwerk
