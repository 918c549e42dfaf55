/*
 * Account and folder lookups through the Win32 API; each returns an empty string when its system
 * call fails.
 */
#include "platform/file_utils.h"

#include "platform/win32/win32_paths.h"

#include <QDir>
#include <shlobj.h>
#include <vector>

namespace Ostwerk {

QString GetWindowsUserName() {
    wchar_t buffer[MaxAccountNameLength + 1];
    DWORD size = DWORD(std::size(buffer));
    if (!::GetUserNameW(buffer, &size) || size == 0) return {};
    // On success size counts the terminating null, so one unit is left out.
    return QString::fromWCharArray(buffer, qsizetype(size) - 1);
}

// The domain of the account the process runs under, as the account's security identifier names it.
QString GetProcessAccountDomain() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const Win32::THandle owned(token);
    DWORD needed = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    std::vector<char> data(needed);
    if (needed == 0 || !::GetTokenInformation(token, TokenUser, data.data(), needed, &needed)) return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(data.data());
    wchar_t name[MaxAccountNameLength + 1];
    wchar_t domain[MaxAccountNameLength + 1];
    DWORD nameSize = DWORD(std::size(name));
    DWORD domainSize = DWORD(std::size(domain));
    SID_NAME_USE use{};
    if (!::LookupAccountSidW(nullptr, user->User.Sid, name, &nameSize, domain, &domainSize, &use)) return {};
    // On success domainSize holds the length without the terminator.
    return QString::fromWCharArray(domain, qsizetype(domainSize));
}

QString GetDesktopFolder() {
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    ::CoTaskMemFree(path);
    return folder;
}

} // namespace Ostwerk
