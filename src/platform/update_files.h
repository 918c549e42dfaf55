#pragma once
// The files of one update between its download and its installation: a private folder in the
// temporary folder holding the archive, its signed version file, the program copy of the hand-off
// and the identity of the installation that asked for it.
#include "platform/update_archive.h"
#include "platform/update_manifest.h"

#include <QString>

namespace Ostwerk {

// The names inside an update folder.
inline constexpr char UpdateArchiveName[] = "Fyndra.zip";
inline constexpr char UpdateManifestName[] = "Fyndra.ver";

// Whether an update may be fetched from url: https, or http to this computer for tests.
bool IsAllowedUpdateUrl(const QString& url);

// Result of fetching the version file.
struct RFetchedManifest {
    enum class TState { fsUnreadable, fsDamaged, fsVerified };
    TState State = TState::fsUnreadable;
    RUpdateManifest Manifest; // when verified
    QByteArray Text;          // the signed text, when verified
};
RFetchedManifest FetchManifest(const QString& url, const QByteArray& publicKey);

// Downloads the archive the manifest names into a new update folder, beside the signed text, and
// returns the archive's name. Throws EUpdateError: "Fehler beim Download." when nothing came, the
// damaged-file message when the archive is not the signed one or no sound archive of programName.
QString DownloadUpdateArchive(const QString& url, const RFetchedManifest& fetched, const QString& programName,
                              const RArchiveLimits& limits = {});

// The manifest beside a downloaded archive, checked again: signature, archive hash and contents.
// Throws EUpdateError with the damaged-file message.
RUpdateManifest VerifyDownloadedUpdate(const QString& archive, const QByteArray& publicKey,
                                       const QString& programName, const RArchiveLimits& limits = {});

// The hand-off: extracts the program beside the archive, records which installation asked for the
// update and returns the program copy to start.
QString PrepareHandOff(const QString& archive, const QString& programName, const QString& programPath);
// Whether updatePath is the installation recorded at the hand-off.
bool IsHandOffTarget(const QString& archive, const QString& updatePath);

// Removes the update folder that holds archive, when it is one.
void RemoveUpdateFolder(const QString& archive);
// Removes update folders of this user in tempFolder that hold no archive: what an installation
// left behind.
void RemoveLeftoverUpdateFolders(const QString& tempFolder);

} // namespace Ostwerk
