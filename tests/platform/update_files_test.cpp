#include "base/errors.h"
#include "platform/update_files.h"
#include "support/qt_printers.h"
#include "support/temp_folder_override.h"
#include "support/temp_tree.h"
#include "support/test_http_server.h"
#include "support/update_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Test::ReadAll;
using Test::TTestHttpServer;
using Test::TTestSigner;
using TState = RFetchedManifest::TState;

// Program name handed to each download, verify and hand-off call below.
const QString Program = QStringLiteral("fyndra");

// A server with a signed version 3.4.0.0 and its archive; downloads land in a temporary folder of
// the test's own.
class UpdateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends the test early if either temporary folder could not be made or the server is not
        // listening, since every later step needs all three.
        ASSERT_TRUE(FTemp.isValid() && FWork.isValid() && FServer.IsListening());
        const QString archive = FWork.filePath(QStringLiteral("Fyndra.zip"));
        // Written into FWork rather than FTemp, so LeftInTemp sees only what the download code
        // itself leaves there.
        Ostwerk::Test::WriteZip(archive, Ostwerk::Test::ProgramArchive(QStringLiteral("3.4.0.0")));
        // Kept as bytes so tests can compare the download with it and build altered bodies from
        // it.
        FArchive = ReadAll(archive);
        // The signed manifest names this file's size and hash, so any body served later that
        // differs from FArchive no longer matches it.
        FManifest = FSigner.Manifest(QStringLiteral("3.4.0.0"), archive);
        Serve("/Fyndra.ver", FManifest);
        Serve("/Fyndra.zip", FArchive);
    }
    void Serve(const QByteArray& path, const QByteArray& body) {
        // The refusal test relies on a second registration of the same path replacing the earlier
        // answer.
        FServer.Answer(path, {"HTTP/1.1 200 OK", body});
    }
    QString Url(const char* path) const { return FServer.Url(QString::fromLatin1(path)); }
    QStringList LeftInTemp() const {
        // Hidden entries are included so a leftover dot-file would also show up; dot and dot-dot
        // are left out so an empty folder gives an empty list.
        return QDir(FTemp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Fetches and verifies the manifest first, then downloads the archive against it and returns
    // the archive's path; a refused download throws EUpdateError.
    QString Download() {
        return DownloadUpdateArchive(Url("/Fyndra.zip"),
                                     FetchManifest(Url("/Fyndra.ver"), FSigner.PublicKey()), Program);
    }

    QTemporaryDir FTemp;
    QTemporaryDir FWork;
    // Declared after FTemp, so FTemp's path already exists when the override is built; members are
    // initialized in declaration order.
    Ostwerk::Test::TTempFolderOverride FTempOverride{FTemp.path()};
    TTestHttpServer FServer;
    TTestSigner FSigner;
    QByteArray FArchive;
    QByteArray FManifest;
};

TEST(UpdateUrls, OnlyHttpsOrThisComputerIsAsked) {
    struct Case {
        const char* Url;
        bool Allowed;
    };
    const std::vector<Case> cases{
        {"https://updates.example.org/fyndra/Fyndra.ver", true},
        {"http://updates.example.org/Fyndra.ver", false},
        {"http://127.0.0.1:8080/Fyndra.ver", true},
        {"http://[::1]:8080/Fyndra.ver", true},
        {"http://127.0.0.1.example.org/Fyndra.ver", false},
        {"ftp://updates.example.org/Fyndra.ver", false},
        {"http://localhost:8080/Fyndra.ver", true},
        {"file:///tmp/Fyndra.ver", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(IsAllowedUpdateUrl(QString::fromLatin1(c.Url)), c.Allowed);
    }
}

// A fresh TTestSigner has its own key, so the served file fails its signature as fsDamaged, while
// a path the server does not answer gives fsUnreadable; none of the calls may leave anything in
// the temporary folder.
TEST_F(UpdateFiles, VersionFileIsReadOnlyWhenItsSignatureHolds) {
    const RFetchedManifest good = FetchManifest(Url("/Fyndra.ver"), FSigner.PublicKey());
    EXPECT_EQ(good.State, TState::fsVerified);
    EXPECT_EQ(good.Manifest.Version, QStringLiteral("3.4.0.0"));
    EXPECT_EQ(FetchManifest(Url("/Fyndra.ver"), TTestSigner().PublicKey()).State, TState::fsDamaged);
    EXPECT_EQ(FetchManifest(Url("/fehlt.ver"), FSigner.PublicKey()).State, TState::fsUnreadable);
    EXPECT_EQ(LeftInTemp(), QStringList());
}

TEST_F(UpdateFiles, ArchiveIsKeptBesideItsVersionFileInAPrivateFolder) {
    const QString archive = Download();
    EXPECT_EQ(ReadAll(archive), FArchive);
    // The archive's parent is the per-download folder; the cleanup test relies on its name prefix
    // to tell update folders from other folders.
    const QFileInfo folder(QFileInfo(archive).path());
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("Fyndra-update-")));
    // Neither read nor write for others may be set on that folder.
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // The manifest is stored beside the archive byte for byte, so the archive can be checked again
    // later without the server.
    EXPECT_EQ(ReadAll(QDir(folder.filePath()).filePath(QStringLiteral("Fyndra.ver"))), FManifest);
    EXPECT_EQ(VerifyDownloadedUpdate(archive, FSigner.PublicKey(), Program).Version,
              QStringLiteral("3.4.0.0"));
}

