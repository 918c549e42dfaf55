#pragma once
// Reading an update archive without trusting it: every entry is checked before anything is written.
#include <QString>

namespace Ostwerk {

// Bounds an update archive stays within; the program folder is a few megabytes.
struct RArchiveLimits {
    qint64 MaxEntries = 10000;
    qint64 MaxEntrySize = qint64(512) << 20;
    qint64 MaxTotalSize = qint64(1) << 30;
};

// The message of every refusal of an archive.
QString DamagedArchiveMessage();

// Throws EUpdateError with DamagedArchiveMessage() unless the archive can be read, holds
// programName as a regular file at its root, and every entry is a plain file or folder with a
// relative name without "..", within the limits.
void CheckUpdateArchive(const QString& archive, const QString& programName,
                        const RArchiveLimits& limits = {});

// Checks the archive as above, then writes every entry into targetFolder, which must exist and be
// empty. Files get the owner's and others' read and execute bits the archive names, never more.
void ExtractUpdateArchive(const QString& archive, const QString& programName, const QString& targetFolder,
                          const RArchiveLimits& limits = {});

// Checks the archive as above, then writes the entry programName into the new file targetFile
// (executable); an existing targetFile is an error.
void ExtractProgramFile(const QString& archive, const QString& programName, const QString& targetFile,
                        const RArchiveLimits& limits = {});

} // namespace Ostwerk
