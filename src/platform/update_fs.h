#pragma once
// What installing an update asks of the file system: who owns the program folder, and swapping
// folders by renames.
#include "platform/file_system.h"

#include <QString>
#include <optional>

namespace Ostwerk {

// Identity of the folder at path; nullopt when there is no folder.
std::optional<RFileIdentity> FolderIdentity(const QString& path);

// Whether the current user may replace the program folder himself: he owns the folder and the
// program file, and the folder and the folder above it are writable for him by their modes. A
// folder of the package manager belongs to another user or carries no write bit.
bool IsSelfUpdatable(const QString& programFolder, const QString& programFile);

// Whether path is a folder (not a link) that belongs to the current user.
bool IsOwnFolder(const QString& path);

// Renames a file or folder; an existing empty folder at to is replaced. False with the system's
// message in error.
bool RenamePath(const QString& from, const QString& to, QString& error);

} // namespace Ostwerk
