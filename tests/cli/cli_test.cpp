// fyndra-cli as a user's script sees it: arguments, output, counts, exit status.
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"
#include "support/temp_tree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Ostwerk::Test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

namespace {

struct RCliRun {
    int ExitCode = -1;
    QStringList Out;
    QStringList Err;
    QString Count(const QString& name) const {
        for (const QString& line : Err)
            if (line.startsWith(name + QLatin1Char('='))) return line.mid(name.size() + 1);
        return {};
    }
};

QString CliPath() { return QStringLiteral(FYNDRA_CLI_PATH); }

QStringList Lines(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// prefix: a command that runs the program, such as runuser.
RCliRun RunCli(const QStringList& args, const QStringList& prefix = {}, const QString& program = CliPath()) {
    QStringList command = prefix + QStringList{program} + args;
    QProcess process;
    process.start(command.takeFirst(), command);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            Lines(process.readAllStandardOutput()), Lines(process.readAllStandardError())};
}

struct RFindCase {
    QStringList Args;
    QStringList Expected; // names relative to the tree
};

// Searches the whole tree once per case and compares the files found.
void ExpectFinds(const TTempTree& tree, const std::vector<RFindCase>& cases) {
    const QDir root(tree.Root());
    for (const RFindCase& c : cases) {
        const RCliRun run = RunCli(QStringList{QStringLiteral("paths=") + tree.Root()} + c.Args);
        QStringList found;
        for (const QString& line : run.Out) found << root.relativeFilePath(line);
        const std::string label = c.Args.join(QLatin1Char(' ')).toStdString();
        EXPECT_THAT(found, UnorderedElementsAreArray(c.Expected)) << label;
        EXPECT_EQ(run.ExitCode, c.Expected.isEmpty() ? 1 : 0) << label;
    }
}

void SetWriteTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST(FyndraCli, PrintsEveryFileAndTheCountsAndExitsZero) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a.txt"));
    tree.AddFile(QStringLiteral("sub/b.txt"));
    tree.AddFile(QStringLiteral("skip/c.txt"));
    const RCliRun run = RunCli({QStringLiteral("--PATHS=") + tree.Root(), QStringLiteral("-pathexclude=skip"),
                                QStringLiteral("/counts")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out.size(), 2);
    EXPECT_THAT(run.Out, Contains(tree.Path(QStringLiteral("sub/b.txt"))));
    EXPECT_EQ(run.Count(QStringLiteral("CountDirectoriesFound")), QStringLiteral("3"));
    EXPECT_EQ(run.Count(QStringLiteral("CountDirectoriesExclude")), QStringLiteral("1"));
    EXPECT_EQ(run.Count(QStringLiteral("CountFilesAllowed")), QStringLiteral("2"));
    EXPECT_EQ(run.Count(QStringLiteral("isCanceled")), QStringLiteral("false"));
    EXPECT_EQ(run.Err.size(), 23); // 18 counters, 3 derived counts, duration, cancel flag
}

TEST(FyndraCli, NothingFoundExitsOneAndProtocolFollowsTheCounts) {
    TTempTree tree;
    const QString missing = tree.Path(QStringLiteral("missing"));
    const RCliRun run = RunCli({QStringLiteral("paths=") + missing, QStringLiteral("counts")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Out.isEmpty());
    ASSERT_FALSE(run.Err.isEmpty());
    EXPECT_EQ(run.Err.back(), QStringLiteral("Verzeichnis: \"") + missing +
                                  QStringLiteral("\" - Datei oder Verzeichnis nicht gefunden (2)"));
}

TEST(FyndraCli, InvalidArgumentsExitTwoWithAGermanMessage) {
    const std::vector<QStringList> cases{{}, {QStringLiteral("paths=")}, {QStringLiteral("paths=;,")},
                                         {QStringLiteral("paths=/tmp"), QStringLiteral("colour=red")},
                                         {QStringLiteral("paths=/tmp"), QStringLiteral("yes=1"), QStringLiteral("sizes=1")}};
    for (const QStringList& args : cases) {
        const RCliRun run = RunCli(args);
        EXPECT_EQ(run.ExitCode, 2) << args.join(' ').toStdString();
        ASSERT_FALSE(run.Err.isEmpty());
        EXPECT_THAT(run.Err.front().toStdString(), HasSubstr("fyndra-cli: "));
    }
}

TEST(FyndraCliCriteria, MasksSubdirsAndAttributesReachTheSearch) {
    TTempTree tree;
    for (const char* name : {"a.txt", "b.log", ".h.txt", ".hr.txt", "r.txt", "sub/c.txt"})
        tree.AddFile(QString::fromLatin1(name));
    // Without the owner's write permission a file counts as read-only.
    for (const char* name : {".hr.txt", "r.txt"})
        QFile::setPermissions(tree.Path(QString::fromLatin1(name)), QFile::ReadOwner | QFile::ReadOther);
    const QStringList all{"a.txt", "b.log", ".h.txt", ".hr.txt", "r.txt", "sub/c.txt"};
    const QStringList top{"a.txt", "b.log", ".h.txt", ".hr.txt", "r.txt"};
    ExpectFinds(tree, {
        {{}, all},
        {{"fileinclude=*.txt"}, {"a.txt", ".h.txt", ".hr.txt", "r.txt", "sub/c.txt"}},
        {{"fileexclude=*.TXT;*.bak"}, {"b.log"}},
        {{"fileinclude=*.txt,*.log", "fileexclude=?.txt"}, {"b.log", ".h.txt", ".hr.txt"}},
        {{"pathinclude=sub"}, {"sub/c.txt"}},
        {{"pathexclude=sub"}, top},
        {{"subdirs=0"}, top},
        {{"subdirs"}, top},          // a bare criteria switch reads off
        {{"subdirs=vielleicht"}, top}, // only 1, j, t, w, y switch on
        {{"subdirs=Ja"}, all},
        {{"attributexclude=readonly"}, {"a.txt", "b.log", ".h.txt", "sub/c.txt"}},
        {{"attributexclude=READONLY;hidden"}, {"a.txt", "b.log", ".h.txt", "r.txt", "sub/c.txt"}},
        {{"attributinclude=Hidden"}, {".h.txt", ".hr.txt"}},
        {{"attributinclude=hidden,readonly"}, {".hr.txt"}},
        {{"attributinclude=hidden;Farbe"}, {".h.txt", ".hr.txt"}}, // unknown names are left out
        {{"attributinclude=Farbe"}, all},
    });
}

TEST(FyndraCliCriteria, DatesReachTheSearch) {
    TTempTree tree;
    SetWriteTime(tree.AddFile(QStringLiteral("old.txt")), QDateTime(QDate(2020, 1, 15), QTime(12, 0)));
    SetWriteTime(tree.AddFile(QStringLiteral("new.txt")), QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    ExpectFinds(tree, {
        {{"datestartinclude=2023-01-01"}, {"new.txt"}},
        {{"dateendinclude=2023-01-01"}, {"old.txt"}},
        {{"datestartexclude=2023-01-01"}, {"old.txt"}},
        {{"dateendexclude=2023-01-01"}, {"new.txt"}},
        {{"datestartinclude=2020-01-15", "dateendinclude=2020-01-16"}, {"old.txt"}},
        {{"datestartinclude=2020-01-16T00:00:00"}, {"new.txt"}},
        {{"datestartinclude=0"}, {"old.txt", "new.txt"}},
        {{"datestartinclude=irgendwann"}, {"old.txt", "new.txt"}}, // unreadable dates mean no date
    });
}

TEST(FyndraCliCriteria, SizesAreExactByteCounts) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("empty"));
    tree.AddFile(QStringLiteral("s100"), QByteArray(100, 'x'));
    tree.AddFile(QStringLiteral("s101"), QByteArray(101, 'x'));
    tree.AddFile(QStringLiteral("s5000"), QByteArray(5000, 'x'));
    const QStringList all{"empty", "s100", "s101", "s5000"};
    ExpectFinds(tree, {
        {{"sizemininclude=101"}, {"s101", "s5000"}},
        {{"sizemaxinclude=100"}, {"empty", "s100"}},
        {{"sizemininclude=100", "sizemaxinclude=100"}, {"s100"}},
        {{"sizeminexclude=101"}, {"empty", "s100"}},
        {{"sizemaxexclude=100"}, {"s101", "s5000"}},
        {{"sizemininclude=abc"}, all},
        {{"sizemaxinclude=0"}, all},
        {{"sizemaxinclude=18446744073709551615"}, all}, // the largest byte count: no file is larger
    });
}

TEST(FyndraCliCriteria, SearchTextsAndTheirSwitchesReachTheSearch) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("upper.txt"), "Needle\n");
    tree.AddFile(QStringLiteral("lower.txt"), "needle\n");
    tree.AddFile(QStringLiteral("plural.txt"), "needles\n");
    tree.AddFile(QStringLiteral("hay.txt"), "hay\n");
    ExpectFinds(tree, {
        {{"searchinclude=needle"}, {"upper.txt", "lower.txt", "plural.txt"}},
        {{"searchinclude=needle", "sensitiveinclude=1"}, {"lower.txt", "plural.txt"}},
        {{"searchinclude=needle", "sensitiveinclude"}, {"upper.txt", "lower.txt", "plural.txt"}},
        {{"searchinclude=needle", "wholewordinclude=y"}, {"upper.txt", "lower.txt"}},
        {{"searchexclude=needle"}, {"hay.txt"}},
        {{"searchexclude=needle", "sensitiveexclude=t"}, {"upper.txt", "hay.txt"}},
        {{"searchexclude=needle", "wholewordexclude=w"}, {"plural.txt", "hay.txt"}},
    });
}

