#pragma once
// Installing a checked update archive beside the program folder and swapping it in by renames.
#include "platform/update_archive.h"

#include <QString>
#include <functional>

namespace Ostwerk {

struct RInstallRequest {
    QString Archive;     // signature and hash already checked
    QString ProgramPath; // folder of the installation that asked for the update
    QString ProgramName; // the program file inside it and inside the archive
    QString Version;     // the version the archive holds, four numbers
    RArchiveLimits Limits;
};

// How a folder is renamed; tests put failures in here.
using TRenameFunction = std::function<bool(const QString& from, const QString& to, QString& error)>;

// The system rename, as a TRenameFunction.
TRenameFunction RenamePathFunction();

// The message when the installation is not one this program may replace.
QString IncompatibleUpdateMessage();

// What a program file reports when started with "--version", as four numbers; empty when it does
// not answer within a few seconds or answers no version.
QString QueryProgramVersion(const QString& programFile);

// Extracts the archive into a new folder beside the program folder, checks that its program
// reports the expected version, carries over the files the user added to the old folder, and swaps
// the folders by two renames. The old folder stays as a hidden backup beside the new one; when the
// second rename fails it is renamed back. Refuses a folder the user may not replace and a version
// that is not newer than the installed one. Returns the installed program file; throws
// EUpdateError, leaving the installation as it was.
QString InstallUpdate(const RInstallRequest& request, const TRenameFunction& rename = RenamePathFunction());

// The backup the last installation left beside programPath goes once the new version runs.
void RemoveUpdateBackup(const QString& programPath);

} // namespace Ostwerk
