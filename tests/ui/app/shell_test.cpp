/*
 * Tests the shell helpers that open files, folders and addresses or show items in the file
 * manager, mostly through planning functions that return what would be done without starting
 * anything. PlanShellExecute gives an RShellStart that either opens a URL, starts a program with
 * split arguments or fails with a German error text. PlanShowInExplorer gives an RFileManagerCall
 * with a method name, the URIs to show and a fallback URL. The ShellTest fixture supplies a
 * temporary folder with a document and an executable script for these cases.
 */
#include "support/qt_printers.h"
#include "ui/app/shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

// Expected error texts are built from the path, so each case only needs to name the path.
QString FileGone(const QString& path) {
    return QStringLiteral("Die Datei \"%1\" ist nicht (mehr) vorhanden.").arg(path);
}
QString FolderGone(const QString& path) {
    return QStringLiteral("Der Ordner \"%1\" ist nicht (mehr) vorhanden.").arg(path);
}
QString NoAction(const QString& path, const QString& verb) {
    return QStringLiteral("Für \"%1\" gibt es die Aktion \"%2\" nicht; nur \"open\" wird unterstützt.")
        .arg(path, verb);
}
const QString NoFileName = QStringLiteral("Kein Dateiname angegeben!");

// A folder "Ordner" holding the document "Bericht.txt" and the program "skript.sh".
class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Ordner")));
        // Both files get the same content, so only the executable bit tells the program apart from
        // the document.
        Write(Document(), false);
        Write(Program(), true);
    }
    QString Folder() const { return FDir.filePath(QStringLiteral("Ordner")); }
    QString Document() const { return Folder() + QStringLiteral("/Bericht.txt"); }
    QString Program() const { return Folder() + QStringLiteral("/skript.sh"); }

private:
    static void Write(const QString& path, bool executable) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Only the owner execute bit is added, on top of the permissions the file was created
        // with.
        if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    QTemporaryDir FDir;
};