TEST(FyndraCliReplace, UnconfirmedReplacementExitsTwoAndLeavesFilesAlone) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "foo\n");
    const std::vector<QStringList> cases{{}, {QStringLiteral("yes=nein")}};
    for (const QStringList& extra : cases) {
        const RCliRun run = RunCli(QStringList{QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                                               QStringLiteral("replace=bar")} +
                                   extra);
        EXPECT_EQ(run.ExitCode, 2) << extra.join(' ').toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        ASSERT_FALSE(run.Err.isEmpty());
        EXPECT_EQ(run.Err.front(), QStringLiteral("fyndra-cli: Das Ersetzen ändert Dateien und muss mit \"yes\" "
                                                  "bestätigt werden"));
        EXPECT_EQ(ReadAll(file), QByteArray("foo\n"));
    }
}

TEST(FyndraCliReplace, ReplaceWithoutIncludeTextStaysOff) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "foo\n");
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("replace=bar")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, QStringList{file});
    EXPECT_EQ(ReadAll(file), QByteArray("foo\n"));
}

TEST(FyndraCliReplace, ConfirmedReplacementRewritesTheFile) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "foo x Foo\nrest\n");
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                                QStringLiteral("replace=bar"), QStringLiteral("yes"), QStringLiteral("rows")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, QStringList{file + QStringLiteral("\t2\t1")});
    EXPECT_EQ(ReadAll(file), QByteArray("bar x bar\nrest\n"));
}

