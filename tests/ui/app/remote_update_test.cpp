#include "base/cmd_line_list.h"
#include "platform/file_utils.h"
#include "support/qt_printers.h"
#include "support/temp_folder_override.h"
#include "support/temp_tree.h"
#include "support/test_http_server.h"
#include "support/update_fixture.h"
#include "support/when_modal.h"
#include "ui/app/message_dialog.h"
#include "ui/app/remote_update.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Test::FolderSnapshot;
using Test::ProgramArchive;
using Test::ReadAll;
using Test::TTestHttpServer;
using Test::TTestSigner;
using Test::VersionScript;
using Testing::OpenMessages;

// Dotted form of the installed version. The installation's program file is written from this
// value, and SetAppVersion gets the same number with commas.
const QString Installed = QStringLiteral("3.3.0.1");

// Turns the event loop until the condition holds; the server answers on this thread meanwhile.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // Gives up after 30 seconds, so a stuck flow fails the test instead of hanging it. Callers
        // turn false into a failure with EXPECT or ASSERT.
        if (clock.elapsed() > 30000) return false;
        // Each pass handles pending events for at most 20 ms, which lets the server and the
        // network replies make progress on this single thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Turns each CRLF pair into LF so that expected texts written with \r\n can be compared with a box
// text that uses \n; for example "a\r\n\r\nb" becomes "a\n\nb".
QString Shown(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Clicks the button whose ModalResultProperty equals the wanted result, such as mrOk or mrYes. If
// no button matches, nothing is clicked and the test records a failure.
void Press(QMessageBox* box, int result) {
    for (QAbstractButton* button : box->buttons())
        if (button->property(ModalResultProperty).toInt() == result) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << result;
}

// What one message box showed: its title, its text and its button labels. Install leaves the
// labels empty for the modal boxes it reads.
struct RShown {
    QString Caption;
    QString Text;
    QStringList Buttons;
};

// The non-modal messages on screen, closed after reading.
std::vector<RShown> TakeMessages() {
    std::vector<RShown> shown;
    for (QMessageBox* box : OpenMessages()) {
        QStringList buttons;
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        shown.push_back({box->windowTitle(), box->text(), buttons});
        // Each box is closed and scheduled for deletion after being read, so the screen holds no
        // message when the next step starts.
        box->close();
        box->deleteLater();
    }
    QCoreApplication::processEvents();
    return shown;
}

// A server with a signed version file and archive, an installation "inst/app" of 3.3.0.1 and an
// update component that starts no programs but notes them.
class RemoteUpdateFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folders hold the installation and the downloads, and the server must be
        // listening before its URLs are handed to the update, so setup stops at once if any of
        // these failed.
        ASSERT_TRUE(FTemp.isValid() && FWork.isValid() && FServer.IsListening());
        QDir(FWork.path()).mkpath(QStringLiteral("inst/app"));
        QFile program(App(QStringLiteral("fyndra")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The program file's content is compared later to tell whether an installation replaced
        // it. The owner execute bit is added so that it counts as a program.
        program.write(VersionScript(Installed));
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        program.close();
        Publish(QStringLiteral("3.4.0.0"));

        // Created last, once the server has content and the installation exists.
        FUpdate = NewUpdate();
    }
    // Builds an update component aimed at this fixture's server, key and installation. Tests that
    // need a fresh component, such as one per case, call it again and replace FUpdate.
    std::unique_ptr<TRemoteUpdate> NewUpdate() {
        auto update = std::make_unique<TRemoteUpdate>();
        update->SetAppTitle(QStringLiteral("Fyndra V.3"));
        // Given with commas while the server's versions use dots.
        // CurrentOrOlderVersionIsNotOffered relies on this being read as the same version as
        // 3.3.0.1.
        update->SetAppVersion(QStringLiteral("3,3,0,1"));
        update->SetUrlVersion(FServer.Url(QStringLiteral("/Fyndra.ver")));
        update->SetUrlDownload(FServer.Url(QStringLiteral("/Fyndra.zip")));
        update->SetExeName(QStringLiteral("fyndra"));
        update->SetPublicKey(FSigner.PublicKey());
        update->SetProgramPath(App());
        // Instead of launching, each start is recorded as the program followed by its arguments
        // and reported as a success. Tests swap in their own hook to make the start fail.
        update->StartProgram = [this](const QString& program, const QStringList& arguments) {
            FStarted.push_back(QStringList{program} + arguments);
            return true;
        };
        return update;
    }
    void TearDown() override {
        // Closes any message a test left open before the component is destroyed.
        TakeMessages();
        FUpdate.reset();
    }
    // Puts a signed version file and its archive on the server.
    void Publish(const QString& version, const QString& signedVersion = {}) {
        // The archive is rebuilt for the given version and kept in FArchive, so that tests can
        // compare a downloaded file with it byte for byte.
        const QString archive = FWork.filePath(QStringLiteral("Fyndra.zip"));
        Ostwerk::Test::WriteZip(archive, ProgramArchive(version));
        FArchive = ReadAll(archive);
        // The signer builds the version file from a version and the archive file. A non-empty
        // signedVersion lets the version file name another version than the one the archive was
        // built for.
        Serve("/Fyndra.ver", FSigner.Manifest(signedVersion.isEmpty() ? version : signedVersion, archive));
        Serve("/Fyndra.zip", FArchive);
    }
    void Serve(const QByteArray& path, const QByteArray& body) {
        // Every path gets a 200 answer with the given body. Tests rely on a later call for the
        // same path replacing the earlier answer.
        FServer.Answer(path, {"HTTP/1.1 200 OK", body});
    }
    // Path of the installation folder, or of a file inside it when a name is given.
    QString App(const QString& name = {}) const {
        const QString app = FWork.filePath(QStringLiteral("inst/app"));
        return name.isEmpty() ? app : QDir(app).filePath(name);
    }
    // Runs one check, waits until the component is idle and lets queued events finish so that any
    // message is on screen, then reads and closes the messages. The tests show that with aAlways
    // true a check also reports "already the newest" or a broken file, while false stays silent in
    // those cases.
    std::vector<RShown> Check(bool aAlways) {
        FUpdate->CheckVersion(aAlways);
        EXPECT_TRUE(WaitFor([this] { return !FUpdate->IsBusy(); }));
        QCoreApplication::processEvents();
        return TakeMessages();
    }
    // Checks, accepts the offer and waits for the download's report.
    RShown Download() {
        FUpdate->CheckVersion(false);
        // The offer is non-modal, so the wait is for the box to appear rather than for
        // CheckVersion to return.
        EXPECT_TRUE(WaitFor([] { return !OpenMessages().isEmpty(); }));
        const QList<QMessageBox*> offers = OpenMessages();
        // Exactly one offer is expected. Anything else returns an empty RShown, which callers
        // detect by its empty text.
        if (offers.size() != 1) return {};
        Press(offers.front(), mrOk);
        // After acceptance the download runs until the component is idle, and its report then
        // appears as a new message.
        EXPECT_TRUE(WaitFor([this] { return !FUpdate->IsBusy(); }));
        EXPECT_TRUE(WaitFor([] { return !OpenMessages().isEmpty(); }));
        const std::vector<RShown> shown = TakeMessages();
        // More or fewer than one report also gives an empty RShown.
        return shown.size() == 1 ? shown.front() : RShown{};
    }
    QStringList LeftInTemp() const {
        // Everything the update left in the redirected temp folder, hidden entries included. Tests
        // expect it to be empty after a rejection and to hold one entry while a downloaded archive
        // is kept.
        return QDir(FTemp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Runs the installation with the given command line and answers its one modal message.
    RShown Install(const QStringList& arguments, int answer) {
        RShown shown;
        // The handler must be registered before ExecuteUpdate because the modal box blocks inside
        // that call. It records the title and text, then presses the given answer to close the
        // box.
        Testing::WhenModal<QMessageBox>([&shown, answer](QMessageBox* box) {
            shown = {box->windowTitle(), box->text(), {}};
            Press(box, answer);
        });
        // ExecuteUpdate returns true whenever the command line names an update, whether the
        // installation succeeds or is refused, as the refusal tests show.
        EXPECT_TRUE(FUpdate->ExecuteUpdate(TCmdLineList(arguments)));
        return shown;
    }

    QTemporaryDir FTemp;
    QTemporaryDir FWork;
    // Declared after FTemp because members are constructed in declaration order, so FTemp's path
    // already exists when the override is built.
    Ostwerk::Test::TTempFolderOverride FTempOverride{FTemp.path()};
    TTestHttpServer FServer;
    TTestSigner FSigner;
    // Bytes of the most recently published archive.
    QByteArray FArchive;
    std::unique_ptr<TRemoteUpdate> FUpdate;
    // One entry per StartProgram call, in call order, each with the program first and then its
    // arguments.
    std::vector<QStringList> FStarted;
};

// A version equal to or older than the installed one gives no message on a silent check. A forced
// check says the newest version is already installed, and RemVersion still holds what the server
// offered.
TEST_F(RemoteUpdateFlow, CurrentOrOlderVersionIsNotOffered) {
    for (const QString& version : {Installed, QStringLiteral("3.2.9.0")}) {
        SCOPED_TRACE(version.toStdString());
        Publish(version);
        EXPECT_TRUE(Check(false).empty());
        const std::vector<RShown> shown = Check(true);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Caption, QStringLiteral("Versions-Prüfung - Fyndra V.3"));
        EXPECT_EQ(shown[0].Text, QStringLiteral("Sie haben bereits die aktuellste Version des Programms!"));
        EXPECT_EQ(FUpdate->RemVersion(), version);
    }
}

TEST_F(RemoteUpdateFlow, NewerVersionIsOfferedWithoutOneTrailingZero) {
    struct Case {
        const char* Version;
        const char* Shown;
    };
    for (const Case& c :
         std::vector<Case>{{"3.4.0.0", "3.4.0"}, {"3.3.1.5", "3.3.1.5"}, {"4.0.0.0", "4.0.0"}}) {
        SCOPED_TRACE(c.Version);
        Publish(QString::fromLatin1(c.Version));
        const std::vector<RShown> shown = Check(false);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Caption, QStringLiteral("Versions-Prüfung - Fyndra V.3"));
        EXPECT_EQ(shown[0].Text,
                  Shown(QStringLiteral("Eine neue Version \"%1\" des Programmes steht zur Verfügung. "
                                       "Wollen Sie diese jetzt herunterladen?\r\n\r\nSie können "
                                       "dabei weiterarbeiten.")
                            .arg(QString::fromLatin1(c.Shown))));
        EXPECT_EQ(shown[0].Buttons.size(), 2);
        EXPECT_EQ(FUpdate->RemVersion(), QString::fromLatin1(c.Version));
    }
}

// An unsigned version file and one signed by a signer other than the fixture's are both ignored by
// a silent check. A forced check reports a broken installation file and leaves RemVersion empty.
TEST_F(RemoteUpdateFlow, VersionFileThatIsNotSignedIsNoOffer) {
    Serve("/Fyndra.ver", "9.0.0.0\n");
    EXPECT_TRUE(Check(false).empty());
    Serve("/Fyndra.ver",
          TTestSigner().Manifest(QStringLiteral("9.0.0.0"), FWork.filePath(QStringLiteral("Fyndra.zip"))));
    EXPECT_TRUE(Check(false).empty());
    const std::vector<RShown> shown = Check(true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text,
              Shown(QStringLiteral("Das Update konnte nicht herunter geladen werden!\r\n\r\nDie "
                                   "Installations-Datei ist beschädigt.\r\n\r\nBitte versuchen Sie "
                                   "es später noch einmal.")));
    EXPECT_EQ(FUpdate->RemVersion(), QString());
    // No server set, as in a development build: nothing found.
    FUpdate->SetUrlVersion(QString());
    EXPECT_TRUE(Check(false).empty());
    // None of these rejected checks leaves anything behind in the temp folder.
    EXPECT_EQ(LeftInTemp(), QStringList());
}

// Follows one update through all three stages: the download, the hand-off to the downloaded
// program by CopyAndOverwrite, and the installation by ExecuteUpdate with the hand-off's
// arguments.
TEST_F(RemoteUpdateFlow, DownloadHandOffAndInstallationEndToEnd) {
    const RShown report = Download();
    EXPECT_EQ(report.Caption, QStringLiteral("Update - Fyndra V.3"));
    EXPECT_EQ(report.Text,
              Shown(QStringLiteral("Das Update wurde erfolgreich heruntergeladen!\r\n\r\nEs wird "
                                   "installiert, wenn Sie das Programm beenden.")));
    const QString archive = FUpdate->UpdateZipfile();
    ASSERT_FALSE(archive.isEmpty());
    // The kept archive matches the served archive byte for byte.
    EXPECT_EQ(ReadAll(archive), FArchive);
    // A later check only repeats the download report.
    const std::vector<RShown> again = Check(true);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].Text, report.Text);

    FUpdate->CopyAndOverwrite();
    // The hand-off starts the new program, whose file holds version 3.4.0.0. Its arguments are
    // /update= with the kept archive and /updatepath= with the installation folder.
    ASSERT_EQ(FStarted.size(), 1u);
    const QStringList handOff = FStarted[0];
    EXPECT_EQ(ReadAll(handOff.value(0)), VersionScript(QStringLiteral("3.4.0.0")));
    EXPECT_EQ(handOff.mid(1),
              (QStringList{QStringLiteral("/update=") + archive, QStringLiteral("/updatepath=") + App()}));
    FUpdate->CopyAndOverwrite(); // once only
    EXPECT_EQ(FStarted.size(), 1u);

    // The copy installs: a new update component, as in the new process.
    FUpdate->SetProgramPath(QString());
    // Answering yes to the question whether to start the program makes the component start the
    // installed program without arguments, recorded as the second start.
    const RShown installed = Install(handOff.mid(1), mrYes);
    EXPECT_EQ(installed.Caption, QStringLiteral("Update - Fyndra V.3"));
    EXPECT_EQ(installed.Text,
              Shown(QStringLiteral(
                  "Das Update wurde erfolgreich installiert!\r\n\r\nWollen Sie das Programm nun starten?")));
    ASSERT_EQ(FStarted.size(), 2u);
    EXPECT_EQ(FStarted[1], QStringList{App(QStringLiteral("fyndra"))});
    EXPECT_EQ(ReadAll(App(QStringLiteral("fyndra"))), VersionScript(QStringLiteral("3.4.0.0")));
    // A file from the archive besides the program is also installed, and the temp folder ends
    // empty.
    EXPECT_EQ(ReadAll(App(QStringLiteral("Styles/Dunkel.vsf"))), QByteArray("neu: dunkel"));
    EXPECT_EQ(LeftInTemp(), QStringList());
}

