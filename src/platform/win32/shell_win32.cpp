/*
 * Wraps three Windows shell services: selecting an item in an Explorer window, the Open With
 * dialog and starting a program elevated. Each function enters COM for the calling thread through
 * a TComScope that leaves it on return. Each function also turns its path into a cleaned,
 * backslash-separated wide string before calling the shell.
 */
#include "platform/win32/shell_win32.h"

#include "platform/file_system.h"

#include <QDir>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace Ostwerk::Win32 {

namespace {

// The shell needs COM on the calling thread; a thread that has it already keeps its own model.
class TComScope {
public:
    // A thread already in another apartment model gets an error here and is left unchanged. Only a
    // successful result, including S_FALSE for a thread already in this model, is balanced by
    // CoUninitialize.
    TComScope() : FResult(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~TComScope() {
        if (SUCCEEDED(FResult)) ::CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    HRESULT FResult;
};

std::wstring ShellPath(const QString& path) {
    // cleanPath removes "." and ".." parts and doubled separators before the separators become
    // backslashes.
    return QDir::toNativeSeparators(QDir::cleanPath(path)).toStdWString();
}

} // namespace

bool SelectInExplorer(const QString& path) {
    const TComScope com;
    PIDLIST_ABSOLUTE item = nullptr;
    // The shell allocates the item list, which is freed with CoTaskMemFree.
    if (FAILED(::SHParseDisplayName(ShellPath(path).c_str(), nullptr, &item, 0, nullptr))) return false;
    // With zero child items, the item itself is selected in its parent folder.
    const HRESULT result = ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ::CoTaskMemFree(item);
    return SUCCEEDED(result);
}

QString ShowOpenWithDialog(const QString& path) {
    const TComScope com;
    const std::wstring file = ShellPath(path);
    OPENASINFO info{};
    info.pcszFile = file.c_str();
    // OAIF_EXEC starts the chosen program, and OAIF_ALLOW_REGISTRATION lets the user make it the
    // default.
    info.oaifInFlags = OAIF_ALLOW_REGISTRATION | OAIF_EXEC;
    const HRESULT result = ::SHOpenWithDialog(nullptr, &info);
    // Cancelling the dialog is the user's choice, no failure.
    if (SUCCEEDED(result) || result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {};
    // HRESULT_CODE takes the low 16 bits, which hold the Win32 code of an HRESULT_FROM_WIN32
    // error.
    return SystemErrorMessage(int(HRESULT_CODE(result)));
}

bool StartElevated(const QString& program, const QString& parameters) {
    const TComScope com;
    const std::wstring file = ShellPath(program);
    const std::wstring arguments = parameters.toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The shell shows no error dialog of its own, and NOASYNC keeps the call from returning before
    // the launch is done, since COM is left right afterwards.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info);
}

} // namespace Ostwerk::Win32
