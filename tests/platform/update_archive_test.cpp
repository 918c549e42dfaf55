/*
 * Checks the update-archive functions against ZIP files written into a temporary folder that each
 * test gets new. A valid program archive is extracted, unsafe or damaged ones are refused, and the
 * program file alone can be extracted into a new path. Archive writes to one update.zip path on
 * each call, while Target makes a fresh numbered folder. Each case in a loop therefore gets its
 * own empty destination, which FolderSnapshot can then check for anything written.
 */
#include "base/errors.h"
#include "platform/update_archive.h"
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

class UpdateArchive : public ::testing::Test {
protected:
    QString Archive(const std::vector<RZipEntry>& entries) {
        const QString path = FDir.filePath(QStringLiteral("update.zip"));
        WriteZip(path, entries);
        return path;
    }
    QString Target() {
        // Increments first, so the folders are named ziel-1, ziel-2, and so on.
        const QString path = FDir.filePath(QStringLiteral("ziel-%1").arg(++FTargets));
        QDir().mkpath(path);
        return path;
    }
    // A QTemporaryDir removes itself and its contents when the fixture is destroyed.
    QTemporaryDir FDir;
    int FTargets = 0;
};

TEST_F(UpdateArchive, SoundArchiveIsExtractedWithTheProgramExecutable) {
    const QString target = Target();
    ExtractUpdateArchive(Archive(ProgramArchive(QStringLiteral("3.4.0.0"))), QStringLiteral("fyndra"),
                         target);
    const QMap<QString, QByteArray> files = FolderSnapshot(target);
    // Folders appear as keys too, and the map sorts its keys, so "Styles" falls between
    // "Fyndra.html" and "fyndra" because upper case sorts first.
    EXPECT_EQ(files.keys(), (QStringList{"Fyndra.html", "Styles", "Styles/Dunkel.vsf", "fyndra"}));
    EXPECT_EQ(files.value("Styles/Dunkel.vsf"), QByteArray("neu: dunkel"));
    // Only the file named as the program must come out executable.
    EXPECT_TRUE(QFileInfo(QDir(target).filePath("fyndra")).isExecutable());
    EXPECT_FALSE(QFileInfo(QDir(target).filePath("Fyndra.html")).isExecutable());
}

TEST_F(UpdateArchive, UnsafeArchivesAreRefusedBeforeAnythingIsWritten) {
    // 0100755 is a regular file with mode rwxr-xr-x. The cases below use 0120777 for a symbolic
    // link, 0020644 for a character device, 0010644 for a FIFO and 040755 for a folder.
    const RZipEntry program{"fyndra", "#!/bin/sh\n", 0100755};
    struct Case {
        const char* Label;
        std::vector<RZipEntry> Entries;
        // The cases read these limits as entry count, size per entry and total size: three entries
        // exceed 2, a 2000-byte entry exceeds 1000, and 600 + 600 bytes exceed a total of 1000.
        RArchiveLimits Limits;
        // Written over the archive's bytes: libzip itself writes no two entries of one name.
        QByteArray Replace = {};
        QByteArray With = {};
    };
    const std::vector<Case> cases{
        {"parent folder", {program, {"../x", "böse"}}, {}},
        {"parent folder inside", {program, {"Styles/../../x", "böse"}}, {}},
        {"absolute name", {program, {"/tmp/abs", "böse"}}, {}},
        {"backslash", {program, {"..\\x", "böse"}}, {}},
        {"dot folder", {program, {"./x", "böse"}}, {}},
        {"link", {program, {"Styles/link", "/etc/passwd", 0120777}}, {}},
        {"device", {program, {"dev", {}, 0020644}}, {}},
        {"pipe", {program, {"fifo", {}, 0010644}}, {}},
        {"same name twice", {program, {"dupA", "1"}, {"dupB", "2"}}, {}, "dupB", "dupA"},
        {"file that is also a folder", {program, {"a", "1"}, {"a/b", "2"}}, {}},
        {"no program", {{"other", "x", 0100755}}, {}},
        {"program is a folder", {{"fyndra/", {}, 040755}}, {}},
        {"too many entries", {program, {"a", "1"}, {"b", "2"}}, {2, 1 << 20, 1 << 20}},
        {"entry too large", {program, {"a", QByteArray(2000, 'a')}}, {100, 1000, 1 << 20}},
        {"all together too large",
         {program, {"a", QByteArray(600, 'a')}, {"b", QByteArray(600, 'b')}},
         {100, 1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const QString archive = Archive(c.Entries);
        if (!c.Replace.isEmpty()) {
            QFile file(archive);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // replace changes every "dupB" into "dupA", so two entries end up with one name. Both
            // names have the same length, so the offsets in the archive stay valid.
            const QByteArray bytes = file.readAll().replace(c.Replace, c.With);
            file.seek(0);
            // The bytes are as long as before, so overwriting from the start needs no truncation.
            file.write(bytes);
        }
        const QString target = Target();
        try {
            ExtractUpdateArchive(archive, QStringLiteral("fyndra"), target, c.Limits);
            // Reached only when no exception was thrown, so an extraction that goes through fails
            // the case.
            ADD_FAILURE() << "extracted";
        } catch (const EUpdateError& e) {
            // Every refusal shares one message, whatever its cause.
            EXPECT_EQ(e.Message(), DamagedArchiveMessage());
        }
        // The target must stay empty, so the refusal has to come before any file is written, not
        // after a partial extraction.
        EXPECT_TRUE(FolderSnapshot(target).isEmpty());
        // "x" would land in FDir if "../x" escaped from a ziel folder.
        EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("x"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/abs")));
    }
}

TEST_F(UpdateArchive, TruncatedOrForeignFilesAreRefused) {
    const QString archive = Archive(ProgramArchive(QStringLiteral("3.4.0.0")));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Each damaged file drops the end of the archive, where the ZIP central directory lies, or has
    // no ZIP content at all.
    for (const QByteArray& broken : {bytes.left(bytes.size() / 2), bytes.left(bytes.size() - 30),
                                     QByteArray("kein ZIP-Archiv"), QByteArray()}) {
        SCOPED_TRACE(broken.size());
        // Truncate keeps the shorter content from leaving old bytes behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
        file.close();
        EXPECT_THROW(CheckUpdateArchive(archive, QStringLiteral("fyndra")), EUpdateError);
    }
}

TEST_F(UpdateArchive, ProgramFileAloneGoesIntoANewFile) {
    const QString archive = Archive(ProgramArchive(QStringLiteral("3.4.0.0")));
    const QString copy = FDir.filePath(QStringLiteral("kopie"));
    // copy does not exist yet, so the first extraction is allowed to create it.
    ExtractProgramFile(archive, QStringLiteral("fyndra"), copy);
    EXPECT_EQ(ReadAll(copy), VersionScript(QStringLiteral("3.4.0.0")));
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    // An existing file is never written through, be it a link planted there.
    EXPECT_THROW(ExtractProgramFile(archive, QStringLiteral("fyndra"), copy), EUpdateError);
    // The refused second call leaves the content of the first copy untouched.
    EXPECT_EQ(ReadAll(copy), VersionScript(QStringLiteral("3.4.0.0")));
}

} // namespace
} // namespace Ostwerk