// Two checks open two offers before either is accepted. Accepting the second one after the first
// download has finished starts no second download and only shows the same report again.
TEST_F(RemoteUpdateFlow, OfferAcceptedTwiceDownloadsOnce) {
    for (int i = 0; i < 2; ++i) {
        FUpdate->CheckVersion(false);
        // Each pass waits until the check is idle and one more offer has opened, so i + 1 offers
        // are open after pass i.
        ASSERT_TRUE(WaitFor([this, i] { return !FUpdate->IsBusy() && OpenMessages().size() == i + 1; }));
    }
    const QList<QMessageBox*> offers = OpenMessages();
    Press(offers[0], mrOk);
    ASSERT_TRUE(WaitFor([this] { return !FUpdate->UpdateZipfile().isEmpty(); }));
    Press(offers[1], mrOk);
    QCoreApplication::processEvents();
    // The component is already idle right after the second acceptance, which shows that no second
    // download started.
    EXPECT_FALSE(FUpdate->IsBusy());
    const std::vector<RShown> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, shown[1].Text);
    EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("Das Update wurde erfolgreich heruntergeladen!")));
    // Only the one kept download remains in the temp folder.
    EXPECT_EQ(LeftInTemp().size(), 1);
    FUpdate->CopyAndOverwrite();
}

