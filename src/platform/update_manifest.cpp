/*
 * Parses and verifies the signed version file and checks an archive against it. VerifyManifest
 * finds the last "signature: " line and verifies its Ed25519 signature over every byte before it
 * with libsodium. Only then does it accept a body of exactly the three lines that ManifestBody
 * writes. ArchiveMatchesManifest compares a file's size and SHA-256 with the resulting manifest.
 */
#include "platform/update_manifest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <sodium.h>

namespace Ostwerk {

namespace {

// Each key includes its single space, so "archive-size:5" or a doubled space does not match.
const QByteArray SizeKey = "archive-size: ";
const QByteArray HashKey = "archive-sha256: ";
const QByteArray SignatureKey = "signature: ";

bool SodiumReady() {
    // sodium_init runs once through the static's initialization; if it fails, every verification
    // fails.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A version of exactly four decimal numbers up to 65535: what the signer wrote, not a guess.
bool IsStrictVersion(const QByteArray& text) {
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4) return false;
    for (const QByteArray& part : parts) {
        // At most five digits before toInt, so the value cannot overflow and 65536 or 99999 are
        // refused; a leading zero such as "01" passes.
        if (part.isEmpty() || part.size() > 5) return false;
        for (char c : part)
            if (c < '0' || c > '9') return false;
        if (part.toInt() > 65535) return false;
    }
    return true;
}

std::optional<QByteArray> Field(const QByteArray& line, const QByteArray& key) {
    if (!line.startsWith(key)) return std::nullopt;
    return line.mid(key.size());
}

} // namespace

QByteArray DecodeUpdatePublicKey(const QString& base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A base64 error or any length other than crypto_sign_PUBLICKEYBYTES gives an empty array,
    // which VerifyManifest rejects.
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES) return {};
    return decoded.decoded;
}

QByteArray ManifestBody(const RUpdateManifest& manifest) {
    // The hash is written as lowercase hex, the form VerifyManifest requires when it compares the
    // hex back.
    return manifest.Version.toLatin1() + '\n' + SizeKey + QByteArray::number(manifest.ArchiveSize) + '\n' +
           HashKey + manifest.ArchiveSha256.toHex() + '\n';
}

std::optional<RUpdateManifest> VerifyManifest(const QByteArray& text, const QByteArray& publicKey) {
    if (!SodiumReady() || publicKey.size() != crypto_sign_PUBLICKEYBYTES || text.size() > MaxManifestBytes)
        return std::nullopt;
    // The preceding newline is part of the search, so "signature: " must start a line; the last
    // such line is taken, and the body keeps that newline.
    const qsizetype signatureAt = text.lastIndexOf('\n' + SignatureKey);
    if (signatureAt < 0) return std::nullopt;
    const QByteArray body = text.left(signatureAt + 1);
    const auto signature = QByteArray::fromBase64Encoding(
        text.mid(signatureAt + 1 + SignatureKey.size()).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != crypto_sign_BYTES) return std::nullopt;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.decoded.constData()),
                                    reinterpret_cast<const unsigned char*>(body.constData()),
                                    quint64(body.size()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0)
        return std::nullopt;

    // Only what the signer writes is accepted, so one signed text has one reading.
    const QList<QByteArray> lines = body.chopped(1).split('\n');
    // Exactly three lines: an extra blank line or field changes the count, and the text is
    // refused.
    if (lines.size() != 3 || !IsStrictVersion(lines[0])) return std::nullopt;
    const auto size = Field(lines[1], SizeKey);
    const auto hash = Field(lines[2], HashKey);
    if (!size || !hash || hash->size() != 64) return std::nullopt;
    bool sizeOk = false;
    RUpdateManifest manifest{QString::fromLatin1(lines[0]), size->toLongLong(&sizeOk),
                             QByteArray::fromHex(*hash)};
    // Re-encoding the hash and comparing it with the text refuses uppercase hex and any character
    // that fromHex would skip, so only the text ManifestBody would write is accepted.
    if (!sizeOk || manifest.ArchiveSize <= 0 || manifest.ArchiveSha256.size() != 32 ||
        manifest.ArchiveSha256.toHex() != *hash)
        return std::nullopt;
    return manifest;
}

bool ArchiveMatchesManifest(const QString& archive, const RUpdateManifest& manifest) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly) || file.size() != manifest.ArchiveSize) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The read must end exactly at the manifest size, so a file that changes length while it is
    // hashed is refused even though its size matched on opening.
    if (!hash.addData(&file) || file.pos() != manifest.ArchiveSize) return false;
    return hash.result() == manifest.ArchiveSha256;
}

} // namespace Ostwerk