TEST_F(UpdateFiles, ArchiveThatIsNotTheSignedOneIsRefusedAndRemoved) {
    QByteArray changed = FArchive;
    // XOR with 1 flips the lowest bit of the middle byte and keeps the size, so only the hash
    // comparison can catch it.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    struct Case {
        const char* Label;
        QByteArray Body;
        QString Message;
    };
    // Same-size and shorter bodies reach the hash check and are reported as damaged; a body longer
    // than the signed size is reported as a download error instead.
    const std::vector<Case> cases{
        {"one byte changed", changed, QStringLiteral("Die Installations-Datei ist beschädigt.")},
        {"truncated", FArchive.left(FArchive.size() - 100),
         QStringLiteral("Die Installations-Datei ist beschädigt.")},
        {"longer than signed", FArchive + "mehr", QStringLiteral("Fehler beim Download.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Serve("/Fyndra.zip", c.Body);
        try {
            Download();
            ADD_FAILURE() << "accepted";
        } catch (const EUpdateError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // Each refused body must also have its download folder removed.
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

TEST_F(UpdateFiles, DownloadedUpdateIsCheckedAgainBeforeInstalling) {
    const QString archive = Download();
    const QString manifest = QDir(QFileInfo(archive).path()).filePath(QStringLiteral("Fyndra.ver"));
    QFile file(manifest);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The changed text keeps the old signature, so the second check must refuse it even though the
    // archive itself is unchanged.
    file.write(QByteArray(FManifest).replace("3.4.0.0", "3.9.0.0"));
    file.close();
    EXPECT_THROW(VerifyDownloadedUpdate(archive, FSigner.PublicKey(), Program), EUpdateError);
    EXPECT_THROW(
        VerifyDownloadedUpdate(FWork.filePath(QStringLiteral("Fyndra.zip")), FSigner.PublicKey(), Program),
        EUpdateError); // no version file beside it
}

TEST_F(UpdateFiles, HandOffNamesTheInstallationThatAskedForIt) {
    const QString archive = Download();
    const QString app = FWork.filePath(QStringLiteral("app"));
    QDir().mkpath(app);
    const QString copy = PrepareHandOff(archive, Program, app);
    EXPECT_EQ(ReadAll(copy), Ostwerk::Test::VersionScript(QStringLiteral("3.4.0.0")));
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    EXPECT_TRUE(IsHandOffTarget(archive, app));
    EXPECT_TRUE(IsHandOffTarget(archive, app + QStringLiteral("/")));
    EXPECT_FALSE(IsHandOffTarget(archive, FWork.path()));
    EXPECT_FALSE(IsHandOffTarget(archive, QString()));
    EXPECT_FALSE(IsHandOffTarget(FWork.filePath(QStringLiteral("Fyndra.zip")), app));
}

TEST_F(UpdateFiles, LeftoversAreRemovedButNotAPendingUpdateOrForeignFolders) {
    // Two downloads make two update folders; deleting the archive from the second makes it a
    // finished one while the first stays pending.
    const QString pending = QFileInfo(Download()).path();
    const QString done = QFileInfo(Download()).path();
    QFile::remove(QDir(done).filePath(QStringLiteral("Fyndra.zip")));
    QDir(FTemp.path()).mkpath(QStringLiteral("Anderes"));
    // Cleanup must remove the folder without an archive and keep both the pending folder and the
    // unrelated Anderes.
    RemoveLeftoverUpdateFolders(FTemp.path());
    // The expected order follows QDir's default sort by name, which puts Anderes first.
    EXPECT_EQ(LeftInTemp(), (QStringList{QStringLiteral("Anderes"), QFileInfo(pending).fileName()}));
    // Removing by archive path deletes the whole update folder that holds it.
    RemoveUpdateFolder(QDir(pending).filePath(QStringLiteral("Fyndra.zip")));
    RemoveUpdateFolder(FWork.filePath(QStringLiteral("Fyndra.zip"))); // not an update folder: stays
    EXPECT_EQ(LeftInTemp(), QStringList{QStringLiteral("Anderes")});
    EXPECT_TRUE(QFileInfo::exists(FWork.filePath(QStringLiteral("Fyndra.zip"))));
}

} // namespace
} // namespace Ostwerk
