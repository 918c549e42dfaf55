/*
 * Tests how settings file names are chosen and how TIniMemFileProvider keeps one file in memory.
 * IniNameProgramData and IniNameAppPath build a name from the configuration folder or the program
 * folder, unless an "ini=" option on the command line names the file. The provider works in
 * batches: BeginUpdate and EndUpdate nest, and the outermost BeginUpdate loads the file. Reads and
 * writes need an open batch, and the outermost EndUpdate writes only when the text changed.
 * LoadCount and WriteCount count those steps, and failures land in LastError while the values stay
 * in memory.
 */
#include "base/errors.h"
#include "settings/ini_mem_file_provider.h"
#include "support/ini_files.h"
#include "support/temp_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace Ostwerk {
namespace {

using Test::ReadAll;
using Test::ReadIniText;
using Test::TTempTree;
using Test::Utf8Bom;

const QString S = QStringLiteral("General");
const QString K = QStringLiteral("Key");

QString ProgramBaseName() {
    // This is the base name of the running test program, without folder or extension.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

TEST(IniFileNames, ProgramDataNameIsTheSubFolderOfTheConfigurationFolderAndTheProgramName) {
    const TCmdLineList none(QStringList{});
    const QString base = ProgramBaseName();
    struct Case {
        QString SubPath;
        QString Ext;
        QString Expected;
    };
    // A relative sub path goes under the configuration folder. An empty sub path and extension
    // fall back to the program base name and "ini". An absolute sub path is used as it is, with
    // the given extension.
    const std::vector<Case> cases{
        {QStringLiteral("Fyndra V.3"), QStringLiteral("ini"),
         ConfigFolder() + QStringLiteral("/Fyndra V.3/") + base + QStringLiteral(".ini")},
        {QString(), QString(),
         ConfigFolder() + QLatin1Char('/') + base + QLatin1Char('/') + base + QStringLiteral(".ini")},
        {QStringLiteral("/opt/fyndra"), QStringLiteral("cfg"),
         QStringLiteral("/opt/fyndra/") + base + QStringLiteral(".cfg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SubPath.toStdString());
        EXPECT_EQ(IniNameProgramData(c.SubPath, c.Ext, none), c.Expected);
    }
    const QString program = QCoreApplication::applicationFilePath();
    // The program-folder form puts the name beside the executable; an empty extension again gives
    // "ini".
    EXPECT_EQ(IniNameAppPath(QString(), none),
              QFileInfo(program).dir().filePath(base + QStringLiteral(".ini")));
}

TEST(IniFileNames, CommandLineKeyIniNamesTheFileForBothPlaces) {
    // The option accepts "/" or "-" and any letter case, overrides both places, and keeps blanks
    // in the path.
    const TCmdLineList given({QStringLiteral("/INI=/tmp/elsewhere/my settings.ini")});
    EXPECT_EQ(IniNameProgramData(QStringLiteral("Fyndra V.3"), QStringLiteral("ini"), given),
              QStringLiteral("/tmp/elsewhere/my settings.ini"));
    EXPECT_EQ(IniNameAppPath(QStringLiteral("ini"), given), QStringLiteral("/tmp/elsewhere/my settings.ini"));
    const TCmdLineList relative({QStringLiteral("-ini=rel.ini")});
    // A relative name is resolved against the current folder.
    EXPECT_EQ(IniNameAppPath(QStringLiteral("ini"), relative),
              QDir::current().absoluteFilePath(QStringLiteral("rel.ini")));
    const TCmdLineList empty({QStringLiteral("/ini=")});
    // An empty value counts as no option at all.
    EXPECT_EQ(IniNameAppPath(QStringLiteral("ini"), empty),
              IniNameAppPath(QStringLiteral("ini"), TCmdLineList(QStringList{})));
}

TEST(IniMemFileProvider, ProgramsInstanceResolvesItsFileOnceUntilThePlaceChanges) {
    TIniMemFileProvider provider(TPathOpt::ipProgramData, QStringLiteral("Fyndra V.3"));
    // The name is resolved on the first ConnectionString call and then kept; changing the place
    // clears it again.
    EXPECT_EQ(provider.Filename(), QString());
    const QString expected =
        ConfigFolder() + QStringLiteral("/Fyndra V.3/") + ProgramBaseName() + QStringLiteral(".ini");
    EXPECT_EQ(provider.ConnectionString(), expected);
    EXPECT_EQ(provider.Filename(), expected);
    provider.SetPathOpt(TPathOpt::ipAppPath);
    EXPECT_EQ(provider.Filename(), QString());
    EXPECT_EQ(provider.ConnectionString(), IniNameAppPath(QStringLiteral("ini")));
    // An explicit file name takes over from the place.
    provider.SetFilename(QStringLiteral("/x/y.ini"));
    EXPECT_EQ(provider.ConnectionString(), QStringLiteral("/x/y.ini"));
    EXPECT_EQ(TIniMemFileProvider().PathOpt(), TPathOpt::ipProgramData);
}

class IniFile : public ::testing::Test {
protected:
    // This only sets the name; nothing on disk is touched until a batch begins.
    std::unique_ptr<TIniMemFileProvider> Open(const QString& path) {
        auto provider = std::make_unique<TIniMemFileProvider>();
        provider->SetFilename(path);
        return provider;
    }
    void WriteOne(TIniMemFileProvider& provider, const QString& value) {
        provider.BeginUpdate();
        provider.WriteString(S, K, value);
        provider.EndUpdate();
    }
    QString ReadOne(TIniMemFileProvider& provider) {
        provider.BeginUpdate();
        const QString value = provider.ReadString(S, K, QStringLiteral("<default>"));
        provider.EndUpdate();
        return value;
    }
    TTempTree Tree;
};

TEST_F(IniFile, FirstBatchCreatesTheFolderButOnlyAChangeWritesTheFile) {
    const QString path = Tree.Path(QStringLiteral("a/b/Fyndra.ini"));
    auto provider = Open(path);
    provider->BeginUpdate();
    // The first BeginUpdate creates the missing folders a/b, although no file exists yet.
    EXPECT_TRUE(QDir(Tree.Path(QStringLiteral("a/b"))).exists());
    EXPECT_EQ(provider->ReadString(S, K, QStringLiteral("d")), QStringLiteral("d"));
    provider->EndUpdate();
    // A batch that only read leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(path));

    WriteOne(*provider, QStringLiteral("Grüße"));
    // The file starts with a UTF-8 byte order mark, uses LF, and ends the section with an empty
    // line; ü and ß appear as their UTF-8 bytes.
    EXPECT_EQ(ReadAll(path), Utf8Bom + QByteArray("[General]\nKey=Gr\xC3\xBC\xC3\x9F"
                                                    "e\n\n"));
    EXPECT_EQ(provider->WriteCount(), 1);
    EXPECT_TRUE(provider->LastError().isEmpty());
}

TEST_F(IniFile, BatchThatOnlyReadsOrWritesTheSameDoesNotRewrite) {
    // This hand-written file differs from the provider's own form in letter case, CRLF and blanks.
    // Reading it and writing the same value must leave it byte for byte.
    const QString path = Tree.AddFile(QStringLiteral("s.ini"), "[general]\r\nkey = v\r\n");
    auto provider = Open(path);
    EXPECT_EQ(ReadOne(*provider), QStringLiteral("v"));
    WriteOne(*provider, QStringLiteral("v"));
    EXPECT_EQ(provider->WriteCount(), 0);
    EXPECT_EQ(ReadAll(path), QByteArray("[general]\r\nkey = v\r\n"));

    // Erasing a section and writing it back as it was gives the same bytes: nothing to write.
    const QByteArray own = Utf8Bom + QByteArray("[General]\nKey=v\n\n");
    Tree.AddFile(QStringLiteral("s.ini"), own);
    provider->BeginUpdate();
    // Within one batch the section vanishes, gets x and then v again; the result matches the file,
    // so nothing is written.
    provider->EraseSection(S);
    provider->WriteString(S, K, QStringLiteral("x"));
    provider->WriteString(S, K, QStringLiteral("v"));
    provider->EndUpdate();
    EXPECT_EQ(provider->WriteCount(), 0);
    EXPECT_EQ(ReadAll(path), own);
}

TEST_F(IniFile, FileWithoutByteOrderMarkIsReadAsUtf8) {
    const QString path = Tree.AddFile(QStringLiteral("s.ini"), "[General]\nKey=Stra\xC3\x9F"
                                                               "e\n");
    auto provider = Open(path);
    // Without a byte order mark, the bytes are still decoded as UTF-8.
    EXPECT_EQ(ReadOne(*provider), QStringLiteral("Straße"));
}

TEST_F(IniFile, NestedBatchesLoadOnceAndWriteAtMostOnce) {
    const QString path = Tree.AddFile(QStringLiteral("s.ini"), "[General]\nKey=old\n");
    auto provider = Open(path);
    provider->BeginUpdate();
    provider->BeginUpdate();
    // A change on disk inside the batch stays unseen: nothing is read again.
    Tree.AddFile(QStringLiteral("s.ini"), "[General]\nKey=changed on disk\n");
    provider->BeginUpdate();
    EXPECT_EQ(provider->ReadString(S, K, {}), QStringLiteral("old"));
    provider->WriteString(S, K, QStringLiteral("1"));
    provider->EndUpdate();
    provider->WriteString(S, K, QStringLiteral("2"));
    provider->EndUpdate();
    // The inner EndUpdate calls have not written anything.
    EXPECT_EQ(provider->WriteCount(), 0);
    provider->EndUpdate();
    provider->EndUpdate(); // one more than opened: nothing happens
    EXPECT_EQ(provider->LoadCount(), 1);
    EXPECT_EQ(provider->WriteCount(), 1);
    // Only the last value reaches the file, through one write after one load.
    EXPECT_EQ(ReadIniText(path), QStringLiteral("[General]\nKey=2\n"));
    // Once every batch is closed, reading throws.
    EXPECT_THROW(provider->ReadString(S, K, {}), EAssertionFailed); // no batch open
}

TEST_F(IniFile, PlaceCannotChangeWhileABatchIsOpen) {
    const std::vector<std::pair<const char*, std::function<void(TIniMemFileProvider&)>>> changes{
        {"PathOpt", [](TIniMemFileProvider& p) { p.SetPathOpt(TPathOpt::ipAppPath); }},
        {"SubPath", [](TIniMemFileProvider& p) { p.SetSubPath(QStringLiteral("x")); }},
        {"Filename", [](TIniMemFileProvider& p) { p.SetFilename(QStringLiteral("/x.ini")); }},
    };
    for (const auto& [label, change] : changes) {
        SCOPED_TRACE(label);
        const QString path = Tree.Path(QStringLiteral("s.ini"));
        auto provider = Open(path);
        provider->BeginUpdate();
        try {
            change(*provider);
            ADD_FAILURE() << "no error";
        } catch (const EAssertionFailed& e) {
            // Each of the three setters throws EAssertionFailed with this same message.
            EXPECT_EQ(e.Message(),
                      QStringLiteral(
                          "Pfad-Optionen können nur gesetzt werden, wenn die INI-Datei nicht geöffnet ist!"));
        }
        provider->EndUpdate();
        // The refused change left the place as it was.
        EXPECT_EQ(provider->PathOpt(), TPathOpt::ipProgramData);
        EXPECT_EQ(provider->SubPath(), QString());
        EXPECT_EQ(provider->Filename(), path);
    }
}

// Two batches are still open when the provider is destroyed, and the pending value still reaches
// the file.
TEST_F(IniFile, DestructionClosesOpenBatchesAndWritesPendingChanges) {
    const QString path = Tree.Path(QStringLiteral("s.ini"));
    {
        auto provider = Open(path);
        provider->BeginUpdate();
        provider->BeginUpdate();
        provider->WriteString(S, K, QStringLiteral("kept"));
    }
    EXPECT_EQ(ReadIniText(path), QStringLiteral("[General]\nKey=kept\n\n"));
}

TEST_F(IniFile, FailedWriteKeepsTheOldFileAndTheChangesInMemoryAndReportsIt) {
    struct Case {
        const char* Label;
        QString Path;
        std::function<void()> Break; // makes the next write fail
        std::function<void()> Mend;  // lets writing work again
        QString Reason;
    };
    // A plain file named blocker makes any folder below it impossible to create.
    const QString blocker = Tree.AddFile(QStringLiteral("blocker"), "a file where a folder should be");
    const QString protectedFile = Tree.Path(QStringLiteral("protected.ini"));
    const QString missingPath = blocker + QStringLiteral("/sub/s.ini");
    const QString target = Tree.AddFile(QStringLiteral("target.ini"), "[General]\nKey=old\n");
    const QString link = Tree.AddSymlink(QStringLiteral("linked.ini"), target);
    const auto giveLinkTo = [&](uid_t owner) {
        // lchown changes the owner of the link itself, not of its target, and gid_t(-1) leaves the
        // group as it is.
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), owner, gid_t(-1)), 0);
    };
    std::vector<Case> cases{
        {"owner has no write permission", protectedFile,
         [&] { QFile::setPermissions(protectedFile, QFileDevice::ReadOwner); },
         [&] { QFile::setPermissions(protectedFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         QStringLiteral("Die Datei \"%1\" ist schreibgeschützt").arg(protectedFile)},
        {"folder cannot be created", missingPath, [] {}, [] {},
         QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden")
             .arg(blocker + QStringLiteral("/sub"))},
    };
    // Only root can give a link away.
    if (::geteuid() == 0)
        cases.push_back({"symbolic link of another user", link, [&] { giveLinkTo(65534); },
                         [&] { giveLinkTo(::geteuid()); },
                         QStringLiteral("Die Datei \"%1\" wird nicht geschrieben: Die symbolische Verknüpfung "
                                        "\"%1\" gehört einem anderen Benutzer")
                             .arg(link)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // The protected file is written fresh before its case, while it is still writable.
        if (c.Path == protectedFile) Tree.AddFile(QStringLiteral("protected.ini"), "[General]\nKey=old\n");
        const QByteArray before = ReadAll(c.Path);
        auto provider = Open(c.Path);
        c.Break();
        WriteOne(*provider, QStringLiteral("new"));
        EXPECT_EQ(ReadAll(c.Path), before);
        // LastError wraps the reason between a fixed heading and a closing note, separated by CRLF
        // blank lines.
        EXPECT_EQ(provider->LastError(),
                  QStringLiteral("Die Einstellungen können nicht gespeichert werden.\r\n\r\n%1\r\n\r\n"
                                 "Die Änderungen bleiben nur bis zum Programmende erhalten.")
                      .arg(c.Reason));
        // The new value is still served from memory.
        EXPECT_EQ(ReadOne(*provider), QStringLiteral("new"));
        // No file matching this filter may be left in the folder after the failed write.
        EXPECT_EQ(QDir(Tree.Root()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".fyndra-")),
                  QStringList());

        c.Mend();
        // Only the permission case can be written again; the other cases stop here.
        if (c.Path != protectedFile) continue;
        // The next batch that ends writes what was kept; the message stays until cleared.
        WriteOne(*provider, QStringLiteral("newer"));
        EXPECT_EQ(ReadIniText(c.Path), QStringLiteral("[General]\nKey=newer\n"));
        // A later successful write does not clear the message; only ClearLastError does.
        EXPECT_FALSE(provider->LastError().isEmpty());
        provider->ClearLastError();
        EXPECT_EQ(provider->LastError(), QString());
    }
}

TEST_F(IniFile, UnreadableFileGivesDefaultsInMemoryAndIsNeverOverwritten) {
    // A folder at the file's path cannot be read as a file.
    const QString path = Tree.AddDir(QStringLiteral("settings.ini")); // a folder cannot be read as a file
    auto provider = Open(path);
    EXPECT_EQ(ReadOne(*provider), QStringLiteral("<default>"));
    EXPECT_EQ(
        provider->LastError(),
        QStringLiteral("Die Einstellungen können nicht gelesen werden.\r\n\r\n"
                       "Die Datei \"%1\" kann nicht gelesen werden: Sie ist keine gewöhnliche Datei\r\n\r\n"
                       "Bis zum Programmende gelten die Standardwerte; die Datei wird nicht überschrieben.")
            .arg(path));
    WriteOne(*provider, QStringLiteral("in memory"));
    EXPECT_EQ(ReadOne(*provider), QStringLiteral("in memory"));
    // Writes after the failed read stay in memory: nothing is written, the file is not loaded
    // again, and the folder stays in place.
    EXPECT_EQ(provider->WriteCount(), 0);
    EXPECT_EQ(provider->LoadCount(), 1);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
} // namespace Ostwerk
