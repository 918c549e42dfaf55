/*
 * Runs TSearchThread over small temporary trees through RunSearch and checks the walk. It covers
 * which directories and files are counted and delivered, how start directories are deduplicated
 * and how path masks skip folders. It also covers how folder links are followed or refused, and
 * how cancelling, fatal mask errors and snapshots behave. RunSearch returns an RSearchRun with the
 * final results, the snapshots, the delivered file records and the log lines. One test instead
 * creates three searches on a one-thread pool and waits in an event loop until each has called its
 * terminate callback.
 */
#include "engine/search_thread.h"
#include "support/search_runner.h"
#include "support/temp_tree.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

using namespace Ostwerk;
using namespace Ostwerk::Test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Converting to a set drops repeated names, so the sizes differ exactly when some name occurs
// twice.
bool HasNoDuplicates(const QStringList& names) {
    return QSet<QString>(names.begin(), names.end()).size() == names.size();
}

// paths may hold several start folders, joined below with ; or ,.
RSearchOptions Options(const QString& paths, bool withSubDirs = true) {
    RSearchOptions o;
    o.Paths = paths;
    o.WithSubDirs = withSubDirs;
    return o;
}

// root/a.txt, root/Src/b.cpp, root/Src/Deep/c.h, root/Other/d.txt
class SearchTree : public ::testing::Test {
protected:
    // Four directories counting the root (root, Src, Deep, Other), with one single-byte file in
    // each.
    void SetUp() override {
        tree.AddFile(QStringLiteral("a.txt"), "a");
        tree.AddFile(QStringLiteral("Src/b.cpp"), "b");
        tree.AddFile(QStringLiteral("Src/Deep/c.h"), "c");
        tree.AddFile(QStringLiteral("Other/d.txt"), "d");
    }
    QString P(const QString& relative) const { return tree.Path(relative); }
    TTempTree tree;
};

// All four directories are counted and allowed, and no log line is written. FileNames lists the
// files in byte order of their full paths, which puts Other and Src before a.txt.
TEST_F(SearchTree, WalksWholeTreeAndCountsEveryDirectoryAndFile) {
    const RSearchRun run = RunSearch(Options(tree.Root()));
    EXPECT_TRUE(run.FatalError.isEmpty());
    EXPECT_TRUE(run.Final.isReady);
    EXPECT_FALSE(run.Final.isCanceled);
    EXPECT_EQ(run.Final.CountDirectoriesFound, 4);
    EXPECT_EQ(run.Final.CountDirectoriesAllowed(), 4);
    EXPECT_EQ(run.Final.CountFilesFound, 4);
    EXPECT_EQ(run.Final.CountFilesAllowed(), 4);
    EXPECT_EQ(run.Final.CountTasks, 0);
    EXPECT_TRUE(run.Log.isEmpty());
    EXPECT_THAT(run.FileNames(),
                ElementsAre(P("Other/d.txt"), P("Src/Deep/c.h"), P("Src/b.cpp"), P("a.txt")));
}

// Starting at Src/Deep yields only c.h. Path is the start folder as given, the extension h becomes
// H, Size is its one byte, and a plain file has an empty SymLink.
TEST_F(SearchTree, FilledRecordsCarryListingAndTypeInformation) {
    const RSearchRun run = RunSearch(Options(P("Src/Deep")));
    ASSERT_EQ(run.Files.size(), 1u);
    const RFile& f = run.Files[0];
    EXPECT_EQ(f.Path, P("Src/Deep"));
    EXPECT_EQ(f.Filename, QStringLiteral("c.h"));
    EXPECT_EQ(f.Extension, QStringLiteral("H"));
    EXPECT_EQ(f.Size, 1);
    EXPECT_GT(f.WriteTime, 40000.0);
    EXPECT_GE(f.ImageIndex, 0);
    EXPECT_FALSE(f.TypeName.isEmpty());
    EXPECT_TRUE(f.SymLink.isEmpty());
}

