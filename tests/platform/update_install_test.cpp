#include "base/errors.h"
#include "platform/update_install.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "support/update_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Test::FolderSnapshot;
using Test::ProgramArchive;
using Test::ReadAll;
using Test::RZipEntry;
using Test::VersionScript;
using Test::WriteZip;

const QString Installed = QStringLiteral("3.3.0.1");
// Newer is above Installed; the refusal cases add an older and the same version, neither of which
// may be installed.
const QString Newer = QStringLiteral("3.4.0.0");

// An installation "inst/app" of version 3.3.0.1 with a style the user added and a link of his own.
class UpdateInstall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FRoot.isValid());
        QDir(FRoot.path()).mkpath(QStringLiteral("inst/app/Styles"));
        Write(QStringLiteral("fyndra"), VersionScript(Installed));
        // Made executable so it can be run to report the installed version, which the last test
        // shows the installer depends on.
        QFile::setPermissions(App(QStringLiteral("fyndra")),
                              QFile::permissions(App(QStringLiteral("fyndra"))) | QFileDevice::ExeOwner);
        Write(QStringLiteral("Styles/Dunkel.vsf"), "alt: dunkel");
        Write(QStringLiteral("Styles/Meine.vsf"), "vom Benutzer");
        // The link target is relative, so it still resolves after the folder is moved as a whole.
        ASSERT_TRUE(
            QFile::link(QStringLiteral("Styles/Meine.vsf"), App(QStringLiteral("meine-verknuepfung"))));
    }
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(App(name));
        // An ASSERT failing here returns only from Write, and the calling test keeps running.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString Inst() const { return FRoot.filePath(QStringLiteral("inst")); }
    QString App(const QString& name = {}) const {
        // An empty name gives the app folder itself; any other name is joined below it.
        return name.isEmpty() ? FRoot.filePath(QStringLiteral("inst/app")) : QDir(App()).filePath(name);
    }
    QString Archive(const std::vector<RZipEntry>& entries) {
        // Every call writes the same update.zip beside inst, so each loop case overwrites the
        // previous archive and the file never enters a snapshot of inst.
        const QString path = FRoot.filePath(QStringLiteral("update.zip"));
        WriteZip(path, entries);
        return path;
    }
    RInstallRequest Request(const QString& archive, const QString& version = Newer) const {
        return {archive, App(), QStringLiteral("fyndra"), version, {}};
    }
    QTemporaryDir FRoot;
};

