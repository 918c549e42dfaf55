/*
 * Windows side of directory listing, system error text, canonical paths and time conversion.
 * TDirectoryListing opens the folder once to check that it is a folder and to record its identity.
 * It then starts a FindFirstFileExW search and holds the first result as pending, so Next hands
 * out that entry before asking FindNextFileW for more. Next skips "." and "..", fills RDirEntry
 * from the find data, and for reparse points opens the target to learn its identity.
 */
#include "platform/file_system.h"

#include "base/file_attributes.h"
#include "platform/file_utils.h"
#include "platform/lossless_utf8.h"
#include "platform/win32/win32_paths.h"

#include <ctime>
#include <cwchar>
#include <vector>

namespace Ostwerk {

using namespace Win32;

bool RDirEntry::IsDirectory() const {
    return Attr & FileFlag::Directory;
}

// Owns the search handle and closes it on destruction.
struct TDirectoryListing::TState {
    HANDLE Find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW Data{};
    bool Pending = false; // Data holds an entry not yet handed out
    std::wstring Folder;  // native, with a trailing separator
    ~TState() {
        if (Find != INVALID_HANDLE_VALUE) ::FindClose(Find);
    }
};

// The listing gives name, short name, attributes, size and times in one go, so statFiles saves
// nothing here.
TDirectoryListing::TDirectoryListing(const QString& directory, bool statFiles)
    : FState(std::make_unique<TState>()), FStatFiles(statFiles) {
    const std::wstring native = NativePath(directory);
    const THandle folder(OpenForAttributes(native));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder.Valid() || !::GetFileInformationByHandle(folder.Get(), &info)) {
        FErrorCode = int(::GetLastError());
        return;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        FErrorCode = ERROR_DIRECTORY;
        return;
    }
    FIdentity = IdentityOf(info);
    FState->Folder = native;
    // The separator is added only when missing, so a root such as "C:\" gets no second one.
    if (!native.empty() && native.back() != L'\\') FState->Folder += L'\\';
    const std::wstring pattern = FState->Folder + L'*';
    // FindExInfoStandard keeps the short name that fills AlternateName; FIND_FIRST_EX_LARGE_FETCH
    // asks for larger batches per call.
    FState->Find = ::FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &FState->Data,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (FState->Find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A drive's root may hold nothing at all, not even "." and "..".
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) FErrorCode = int(error);
        return;
    }
    // The first entry already sits in Data, so Next must hand it out before calling FindNextFileW.
    FState->Pending = true;
}

TDirectoryListing::~TDirectoryListing() = default;

// Windows shows no kernel state as files.
QString TDirectoryListing::PseudoFileSystem() const {
    return {};
}

bool TDirectoryListing::Next(RDirEntry& entry) {
    TState& state = *FState;
    // A failed open or an earlier error ends the listing; FErrorCode stays for the caller to read.
    if (state.Find == INVALID_HANDLE_VALUE || FErrorCode != 0) return false;
    for (;;) {
        if (!state.Pending) {
            if (!::FindNextFileW(state.Find, &state.Data)) {
                const DWORD error = ::GetLastError();
                // The normal end, ERROR_NO_MORE_FILES, returns false without setting an error
                // code.
                if (error != ERROR_NO_MORE_FILES) FErrorCode = int(error);
                return false;
            }
        }
        state.Pending = false;
        const WIN32_FIND_DATAW& d = state.Data;
        if (d.cFileName[0] == L'.' &&
            (d.cFileName[1] == 0 || (d.cFileName[1] == L'.' && d.cFileName[2] == 0)))
            continue;
        entry = RDirEntry();
        entry.Name = QString::fromWCharArray(d.cFileName);
        entry.AlternateName = QString::fromWCharArray(d.cAlternateFileName);
        entry.Attr = d.dwFileAttributes;
        // Folders report size 0. For files the two 32-bit halves are joined: high 1 and low 0 give
        // 4294967296.
        entry.Size = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                         ? 0
                         : qint64((quint64(d.nFileSizeHigh) << 32) | d.nFileSizeLow);
        entry.CreateTime = FileTimeToLocalDateTime(FileTimeValue(d.ftCreationTime));
        entry.WriteTime = FileTimeToLocalDateTime(FileTimeValue(d.ftLastWriteTime));
        entry.AccessTime = FileTimeToLocalDateTime(FileTimeValue(d.ftLastAccessTime));
        if (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // Where a junction or link leads, so that the walk notices a cycle; a target that is
            // gone leaves the identity unknown.
            const THandle target(OpenForAttributes(state.Folder + d.cFileName));
            BY_HANDLE_FILE_INFORMATION info{};
            if (target.Valid() && ::GetFileInformationByHandle(target.Get(), &info))
                entry.Identity = IdentityOf(info);
        }
        return true;
    }
}

