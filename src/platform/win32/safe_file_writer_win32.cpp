/*
 * Writes a file so that a failure leaves its old content standing. The constructor resolves the
 * target through links, checks that it is a writable disk file and picks a mode. In the usual
 * mode, Write fills a randomly named file beside the target, and Commit swaps it in with
 * ReplaceFileW or MoveFileExW. For a file with several hard links, or in a folder that refuses new
 * files, Write fills a delete-on-close staging file instead, and Commit copies it over the
 * original after saving a backup. The shared TState holds the paths, handles, expected stamp and
 * finished flag.
 */
#include "platform/safe_file_writer.h"

#include "base/errors.h"
#include "platform/win32/win32_paths.h"

#include <QRandomGenerator>
#include <algorithm>
#include <vector>

namespace Ostwerk {

using namespace Win32;

namespace {

// Caps the retries when random names collide with existing files.
constexpr int MaxTempAttempts = 100;
// Each WriteFile call gets at most 1 GiB.
constexpr DWORD MaxWritePiece = DWORD(1) << 30;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void ThrowSystemError(const QString& path, DWORD errorCode) {
    throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2 (%3)")
                          .arg(path, SystemErrorMessage(int(errorCode)), QString::number(errorCode)));
}

[[noreturn]] void ThrowWriteProtected(const QString& path) {
    throw EInOutError(QStringLiteral("Die Datei \"%1\" ist schreibgeschützt").arg(path));
}

[[noreturn]] void ThrowChangedMeanwhile(const QString& path) {
    throw EInOutError(QStringLiteral("Die Datei \"%1\" wurde inzwischen geändert").arg(path));
}

bool InfoOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileInformationByHandle(handle, &info);
}

