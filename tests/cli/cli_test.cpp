// fyndra-cli as a user's script sees it: arguments, output, counts, exit status.
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

using namespace Ostwerk::Test;
using ::testing::Contains;
using ::testing::HasSubstr;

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
                                         {QStringLiteral("paths=/tmp"), QStringLiteral("colour=red")}};
    for (const QStringList& args : cases) {
        const RCliRun run = RunCli(args);
        EXPECT_EQ(run.ExitCode, 2) << args.join(' ').toStdString();
        ASSERT_FALSE(run.Err.isEmpty());
        EXPECT_THAT(run.Err.front().toStdString(), HasSubstr("fyndra-cli: "));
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

} // namespace
