#pragma once
// The signed version file of an update: which version the archive holds, its size and SHA-256,
// and an Ed25519 signature over all of it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Ostwerk {

// Limit of a version file: it holds four short lines.
inline constexpr qint64 MaxManifestBytes = 4096;

struct RUpdateManifest {
    QString Version; // four numbers "a.b.c.d"
    qint64 ArchiveSize = 0;
    QByteArray ArchiveSha256; // 32 bytes
};

// The public key from its base64 text; empty when the text is no 32-byte key.
QByteArray DecodeUpdatePublicKey(const QString& base64);

// Text of a version file: the version as first line, then "archive-size: n",
// "archive-sha256: hex" and "signature: base64" over every byte before that last line.
QByteArray ManifestBody(const RUpdateManifest& manifest);

// The manifest when the text is well formed and its signature verifies with publicKey; nullopt
// for anything else (wrong key, changed byte, missing field, a version that is no four numbers).
std::optional<RUpdateManifest> VerifyManifest(const QByteArray& text, const QByteArray& publicKey);

// Whether a file has the manifest's size and SHA-256; reads the file once.
bool ArchiveMatchesManifest(const QString& archive, const RUpdateManifest& manifest);

} // namespace Ostwerk