TEST(FyndraCliReplace, FailedWriteLeavesTheOriginalIntactAndIsReported) {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) GTEST_SKIP() << "strace is not installed";
    TTempTree tree;
    const QByteArray original("keep foo\nand foo again\n");
    const QString file = tree.AddFile(QStringLiteral("a.txt"), original);
    // Only the replacement flushes files to the disk: failing that step fails the write of the new content.
    // The leak checker cannot work under a tracer.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                                QStringLiteral("replace=bar"), QStringLiteral("yes"), QStringLiteral("counts")},
                               {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                QStringLiteral("trace=fsync"), QStringLiteral("-e"),
                                QStringLiteral("inject=fsync:error=ENOSPC")});
    qputenv("ASAN_OPTIONS", sanitizer);
    if (run.Err.join(' ').contains(QStringLiteral("ptrace"))) GTEST_SKIP() << "tracing is not allowed here";
    EXPECT_EQ(run.ExitCode, 0); // still a result: it holds the text
    EXPECT_EQ(run.Out, QStringList{file});
    EXPECT_EQ(run.Count(QStringLiteral("CountFilesContentError")), QStringLiteral("1"));
    ASSERT_FALSE(run.Err.isEmpty());
    EXPECT_TRUE(run.Err.back().startsWith(QStringLiteral("Inhalt: \"") + file + QStringLiteral("\" - ")))
        << run.Err.back().toStdString();
    EXPECT_EQ(ReadAll(file), original);
    EXPECT_EQ(QDir(tree.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

TEST(FyndraCli, RowsAppendOccurrencesAndLineNumbers) {
    TTempTree tree;
    const QString hit = tree.AddFile(QStringLiteral("hit.txt"), "foo\nbar\nfoo foo\n");
    const QString miss = tree.AddFile(QStringLiteral("miss.txt"), "bar\n");
    const struct {
        QStringList Args;
        QStringList Expected;
    } cases[]{
        {{QStringLiteral("rows")}, {hit + QStringLiteral("\t0\t"), miss + QStringLiteral("\t0\t")}},
        {{QStringLiteral("rows"), QStringLiteral("searchinclude=foo")}, {hit + QStringLiteral("\t3\t1,3")}},
    };
    for (const auto& c : cases) {
        const RCliRun run = RunCli(QStringList{QStringLiteral("paths=") + tree.Root()} + c.Args);
        EXPECT_EQ(run.ExitCode, 0) << c.Args.join(' ').toStdString();
        EXPECT_THAT(run.Out, UnorderedElementsAreArray(c.Expected)) << c.Args.join(' ').toStdString();
    }
}

TEST(FyndraCli, MalformedMaskIsAFatalErrorWithExitTwo) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a.txt"));
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("pathinclude=[a-")});
    EXPECT_EQ(run.ExitCode, 2);
    ASSERT_FALSE(run.Err.isEmpty());
    EXPECT_THAT(run.Err.back().toStdString(), HasSubstr("ungültige Maske"));
}

