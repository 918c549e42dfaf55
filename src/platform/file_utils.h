#pragma once
// Path comparisons, file times, version texts, and the user's names and folders.
#include "base/date_time.h"

#include <QString>
#include <array>

namespace Ostwerk {

// Removes every trailing "/" and "\"; the root "/" becomes the empty text.
QString ExcludeTrailingDelimiters(const QString& path);
QStringView ExcludeTrailingDelimiters(QStringView path);
// A name inside a folder, joined with one separator.
QString JoinPath(const QString& folder, const QString& name);

// True when path is parent itself or lies below it, trailing delimiters ignored. Names compare
// exactly, as Linux file systems tell upper and lower case apart; on Windows ignoring case.
bool IsPathInPath(const QString& path, const QString& parent);

// Sort order of paths: split at "/" (empty pieces kept), piece by piece ignoring case in the
// user's locale; a path that runs out first sorts first. Paths that are equal ignoring case are
// then ordered by case, so that two different Linux paths never sort as equal.
int ComparePaths(const QString& a, const QString& b);

// Local date-time of a file time (100-ns intervals since 1 January 1601 UTC) by the time zone
// rules of that date, to the millisecond; 0 for a negative file time.
TDateTime FileTimeToLocalDateTime(qint64 fileTime);

using TVersionParts = std::array<quint16, 4>;

// Turns the text into four numbers "a.b.c.d": "," counts as ".", a piece that is no number or is
// missing counts as 0, each number is clamped to 0..65535.
TVersionParts NormalizeVersion(QString& version);
// 0 when equal; otherwise -n or +n for the first part n (1..4) that differs, negative when a is older.
int CompareVersions(const QString& a, const QString& b);
// The version of the running program, four numbers.
QString ProgramFileVersion();

// Longest user or domain name kept, as the Windows account queries allow.
inline constexpr int MaxAccountNameLength = 256;

// The login name of the user running the program; empty when it cannot be read.
QString GetWindowsUserName();
// The domain of the program's account: for a local account, which every Linux account is, the
// host name.
QString GetProcessAccountDomain();
// The user's desktop folder; without one the home folder, as desktops without a desktop folder
// do; empty when neither exists.
QString GetDesktopFolder();

} // namespace Ostwerk
