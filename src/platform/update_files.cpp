/*
 * Fetches, stores, rechecks and hands off update downloads. FetchManifest downloads and verifies
 * the signed manifest. DownloadUpdateArchive puts the archive into a new temporary folder with
 * FolderPrefix, checks it against the manifest and its own contents, and stores the manifest text
 * beside it. VerifyDownloadedUpdate repeats these checks from that folder later. PrepareHandOff
 * extracts the program there and records the program folder's identity, which IsHandOffTarget
 * compares. The removal functions delete only prefixed folders the user owns.
 */
#include "platform/update_files.h"

#include "base/errors.h"
#include "platform/download.h"
#include "platform/update_fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUrl>

namespace Ostwerk {

namespace {

const QString FolderPrefix = QStringLiteral("Fyndra-update-");
const QString HandOffTargetName = QStringLiteral("target");

QString DownloadErrorMessage() {
    return QStringLiteral("Fehler beim Download.");
}

// A file that cannot be opened or is larger than limit gives an empty array, which callers treat
// as failure.
QByteArray ReadSmallFile(const QString& name, qint64 limit) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit) return {};
    return file.readAll();
}

bool IsUpdateFolder(const QString& folder) {
    return QFileInfo(folder).fileName().startsWith(FolderPrefix) && IsOwnFolder(folder);
}

// Gives "device:inode", such as "2049:131"; empty when the folder cannot be examined.
QString IdentityText(const QString& folder) {
    const std::optional<RFileIdentity> identity = FolderIdentity(folder);
    if (!identity) return {};
    return QStringLiteral("%1:%2").arg(identity->Device).arg(identity->Inode);
}

} // namespace

bool IsAllowedUpdateUrl(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) return false;
    // Plain http is accepted only for localhost or a loopback address such as 127.0.0.1.
    if (address.scheme() == QLatin1String("https")) return true;
    return address.scheme() == QLatin1String("http") &&
           (address.host() == QLatin1String("localhost") || QHostAddress(address.host()).isLoopback());
}

RFetchedManifest FetchManifest(const QString& url, const QByteArray& publicKey) {
    RFetchedManifest result;
    if (!IsAllowedUpdateUrl(url)) return result;
    const QString file = DownloadToTempFile(url, DefaultDownloadTimeoutMs, MaxManifestBytes);
    if (file.isEmpty()) return result;
    const QByteArray text = ReadSmallFile(file, MaxManifestBytes);
    // The download is deleted before verification, whatever its outcome.
    QFile::remove(file);
    // An empty or unreadable text leaves State as constructed; only a text that fails
    // VerifyManifest is marked damaged.
    if (text.isEmpty()) return result;
    const std::optional<RUpdateManifest> manifest = VerifyManifest(text, publicKey);
    if (!manifest) {
        result.State = RFetchedManifest::TState::fsDamaged;
        return result;
    }
    result.State = RFetchedManifest::TState::fsVerified;
    result.Manifest = *manifest;
    result.Text = text;
    return result;
}

QString DownloadUpdateArchive(const QString& url, const RFetchedManifest& fetched, const QString& programName,
                              const RArchiveLimits& limits) {
    if (fetched.State != RFetchedManifest::TState::fsVerified) throw EUpdateError(DamagedArchiveMessage());
    if (!IsAllowedUpdateUrl(url)) throw EUpdateError(DownloadErrorMessage());
    // The manifest's ArchiveSize bounds the download.
    const QString file = DownloadToTempFile(url, DefaultDownloadTimeoutMs, fetched.Manifest.ArchiveSize);
    if (file.isEmpty()) throw EUpdateError(DownloadErrorMessage());
    // XXXXXX becomes a unique suffix; until setAutoRemove(false) below, any throw removes the
    // folder along with the archive.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(FolderPrefix + QStringLiteral("XXXXXX")));
    const QString archive = folder.filePath(QString::fromLatin1(UpdateArchiveName));
    const bool moved = folder.isValid() && QFile::rename(file, archive);
    if (!moved) {
        QFile::remove(file);
        throw EUpdateError(DownloadErrorMessage());
    }
    if (!ArchiveMatchesManifest(archive, fetched.Manifest)) throw EUpdateError(DamagedArchiveMessage());
    CheckUpdateArchive(archive, programName, limits);
    QFile manifest(folder.filePath(QString::fromLatin1(UpdateManifestName)));
    // NewOnly in the fresh folder; the stored text lets VerifyDownloadedUpdate check the archive
    // again later.
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        manifest.write(fetched.Text) != fetched.Text.size() || !manifest.flush())
        throw EUpdateError(DownloadErrorMessage());
    folder.setAutoRemove(false);
    return archive;
}

RUpdateManifest VerifyDownloadedUpdate(const QString& archive, const QByteArray& publicKey,
                                       const QString& programName, const RArchiveLimits& limits) {
    const QString manifestFile = QFileInfo(archive).dir().filePath(QString::fromLatin1(UpdateManifestName));
    const std::optional<RUpdateManifest> manifest =
        VerifyManifest(ReadSmallFile(manifestFile, MaxManifestBytes), publicKey);
    if (!manifest || !ArchiveMatchesManifest(archive, *manifest)) throw EUpdateError(DamagedArchiveMessage());
    CheckUpdateArchive(archive, programName, limits);
    return *manifest;
}

QString PrepareHandOff(const QString& archive, const QString& programName, const QString& programPath) {
    const QDir folder = QFileInfo(archive).dir();
    const QString copy = folder.filePath(programName);
    // A copy left by an earlier attempt goes first, because ExtractProgramFile refuses an existing
    // file.
    QFile::remove(copy);
    ExtractProgramFile(archive, programName, copy);
    QFile target(folder.filePath(HandOffTargetName));
    // An empty identity, when programPath is no readable folder, also throws.
    const QByteArray identity = IdentityText(programPath).toLatin1();
    if (identity.isEmpty() || !target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(identity) != identity.size() || !target.flush())
        throw EUpdateError(target.errorString());
    return copy;
}

bool IsHandOffTarget(const QString& archive, const QString& updatePath) {
    const QByteArray recorded =
        ReadSmallFile(QFileInfo(archive).dir().filePath(HandOffTargetName), 256).trimmed();
    // An empty record never matches, so a missing or empty target file means no hand-off target.
    return !recorded.isEmpty() && recorded == IdentityText(updatePath).toLatin1();
}

void RemoveUpdateFolder(const QString& archive) {
    const QString folder = QFileInfo(archive).absolutePath();
    // Removal needs the prefixed name and a directory the user owns, examined without following
    // links.
    if (IsUpdateFolder(folder)) QDir(folder).removeRecursively();
}

void RemoveLeftoverUpdateFolders(const QString& tempFolder) {
    const QDir temp(tempFolder);
    const QStringList folders =
        temp.entryList({FolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
        const QString folder = temp.filePath(name);
        // A folder that still holds an archive is kept; only folders without one count as
        // leftovers.
        if (IsUpdateFolder(folder) &&
            !QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(UpdateArchiveName))))
            QDir(folder).removeRecursively();
    }
}

} // namespace Ostwerk