TEST(FyndraCli, UnreadableDirectoryIsCountedAndLogged) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("open/a.txt"));
    tree.AddFile(QStringLiteral("closed/b.txt"));
    QFile::setPermissions(tree.Root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::ExeOther);
    QFile::setPermissions(tree.Path(QStringLiteral("open")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                 QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(tree.Path(QStringLiteral("closed")), QFile::WriteOwner);
    // Root reads everything: run the search as an unprivileged user then, from a copy of the
    // program that this user may execute wherever the build lies.
    const bool asRoot = ::geteuid() == 0;
    const QStringList prefix = asRoot ? QStringList{QStringLiteral("runuser"), QStringLiteral("-u"),
                                                    QStringLiteral("nobody"), QStringLiteral("--")}
                                      : QStringList{};
    QString program = CliPath();
    if (asRoot) {
        program = tree.Path(QStringLiteral("fyndra-cli"));
        ASSERT_TRUE(QFile::copy(CliPath(), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Path(QStringLiteral("open")) + QLatin1Char(';') +
                                    tree.Path(QStringLiteral("closed")),
                                QStringLiteral("counts")},
                               prefix, program);
    QFile::setPermissions(tree.Path(QStringLiteral("closed")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, QStringList{tree.Path(QStringLiteral("open/a.txt"))});
    EXPECT_EQ(run.Count(QStringLiteral("CountDirectoriesError")), QStringLiteral("1"));
    EXPECT_EQ(run.Err.back(), QStringLiteral("Verzeichnis: \"") + tree.Path(QStringLiteral("closed")) +
                                  QStringLiteral("\" - Keine Berechtigung (13)"));
}

TEST(FyndraCli, InterruptCancelsCleanlyWithCountsAndExit130) {
    TTempTree tree;
    // Deep enough that the walk is still going when the interrupt comes.
    for (int i = 0; i < 400; ++i) tree.AddFile(QStringLiteral("d%1/e/f/g.txt").arg(i));
    QProcess process;
    process.start(CliPath(), {QStringLiteral("paths=") + tree.Root() + QStringLiteral(";/usr"), QStringLiteral("counts")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForReadyRead(30000)); // the first results arrived: the handler is in place
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_THAT(Lines(process.readAllStandardError()), Contains(QStringLiteral("isCanceled=true")));
}

// A settings file whose history holds three searches of the tree, as the program writes them.
class FyndraCliHistory : public ::testing::Test {
protected:
    FyndraCliHistory() {
        Tree.AddFile(QStringLiteral("a.txt"), "foo\n");
        Tree.AddFile(QStringLiteral("b.log"), "foo\n");
        Tree.AddFile(QStringLiteral("c.txt"), "bar\n");
        std::dynamic_pointer_cast<Ostwerk::TIniMemFileProvider>(Ostwerk::Ini().Provider(0))->SetFilename(IniPath);
        Ostwerk::RegisterSettings();
        Ostwerk::WriteHistoryEntry(1, Entry(Stamp(3), QStringLiteral("*.txt"), QStringLiteral("foo")));
        Ostwerk::WriteHistoryEntry(1, Entry(Stamp(4), QStringLiteral("*.log"), QString()));
    }

    static QDateTime Stamp(int day) { return QDateTime(QDate(2024, 3, day), QTime(14, 30, 15)); }

    Ostwerk::RGrepOptions Entry(const QDateTime& stamp, const QString& fileMask, const QString& text) const {
        Ostwerk::RGrepOptions entry;
        entry.Timestamp = Ostwerk::DateTimeFromQDateTime(stamp);
        entry.SearchOptions.Paths = Tree.Root();
        entry.SearchOptions.PathIncludeMask = QStringLiteral("*");
        entry.SearchOptions.FileIncludeMask = fileMask;
        entry.SearchOptions.SearchInclude = text;
        return entry;
    }

    RCliRun Run(const QStringList& args) const {
        return RunCli(QStringList{QStringLiteral("ini=") + IniPath} + args);
    }

    TTempTree Tree;
    TTempTree Settings;
    QString IniPath = Settings.Path(QStringLiteral("fyndra.ini"));
};

TEST_F(FyndraCliHistory, RepeatsAnEntryAndKeysGivenOverrideIt) {
    struct RCase {
        QStringList Args;
        QStringList Expected;
    };
    const std::vector<RCase> cases{
        {{QStringLiteral("history=2")}, {QStringLiteral("a.txt")}},
        {{QStringLiteral("history=1")}, {QStringLiteral("b.log")}},
        {{QStringLiteral("history=2"), QStringLiteral("searchinclude=bar")}, {QStringLiteral("c.txt")}},
        {{QStringLiteral("history=2"), QStringLiteral("fileinclude=*.log")}, {QStringLiteral("b.log")}},
        {{QStringLiteral("history=1"), QStringLiteral("paths=") + Tree.Path(QStringLiteral("none"))}, {}},
    };
    const QDir root(Tree.Root());
    for (const RCase& c : cases) {
        const std::string label = c.Args.join(QLatin1Char(' ')).toStdString();
        const RCliRun run = Run(c.Args);
        QStringList found;
        for (const QString& line : run.Out) found << root.relativeFilePath(line);
        EXPECT_EQ(found, c.Expected) << label;
        EXPECT_EQ(run.ExitCode, c.Expected.isEmpty() ? 1 : 0) << label;
    }
}

TEST_F(FyndraCliHistory, EntriesThatAreNotThereExitTwo) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("history=3"), QStringLiteral("fyndra-cli: Der Verlaufseintrag 3 ist nicht belegt")},
        {QStringLiteral("history=0"),
         QStringLiteral("fyndra-cli: Der Verlaufseintrag muss eine Zahl von 1 bis 20 sein (history=0)")},
        {QStringLiteral("history=21"),
         QStringLiteral("fyndra-cli: Der Verlaufseintrag muss eine Zahl von 1 bis 20 sein (history=21)")},
        {QStringLiteral("history=erste"),
         QStringLiteral("fyndra-cli: Der Verlaufseintrag muss eine Zahl von 1 bis 20 sein (history=erste)")},
    };
    for (const auto& [arg, message] : cases) {
        const RCliRun run = Run({arg});
        EXPECT_EQ(run.ExitCode, 2) << arg.toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_EQ(run.Err, QStringList{message});
    }
}

TEST_F(FyndraCliHistory, ReplacementFromTheHistoryNeedsConfirmation) {
    Ostwerk::RGrepOptions entry = Entry(Stamp(5), QStringLiteral("*.txt"), QStringLiteral("foo"));
    entry.SearchOptions.WithReplace = true;
    entry.SearchOptions.Replace = QStringLiteral("baz");
    Ostwerk::WriteHistoryEntry(1, entry);

    RCliRun run = Run({QStringLiteral("history=1")});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(ReadAll(Tree.Path(QStringLiteral("a.txt"))), QByteArray("foo\n"));
    run = Run({QStringLiteral("history=1"), QStringLiteral("yes")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(ReadAll(Tree.Path(QStringLiteral("a.txt"))), QByteArray("baz\n"));
}

TEST_F(FyndraCliHistory, HistoryListPrintsEveryUsedEntry) {
    const auto iso = [](const QDateTime& stamp) {
        return stamp.toOffsetFromUtc(stamp.offsetFromUtc()).toString(Qt::ISODate);
    };
    const RCliRun run = Run({QStringLiteral("historylist")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, (QStringList{QStringLiteral("1\t%1\t%2\t*.log\t").arg(iso(Stamp(4)), Tree.Root()),
                                    QStringLiteral("2\t%1\t%2\t*.txt\tfoo").arg(iso(Stamp(3)), Tree.Root())}));
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.join(' ').toStdString();

    TTempTree empty;
    const RCliRun none = RunCli({QStringLiteral("ini=") + empty.Path(QStringLiteral("neu.ini")), QStringLiteral("historylist")});
    EXPECT_EQ(none.ExitCode, 0);
    EXPECT_TRUE(none.Out.isEmpty());
}

} // namespace
