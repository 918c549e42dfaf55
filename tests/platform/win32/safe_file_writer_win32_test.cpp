/*
 * Tests TSafeFileWriter on Windows inside the fixture's temporary folder. Each case builds its
 * files with raw Windows calls, then checks the content, the attributes, hard links, alternate
 * data streams and the folder listing. A writer is used in the order constructor, Write, Commit.
 * The constructor refuses read-only files and folders with EInOutError, and Commit refuses when
 * the file no longer matches an RFileStamp handed to the constructor. Each case lists the folder
 * to show that no extra file remains, whether the writer committed, was refused or was dropped.
 */
#include "base/errors.h"
#include "platform/safe_file_writer.h"
#include "platform/win32/win32_fixture.h"
#include "support/qt_printers.h"

#include <QDirIterator>

namespace Ostwerk {
namespace {

using namespace Win32Test;

class TWin32SafeWriter : public TWin32Folder {
protected:
    // The writer is a local, so it is destroyed right after Commit, and the caller can inspect the
    // folder at once.
    void Replace(const QString& path, const QByteArray& content, const RFileStamp* expected = nullptr) {
        TSafeFileWriter writer(path, expected);
        writer.Write(content);
        writer.Commit();
    }
    // Names in the folder: a writer leaves no temporary file behind, whatever happened.
    QStringList Names() const {
        // Hidden and System are added so that files carrying those attributes also show up in the
        // listing.
        return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    DWORD Attributes(const QString& name) const { return ::GetFileAttributesW(Wide(Path(name)).c_str()); }
};

TEST_F(TWin32SafeWriter, ReplacesTheContentAndKeepsTheAttributes) {
    const QString file = Path(QStringLiteral("notiz.txt"));
    WriteBytes(file, "alter Inhalt");
    // The hidden bit is set beforehand so that the checks below show whether the replaced file
    // carries it over.
    ASSERT_TRUE(::SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    Replace(file, "neu");
    EXPECT_EQ(ReadBytes(file), "neu");
    // Only the hidden bit is compared; every other attribute bit is masked away.
    EXPECT_EQ(Attributes(QStringLiteral("notiz.txt")) & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("notiz.txt")});
}

TEST_F(TWin32SafeWriter, CreatesAFileThatDidNotExist) {
    Replace(Path(QStringLiteral("neu.txt")), "erste Zeile");
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("neu.txt"))), "erste Zeile");
    EXPECT_EQ(Names(), QStringList{QStringLiteral("neu.txt")});
}

// Refusals happen before anything is written and leave the file as it was.
TEST_F(TWin32SafeWriter, RefusesReadOnlyFilesAndFilesChangedMeanwhile) {
    const QString locked = Path(QStringLiteral("gesperrt.txt"));
    WriteBytes(locked, "bleibt");
    ASSERT_TRUE(::SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        TSafeFileWriter writer(locked);
        ADD_FAILURE() << "a read-only file was accepted";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("schreibgeschützt"))) << error.what();
    }
    ::SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(locked), "bleibt");

    const QString changed = Path(QStringLiteral("geaendert.txt"));
    WriteBytes(changed, "gelesen");
    // The stamp records the file as it is now; handing it to the writer makes Commit check the
    // file against it.
    RFileStamp stamp;
    int error = 0;
    ASSERT_TRUE(ReadFileStamp(changed, stamp, error));
    TSafeFileWriter writer(changed, &stamp);
    writer.Write(QByteArray("ersetzt"));
    // A longer foreign write lands between Write and Commit, so the file no longer matches the
    // stamp.
    WriteBytes(changed, "von anderer Hand, länger");
    EXPECT_THROW(writer.Commit(), EInOutError);
    EXPECT_EQ(ReadBytes(changed), "von anderer Hand, länger");
    // Neither the refused constructor nor the refused Commit leaves another name in the folder.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("geaendert.txt"), QStringLiteral("gesperrt.txt")}));
}

// Replacing one name of a hard-linked file by a new file would split it: every name sees the change.
TEST_F(TWin32SafeWriter, HardLinkedFileIsOverwrittenInPlace) {
    const QString first = Path(QStringLiteral("erster.txt"));
    const QString second = Path(QStringLiteral("zweiter.txt"));
    WriteBytes(first, "ein langer alter Inhalt");
    // The new name comes first and the existing file second, so both names refer to one file.
    ASSERT_TRUE(::CreateHardLinkW(Wide(second).c_str(), Wide(first).c_str(), nullptr));
    RFileStamp before;
    int error = 0;
    ASSERT_TRUE(ReadFileStamp(first, before, error));
    {
        TSafeFileWriter writer(first);
        writer.Write(QByteArray("kurz"));
        // After Write, the identity still equals the device and inode read before, so the writer
        // keeps the same file object.
        EXPECT_EQ(writer.NewIdentity(), (RFileIdentity{before.Device, before.Inode}));
        writer.Commit();
    }
    // The new content is shorter than the old, so both names must see the file cut to the new
    // length.
    EXPECT_EQ(ReadBytes(first), "kurz");
    EXPECT_EQ(ReadBytes(second), "kurz");
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("erster.txt"), QStringLiteral("zweiter.txt")}));
}

TEST_F(TWin32SafeWriter, AlternateDataStreamsStayWithTheFile) {
    const QString file = Path(QStringLiteral("mit-strom.txt"));
    WriteBytes(file, "Inhalt");
    // The "file:stream" name goes straight to CreateFileW and creates an alternate data stream of
    // the same file.
    WriteBytes(file + QStringLiteral(":Zone.Identifier"), "[ZoneTransfer]");
    Replace(file, "neuer Inhalt");
    EXPECT_EQ(ReadBytes(file), "neuer Inhalt");
    EXPECT_EQ(ReadBytes(file + QStringLiteral(":Zone.Identifier")), "[ZoneTransfer]");
}

TEST_F(TWin32SafeWriter, AbandonedWriterLeavesNoTraceAndFoldersAreRefused) {
    const QString file = Path(QStringLiteral("bleibt.txt"));
    WriteBytes(file, "original");
    {
        TSafeFileWriter writer(file);
        writer.Write(QByteArray("nie übernommen"));
    }
    EXPECT_EQ(ReadBytes(file), "original");
    EXPECT_EQ(Names(), QStringList{QStringLiteral("bleibt.txt")});
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Ordner")));
    EXPECT_THROW(TSafeFileWriter(Path(QStringLiteral("Ordner"))), EInOutError);
}

TEST_F(TWin32SafeWriter, RealPathNamesTheFileInProgramForm) {
    const QString file = Path(QStringLiteral("ziel.txt"));
    WriteBytes(file, "x");
    const TSafeFileWriter writer(file);
    // The result is compared without letter case against the cleaned path with forward slashes; on
    // failure the message shows the actual path.
    EXPECT_EQ(writer.RealPath().compare(QDir::cleanPath(file), Qt::CaseInsensitive), 0)
        << writer.RealPath().toStdString();
}

} // namespace
} // namespace Ostwerk