// Without subdirectories only the root counts as a directory, and only a.txt is listed.
TEST_F(SearchTree, WithoutSubdirectoriesOnlyTheStartDirectoryIsListed) {
    const RSearchRun run = RunSearch(Options(tree.Root(), false));
    EXPECT_EQ(run.Final.CountDirectoriesFound, 1);
    EXPECT_THAT(run.FileNames(), ElementsAre(P("a.txt")));
}

struct RStartCase {
    const char* Name;
    QStringList Paths; // relative to the tree; "" is the root
    bool WithSubDirs;
    qint64 DirectoriesFound;
    qint64 FilesFound;
};

// Worked rows follow. With subdirectories, Src already covers Src/Deep, so the two starts yield 2
// directories and 2 files. Without subdirectories both are listed on their own, again 2 and 2. Src
// and Src/ are one folder. Adding Other raises both counts to 3. HasNoDuplicates checks that no
// file is delivered twice.
TEST_F(SearchTree, StartDirectoriesAreDeduplicated) {
    const std::vector<RStartCase> cases{
        {"nested start with subdirectories is dropped", {"Src", "Src/Deep"}, true, 2, 2},
        {"nested start without subdirectories is listed", {"Src", "Src/Deep"}, false, 2, 2},
        {"trailing separator is the same directory", {"Src", "Src/"}, true, 2, 2},
        {"same directory twice without subdirectories", {"Src/", "Src"}, false, 1, 1},
        {"parent after child removes the child", {"Src/Deep", "Src"}, true, 2, 2},
        {"similar prefix is not inside", {"Src", "Src/Deep", "Other"}, true, 3, 3},
    };
    for (const RStartCase& c : cases) {
        QStringList paths;
        for (const QString& p : c.Paths)
            paths << P(p);
        // Each case joins the absolute start folders with ; into one Paths string.
        const RSearchRun run = RunSearch(Options(paths.join(QLatin1Char(';')), c.WithSubDirs));
        EXPECT_EQ(run.Final.CountDirectoriesFound, c.DirectoriesFound) << c.Name;
        EXPECT_EQ(run.Final.CountFilesFound, c.FilesFound) << c.Name;
        EXPECT_TRUE(HasNoDuplicates(run.FileNames())) << c.Name;
    }
}

// The two spellings name one folder, and the record keeps the later one with its trailing slash.
// PathFileName still joins with a single slash.
TEST_F(SearchTree, LaterSpellingOfEqualStartDirectoriesIsUsed) {
    const RSearchRun run = RunSearch(Options(P("Src/Deep") + QStringLiteral(";") + P("Src/Deep/")));
    ASSERT_EQ(run.Files.size(), 1u);
    EXPECT_EQ(run.Files[0].Path, P("Src/Deep/"));
    EXPECT_EQ(run.Files[0].PathFileName(), P("Src/Deep/c.h"));
}

// Because the exclude list holds a lone star, both starts are counted as found and excluded, and
// no file is listed.
TEST_F(SearchTree, ExcludeMaskStarWalksNothing) {
    RSearchOptions o = Options(P("Src") + QStringLiteral(",") + P("Other"));
    o.PathExcludeMask = QStringLiteral("x;*");
    const RSearchRun run = RunSearch(o);
    EXPECT_EQ(run.Final.CountDirectoriesFound, 2);
    EXPECT_EQ(run.Final.CountDirectoriesExclude, 2);
    EXPECT_TRUE(run.Files.empty());
}

// The mask sRC matches Src despite case, so Src's files and everything below it are skipped.
TEST_F(SearchTree, ExcludedDirectoryIsNotListedSoItsSubdirectoriesAreNeverMet) {
    RSearchOptions o = Options(tree.Root());
    o.PathExcludeMask = QStringLiteral("sRC");
    const RSearchRun run = RunSearch(o);
    EXPECT_EQ(run.Final.CountDirectoriesFound, 3); // root, Src, Other; Deep is never met
    EXPECT_EQ(run.Final.CountDirectoriesExclude, 1);
    EXPECT_THAT(run.FileNames(), ElementsAre(P("Other/d.txt"), P("a.txt")));
}

