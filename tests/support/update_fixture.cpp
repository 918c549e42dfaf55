/*
 * Produces what the update tests feed to the updater: ZIP archives written with libzip, a shell
 * script that answers like the program, a libsodium key pair that signs manifest bodies, and a
 * snapshot of a folder tree to compare before and after. Manifest reads the finished archive back
 * and builds the body from the version, the byte count and the SHA-256 hash. It then signs that
 * body, so the signer's public key is the one the updater must be given to accept the result.
 */
#include "support/update_fixture.h"

#include "platform/file_system.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sodium.h>
#include <zip.h>

namespace Ostwerk::Test {

void WriteZip(const QString& path, const std::vector<RZipEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << error;
    for (const RZipEntry& entry : entries) {
        // A trailing slash marks a folder entry; zip_dir_add gets the name without it, so
        // "Styles/" is stored as "Styles".
        const bool folder = entry.Name.endsWith('/');
        zip_int64_t index = -1;
        if (folder) {
            index = zip_dir_add(zip, entry.Name.chopped(1).constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source =
                zip_source_buffer(zip, entry.Data.constData(), zip_uint64_t(entry.Data.size()), 0);
            index = zip_file_add(zip, entry.Name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << entry.Name.constData() << ": " << zip_strerror(zip);
        // The Unix type and permission bits go into the upper 16 bits of the external attributes,
        // e.g. 0100755 for an executable regular file; the lower 16 bits stay 0.
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.UnixMode << 16);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

QByteArray VersionScript(const QString& version) {
    return "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " + version.toLatin1() + "; fi\nexit 0\n";
}

std::vector<RZipEntry> ProgramArchive(const QString& version) {
    // The folder entry comes before the file stored inside it, and only the program entry is
    // executable.
    return {{"fyndra", VersionScript(version), 0100755},
            {"Styles/", {}, 040755},
            {"Styles/Dunkel.vsf", "neu: dunkel"},
            {"Fyndra.html", "neu: Hilfe"}};
}

TTestSigner::TTestSigner() {
    EXPECT_GE(sodium_init(), 0);
    FPublic.resize(crypto_sign_PUBLICKEYBYTES);
    FSecret.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(FPublic.data()),
                        reinterpret_cast<unsigned char*>(FSecret.data()));
}

QByteArray TTestSigner::Sign(const QByteArray& body) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(body.constData()), quint64(body.size()),
                         reinterpret_cast<const unsigned char*>(FSecret.constData()));
    // The detached 64-byte signature is appended in Base64 on a line of its own, so the signed
    // text is everything before that line.
    return body + "signature: " + signature.toBase64() + '\n';
}

QByteArray TTestSigner::Manifest(const QString& version, const QString& archive) const {
    QFile file(archive);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << archive.toStdString();
    const QByteArray bytes = file.readAll();
    return Sign(
        ManifestBody({version, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)}));
}

QMap<QString, QByteArray> FolderSnapshot(const QString& folder) {
    QMap<QString, QByteArray> snapshot;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        // Keys are relative to folder, so snapshots of the same tree compare equal; QMap keeps
        // them sorted by name.
        const QString name = root.relativeFilePath(entry.filePath());
        QString target;
        // A link is recorded by its target and not followed, because QDirIterator without
        // FollowSymlinks does not descend into linked folders. If the target cannot be read, the
        // entry falls through to the folder or content cases.
        if (entry.isSymLink() && ReadReparseTarget(entry.filePath(), false, target)) {
            snapshot.insert(name, "-> " + target.toUtf8());
        } else if (entry.isDir()) {
            snapshot.insert(name, "<folder>");
        } else {
            QFile file(entry.filePath());
            snapshot.insert(name,
                            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        }
    }
    return snapshot;
}

} // namespace Ostwerk::Test
