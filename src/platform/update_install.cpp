/*
 * Installs a checked update archive by extracting it into a hidden staging folder beside the
 * program folder and checking that the extracted program reports the expected version. It then
 * copies over the entries the user added and swaps the folders by two renames through a
 * replaceable rename function. The old folder stays as a hidden backup, and its name is written
 * into a marker file in the new folder. RemoveUpdateBackup, run from the new installation, reads
 * that marker and deletes the backup. QueryProgramVersion starts a program with --version; it is
 * used on the installed program to refuse versions that are not newer, and on the staged one.
 */
#include "platform/update_install.h"

#include "base/errors.h"
#include "platform/file_system.h"
#include "platform/file_utils.h"
#include "platform/update_fs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace Ostwerk {

namespace {

// Names the backup folder in the new installation, so that its first start can remove it.
const QString BackupMarkerName = QStringLiteral(".update-backup");
// Applied separately to starting and to finishing the version query, so one query may wait up to
// this long twice before giving up.
constexpr int VersionQueryTimeoutMs = 20000;

// Shared hidden prefix of the backup folders of one program folder: for a folder named app it
// gives ".app.previous-". InstallUpdate appends a unique suffix, and RemoveUpdateBackup deletes
// only names that start with it.
QString BackupPrefix(const QString& folderName) {
    return QLatin1Char('.') + folderName + QStringLiteral(".previous-");
}

// Files and links the user put into the old folder and the new version does not bring.
void CarryOverUserFiles(const QString& oldFolder, const QString& newFolder) {
    const QDir oldDir(oldFolder);
    const QDir newDir(newFolder);
    // Every entry of the old tree is walked, hidden and system ones included; without
    // FollowSymlinks the iterator does not descend into linked folders, so a link to a folder is
    // carried over as a link.
    QDirIterator it(oldFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString relative = oldDir.relativeFilePath(entry.filePath());
        // The marker of an earlier update is not copied, so the new folder holds only the marker
        // written at the end of InstallUpdate.
        if (relative == BackupMarkerName) continue;
        const QString target = newDir.filePath(relative);
        const QFileInfo existing(target);
        // An entry the new version already brings, even as a dangling link, is left as the update
        // made it.
        if (existing.exists() || existing.isSymLink()) continue;
        // The parent is created before each entry, so the copy does not depend on the order in
        // which the iterator yields a folder and its contents.
        if (!newDir.mkpath(QFileInfo(target).path()))
            throw EUpdateError(QStringLiteral("Ordner nicht angelegt: ") + QFileInfo(target).path());
        QString linkTarget;
        if (entry.isSymLink()) {
            // A link is recreated with the target that ReadReparseTarget reports, not followed and
            // copied; a link that cannot be created aborts the install.
            if (ReadReparseTarget(entry.filePath(), false, linkTarget) && !QFile::link(linkTarget, target))
                throw EUpdateError(QStringLiteral("Verknüpfung nicht übernommen: ") + relative);
        } else if (entry.isDir()) {
            if (!newDir.mkpath(target))
                throw EUpdateError(QStringLiteral("Ordner nicht angelegt: ") + target);
        } else if (entry.isFile()) {
            if (!QFile::copy(entry.filePath(), target))
                throw EUpdateError(QStringLiteral("Datei nicht übernommen: ") + relative);
        }
    }
}

} // namespace

// The default rename for InstallUpdate uses the real file system; tests pass their own function
// instead.
TRenameFunction RenamePathFunction() {
    return [](const QString& from, const QString& to, QString& error) { return RenamePath(from, to, error); };
}

QString IncompatibleUpdateMessage() {
    return QStringLiteral("Das automatische Update ist nicht kompatibel.");
}