// An include mask does not prune the walk. Deep is still reached below Src and its file delivered,
// while the non-matching folders contribute no files.
TEST_F(SearchTree, IncludeMaskExaminesMatchingDirectoriesAndEverythingBelow) {
    RSearchOptions o = Options(tree.Root());
    o.PathIncludeMask = QStringLiteral("Src");
    const RSearchRun run = RunSearch(o);
    EXPECT_EQ(run.Final.CountDirectoriesFound, 4);
    EXPECT_EQ(run.Final.CountDirectoriesInclude, 2); // root and Other: walked, files skipped
    EXPECT_THAT(run.FileNames(), ElementsAre(P("Src/Deep/c.h"), P("Src/b.cpp")));
}

// A missing start folder counts as one found directory and one listing error. The run still ends
// ready, with exactly one log line naming the quoted path.
TEST(SearchThread, MissingStartDirectoryIsOneFailedListing) {
    TTempTree tree;
    const QString missing = tree.Path(QStringLiteral("gone"));
    const RSearchRun run = RunSearch(Options(missing));
    EXPECT_TRUE(run.Final.isReady);
    EXPECT_EQ(run.Final.CountDirectoriesFound, 1);
    EXPECT_EQ(run.Final.CountDirectoriesError, 1);
    EXPECT_THAT(run.Log, ElementsAre(QStringLiteral("Verzeichnis: \"") + missing +
                                     QStringLiteral("\" - Datei oder Verzeichnis nicht gefunden (2)")));
}

// a/b/up points at its ancestor a, and a/self points at its own folder. Following either would
// loop, so each adds one directory error and one cyclic-link log line. f.txt is delivered once.
TEST(SearchThread, LinkToAncestorIsSkippedAndTheWalkEnds) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a/f.txt"));
    tree.AddSymlink(QStringLiteral("a/b/up"), tree.Path(QStringLiteral("a")));
    tree.AddSymlink(QStringLiteral("a/self"), QStringLiteral("."));
    const RSearchRun run = RunSearch(Options(tree.Root()));
    EXPECT_TRUE(run.Final.isReady);
    EXPECT_EQ(run.Final.CountDirectoriesError, 2);
    EXPECT_EQ(run.Log.size(), 2);
    for (const QString& line : run.Log)
        EXPECT_THAT(line.toStdString(), HasSubstr("Zyklische Verknüpfung übersprungen"));
    EXPECT_EQ(run.Files.size(), 1u);
}

// A link to a folder that is not an ancestor is walked. The file keeps its path through the link,
// SymLink holds the real folder, and the link is the second directory after other.
TEST(SearchThread, LinkToSiblingDirectoryIsFollowedAndItsTargetRecorded) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("real/f.txt"));
    tree.AddSymlink(QStringLiteral("other/link"), tree.Path(QStringLiteral("real")));
    const RSearchRun run = RunSearch(Options(tree.Path(QStringLiteral("other"))));
    ASSERT_EQ(run.Files.size(), 1u);
    EXPECT_EQ(run.Files[0].PathFileName(), tree.Path(QStringLiteral("other/link/f.txt")));
    EXPECT_EQ(run.Files[0].SymLink, tree.Path(QStringLiteral("real")));
    EXPECT_EQ(run.Final.CountDirectoriesFound, 2);
}

// A link without a target is delivered as a file with the SymLink attribute and is not counted as
// a file error.
TEST(SearchThread, DanglingLinkIsAFileWithLinkAttributes) {
    TTempTree tree;
    tree.AddSymlink(QStringLiteral("dangling"), tree.Path(QStringLiteral("nowhere")));
    const RSearchRun run = RunSearch(Options(tree.Root()));
    ASSERT_EQ(run.Files.size(), 1u);
    EXPECT_TRUE(run.Files[0].Attributes().Contains(TFileAttribute::SymLink));
    EXPECT_EQ(run.Final.CountFilesError, 0);
}

