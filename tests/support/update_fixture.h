#pragma once
// Update archives, signed version files and program folders for the update tests.
#include "platform/update_manifest.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <vector>

namespace Ostwerk::Test {

struct RZipEntry {
    QByteArray Name;
    QByteArray Data;
    quint32 UnixMode = 0100644; // type and permission bits as an archiver on Linux stores them
};

// Writes a ZIP archive with the entries in order; names are stored as given.
void WriteZip(const QString& path, const std::vector<RZipEntry>& entries);

// A program that answers "--version" with the version, as the real one does.
QByteArray VersionScript(const QString& version);

// The entries of a sound update archive of the given version.
std::vector<RZipEntry> ProgramArchive(const QString& version);

// A key pair made for one test, signing version files the way the release script does.
class TTestSigner {
public:
    TTestSigner();
    const QByteArray& PublicKey() const { return FPublic; }
    QByteArray Sign(const QByteArray& body) const;
    // The signed version file naming the archive file's size and hash.
    QByteArray Manifest(const QString& version, const QString& archive) const;

private:
    QByteArray FPublic;
    QByteArray FSecret;
};

// Every file, folder and link below folder with its bytes (links: "-> target"), to show that a
// refused update changed nothing.
QMap<QString, QByteArray> FolderSnapshot(const QString& folder);

} // namespace Ostwerk::Test