TEST_F(UpdateInstall, NewVersionIsSwappedInAndTheOldOneKeptUntilTheNewOneRuns) {
    // Taken before installing, to compare with the backup folder afterwards.
    const QMap<QString, QByteArray> before = FolderSnapshot(App());
    const QFileDevice::Permissions access = QFile::permissions(App());
    const QString program = InstallUpdate(Request(Archive(ProgramArchive(Newer))));
    // The swapped-in folder must keep the mode the old app folder had.
    EXPECT_EQ(QFile::permissions(App()), access);
    EXPECT_EQ(program, App(QStringLiteral("fyndra")));
    EXPECT_EQ(QueryProgramVersion(program), Newer);
    const QMap<QString, QByteArray> after = FolderSnapshot(App());
    // Files the archive ships replace the old ones or are added.
    EXPECT_EQ(after.value("Styles/Dunkel.vsf"), QByteArray("neu: dunkel"));
    EXPECT_EQ(after.value("Fyndra.html"), QByteArray("neu: Hilfe"));
    // What the user added stays.
    EXPECT_EQ(after.value("Styles/Meine.vsf"), QByteArray("vom Benutzer"));
    // The snapshot shows a symlink as an arrow and its target, so this checks that the link itself
    // survived rather than a copy of the file.
    EXPECT_EQ(after.value("meine-verknuepfung"), QByteArray("-> Styles/Meine.vsf"));

    const QStringList beside = QDir(Inst()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Exactly the new app and one backup are expected; on failure the names found are printed.
    ASSERT_EQ(beside.size(), 2) << beside.join(' ').toStdString();
    // The backup's name begins with a dot, which sorts before app, so it is entry 0.
    const QString backup = QDir(Inst()).filePath(beside.value(0));
    ASSERT_TRUE(beside.value(0).startsWith(QStringLiteral(".app.previous-")));
    EXPECT_EQ(FolderSnapshot(backup), before);

    // Removing the backup also deletes the .update-backup marker inside the app folder.
    RemoveUpdateBackup(App());
    EXPECT_EQ(QDir(Inst()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"app"});
    EXPECT_FALSE(QFileInfo::exists(App(QStringLiteral(".update-backup"))));
}

// The marker holds a folder name. Neither a plain name without the backup form nor one that climbs
// out with .. may lead to deleting the folder it points at.
TEST_F(UpdateInstall, BackupMarkerNeverRemovesAForeignFolder) {
    const QString foreign = FRoot.filePath(QStringLiteral("inst/Daten"));
    QDir().mkpath(foreign);
    Write(QStringLiteral(".update-backup"), "Daten");
    RemoveUpdateBackup(App());
    EXPECT_TRUE(QFileInfo(foreign).isDir());
    Write(QStringLiteral(".update-backup"), ".app.previous-x/../../Daten");
    RemoveUpdateBackup(App());
    EXPECT_TRUE(QFileInfo(foreign).isDir());
}

TEST_F(UpdateInstall, RefusalsLeaveTheInstallationByteForByte) {
    const QString older = QStringLiteral("3.2.0.0");
    auto wrongProgram = ProgramArchive(Newer);
    // The first entry, the program, is replaced by one that reports another version, so the
    // archive contradicts the requested version.
    wrongProgram[0].Data = VersionScript(QStringLiteral("3.5.0.0"));
    auto silentProgram = ProgramArchive(Newer);
    // Exits 0 without printing, so the program in the archive reports no version.
    silentProgram[0].Data = "#!/bin/sh\nexit 0\n";
    int renames = 0;
    // Lets the first rename through and fails the second, so the old folder has already been moved
    // away and must be moved back.
    const TRenameFunction failSecond = [&renames](const QString& from, const QString& to, QString& error) {
        if (++renames == 2) {
            error = QStringLiteral("Zugriff verweigert");
            return false;
        }
        // Every other call goes to the real rename.
        return RenamePathFunction()(from, to, error);
    };
    // Fails before anything has moved.
    const TRenameFunction failFirst = [](const QString&, const QString&, QString& error) {
        error = QStringLiteral("Zugriff verweigert");
        return false;
    };
    struct Case {
        const char* Label;
        std::vector<RZipEntry> Entries;
        QString Version;
        TRenameFunction Rename;
        QString FolderMode; // "app" or "inst" made read-only
        QString Message;    // empty: any
    };
    // An empty Message accepts any error text, and an empty Rename means the real rename is used.
    const std::vector<Case> cases{
        {"older version", ProgramArchive(older), older, {}, {}, {}},
        {"same version", ProgramArchive(Installed), Installed, {}, {}, {}},
        {"program of another version", wrongProgram, Newer, {}, {}, DamagedArchiveMessage()},
        {"program that names no version", silentProgram, Newer, {}, {}, DamagedArchiveMessage()},
        {"zip-slip",
         {ProgramArchive(Newer)[0], {"../../boese", "x"}},
         Newer,
         {},
         {},
         DamagedArchiveMessage()},
        {"program folder not writable", ProgramArchive(Newer), Newer, {}, "app", IncompatibleUpdateMessage()},
        {"folder above not writable", ProgramArchive(Newer), Newer, {}, "inst", IncompatibleUpdateMessage()},
        {"first rename fails", ProgramArchive(Newer), Newer, failFirst, {}, {}},
        {"second rename fails and the old folder comes back",
         ProgramArchive(Newer),
         Newer,
         failSecond,
         {},
         {}},
    };
    // One snapshot of inst serves every case, since each case must leave it unchanged.
    const QMap<QString, QByteArray> before = FolderSnapshot(Inst());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // failSecond captures renames by reference, so the count restarts at zero for each case.
        renames = 0;
        const QString archive = Archive(c.Entries);
        const QString locked = c.FolderMode == "app" ? App() : c.FolderMode == "inst" ? Inst() : QString();
        const QFileDevice::Permissions mode = QFile::permissions(locked);
        // The owner may still read and enter but not write, so creating or renaming entries inside
        // fails.
        if (!locked.isEmpty()) QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        try {
            InstallUpdate(Request(archive, c.Version), c.Rename ? c.Rename : RenamePathFunction());
            ADD_FAILURE() << "installed";
        } catch (const EUpdateError& e) {
            if (!c.Message.isEmpty()) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        }
        // Restored before the snapshot so the next case and the folder's removal start from a
        // writable tree.
        if (!locked.isEmpty()) QFile::setPermissions(locked, mode);
        EXPECT_EQ(FolderSnapshot(Inst()), before);
        // boese is where a ../../ entry would land when taken from inst/app.
        EXPECT_FALSE(QFileInfo::exists(FRoot.filePath(QStringLiteral("boese"))));
    }
}

TEST_F(UpdateInstall, InstalledProgramThatNamesNoVersionIsNotReplaced) {
    // Exits 3 without naming a version, so the installed version cannot be read and the install is
    // refused as incompatible.
    Write(QStringLiteral("fyndra"), "#!/bin/sh\nexit 3\n");
    const QMap<QString, QByteArray> before = FolderSnapshot(Inst());
    try {
        InstallUpdate(Request(Archive(ProgramArchive(Newer))));
        ADD_FAILURE() << "installed";
    } catch (const EUpdateError& e) {
        EXPECT_EQ(e.Message(), IncompatibleUpdateMessage());
    }
    EXPECT_EQ(FolderSnapshot(Inst()), before);
}

} // namespace
} // namespace Ostwerk