QString QueryProgramVersion(const QString& programFile) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The question needs no screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // Separate channels keep anything written to standard error out of the first line that is read
    // as the version.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(programFile, {QStringLiteral("--version")}, QIODevice::ReadOnly);
    if (!process.waitForStarted(VersionQueryTimeoutMs)) return {};
    // A program that does not finish is killed and reaped, so no process outlives the query; the
    // empty result then counts as no answer.
    if (!process.waitForFinished(VersionQueryTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash or a nonzero exit counts as no version, even when something was printed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    QString version =
        QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (version.isEmpty()) return {};
    NormalizeVersion(version);
    return version;
}

QString InstallUpdate(const RInstallRequest& request, const TRenameFunction& rename) {
    // The folder is made absolute and cleaned so that its parent and name are well defined; a root
    // path has an empty name and is refused.
    const QString folder = QDir::cleanPath(QFileInfo(request.ProgramPath).absoluteFilePath());
    const QFileInfo folderInfo(folder);
    const QString parent = folderInfo.path();
    const QString name = folderInfo.fileName();
    const QString program = QDir(folder).filePath(request.ProgramName);
    if (name.isEmpty() || !IsSelfUpdatable(folder, program)) throw EUpdateError(IncompatibleUpdateMessage());

    // A replayed old archive installs nothing, whatever the running copy says about itself.
    const QString installed = QueryProgramVersion(program);
    if (installed.isEmpty()) throw EUpdateError(IncompatibleUpdateMessage());
    if (CompareVersions(installed, request.Version) >= 0)
        throw EUpdateError(QStringLiteral("Die Version %1 ist nicht neuer als die installierte Version %2.")
                               .arg(request.Version, installed));

    // Staging lives in the same parent as the program folder, so the later renames stay on one
    // file system. QTemporaryDir deletes the folder on any throw until auto-removal is turned off.
    QTemporaryDir staging(QDir(parent).filePath(QLatin1Char('.') + name + QStringLiteral(".new-XXXXXX")));
    if (!staging.isValid()) throw EUpdateError(staging.errorString());
    // The new folder is made private; it takes the access rights of the folder it replaces.
    QFile::setPermissions(staging.path(), QFile::permissions(folder));
    ExtractUpdateArchive(request.Archive, request.ProgramName, staging.path(), request.Limits);
    // The extracted program must report exactly the version the request names; a different answer
    // or no answer is treated as a damaged archive.
    if (QueryProgramVersion(QDir(staging.path()).filePath(request.ProgramName)) != request.Version)
        throw EUpdateError(DamagedArchiveMessage());
    // User files are copied before any rename, so a failure here still leaves the installation
    // untouched.
    CarryOverUserFiles(folder, staging.path());

    // Creating this folder only reserves a unique name; the rename below replaces the empty
    // folder, which RenamePath allows.
    QTemporaryDir backup(QDir(parent).filePath(BackupPrefix(name) + QStringLiteral("XXXXXX")));
    if (!backup.isValid()) throw EUpdateError(backup.errorString());
    QString error;
    if (!rename(folder, backup.path(), error))
        throw EUpdateError(QStringLiteral("Der Programm-Ordner konnte nicht umbenannt werden: ") + error);
    // From here the old installation lives under the backup name, so that folder must survive any
    // later throw.
    backup.setAutoRemove(false);
    // When the new folder cannot take the old name, the backup is renamed back. Only when that
    // also fails does the error say where the previous version now lies.
    if (!rename(staging.path(), folder, error)) {
        QString restoreError;
        if (!rename(backup.path(), folder, restoreError))
            throw EUpdateError(
                QStringLiteral("Die vorige Version liegt in \"%1\": %2").arg(backup.path(), restoreError));
        throw EUpdateError(QStringLiteral("Die neue Version konnte nicht eingesetzt werden: ") + error);
    }
    // Staging is now the program folder itself and must not be deleted when the QTemporaryDir goes
    // out of scope.
    staging.setAutoRemove(false);

    // The marker holds only the backup's folder name, such as ".app.previous-" followed by the
    // suffix, never a path.
    QFile marker(QDir(folder).filePath(BackupMarkerName));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(QFileInfo(backup.path()).fileName().toUtf8());
    return program;
}

// Reads at most 1024 bytes of the marker, deletes the named backup folder and then the marker;
// without a readable marker it does nothing.
void RemoveUpdateBackup(const QString& programPath) {
    const QString folder = QDir::cleanPath(QFileInfo(programPath).absoluteFilePath());
    QFile marker(QDir(folder).filePath(BackupMarkerName));
    if (!marker.open(QIODevice::ReadOnly)) return;
    const QString backupName = QString::fromUtf8(marker.read(1024)).trimmed();
    marker.close();
    const QFileInfo folderInfo(folder);
    // Only a folder of our own making beside this one, whatever the marker says.
    if (backupName.startsWith(BackupPrefix(folderInfo.fileName())) &&
        !backupName.contains(QLatin1Char('/'))) {
        // The name is resolved beside the program folder and deleted only when it is a real folder
        // of the current user. When deletion fails, the marker stays, so a later start tries
        // again.
        const QString backup = QDir(folderInfo.path()).filePath(backupName);
        if (IsOwnFolder(backup) && !QDir(backup).removeRecursively()) return;
    }
    // Also reached when the name fails the checks, so a marker with an unacceptable name is
    // dropped instead of being read on every start.
    marker.remove();
}

} // namespace Ostwerk
