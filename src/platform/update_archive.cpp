/*
 * Checks an update ZIP archive through libzip and extracts it. OpenArchive opens it read-only with
 * consistency checks. ReadEntries then checks every entry's name, type, size and encryption, and
 * checks for duplicates and for the program file. Any refusal throws EUpdateError with the single
 * damaged-archive message. Only after every entry passes do the public functions write, either the
 * whole folder or the program file alone. WriteEntry reads each entry no further than its declared
 * size and deletes a file it could not finish.
 */
#include "platform/update_archive.h"

#include "base/errors.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>
#include <zip.h>

namespace Ostwerk {

namespace {

// File type bits of a Unix mode as ZIP archives store it in the upper half of the external
// attributes.
constexpr quint32 ModeTypeMask = 0170000;
// Compared with a mode masked by ModeTypeMask: for example, 0100755 masks to ModeRegular.
constexpr quint32 ModeRegular = 0100000;
constexpr quint32 ModeDirectory = 0040000;

struct RArchiveEntry {
    zip_uint64_t Index = 0;
    QString Name; // without the trailing "/" of a folder
    bool IsFolder = false;
    qint64 Size = 0;
    bool Executable = false;
};

struct TZipCloser {
    // zip_discard closes the archive without writing anything back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TZip = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void Refuse() {
    throw EUpdateError(DamagedArchiveMessage());
}

TZip OpenArchive(const QString& archive) {
    int error = 0;
    // ZIP_CHECKCONS adds consistency checks on opening; the error code is ignored, since every
    // failure becomes the same refusal.
    zip_t* zip = zip_open(EncodeFileName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) Refuse();
    return TZip(zip);
}

// A name that stays inside the folder it is extracted into, whatever the reader makes of it.
bool IsSafeName(const QString& name) {
    // Absolute names, backslashes, zero characters and colons are refused outright.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)) || name.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return QDir::cleanPath(name) == name;
}

std::vector<RArchiveEntry> ReadEntries(zip_t* zip, const QString& programName, const RArchiveLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Zero entries, a negative count from a failure, or more than MaxEntries are refused before
    // any entry is read.
    if (count <= 0 || count > limits.MaxEntries) Refuse();
    std::vector<RArchiveEntry> entries;
    QSet<QString> names;
    qint64 total = 0;
    bool hasProgram = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            Refuse();
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) Refuse();
        RArchiveEntry entry;
        entry.Index = zip_uint64_t(i);
        entry.Name = QString::fromUtf8(stat.name);
        entry.IsFolder = entry.Name.endsWith(QLatin1Char('/'));
        if (entry.IsFolder) entry.Name.chop(1);
        // The folder's slash is chopped first, so a file "lib" and a folder "lib/" collide as
        // duplicates.
        if (!IsSafeName(entry.Name) || names.contains(entry.Name)) Refuse();
        names.insert(entry.Name);

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, entry.Index, 0, &system, &attributes) != 0) Refuse();
        // Only entries made on Unix with a nonzero mode in the upper 16 bits are checked here; all
        // others stay not executable.
        if (system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0) {
            // Links, devices, pipes and sockets have no place in a program folder.
            const quint32 mode = attributes >> 16;
            const quint32 type = mode & ModeTypeMask;
            if (type != (entry.IsFolder ? ModeDirectory : ModeRegular)) Refuse();
            // 0100 is the owner's execute bit: mode 0100755 gives a regular, executable file.
            entry.Executable = (mode & 0100) != 0;
        }
        if (entry.IsFolder && stat.size != 0) Refuse();
        // The size is checked while still unsigned, so a huge declared size cannot turn negative
        // in the cast.
        if (stat.size > zip_uint64_t(limits.MaxEntrySize)) Refuse();
        entry.Size = qint64(stat.size);
        total += entry.Size;
        if (total > limits.MaxTotalSize) Refuse();
        if (!entry.IsFolder && entry.Name == programName) hasProgram = true;
        entries.push_back(entry);
    }
    // A file must not also be the folder of another entry.
    QSet<QString> files;
    for (const RArchiveEntry& entry : entries)
        if (!entry.IsFolder) files.insert(entry.Name);
    // Every prefix before a slash is tested: for "a/b/c", neither "a" nor "a/b" may be a file.
    for (const RArchiveEntry& entry : entries)
        for (qsizetype slash = entry.Name.indexOf(QLatin1Char('/')); slash >= 0;
             slash = entry.Name.indexOf(QLatin1Char('/'), slash + 1))
            if (files.contains(entry.Name.left(slash))) Refuse();
    // Requires a file entry whose whole name equals programName.
    if (!hasProgram) Refuse();
    return entries;
}