// When the hand-off fails, because the program does not start or the archive changed after the
// download, one modal box gives the reason. The archive keeps its bytes and UpdateZipfile is
// cleared.
TEST_F(RemoteUpdateFlow, FailedHandOffIsReportedAndKeepsTheArchive) {
    struct Case {
        const char* Label;
        bool Starts;
        bool Tamper;
        QString Reason;
    };
    const std::vector<Case> cases{
        {"program does not start", false, false,
         QStringLiteral("Das Programm konnte nicht gestartet werden.")},
        {"archive changed since the download", true, true,
         QStringLiteral("Die Installations-Datei ist beschädigt.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case gets a fresh component whose start hook returns the case's result.
        FUpdate = NewUpdate();
        FUpdate->StartProgram = [&c](const QString&, const QStringList&) { return c.Starts; };
        ASSERT_FALSE(Download().Text.isEmpty());
        const QString archive = FUpdate->UpdateZipfile();
        // Appending one byte makes the kept archive differ from the one that was signed, and the
        // expected reason is the broken-file text.
        if (c.Tamper) {
            QFile file(archive);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("x");
        }
        // Read after any tampering, so the comparison below checks that the failed hand-off
        // neither changes nor deletes the file.
        const QByteArray kept = ReadAll(archive);
        QString shown;
        Testing::WhenModal<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->text();
            Press(box, mrOk);
        });
        FUpdate->CopyAndOverwrite();
        EXPECT_EQ(shown, QStringLiteral(
                             "Die Programm-Datei konnte nicht entpackt werden!\n\n%1\n\nBitte starten Sie "
                             "die Anwendung als Admininstrator und fordern Sie erneut ein Update an.")
                             .arg(c.Reason));
        EXPECT_EQ(ReadAll(archive), kept);
        EXPECT_EQ(FUpdate->UpdateZipfile(), QString());
    }
}

