#include "platform/file_reader.h"

#include "platform/win32/win32_paths.h"

#include <algorithm>

namespace Ostwerk {

using namespace Win32;

namespace {

HANDLE HandleOf(qintptr fd) {
    return reinterpret_cast<HANDLE>(fd);
}

// ReadFile takes at most 4 GiB less one byte per call.
constexpr qint64 MaxReadPiece = qint64(1) << 30;

} // namespace

// Others may go on reading, writing, renaming and deleting the file while it is searched, as
// Explorer lets them. Only a file on a disk is read: a pipe, a console or a device never.
TFileReader::TFileReader(const QString& path) {
    THandle handle(::CreateFileW(
        NativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid()) {
        FErrorCode = int(::GetLastError());
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle.Get(), &info))
        return;
    FStamp = StampOf(info);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
    FRegular = true;
    FFd = reinterpret_cast<qintptr>(handle.Release());
}

bool TFileReader::Describe(RDirEntry& entry) const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (FFd == -1 || !::GetFileInformationByHandle(HandleOf(FFd), &info)) return false;
    DescribeFrom(info, entry);
    return true;
}

TFileReader::~TFileReader() {
    if (FFd != -1) ::CloseHandle(HandleOf(FFd));
}

qint64 TFileReader::Read(char* buffer, qint64 size) {
    DWORD read = 0;
    if (!::ReadFile(HandleOf(FFd), buffer, DWORD(std::min(size, MaxReadPiece)), &read, nullptr)) {
        FErrorCode = int(::GetLastError());
        return -1;
    }
    return read;
}

// A read at an offset moves the handle's position on Windows; the sequential reads go on where they were.
qint64 TFileReader::ReadAt(qint64 offset, char* buffer, qint64 size) {
    const HANDLE handle = HandleOf(FFd);
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        FErrorCode = int(::GetLastError());
        return -1;
    }
    OVERLAPPED at{};
    at.Offset = DWORD(quint64(offset) & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(quint64(offset) >> 32);
    DWORD read = 0;
    const bool ok = ::ReadFile(handle, buffer, DWORD(std::min(size, MaxReadPiece)), &read, &at);
    const DWORD error = ok ? 0 : ::GetLastError();
    ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    if (ok || error == ERROR_HANDLE_EOF) return ok ? qint64(read) : 0;
    FErrorCode = int(error);
    return -1;
}

} // namespace Ostwerk