// Codes 0, 2, 3, 11, 31 and 32 have their own texts. Codes 1, 4 and -1 give the generic text, and
// 33 and 42 give an empty string.
TEST(Shell, ErrorTextByReturnCode) {
    struct Case {
        int Code;
        QString Text;
    };
    const std::vector<Case> cases{
        {0, QStringLiteral("The operating system is out of memory or resources.")},
        {2, QStringLiteral("The specified file was not found.")},
        {3, QStringLiteral("The specified path was not found.")},
        {11, QStringLiteral("The .exe file is invalid (non-Microsoft Win32® .exe or error in .exe image).")},
        {31,
         QStringLiteral("There is no application associated with the given file name extension. This error "
                        "will also be returned if you attempt to print a file that is not printable.")},
        {32, QStringLiteral("The specified dynamic-link library (DLL) was not found.")},
        {1, QStringLiteral("Undefined Execute Error.")},
        {4, QStringLiteral("Undefined Execute Error.")},
        {-1, QStringLiteral("Undefined Execute Error.")},
        {33, QString()},
        {42, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(ShellErrorText(c.Code), c.Text);
    }
}

TEST(Shell, UrlToOpenKeepsHttpAndHttpsElseAddsHttps) {
    struct Case {
        QString Address;
        QString Url;
    };
    const std::vector<Case> cases{
        {QStringLiteral("www.example.com"), QStringLiteral("https://www.example.com")},
        {QStringLiteral("HTTP://Example.com/Pfad"), QStringLiteral("HTTP://Example.com/Pfad")},
        {QStringLiteral("https://example.com"), QStringLiteral("https://example.com")},
        {QStringLiteral("httpbin.org"), QStringLiteral("https://httpbin.org")},
        {QStringLiteral("ftp://example.com"), QStringLiteral("https://ftp://example.com")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlToOpen(c.Address), c.Url);
}

// Empty input is rejected before any lookup, and each function has its own message.
TEST(Shell, MissingInputGivesItsGermanText) {
    EXPECT_EQ(OpenFile(QString()), QStringLiteral("Kein Dateiname angegeben!"));
    EXPECT_EQ(OpenUrl(QString()), QStringLiteral("Keine URL angegeben!"));
}

// A missing file and a missing folder on its path give different texts, a verb other than open is
// refused, and ShowInExplorer uses the same texts.
TEST_F(ShellTest, MissingTargetsNameWhatIsMissingInGermanWithoutStartingAnything) {
    const QString missing = Folder() + QStringLiteral("/fehlt.txt");
    EXPECT_EQ(OpenFile(missing), FileGone(missing));
    // The folder is named instead of the file, because the folder part of the path is already
    // missing.
    EXPECT_EQ(OpenFile(Folder() + QStringLiteral("/fehlt/Bericht.txt")),
              FolderGone(Folder() + QStringLiteral("/fehlt")));
    EXPECT_EQ(ShellExecuteText(Document(), QString(), QStringLiteral("print")),
              NoAction(Document(), QStringLiteral("print")));
    EXPECT_EQ(ShowInExplorer(missing), FileGone(missing));
    EXPECT_EQ(ShowInExplorer(QString()), NoFileName);
}

// Documents, folders and addresses are opened through their URL, and the verb "open" is matched
// regardless of case. A document ignores its parameters, and an executable opened with no
// parameters is opened like a document. Only an executable with parameters and an empty verb is
// started as a program, with its parameters split like a command line, so -a "b c" gives -a and b
// c.
TEST_F(ShellTest, ShellStartOpensDocumentsAndStartsProgramsOnlyWithParameters) {
    using A = RShellStart::TAction;
    struct Case {
        QString File;
        QString Parameters;
        QString Verb;
        A Action;
        QString Target; // the address to open, the program to start or the error text
        QStringList Arguments;
    };
    const std::vector<Case> cases{
        {Document(),
         QString(),
         QStringLiteral("open"),
         A::OpenUrl,
         QUrl::fromLocalFile(Document()).toString(),
         {}},
        {Document(),
         QStringLiteral("-x"),
         QStringLiteral("OPEN"),
         A::OpenUrl,
         QUrl::fromLocalFile(Document()).toString(),
         {}},
        {Program(),
         QString(),
         QStringLiteral("open"),
         A::OpenUrl,
         QUrl::fromLocalFile(Program()).toString(),
         {}},
        {Program(),
         QStringLiteral("-a \"b c\""),
         QString(),
         A::StartProgram,
         Program(),
         {QStringLiteral("-a"), QStringLiteral("b c")}},
        {Folder(),
         QString(),
         QStringLiteral("open"),
         A::OpenUrl,
         QUrl::fromLocalFile(Folder()).toString(),
         {}},
        {QStringLiteral("https://example.com/a b"),
         QString(),
         QStringLiteral("open"),
         A::OpenUrl,
         QStringLiteral("https://example.com/a%20b"),
         {}},
        {QUrl::fromLocalFile(Document()).toString(),
         QString(),
         QStringLiteral("open"),
         A::OpenUrl,
         QUrl::fromLocalFile(Document()).toString(),
         {}},
        {QStringLiteral("file:///fyndra-fehlt/x.txt"),
         QString(),
         QStringLiteral("open"),
         A::Fail,
         FolderGone(QStringLiteral("/fyndra-fehlt")),
         {}},
        {Folder() + QStringLiteral("/fehlt.txt"),
         QString(),
         QStringLiteral("open"),
         A::Fail,
         FileGone(Folder() + QStringLiteral("/fehlt.txt")),
         {}},
        {Document(),
         QString(),
         QStringLiteral("edit"),
         A::Fail,
         NoAction(Document(), QStringLiteral("edit")),
         {}},
        {QString(), QString(), QStringLiteral("open"), A::Fail, NoFileName, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.File + QLatin1Char(' ') + c.Parameters + QLatin1Char(' ') + c.Verb).toStdString());
        // Only the plan is built here, so no case starts anything on the test machine.
        const RShellStart start = PlanShellExecute(c.File, c.Parameters, c.Verb);
        ASSERT_EQ(start.Action, c.Action);
        // Only the field that belongs to the planned action is compared.
        switch (c.Action) {
        case A::Fail:
            EXPECT_EQ(start.ErrorText, c.Target);
            break;
        case A::OpenUrl:
            EXPECT_EQ(start.Url.toString(QUrl::FullyEncoded), c.Target);
            break;
        case A::StartProgram:
            EXPECT_EQ(start.Program, c.Target);
            EXPECT_EQ(start.Arguments, c.Arguments);
            break;
        }
    }
}

// A file is shown with ShowItems and a folder with ShowFolders, each with the file URI of the
// cleaned path, so a trailing slash or a ".." segment gives the same URI. The fallback is the
// folder itself for a folder and the containing folder for a file.
TEST_F(ShellTest, FileManagerSelectsAFileAndOpensAFolder) {
    struct Case {
        QString Path;
        QString Method;
        QString Uri;
        QString Fallback;
    };
    const QString folderUri = QUrl::fromLocalFile(Folder()).toString();
    const std::vector<Case> cases{
        {Document(), QStringLiteral("ShowItems"), QUrl::fromLocalFile(Document()).toString(), folderUri},
        {Folder(), QStringLiteral("ShowFolders"), folderUri, folderUri},
        {Folder() + QStringLiteral("/"), QStringLiteral("ShowFolders"), folderUri, folderUri},
        {Folder() + QStringLiteral("/../Ordner/Bericht.txt"), QStringLiteral("ShowItems"),
         QUrl::fromLocalFile(Document()).toString(), folderUri},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        const RFileManagerCall call = PlanShowInExplorer(c.Path);
        EXPECT_TRUE(call.ErrorText.isEmpty());
        EXPECT_EQ(call.Method, c.Method);
        EXPECT_EQ(call.Uris, QStringList{c.Uri});
        EXPECT_EQ(call.Fallback.toString(), c.Fallback);
    }
    // A path that does not exist gets the missing-file text and no method.
    const RFileManagerCall missing = PlanShowInExplorer(Folder() + QStringLiteral("/fehlt"));
    EXPECT_EQ(missing.ErrorText, FileGone(Folder() + QStringLiteral("/fehlt")));
    EXPECT_TRUE(missing.Method.isEmpty());
}

} // namespace
} // namespace Ostwerk
