// How the walk treats folder links and pseudo file systems: every folder is listed once, under a
// path that does not depend on which worker met a link first.
#include "engine/search_thread.h"
#include "support/search_runner.h"
#include "support/temp_tree.h"

#include <QThreadPool>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Builds options with only Paths set; several start folders go in one string joined by ';', as the
// later tests do.
RSearchOptions Options(const QString& paths) {
    RSearchOptions o;
    o.Paths = paths;
    return o;
}

// Rebuilds the whole log line the walk writes when it skips a folder: the folder path in quotes,
// then the reason, so tests can compare complete lines instead of substrings.
QString SkipLine(const QString& path, const QString& reason) {
    return QStringLiteral("Verzeichnis: \"") + path + QStringLiteral("\" - ") + reason;
}

// 31 folders beside each other, each with two links to the next; the last holds one file.
// Followed naively that is 2^30 paths.
void BuildLadder(TTempTree& tree) {
    // Each d_i for i from 0 to 29 gets links l1 and l2 to d_{i+1}, which gives 60 links; d30 gets
    // none and ends the ladder.
    for (int i = 0; i < 30; ++i)
        for (const char* link : {"l1", "l2"})
            tree.AddSymlink(QStringLiteral("d%1/%2").arg(i).arg(QLatin1String(link)),
                            tree.Path(QStringLiteral("d%1").arg(i + 1)));
    // The only file, so each path to it crosses all 30 link levels.
    tree.AddFile(QStringLiteral("d30/bottom.txt"));
}

// The start d0 holds none of the link targets, so every link is followed. Each target is walked
// once under the smallest path, which is the l1 branch at every level.
TEST(SearchWalk, LadderOfLinksOutsideTheStartIsListedOnceUnderTheSmallestPaths) {
    TTempTree tree;
    BuildLadder(tree);
    const RSearchRun run = RunSearch(Options(tree.Path(QStringLiteral("d0"))));
    QString bottom = tree.Path(QStringLiteral("d0"));
    // Expected path: d0 followed by "/l1" thirty times.
    for (int i = 0; i < 30; ++i)
        bottom += QStringLiteral("/l1");
    EXPECT_THAT(run.FileNames(), ElementsAre(bottom + QStringLiteral("/bottom.txt")));
    // Each of the 60 links counts as a found folder even when it is then skipped, so 1 + 60 = 61.
    EXPECT_EQ(run.Final.CountDirectoriesFound, 61);   // d0 and 60 links
    EXPECT_EQ(run.Final.CountDirectoriesExclude, 30); // every l2 is listed as l1 already
    EXPECT_EQ(run.Final.CountDirectoriesError, 0);
    // One log line for each skipped l2 and nothing else, so no other folder was skipped or failed.
    EXPECT_EQ(run.Log.size(), 30);
    // Checks the first level: d0/l2 is skipped and the line names d1 as the target and d0/l1 as
    // the path it is walked under.
    EXPECT_THAT(run.Log,
                Contains(SkipLine(tree.Path(QStringLiteral("d0/l2")),
                                  QStringLiteral("Verknüpfung übersprungen, das Ziel \"") +
                                      tree.Path(QStringLiteral("d1")) + QStringLiteral("\" wird unter \"") +
                                      tree.Path(QStringLiteral("d0/l1")) + QStringLiteral("\" durchsucht"))));
}

// The tree root is itself a start, so every ladder folder and "other" are walked under their real
// paths, and every link into them is skipped.
TEST(SearchWalk, LinksIntoTheStartDirectoriesAreLeftToTheirRealPaths) {
    TTempTree tree;
    BuildLadder(tree);
    tree.AddFile(QStringLiteral("other/o.txt"));
    tree.AddSymlink(QStringLiteral("d5/to-other"), tree.Path(QStringLiteral("other")));
    const RSearchRun run =
        RunSearch(Options(tree.Root() + QStringLiteral(";") + tree.Path(QStringLiteral("other"))));
    // ElementsAre also fixes the order of the results: the file from the root start comes before
    // the one from "other".
    EXPECT_THAT(run.FileNames(), ElementsAre(tree.Path(QStringLiteral("d30/bottom.txt")),
                                             tree.Path(QStringLiteral("other/o.txt"))));
    EXPECT_EQ(run.Final.CountDirectoriesExclude, 61); // 60 ladder links and the one to the other start
    EXPECT_EQ(run.Final.CountDirectoriesError, 0);
    // The link to "other" gets its own reason, because its target is a start directory and not a
    // folder walked through another link.
    EXPECT_THAT(run.Log, Contains(SkipLine(tree.Path(QStringLiteral("d5/to-other")),
                                           QStringLiteral("Verknüpfung übersprungen, das Ziel \"") +
                                               tree.Path(QStringLiteral("other")) +
                                               QStringLiteral("\" liegt in einem Startverzeichnis"))));
}

