#pragma once
// Conversions between the program's paths ("C:/folder/file", as Qt writes them) and the wide,
// long-path-enabled names the Windows API takes, and between Windows file data and ours.
#include "platform/file_system.h"
#include "platform/safe_file_writer.h"

#include <QString>
#include <string>
#include <windows.h>

namespace Ostwerk::Win32 {

// "C:/a/b" -> "\\?\C:\a\b", "//server/share/x" -> "\\?\UNC\server\share\x": no MAX_PATH limit and
// no reinterpretation of trailing dots or blanks. Relative paths are made absolute first; a bare
// drive "C:" is its root.
std::wstring NativePath(const QString& path);
// The reverse: prefixes removed, "/" as separator.
QString ProgramPath(const wchar_t* nativePath, qsizetype length);

qint64 FileTimeValue(const FILETIME& time);
RFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info);
RFileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info);

// Fills size, attributes and times of an entry from an open handle's data.
void DescribeFrom(const BY_HANDLE_FILE_INFORMATION& info, RDirEntry& entry);

// Opens a file or folder for its data only, following links; INVALID_HANDLE_VALUE on failure.
HANDLE OpenForAttributes(const std::wstring& nativePath, bool followLinks = true);

// Closes a handle when it goes out of scope.
class THandle {
public:
    explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
    ~THandle() { Reset(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (Valid()) ::CloseHandle(FHandle);
        FHandle = handle;
    }
    HANDLE Release() {
        const HANDLE handle = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE FHandle;
};

} // namespace Ostwerk::Win32
