#include "platform/file_system.h"

#include "platform/win32/win32_paths.h"

#include <winioctl.h>

namespace Ostwerk {

namespace {

// The reparse data layout of junctions and symbolic links; MinGW keeps it in the driver headers.
struct RReparseData {
    ULONG ReparseTag;
    USHORT ReparseDataLength;
    USHORT Reserved;
    USHORT SubstituteNameOffset;
    USHORT SubstituteNameLength;
    USHORT PrintNameOffset;
    USHORT PrintNameLength;
};

} // namespace

bool ReadReparseTarget(const QString& path, bool stripPrefix, QString& target) {
    target.clear();
    const Win32::THandle handle(Win32::OpenForAttributes(Win32::NativePath(path), false));
    if (!handle.Valid()) return false;
    alignas(ULONG) char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD size = 0;
    if (!::DeviceIoControl(handle.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &size,
                           nullptr))
        return false;
    const auto* data = reinterpret_cast<const RReparseData*>(buffer);
    // A symbolic link's path buffer follows a flags field that a junction does not have.
    qsizetype pathBuffer = sizeof(RReparseData);
    if (data->ReparseTag == IO_REPARSE_TAG_SYMLINK)
        pathBuffer += sizeof(ULONG);
    else if (data->ReparseTag != IO_REPARSE_TAG_MOUNT_POINT)
        return false;
    const qsizetype end = pathBuffer + data->SubstituteNameOffset + data->SubstituteNameLength;
    if (end > qsizetype(size)) return false;
    target = QString::fromWCharArray(
        reinterpret_cast<const wchar_t*>(buffer + pathBuffer + data->SubstituteNameOffset),
        data->SubstituteNameLength / sizeof(wchar_t));
    if (stripPrefix && target.size() > 4 &&
        (target.startsWith(QLatin1String("\\??\\")) || target.startsWith(QLatin1String("\\\\?\\"))))
        target.remove(0, 4);
    return true;
}

} // namespace Ostwerk