// start/z and start/a lead to out, start/b to out/sub: out is listed once, under start/a.
TEST(SearchWalk, TargetReachedByManyLinksIsListedUnderTheSmallestPathOnAnyPool) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("out/f.txt"));
    tree.AddFile(QStringLiteral("out/sub/g.txt"));
    tree.AddSymlink(QStringLiteral("start/z"), tree.Path(QStringLiteral("out")));
    tree.AddSymlink(QStringLiteral("start/a"), tree.Path(QStringLiteral("out")));
    tree.AddSymlink(QStringLiteral("start/b"), tree.Path(QStringLiteral("out/sub")));
    const QString start = tree.Path(QStringLiteral("start"));
    // The same tree is searched with one worker and with eight; the chosen path and the log must
    // not depend on which worker reaches a link first. "<< workers" tells the two runs apart on
    // failure.
    for (const int workers : {1, 8}) {
        QThreadPool pool;
        pool.setMaxThreadCount(workers);
        const RSearchRun run = RunSearch(Options(start), {}, 200, &pool);
        // start/a is the smallest path to out, so both files appear under it. b's target out/sub
        // is reached as start/a/sub.
        EXPECT_THAT(run.FileNames(),
                    ElementsAre(start + QStringLiteral("/a/f.txt"), start + QStringLiteral("/a/sub/g.txt")))
            << workers;
        // Exactly the two skips. UnorderedElementsAre is used because with several workers the two
        // lines may be logged in either order.
        EXPECT_THAT(
            run.Log,
            UnorderedElementsAre(
                SkipLine(start + QStringLiteral("/b"),
                         QStringLiteral("Verknüpfung übersprungen, das Ziel \"") +
                             tree.Path(QStringLiteral("out/sub")) + QStringLiteral("\" wird unter \"") +
                             start + QStringLiteral("/a/sub\" durchsucht")),
                SkipLine(start + QStringLiteral("/z"),
                         QStringLiteral("Verknüpfung übersprungen, das Ziel \"") +
                             tree.Path(QStringLiteral("out")) + QStringLiteral("\" wird unter \"") + start +
                             QStringLiteral("/a\" durchsucht"))))
            << workers;
    }
}

// A target listed in an earlier round is not listed again below a later one.
TEST(SearchWalk, FolderListedInAnEarlierRoundIsSkippedInsideALaterTarget) {
    // start/s leads to out/sub, and its link "up" leads back to out, whose child sub is the folder
    // already walked as start/s.
    TTempTree tree;
    tree.AddFile(QStringLiteral("out/sub/g.txt"));
    tree.AddSymlink(QStringLiteral("start/s"), tree.Path(QStringLiteral("out/sub")));
    tree.AddSymlink(QStringLiteral("out/sub/up"), tree.Path(QStringLiteral("out")));
    const QString start = tree.Path(QStringLiteral("start"));
    const RSearchRun run = RunSearch(Options(start));
    EXPECT_THAT(run.FileNames(), ElementsAre(start + QStringLiteral("/s/g.txt")));
    // s/up/sub is a real folder and not a link, so it gets the "already walked under another path"
    // reason and not the link reason.
    EXPECT_THAT(run.Log, ElementsAre(SkipLine(
                             start + QStringLiteral("/s/up/sub"),
                             QStringLiteral("Schon unter einem anderen Pfad durchsucht, übersprungen"))));
}

// Both starts resolve to the same folder: the real path keeps it, and the alias given second is
// skipped.
TEST(SearchWalk, StartGivenTwiceThroughALinkIsListedOnce) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("real/f.txt"));
    tree.AddSymlink(QStringLiteral("alias"), tree.Path(QStringLiteral("real")));
    const RSearchRun run = RunSearch(Options(tree.Path(QStringLiteral("real")) + QStringLiteral(";") +
                                             tree.Path(QStringLiteral("alias"))));
    EXPECT_THAT(run.FileNames(), ElementsAre(tree.Path(QStringLiteral("real/f.txt"))));
    EXPECT_THAT(run.Log, ElementsAre(SkipLine(
                             tree.Path(QStringLiteral("alias")),
                             QStringLiteral("Schon unter einem anderen Pfad durchsucht, übersprungen"))));
}

// A link from inside the tree to /proc is not followed, and the log line names the file system as
// "proc".
TEST(SearchWalk, PseudoFileSystemIsNotEnteredFromElsewhere) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("f.txt"));
    tree.AddSymlink(QStringLiteral("kernel"), QStringLiteral("/proc"));
    const RSearchRun run = RunSearch(Options(tree.Root()));
    EXPECT_THAT(run.FileNames(), ElementsAre(tree.Path(QStringLiteral("f.txt"))));
    EXPECT_THAT(run.Log, ElementsAre(SkipLine(tree.Path(QStringLiteral("kernel")),
                                              QStringLiteral("Pseudo-Dateisystem \"proc\" übersprungen"))));
}

// Needs a /proc mount with self/net, as on Linux. The rule only blocks entering a pseudo file
// system from outside; a start inside one is walked with its subfolders.
TEST(SearchWalk, StartDirectoryInsideAPseudoFileSystemIsWalked) {
    const RSearchRun run = RunSearch(Options(QStringLiteral("/proc/self/net")));
    EXPECT_GT(run.Final.CountDirectoriesFound, 1); // its subfolders too
    EXPECT_THAT(run.FileNames(), Contains(QStringLiteral("/proc/self/net/dev")));
    // No log line mentions a pseudo file system, so nothing below the start was skipped for that
    // reason.
    for (const QString& line : run.Log)
        EXPECT_THAT(line.toStdString(), ::testing::Not(HasSubstr("Pseudo")));
}

} // namespace
