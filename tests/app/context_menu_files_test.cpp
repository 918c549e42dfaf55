/*
 * Tests how program paths are quoted for the shell and for desktop Exec lines, and the entry texts
 * for several file managers. Shell quoting is proven by running /bin/sh and comparing what it
 * prints with the name. The Nautilus script test starts a stub program that appends each argument
 * it gets to a record file. It then compares the recorded lines with the expected paths.
 */
#include "app/context_menu_files.h"
#include "support/temp_tree.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Paths with blanks, both quote kinds, shell expansion, percent, backslash, umlaut and shell
// operators.
const QStringList OddNames = {
    QStringLiteral("/opt/fyndra/fyndra"),      QStringLiteral("/opt/mit Blank/fyndra"),
    QStringLiteral("/opt/it's/fyndra"),        QStringLiteral("/opt/\"q\" $HOME `x`/fyndra"),
    QStringLiteral("/opt/100%/fyndra"),        QStringLiteral("/opt/back\\slash/fyndra"),
    QStringLiteral("/opt/Ümlaut;&|*?/fyndra"),
};

// Runs the script with sh -c, optionally in a given folder, and returns standard output as UTF-8.
// Finishing late fails the test but still returns what was printed.
QString RunShell(const QString& script, const QString& folder = {}) {
    QProcess shell;
    if (!folder.isEmpty()) shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    EXPECT_TRUE(shell.waitForFinished(30000));
    return QString::fromUtf8(shell.readAllStandardOutput());
}

TEST(ContextMenuFiles, AShellArgumentReadsBackAsTheName) {
    for (const QString& name : OddNames)
        EXPECT_EQ(RunShell(QStringLiteral("printf %s ") + ShellArgument(name)), name) << name.toStdString();
}

TEST(ContextMenuFiles, ADesktopExecArgumentIsQuotedAndEscapedTwice) {
    struct RCase {
        const char* Name;
        const char* Exec;
    };
    const RCase cases[] = {
        {"/usr/bin/fyndra", R"("/usr/bin/fyndra")"},
        {"/opt/mit Blank/fyndra", R"("/opt/mit Blank/fyndra")"},
        // Inside the quotes: \" \` \$ \\; then each backslash once more for the value.
        {"/a\"b", R"("/a\\"b")"},
        {"/a$b`c", R"("/a\\$b\\`c")"},
        {"/a\\b", R"("/a\\\\b")"},
        {"/100%", R"("/100%%")"},
        {"/a\nb", R"("/a\nb")"},
    };
    // A percent sign is doubled, so "/100%" gives "/100%%"; a line break passes unchanged.
    for (const RCase& c : cases)
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Exec)) << c.Name;
}

TEST(ContextMenuFiles, EveryEntryStartsTheProgramWithTheClickedItem) {
    const RContextMenuEntry entry{QStringLiteral("/opt/it's/fyndra"), QStringLiteral("Fyndra3"),
                                  QStringLiteral("Fyndra V.3...")};
    // Desktop and KDE entries double-quote the path and pass one file with %f.
    EXPECT_TRUE(DesktopEntryText(entry).contains(QStringLiteral("\nExec=\"/opt/it's/fyndra\" paths=%f\n")));
    EXPECT_TRUE(DesktopEntryText(entry).contains(QStringLiteral("\nX-Fyndra-Context-Menu=Fyndra3\n")));
    const QString kde = KdeServiceMenuText(entry);
    EXPECT_TRUE(kde.contains(QStringLiteral("\nName=Fyndra V.3...\n"))) << kde.toStdString();
    EXPECT_TRUE(kde.contains(QStringLiteral("\nExec=\"/opt/it's/fyndra\" paths=%f\n")));
    // Nemo's Exec holds the single-quoted shell form with its backslash doubled; Thunar's command
    // below holds the same form undoubled.
    EXPECT_TRUE(
        NemoItemActionText(entry).contains(QStringLiteral("\nExec='/opt/it'\\\\''s/fyndra' paths=%F\n")))
        << NemoItemActionText(entry).toStdString();
    EXPECT_TRUE(NemoItemActionText(entry).contains(QStringLiteral("\nSelection=s\n")));
    EXPECT_TRUE(NemoFolderActionText(entry).contains(QStringLiteral(" paths=%P\n")));
    EXPECT_TRUE(NemoFolderActionText(entry).contains(QStringLiteral("\nSelection=none\n")));
    const QString thunar = ThunarActionXml(entry);
    EXPECT_TRUE(thunar.contains(QStringLiteral("<command>'/opt/it'\\''s/fyndra' paths=%f</command>")))
        << thunar.toStdString();
    EXPECT_TRUE(thunar.contains(QStringLiteral("<directories/>")));
    EXPECT_TRUE(thunar.contains(QStringLiteral("<other-files/>")));
}

TEST(ContextMenuFiles, TheNautilusScriptStartsTheProgramOnEachChosenItemOrOnTheOpenFolder) {
    // The stub program lives in a folder with a blank and writes each argument on a line of its
    // own.
    Ostwerk::Test::TTempTree tree;
    const QString record = tree.Path(QStringLiteral("args"));
    const QString program =
        tree.AddFile(QStringLiteral("bin mit Blank/fyndra"),
                     "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(record) + "'\n");
    // The owner must be able to run the stub.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString script =
        tree.AddFile(QStringLiteral("script"),
                     NautilusScriptText({program, QStringLiteral("Fyndra3"), QString()}).toUtf8());
    const QString folder = tree.AddDir(QStringLiteral("Ordner mit Blank"));

    struct RCase {
        QString Arguments;
        QStringList Paths;
    };
    const RCase cases[] = {
        {QString(), {QStringLiteral("paths=") + folder}},
        {QStringLiteral("'a b.txt' /abs/c"),
         {QStringLiteral("paths=") + folder + QStringLiteral("/a b.txt"), QStringLiteral("paths=/abs/c")}},
    };
    for (const RCase& c : cases) {
        QFile::remove(record);
        // The folder is the working directory, which is what the script resolves relative names
        // against.
        RunShell(QStringLiteral("sh ") + ShellArgument(script) + QLatin1Char(' ') + c.Arguments, folder);
        // The script starts the program in the background: wait until every start has written.
        QDeadlineTimer deadline(10000);
        QStringList lines;
        do {
            if (QFile::exists(record))
                lines = QString::fromUtf8(Ostwerk::Test::ReadAll(record))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Polls every 10 ms until as many lines as expected exist or 10 s have passed.
            if (lines.size() >= c.Paths.size() || deadline.hasExpired()) break;
            QThread::msleep(10);
        } while (true);
        QStringList expected = c.Paths;
        // Both sides are sorted because background starts may write in any order.
        lines.sort();
        expected.sort();
        EXPECT_EQ(lines, expected) << c.Arguments.toStdString();
    }
}

} // namespace
} // namespace Ostwerk
