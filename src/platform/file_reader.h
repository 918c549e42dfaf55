#pragma once
// Reads a file in blocks, as the content search does: only regular files are opened for reading,
// never a pipe or a device.
#include "platform/file_system.h"
#include "platform/safe_file_writer.h"

namespace Ostwerk {

class TFileReader {
public:
    explicit TFileReader(const QString& path);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    // 0 when the file is open; otherwise the system error code of the last failure.
    int ErrorCode() const { return FErrorCode; }
    // False for a pipe, a device or a folder (and links to them): those are not opened at all.
    bool IsRegular() const { return FRegular; }
    const RFileStamp& Stamp() const { return FStamp; }
    RFileIdentity Identity() const { return {FStamp.Device, FStamp.Inode}; }

    // Fills the listing data of an entry (size, attributes, times) from the open file.
    bool Describe(RDirEntry& entry) const;

    // Bytes read, 0 at the end, -1 on failure (ErrorCode set).
    qint64 Read(char* buffer, qint64 size);
    qint64 ReadAt(qint64 offset, char* buffer, qint64 size);

private:
    qintptr FFd = -1; // a descriptor, or a HANDLE on Windows
    int FErrorCode = 0;
    bool FRegular = false;
    RFileStamp FStamp;
};

} // namespace Ostwerk