QString SystemErrorMessage(int errorCode) {
    wchar_t* buffer = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // German system text is asked for first, then any language; when both fail the text is
    // "Systemfehler" with the number.
    DWORD length = ::FormatMessageW(flags, nullptr, DWORD(errorCode), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
                                    reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (length == 0)
        length = ::FormatMessageW(flags, nullptr, DWORD(errorCode), 0, reinterpret_cast<LPWSTR>(&buffer), 0,
                                  nullptr);
    QString message =
        length ? QString::fromWCharArray(buffer, length) : QStringLiteral("Systemfehler %1").arg(errorCode);
    if (buffer) ::LocalFree(buffer);
    // Trailing spaces, line breaks and periods are cut: a text ending in ".\r\n" loses all three
    // characters.
    while (!message.isEmpty() && (message.back().isSpace() || message.back() == QLatin1Char('.')))
        message.chop(1);
    return message;
}

int PathNotFoundErrorCode() {
    return ERROR_PATH_NOT_FOUND;
}

bool CanonicalPath(const QString& path, QString& canonical, int& errorCode) {
    const THandle handle(OpenForAttributes(NativePath(path)));
    if (!handle.Valid()) {
        errorCode = int(::GetLastError());
        return false;
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // With FILE_NAME_NORMALIZED and VOLUME_NAME_DOS, links are resolved and the path gets its
        // drive-letter form.
        const DWORD length = ::GetFinalPathNameByHandleW(handle.Get(), buffer.data(), DWORD(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            errorCode = int(::GetLastError());
            return false;
        }
        // On success the call returns the length without the terminator. When the buffer is too
        // small, it returns the size needed including the terminator, so length < size means
        // success and otherwise the buffer grows and the call repeats.
        if (length < buffer.size()) {
            canonical = ProgramPath(buffer.data(), length);
            errorCode = 0;
            return true;
        }
        buffer.resize(length + 1);
    }
}

QString RealPathOf(const QString& path) {
    QString canonical;
    int errorCode = 0;
    // Empty for an empty path or for any path that cannot be opened or resolved.
    if (path.isEmpty() || !CanonicalPath(path, canonical, errorCode)) return {};
    return canonical;
}

QString DecodeFileName(const char* name, qsizetype length) {
    // File names here are UTF-16; their byte form is lossless UTF-8 in both directions.
    return DecodeUtf8Lossless(name, length);
}

QByteArray EncodeFileName(const QString& name) {
    return EncodeUtf8Lossless(name);
}

TDateTime UnixTimeToLocalDateTime(qint64 seconds, qint32 nanoseconds) {
    const __time64_t value = seconds;
    struct tm local {};
    // A time that _localtime64_s rejects gives 0.
    if (::_localtime64_s(&local, &value) != 0) return 0;
    // The offset is local broken-down time read back as if it were UTC: at UTC+1 it is 3600
    // seconds, added to the value.
    const qint64 offset = qint64(::_mkgmtime64(&local)) - seconds;
    return LocalSecondsToDateTime(seconds + offset, nanoseconds);
}

} // namespace Ostwerk