// Writes one entry into a file that must not exist yet; stops at the size the archive declared, so
// an entry that holds more than it says is refused.
void WriteEntry(zip_t* zip, const RArchiveEntry& entry, const QString& targetFile, bool executable) {
    std::unique_ptr<zip_file_t, TZipFileCloser> in(zip_fopen_index(zip, entry.Index, 0));
    if (!in) Refuse();
    QFile out(targetFile);
    // NewOnly fails for an existing file, so nothing already there is overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw EUpdateError(out.errorString());
    try {
        std::vector<char> buffer(1 << 16);
        qint64 written = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(in.get(), buffer.data(), buffer.size());
            if (read < 0) Refuse();
            if (read == 0) break;
            written += read;
            // The count is checked before each write, so no byte past the declared size reaches
            // the file.
            if (written > entry.Size) Refuse();
            if (out.write(buffer.data(), read) != read) throw EUpdateError(out.errorString());
        }
        // Fewer bytes than declared are refused as well.
        if (written != entry.Size) Refuse();
        if (!out.flush()) throw EUpdateError(out.errorString());
    } catch (...) {
        // NewOnly made the file ours: a half-written one goes.
        out.remove();
        throw;
    }
    // Permissions are fixed at owner read-write and read for group and others, with execute for
    // all three when executable; no other bit of the stored mode is used.
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (executable) permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    out.setPermissions(permissions);
}

const RArchiveEntry& ProgramEntry(const std::vector<RArchiveEntry>& entries, const QString& programName) {
    for (const RArchiveEntry& entry : entries)
        if (!entry.IsFolder && entry.Name == programName) return entry;
    // Refuse never returns, so the function needs no return after the loop.
    Refuse();
}

} // namespace

QString DamagedArchiveMessage() {
    return QStringLiteral("Die Installations-Datei ist beschädigt.");
}

void CheckUpdateArchive(const QString& archive, const QString& programName, const RArchiveLimits& limits) {
    const TZip zip = OpenArchive(archive);
    // The entry list is dropped; only the checks matter.
    ReadEntries(zip.get(), programName, limits);
}

void ExtractUpdateArchive(const QString& archive, const QString& programName, const QString& targetFolder,
                          const RArchiveLimits& limits) {
    const TZip zip = OpenArchive(archive);
    const std::vector<RArchiveEntry> entries = ReadEntries(zip.get(), programName, limits);
    const QDir target(targetFolder);
    for (const RArchiveEntry& entry : entries) {
        const QString path = target.filePath(entry.Name);
        // mkpath runs for every entry, so a file whose folder has no entry of its own still gets
        // that folder; an existing folder counts as success.
        const QString folder = entry.IsFolder ? path : QFileInfo(path).path();
        if (!target.mkpath(folder)) throw EUpdateError(QStringLiteral("Ordner nicht angelegt: ") + folder);
        if (!entry.IsFolder)
            WriteEntry(zip.get(), entry, path, entry.Executable || entry.Name == programName);
    }
}

void ExtractProgramFile(const QString& archive, const QString& programName, const QString& targetFile,
                        const RArchiveLimits& limits) {
    const TZip zip = OpenArchive(archive);
    const std::vector<RArchiveEntry> entries = ReadEntries(zip.get(), programName, limits);
    WriteEntry(zip.get(), ProgramEntry(entries, programName), targetFile, true);
}

} // namespace Ostwerk
