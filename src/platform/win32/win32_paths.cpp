#include "platform/win32/win32_paths.h"

#include "platform/file_utils.h"

#include <QDir>
#include <vector>

namespace Ostwerk::Win32 {

namespace {

std::wstring ToWide(const QString& text) {
    return text.toStdWString();
}

std::wstring FullPath(const std::wstring& path) {
    // Called with no buffer, the function returns the size needed including the terminator.
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // On failure the path is used unchanged.
    if (needed == 0) return path;
    std::vector<wchar_t> buffer(needed);
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, buffer.data(), nullptr);
    // A length at or above the buffer size means the result would not fit, so the input is kept.
    return length == 0 || length >= needed ? path : std::wstring(buffer.data(), length);
}

} // namespace

std::wstring NativePath(const QString& path) {
    std::wstring native = ToWide(QDir::toNativeSeparators(path));
    // A bare drive is its root, as paths lose their trailing separator in the program; to Windows
    // "C:" would be the current folder of that drive.
    if (native.size() == 2 && native[1] == L':') native += L'\\';
    if (native.rfind(L"\\\\?\\", 0) == 0 || native.rfind(L"\\\\.\\", 0) == 0) return native;
    native = FullPath(native);
    // For example, "\\server\share\x" becomes "\\?\UNC\server\share\x".
    if (native.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + native.substr(2);
    if (native.size() >= 2 && native[1] == L':') return L"\\\\?\\" + native;
    // Anything else, such as a path that stayed relative after a failed FullPath, stays without a
    // prefix.
    return native;
}

QString ProgramPath(const wchar_t* nativePath, qsizetype length) {
    QString path = QString::fromWCharArray(nativePath, length);
    // The UNC prefix is 8 characters long, so "\\?\UNC\server\x" becomes "\\server\x".
    if (path.startsWith(QLatin1String("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        path = QStringLiteral("\\\\") + path.mid(8);
    else if (path.startsWith(QLatin1String("\\\\?\\")) || path.startsWith(QLatin1String("\\??\\")))
        path.remove(0, 4);
    return QDir::fromNativeSeparators(path);
}

qint64 FileTimeValue(const FILETIME& time) {
    // FILETIME counts 100-nanosecond intervals, split into two 32-bit halves.
    return qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

RFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

RFileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
    const RFileIdentity identity = IdentityOf(info);
    const qint64 size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // Multiplying by 100 turns 100-nanosecond units into nanoseconds.
    return {identity.Device, identity.Inode, size, FileTimeValue(info.ftLastWriteTime) * 100};
}

void DescribeFrom(const BY_HANDLE_FILE_INFORMATION& info, RDirEntry& entry) {
    entry.Attr = info.dwFileAttributes;
    entry.Identity = IdentityOf(info);
    // Folders report size 0.
    entry.Size = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                     ? 0
                     : qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    entry.CreateTime = FileTimeToLocalDateTime(FileTimeValue(info.ftCreationTime));
    entry.WriteTime = FileTimeToLocalDateTime(FileTimeValue(info.ftLastWriteTime));
    entry.AccessTime = FileTimeToLocalDateTime(FileTimeValue(info.ftLastAccessTime));
}

HANDLE OpenForAttributes(const std::wstring& nativePath, bool followLinks) {
    // Backup semantics open folders too; no access right is asked, so files in use open as well.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return ::CreateFileW(nativePath.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         flags, nullptr);
}

} // namespace Ostwerk::Win32