// 40 × 25 = 1000 files, each delivered once. The first snapshot is empty and not ready, and only
// the last one is ready.
TEST(SearchThread, EveryAcceptedFileIsDeliveredExactlyOnce) {
    TTempTree tree;
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 25; ++f)
            tree.AddFile(QStringLiteral("d%1/f%2.txt").arg(d).arg(f));
    const RSearchRun run = RunSearch(Options(tree.Root()), {}, 10);
    EXPECT_EQ(run.Files.size(), 1000u);
    EXPECT_TRUE(HasNoDuplicates(run.FileNames()));
    EXPECT_TRUE(run.Final.ResultList.empty()); // a snapshot right after the last one holds nothing new
    EXPECT_TRUE(run.Snapshots.front().ResultList.empty());
    EXPECT_FALSE(run.Snapshots.front().isReady);
    EXPECT_TRUE(run.Snapshots.back().isReady);
    for (size_t i = 0; i + 1 < run.Snapshots.size(); ++i)
        EXPECT_FALSE(run.Snapshots[i].isReady);
}

// Setting cancel in the first snapshot handler ends the run ready and canceled before any file is
// delivered.
TEST(SearchThread, CancelFromSignalHandlerStopsTheSearch) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("x/f.txt"));
    const RSearchRun run =
        RunSearch(Options(tree.Root()), [](TSearchThread*, const RResults&, bool& cancel) { cancel = true; });
    EXPECT_TRUE(run.Final.isReady);
    EXPECT_TRUE(run.Final.isCanceled);
    EXPECT_TRUE(run.Files.empty());
}

TEST(SearchThread, CancelFromAnotherThreadEndsReadyAndCanceled) {
    TTempTree tree;
    for (int d = 0; d < 200; ++d)
        tree.AddFile(QStringLiteral("d%1/e/f.txt").arg(d));
    // The first snapshot waits until the other thread has cancelled, so the walk cannot finish first.
    bool cancelled = false;
    const RSearchRun run =
        RunSearch(Options(tree.Root()), [&](TSearchThread* search, const RResults&, bool&) {
            // Only the first snapshot starts the canceller; Cancel is called twice from a foreign
            // thread. Fewer than 200 delivered files show that the walk stopped early.
            if (cancelled) return;
            std::thread canceller([search] {
                search->Cancel();
                search->Cancel();
            });
            canceller.join();
            cancelled = true;
        });
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(run.Final.isReady);
    EXPECT_TRUE(run.Final.isCanceled);
    EXPECT_LT(run.Files.size(), 200u);
    EXPECT_TRUE(run.TerminateCalled);
}

// An unclosed bracket in the path exclude mask is fatal: terminate runs, FatalError names an
// invalid mask, and the run never becomes ready.
TEST(SearchThread, MalformedPathMaskEndsTheSearchWithAFatalError) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("f.txt"));
    RSearchOptions o = Options(tree.Root());
    o.PathExcludeMask = QStringLiteral("[abc");
    const RSearchRun run = RunSearch(o);
    EXPECT_TRUE(run.TerminateCalled);
    EXPECT_THAT(run.FatalError.toStdString(), HasSubstr("ungültige Maske"));
    EXPECT_FALSE(run.Final.isReady);
}

// The first snapshot, taken while the search runs, counts one task, and the last counts none.
// CountMaxTasks shows that at least one task existed.
TEST(SearchThread, SnapshotCountsTheSignalTaskWhileRunning) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("f.txt"));
    const RSearchRun run = RunSearch(Options(tree.Root()));
    EXPECT_EQ(run.Snapshots.front().CountTasks, 1); // the signal task
    EXPECT_EQ(run.Snapshots.back().CountTasks, 0);
    EXPECT_GT(run.Final.CountMaxTasks, 0);
}

// Three searches share a pool limited to one thread, and each must call terminate. The 20-second
// timer only ends the loop if they do not, and ended then stays below 3.
TEST(SearchThread, SearchesAtOnceNeverWaitForEachOthersSignalTasks) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a/f.txt"));
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    int ended = 0;
    QEventLoop loop;
    const auto terminate = [&](TSearchThread*) {
        if (++ended == 3) loop.quit();
    };
    for (int i = 0; i < 3; ++i)
        new TSearchThread(
            Options(tree.Root()), [](TSearchThread*, RResults&, bool&) {}, nullptr, terminate, 10, &pool);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ended, 3);
}

} // namespace