TEST_F(RemoteUpdateFlow, ArchiveThatIsNotTheSignedOneIsNotKept) {
    QByteArray changed = FArchive;
    // Flipping the lowest bit of byte 10 makes the served archive differ from the signed one. The
    // download is reported as broken, nothing is kept, and a later hand-off starts nothing.
    changed[10] = char(changed[10] ^ 1);
    Serve("/Fyndra.zip", changed);
    const RShown report = Download();
    EXPECT_EQ(report.Text,
              Shown(QStringLiteral("Das Update konnte nicht herunter geladen werden!\r\n\r\nDie "
                                   "Installations-Datei ist beschädigt.\r\n\r\nBitte versuchen Sie es "
                                   "später noch einmal.")));
    EXPECT_EQ(FUpdate->UpdateZipfile(), QString());
    EXPECT_EQ(LeftInTemp(), QStringList());
    FUpdate->CopyAndOverwrite();
    EXPECT_TRUE(FStarted.empty());
}

TEST_F(RemoteUpdateFlow, InstallationTheUserMayNotReplaceIsOnlyToldAbout) {
    // The installation folder is made read-only for the check. The offer then still names the new
    // version but refers to the package manager, has one button, and nothing is downloaded.
    QFile::setPermissions(App(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const std::vector<RShown> shown = Check(false);
    // Write permission is restored before any assertion can end the test, so that the temporary
    // folder can still be removed.
    QFile::setPermissions(App(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.startsWith(
        QStringLiteral("Eine neue Version \"3.4.0\" des Programmes steht zur Verfügung.")));
    EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("Paketverwaltung")));
    EXPECT_EQ(shown[0].Buttons.size(), 1);
    EXPECT_EQ(LeftInTemp(), QStringList());
}

// Each refused installation shows the error box with its reason. Answering No to opening the
// download page leaves both the installation folder and the temp folder unchanged.
TEST_F(RemoteUpdateFlow, InstallationRefusalsLeaveEverythingAsItWas) {
    const QString error =
        QStringLiteral("Beim Installieren des Updates ist ein Fehler aufgetreten:\n\n%1\n\nBitte "
                       "installieren Sie das Update manuell.\nMöchten Sie die Download-Seite im "
                       "Browser öffnen?");
    // A folder outside the installation, passed as a wrong /updatepath=.
    const QString other = FWork.filePath(QStringLiteral("anderer-ordner"));
    QDir().mkpath(other);
    struct Case {
        const char* Label;
        std::function<QStringList(const QString& archive)> Arguments;
        QString Message;
    };
    const std::vector<Case> cases{
        {"another folder",
         [&](const QString& a) {
             return QStringList{"/update=" + a, "/updatepath=" + other};
         },
         QStringLiteral("Das automatische Update ist nicht kompatibel.")},
        {"no folder", [](const QString& a) { return QStringList{"/update=" + a}; },
         QStringLiteral("Das automatische Update ist nicht kompatibel.")},
        {"the folder above",
         [&](const QString& a) {
             return QStringList{"/update=" + a, "/updatepath=" + FWork.filePath("inst")};
         },
         QStringLiteral("Das automatische Update ist nicht kompatibel.")},
        {"version file changed",
         [&](const QString& a) {
             // The version file lies next to the archive. Appending to it changes it after the
             // download, and this is reported as a broken file.
             QFile manifest(QFileInfo(a).dir().filePath(QStringLiteral("Fyndra.ver")));
             manifest.open(QIODevice::Append);
             manifest.write("x");
             return QStringList{"/update=" + a, "/updatepath=" + App()};
         },
         QStringLiteral("Die Installations-Datei ist beschädigt.")},
        {"archive missing",
         [&](const QString& a) {
             QFile::remove(a);
             return QStringList{"/update=" + a, "/updatepath=" + App()};
         },
         QStringLiteral("Installations-Datei nicht gefunden.")},
    };
    // Taken once before all cases, so every case must leave the installation exactly as the
    // fixture created it.
    const QMap<QString, QByteArray> before = FolderSnapshot(FWork.filePath(QStringLiteral("inst")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case downloads again and hands off first, so ExecuteUpdate receives the archive
        // that a real hand-off would pass.
        ASSERT_FALSE(Download().Text.isEmpty());
        const QString archive = FUpdate->UpdateZipfile();
        FUpdate->CopyAndOverwrite();
        const RShown shown = Install(c.Arguments(archive), mrNo);
        EXPECT_EQ(shown.Text, error.arg(c.Message));
        EXPECT_EQ(FolderSnapshot(FWork.filePath(QStringLiteral("inst"))), before);
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

// Without /update=, ExecuteUpdate returns false, shows no message and changes nothing, even when
// /updatepath= names the installation.
TEST_F(RemoteUpdateFlow, WithoutAnUpdateOnTheCommandLineNothingHappens) {
    const QMap<QString, QByteArray> before = FolderSnapshot(App());
    EXPECT_FALSE(FUpdate->ExecuteUpdate(TCmdLineList(QStringList{QStringLiteral("/updatepath=") + App()})));
    EXPECT_EQ(FolderSnapshot(App()), before);
    EXPECT_TRUE(OpenMessages().isEmpty());
}

// A /update= naming a user's zip file outside an update folder is refused, and the file's content
// is still intact afterwards.
TEST_F(RemoteUpdateFlow, FileNamedAsArchiveOutsideAnUpdateFolderIsNeverDeleted) {
    const QString precious = FWork.filePath(QStringLiteral("wichtig.zip"));
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Daten des Benutzers");
    file.close();
    Install({QStringLiteral("/update=") + precious, QStringLiteral("/updatepath=") + App()}, mrNo);
    EXPECT_EQ(ReadAll(precious), QByteArray("Daten des Benutzers"));
}

// QueryProgramVersion on the built program, whose path comes from the build, must give the same
// version as ProgramFileVersion.
TEST(RemoteUpdateProgram, ProgramNamesItsVersionWhenAsked) {
    EXPECT_EQ(QueryProgramVersion(QStringLiteral(FYNDRA_PROGRAM_PATH)), ProgramFileVersion());
}

TEST(RemoteUpdateTexts, OneTrailingZeroIsDropped) {
    EXPECT_EQ(ShownVersion(QStringLiteral("3.4.0.0")), QStringLiteral("3.4.0"));
    EXPECT_EQ(ShownVersion(QStringLiteral("3.3.1.5")), QStringLiteral("3.3.1.5"));
    EXPECT_EQ(ShownVersion(QStringLiteral("3.0.0.10")), QStringLiteral("3.0.0.10"));
}

} // namespace
} // namespace Ostwerk
