/*
 * Tests the signed version file. ManifestBody turns version, archive size and SHA-256 into text,
 * TTestSigner signs it, and VerifyManifest returns the parsed fields only for that exact text
 * under the matching key. The cases list the changes and malformed fields that must be refused.
 * Separate tests cover the key form DecodeUpdatePublicKey accepts and the size and hash check
 * ArchiveMatchesManifest makes on a file.
 */
#include "platform/update_manifest.h"
#include "support/qt_printers.h"
#include "support/update_fixture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Test::TTestSigner;

// SHA-256 of the six bytes "archiv", so size 6 with this hash describes the file written in the
// last test.
const QByteArray Hash = QCryptographicHash::hash("archiv", QCryptographicHash::Sha256);

TEST(UpdateManifest, SignedTextReadsBack) {
    const TTestSigner signer;
    const auto manifest = VerifyManifest(signer.Sign(ManifestBody({"3.4.0.0", 6, Hash})), signer.PublicKey());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->Version, QStringLiteral("3.4.0.0"));
    EXPECT_EQ(manifest->ArchiveSize, 6);
    EXPECT_EQ(manifest->ArchiveSha256, Hash);
}

TEST(UpdateManifest, AnythingButTheSignersExactTextIsRefused) {
    const TTestSigner signer;
    const TTestSigner stranger;
    const QByteArray good = signer.Sign(ManifestBody({"3.4.0.0", 6, Hash}));
    QByteArray flipped = good;
    // Index 2 is the digit after "3." at the start of the signed text, so the signature stays
    // while the text changes.
    flipped[2] = '5'; // 3.5.0.0 under the old signature
    struct Case {
        const char* Label;
        QByteArray Text;
    };
    const std::vector<Case> cases{
        {"changed version", flipped},
        {"signed by another key", stranger.Sign(ManifestBody({"3.4.0.0", 6, Hash}))},
        {"no signature", ManifestBody({"3.4.0.0", 6, Hash})},
        {"signature cut short", good.left(good.size() - 10) + '\n'},
        {"line added after signing", good + "extra: 1\n"},
        {"version with three numbers",
         signer.Sign("3.4.0\narchive-size: 6\narchive-sha256: " + Hash.toHex() + '\n')},
        {"version out of range",
         signer.Sign("3.70000.0.0\narchive-size: 6\narchive-sha256: " + Hash.toHex() + '\n')},
        {"size missing", signer.Sign("3.4.0.0\narchive-sha256: " + Hash.toHex() + '\n')},
        {"size zero", signer.Sign(ManifestBody({"3.4.0.0", 0, Hash}))},
        {"hash in upper case",
         signer.Sign("3.4.0.0\narchive-size: 6\narchive-sha256: " + Hash.toHex().toUpper() + '\n')},
        {"hash too short", signer.Sign("3.4.0.0\narchive-size: 6\narchive-sha256: abcd\n")},
        {"empty", {}},
        {"too long", signer.Sign(ManifestBody({"3.4.0.0", 6, Hash}) + QByteArray(MaxManifestBytes, 'x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_FALSE(VerifyManifest(c.Text, signer.PublicKey()));
    }
    // An empty key refuses even the correctly signed text.
    EXPECT_FALSE(VerifyManifest(good, {}));
}

TEST(UpdateManifest, PublicKeyIsReadOnlyAsThirtyTwoBytesOfBase64) {
    const TTestSigner signer;
    // The key round-trips through its base64 text; "AAAA" is valid base64 but far shorter than 32
    // bytes, and non-base64 text gives an empty result.
    EXPECT_EQ(DecodeUpdatePublicKey(QString::fromLatin1(signer.PublicKey().toBase64())), signer.PublicKey());
    EXPECT_EQ(DecodeUpdatePublicKey(QString()), QByteArray());
    EXPECT_EQ(DecodeUpdatePublicKey(QStringLiteral("AAAA")), QByteArray());
    EXPECT_EQ(DecodeUpdatePublicKey(QStringLiteral("kein Schlüssel!")), QByteArray());
}

TEST(UpdateManifest, ArchiveMustHaveTheNamedSizeAndHash) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("archiv");
    file.close();
    // Only size 6 with the matching hash passes; a wrong size, a wrong hash or a missing file each
    // fail.
    EXPECT_TRUE(ArchiveMatchesManifest(archive, {"3.4.0.0", 6, Hash}));
    EXPECT_FALSE(ArchiveMatchesManifest(archive, {"3.4.0.0", 7, Hash}));
    EXPECT_FALSE(ArchiveMatchesManifest(
        archive, {"3.4.0.0", 6, QCryptographicHash::hash("anders", QCryptographicHash::Sha256)}));
    EXPECT_FALSE(ArchiveMatchesManifest(dir.filePath(QStringLiteral("fehlt.zip")), {"3.4.0.0", 6, Hash}));
}

} // namespace
} // namespace Ostwerk