// The final path of an open file, link and junction resolved, in native form.
std::wstring FinalPathOf(HANDLE handle) {
    // Starts at MAX_PATH characters and grows to the size the call asks for.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        // Zero means failure; the caller reads the error from GetLastError.
        if (length == 0) return {};
        // A length below the buffer size is the path without its terminator. Otherwise it is the
        // size needed including the terminator, so the buffer grows and the call is repeated. For
        // example, a 300-character path first returns 301 into the 260-slot buffer and fits on the
        // second pass.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

std::wstring FolderOf(const std::wstring& path) {
    // A path without a backslash lies in the current folder, written ".".
    const size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
}

// A new file beside name (".fyndra-" and six random characters appended); the handle, or
// INVALID_HANDLE_VALUE with the error in GetLastError.
HANDLE CreateTempFile(const std::wstring& folder, const std::wstring& name, DWORD flags,
                      std::wstring& created) {
    // These are 36 characters; std::size also counts the terminating null, hence the - 1 passed to
    // bounded.
    static constexpr wchar_t Chars[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < MaxTempAttempts; ++attempt) {
        std::wstring candidate = folder + L'\\' + name + L".fyndra-";
        for (int i = 0; i < 6; ++i)
            candidate += Chars[QRandomGenerator::global()->bounded(int(std::size(Chars) - 1))];
        // CREATE_NEW fails on an existing name instead of opening it. Share mode 0 keeps everyone
        // else out while the handle is open.
        const HANDLE handle = ::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            created = candidate;
            return handle;
        }
        // Only a name collision is retried; any other error ends at once, with its code left in
        // GetLastError.
        if (::GetLastError() != ERROR_FILE_EXISTS) return INVALID_HANDLE_VALUE;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

std::wstring TempFolder() {
    wchar_t buffer[MAX_PATH + 2];
    // On failure length is 0 and the folder comes out empty.
    const DWORD length = ::GetTempPathW(DWORD(std::size(buffer)), buffer);
    std::wstring folder(buffer, length);
    // The trailing backslash is removed because CreateTempFile adds its own separator.
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

// Copies from the start of from over the start of to, and cuts to at the copied length.
DWORD CopyContent(HANDLE from, HANDLE to) {
    // Both positions go back to the start because the handles may have been read or written
    // before.
    if (!::SetFilePointerEx(from, LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
        !::SetFilePointerEx(to, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        return ::GetLastError();
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(from, buffer.data(), DWORD(buffer.size()), &read, nullptr)) return ::GetLastError();
        if (read == 0) break;
        DWORD written = 0;
        if (!::WriteFile(to, buffer.data(), read, &written, nullptr)) return ::GetLastError();
        // A short write is treated as a full disk.
        if (written != read) return ERROR_DISK_FULL;
    }
    // SetEndOfFile cuts off the rest when to was longer than from. The result is 0 on success,
    // otherwise a Windows error code.
    return ::SetEndOfFile(to) ? 0 : ::GetLastError();
}

} // namespace

bool ReadFileStamp(const QString& path, RFileStamp& stamp, int& errorCode) {
    // The path is opened following links, so the stamp belongs to the file a link points to.
    const THandle handle(OpenForAttributes(NativePath(path)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.Valid() || !InfoOf(handle.Get(), info)) {
        errorCode = int(::GetLastError());
        return false;
    }
    stamp = StampOf(info);
    errorCode = 0;
    return true;
}

// TempPath names only a file that must be deleted by name, namely the replace-mode temporary file;
// staging files delete themselves and leave TempPath empty. Original holds the data read in the
// constructor and is meaningful only when Existed is set.
struct TSafeFileWriter::TState {
    QString ShownPath;
    std::wstring Target; // native, links resolved
    std::wstring TempPath;
    THandle Temp; // the new content
    bool InPlace = false;
    bool HasExpected = false;
    RFileStamp Expected;
    bool Existed = false;
    BY_HANDLE_FILE_INFORMATION Original{};
    RFileIdentity NewIdentity;
    // Set after a successful Commit or any Fail; from then on Write and Commit refuse.
    bool Finished = false;

    // A writer dropped without Commit deletes its temporary file.
    ~TState() { Discard(); }

    void Discard() noexcept {
        Temp.Reset();
        // The handle is closed first because it was opened without sharing, and the delete would
        // fail while it is open.
        if (!TempPath.empty()) ::DeleteFileW(TempPath.c_str());
        TempPath.clear();
    }

    // Cleans up and marks the writer finished before throwing, so a later Commit cannot act on a
    // half-written state.
    [[noreturn]] void Fail(DWORD errorCode) {
        Discard();
        Finished = true;
        ThrowSystemError(ShownPath, errorCode);
    }

    [[noreturn]] void FailChanged() {
        Discard();
        Finished = true;
        ThrowChangedMeanwhile(ShownPath);
    }

    // With an expected stamp, identity, size and write time must all match. Without one, only the
    // volume and file index taken in the constructor are compared.
    bool Unchanged(const BY_HANDLE_FILE_INFORMATION& now) const {
        return HasExpected ? StampOf(now) == Expected : IdentityOf(now) == IdentityOf(Original);
    }
    void OpenStaging();
    void CommitByReplace();
    void CommitInPlace();
};

TSafeFileWriter::TSafeFileWriter(const QString& path, const RFileStamp* expected, TForeignLinks)
    : FState(std::make_unique<TState>()) {
    TState& s = *FState;
    s.ShownPath = path;
    if (expected) {
        s.HasExpected = true;
        s.Expected = *expected;
    }
    // An empty path is reported as a missing file.
    if (path.isEmpty()) ThrowSystemError(path, ERROR_FILE_NOT_FOUND);
    const std::wstring native = NativePath(path);
    const THandle original(OpenForAttributes(native));
    if (original.Valid()) {
        if (!InfoOf(original.Get(), s.Original)) ThrowSystemError(path, ::GetLastError());
        if (s.Original.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ThrowSystemError(path, ERROR_DIRECTORY);
        // Rejects devices, pipes and other handles whose content cannot be replaced as a file.
        if (::GetFileType(original.Get()) != FILE_TYPE_DISK)
            throw EInOutError(QStringLiteral("Die Datei \"%1\" ist keine gewöhnliche Datei").arg(path));
        if (s.Original.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ThrowWriteProtected(path);
        // The target becomes the final path with links resolved, so the new content lands on the
        // real file and not on a link.
        s.Target = FinalPathOf(original.Get());
        if (s.Target.empty()) ThrowSystemError(path, ::GetLastError());
        s.Existed = true;
    } else {
        const DWORD error = ::GetLastError();
        // Only a missing file is accepted; the new file is then created at the path as given, made
        // absolute.
        if (error != ERROR_FILE_NOT_FOUND) ThrowSystemError(path, error);
        s.Target = native;
    }
    // The name is the part after the last backslash, so a path ending in a separator gives an
    // empty name.
    const std::wstring name = s.Target.substr(s.Target.find_last_of(L'\\') + 1);
    if (name.empty()) ThrowSystemError(path, ERROR_DIRECTORY);

    // Replacing a file by another would split one of several names (hard links) from the rest.
    s.InPlace = s.Existed && s.Original.nNumberOfLinks > 1;
    if (!s.InPlace) {
        s.Temp.Reset(CreateTempFile(FolderOf(s.Target), name, 0, s.TempPath));
        if (s.Temp.Valid()) return;
        const DWORD error = ::GetLastError();
        // Access denied on an existing file falls back to the in-place mode; any other error, or
        // any error for a new file, fails.
        if (!s.Existed || error != ERROR_ACCESS_DENIED) ThrowSystemError(path, error);
        // A file the user may write in a folder he may not write is overwritten in place.
        s.InPlace = true;
    }
    s.OpenStaging();
}

TSafeFileWriter::~TSafeFileWriter() = default;

// The content for an overwrite in place is collected beside the file when the folder allows,
// else in the temporary folder; it goes away with its handle.
void TSafeFileWriter::TState::OpenStaging() {
    const std::wstring name = Target.substr(Target.find_last_of(L'\\') + 1);
    std::wstring created;
    // With delete-on-close, the staging file disappears when its handle closes, so its name is
    // never kept.
    Temp.Reset(CreateTempFile(FolderOf(Target), name, FILE_FLAG_DELETE_ON_CLOSE, created));
    // The temporary folder is tried when the target's folder refuses.
    if (!Temp.Valid()) Temp.Reset(CreateTempFile(TempFolder(), name, FILE_FLAG_DELETE_ON_CLOSE, created));
    if (!Temp.Valid()) ThrowSystemError(ShownPath, ::GetLastError());
}

void TSafeFileWriter::Write(const char* data, qsizetype size) {
    TState& s = *FState;
    // After Commit, after a failure, or with no open temporary file, writing is refused with an
    // invalid-handle error.
    if (s.Finished || !s.Temp.Valid()) ThrowSystemError(s.ShownPath, ERROR_INVALID_HANDLE);
    if (size < 0) s.Fail(ERROR_INVALID_PARAMETER);
    while (size > 0) {
        DWORD written = 0;
        // Each call writes at most the smallest of the remaining size, MAXDWORD and MaxWritePiece;
        // for example, 3 GiB goes in three pieces of 1 GiB.
        if (!::WriteFile(s.Temp.Get(), data,
                         std::min(DWORD(std::min<qsizetype>(size, MAXDWORD)), MaxWritePiece), &written,
                         nullptr))
            s.Fail(::GetLastError());
        // A successful call that writes nothing would loop forever, so it is treated as a full
        // disk.
        if (written == 0) s.Fail(ERROR_DISK_FULL);
        data += written;
        size -= written;
    }
}

void TSafeFileWriter::Commit() {
    TState& s = *FState;
    if (s.Finished || !s.Temp.Valid()) ThrowSystemError(s.ShownPath, ERROR_INVALID_HANDLE);
    if (s.InPlace)
        s.CommitInPlace();
    else
        s.CommitByReplace();
}

// ReplaceFileW gives the new file the original's attributes, creation time, short name, security
// descriptor and alternate data streams; write-through makes the swap durable before it returns.
void TSafeFileWriter::TState::CommitByReplace() {
    // The target is checked again without following links, so a link or folder placed there since
    // preparing is seen as itself.
    const THandle current(OpenForAttributes(Target, false));
    BY_HANDLE_FILE_INFORMATION now{};
    if (current.Valid() && InfoOf(current.Get(), now)) {
        // A file put there since preparing is not ours to replace.
        if (!Existed || (now.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            FailChanged();
        if (HasExpected && !(StampOf(now) == Expected)) FailChanged();
        // Linked to a second name since preparing: replacing would split the file.
        if (now.nNumberOfLinks > 1) {
            InPlace = true;
            CommitInPlace();
            return;
        }
    } else if (Existed) {
        FailChanged();
    }

    BY_HANDLE_FILE_INFORMATION staged{};
    // The content is flushed and the new file's identity taken while the handle is still open.
    if (!::FlushFileBuffers(Temp.Get()) || !InfoOf(Temp.Get(), staged)) Fail(::GetLastError());
    NewIdentity = IdentityOf(staged);
    // The handle must close before the move because the temporary file was opened without sharing.
    Temp.Reset();
    // ReplaceFileW carries the attributes over on Windows, not under Wine; set here, they hold on both.
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE;
    // Only the attributes the original has in Kept are copied; for example, a hidden original
    // makes the new file hidden before the swap.
    if (Existed && (now.dwFileAttributes & Kept) &&
        !::SetFileAttributesW(TempPath.c_str(), now.dwFileAttributes & Kept))
        Fail(::GetLastError());

    // An existing target is replaced. A new target is moved into place without
    // MOVEFILE_REPLACE_EXISTING, so the move fails if a file appeared meanwhile.
    const bool moved = Existed ? ::ReplaceFileW(Target.c_str(), TempPath.c_str(), nullptr,
                                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                               : ::MoveFileExW(TempPath.c_str(), Target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!moved) {
        const DWORD error = ::GetLastError();
        // An "already exists" error means another file took the name.
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) FailChanged();
        Fail(error);
    }
    // The temporary file is now the target, so Discard must not delete it by that name.
    TempPath.clear();
    Finished = true;
}

// Every name of the file sees the new content. A copy of the original is kept aside until the new
// content is on the disk, and put back when writing fails.
void TSafeFileWriter::TState::CommitInPlace() {
    // Opened with read sharing only, so no other writer can change the file during the copies.
    THandle original(::CreateFileW(Target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!original.Valid()) {
        const DWORD error = ::GetLastError();
        // A file that has vanished counts as changed rather than as a plain error.
        if (error == ERROR_FILE_NOT_FOUND) FailChanged();
        Fail(error);
    }
    BY_HANDLE_FILE_INFORMATION before{};
    if (!InfoOf(original.Get(), before)) Fail(::GetLastError());
    if (!Unchanged(before)) FailChanged();
    // Overwritten in place, the file keeps its identity.
    NewIdentity = IdentityOf(before);

    std::wstring backupPath;
    const std::wstring name = Target.substr(Target.find_last_of(L'\\') + 1);
    // The backup is a named file, beside the target or in the temporary folder, so it survives a
    // failed restore for the user to recover.
    THandle backup(CreateTempFile(FolderOf(Target), name, 0, backupPath));
    if (!backup.Valid()) backup.Reset(CreateTempFile(TempFolder(), name, 0, backupPath));
    if (!backup.Valid()) Fail(::GetLastError());
    // Closes the backup before deleting it by name, since it was opened without sharing.
    const auto dropBackup = [&] {
        backup.Reset();
        ::DeleteFileW(backupPath.c_str());
    };
    // The backup must be complete and on disk before the original is touched; up to here a failure
    // leaves the original unchanged.
    DWORD error = CopyContent(original.Get(), backup.Get());
    if (error == 0 && !::FlushFileBuffers(backup.Get())) error = ::GetLastError();
    if (error != 0) {
        dropBackup();
        Fail(error);
    }

    // Copies the new content over the original and cuts the original at the new length.
    error = CopyContent(Temp.Get(), original.Get());
    if (error == 0 && !::FlushFileBuffers(original.Get())) error = ::GetLastError();
    if (error != 0) {
        // On failure the backup is copied back and the old access and write times are restored.
        DWORD restoreError = CopyContent(backup.Get(), original.Get());
        if (restoreError == 0)
            ::SetFileTime(original.Get(), nullptr, &before.ftLastAccessTime, &before.ftLastWriteTime);
        if (restoreError == 0 && !::FlushFileBuffers(original.Get())) restoreError = ::GetLastError();
        // If the restore fails too, the backup file is kept and its path is named in the error.
        if (restoreError != 0) {
            // Closes the backup's handle without deleting the file.
            backup.Reset();
            Discard();
            Finished = true;
            throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2 (%3); ihr "
                                             "ursprünglicher Inhalt liegt in \"%4\"")
                                  .arg(ShownPath, SystemErrorMessage(int(error)), QString::number(error),
                                       ProgramPath(backupPath.c_str(), qsizetype(backupPath.size()))));
        }
        dropBackup();
        Fail(error);
    }
    dropBackup();
    Discard();
    Finished = true;
}

// In place, the identity is the original's. After a replace it is the identity taken before the
// swap. Before Commit it is read from the open temporary file; otherwise the result is empty.
RFileIdentity TSafeFileWriter::NewIdentity() const {
    const TState& s = *FState;
    if (s.InPlace) return IdentityOf(s.Original);
    if (s.NewIdentity != RFileIdentity()) return s.NewIdentity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!s.Temp.Valid() || !InfoOf(s.Temp.Get(), info)) return {};
    return IdentityOf(info);
}

// The resolved target path in the program's form; for a file that did not exist, this is the given
// path made absolute.
QString TSafeFileWriter::RealPath() const {
    const std::wstring& target = FState->Target;
    return ProgramPath(target.c_str(), qsizetype(target.size()));
}

} // namespace Ostwerk
