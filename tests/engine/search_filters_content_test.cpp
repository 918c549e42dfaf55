// File filters and content search as a whole search runs them: counters, protocol, results.
#include "support/search_runner.h"
#include "support/temp_tree.h"

#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Options with only the start paths set; each test adds the filters it checks.
RSearchOptions Options(const QString& paths) {
    RSearchOptions o;
    o.Paths = paths;
    return o;
}

// drop.bak fails the exclude mask and note.md fails the include mask. big.txt has 5000 bytes, over
// the limit of 1024, and passes both masks, so only the size check rejects it. Each rejection
// raises one counter: 4 - 1 - 1 - 1 = 1 allowed, and only keep.txt is delivered.
TEST(SearchWithFilters, EachRejectionIsCountedOnceByItsFilter) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("keep.txt"), "1234");
    tree.AddFile(QStringLiteral("drop.bak"), "1234");
    tree.AddFile(QStringLiteral("note.md"), "1234");
    tree.AddFile(QStringLiteral("big.txt"), QByteArray(5000, 'x'));
    RSearchOptions o = Options(tree.Root());
    o.FileExcludeMask = QStringLiteral("*.bak;*.tmp");
    o.FileIncludeMask = QStringLiteral("*.txt");
    o.MaxSizeInclude = 1024;
    const RSearchRun run = RunSearch(o);
    EXPECT_EQ(run.Final.CountFilesFound, 4);
    EXPECT_EQ(run.Final.CountFilesMaskExclude, 1);
    EXPECT_EQ(run.Final.CountFilesMaskInclude, 1);
    EXPECT_EQ(run.Final.CountFilesSizeInclude, 1);
    EXPECT_EQ(run.Final.CountFilesAllowed(), 1);
    EXPECT_THAT(run.FileNames(), ElementsAre(tree.Path(QStringLiteral("keep.txt"))));
}

// A slash cannot be part of a file name, so the mask a/b is fatal. Terminate is called, the run
// never becomes ready, and FatalError holds the invalid-characters message.
TEST(SearchWithFilters, InvalidFileMaskEndsTheSearchWithItsMessage) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a.txt"));
    RSearchOptions o = Options(tree.Root());
    o.FileIncludeMask = QStringLiteral("a/b");
    const RSearchRun run = RunSearch(o);
    EXPECT_TRUE(run.TerminateCalled);
    EXPECT_FALSE(run.Final.isReady);
    EXPECT_EQ(run.FatalError, QStringLiteral("Ungültige Zeichen im Dateinamen"));
}

TEST(SearchWithContent, CountsEveryContentDecisionAndDeliversAcceptedFilesFilled) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("hit.txt"), "alpha beta\nbeta\n");
    tree.AddFile(QStringLiteral("miss.txt"), "alpha\n");
    tree.AddFile(QStringLiteral("excluded.txt"), "beta gamma\n");
    tree.AddSymlink(QStringLiteral("broken.txt"), tree.Path(QStringLiteral("nowhere")));
    RSearchOptions o = Options(tree.Root());
    o.SearchInclude = QStringLiteral("BETA");
    o.SearchExclude = QStringLiteral("gamma");
    const RSearchRun run = RunSearch(o);
    EXPECT_TRUE(run.Final.isReady);
    EXPECT_EQ(run.Final.CountFilesFound, 4);
    EXPECT_EQ(run.Final.CountFilesContentInclude, 1);
    EXPECT_EQ(run.Final.CountFilesContentExclude, 1);
    EXPECT_EQ(run.Final.CountFilesContentError, 1);
    EXPECT_EQ(run.Final.CountFilesContentFounds, 2);
    EXPECT_EQ(run.Final.CountFilesContentAllowed(), 1);
    ASSERT_EQ(run.Files.size(), 1u);
    const RFile& hit = run.Files[0];
    EXPECT_EQ(hit.Filename, QStringLiteral("hit.txt"));
    EXPECT_EQ(hit.Found, 2);
    EXPECT_EQ(hit.FoundRows, QStringLiteral("1,2"));
    EXPECT_EQ(hit.EncodingName(), QStringLiteral("<Sytsem-ANSI>"));
    // Listed by name only, described when opened: the record still carries the file's data.
    EXPECT_EQ(hit.Size, 16);
    EXPECT_GT(hit.WriteTime, 40000.0);
    EXPECT_EQ(hit.Attr, FileFlag::Normal);
    EXPECT_GE(hit.ImageIndex, 0);
    EXPECT_FALSE(hit.TypeName.isEmpty());
    ASSERT_EQ(run.Log.size(), 1);
    EXPECT_THAT(run.Log[0].toStdString(), HasSubstr("Inhalt: \""));
    EXPECT_THAT(run.Log[0].toStdString(), HasSubstr("broken.txt\" - "));
}

// 30 folders × 20 files = 600 files, and the odd f indices hold needle. That gives 300 delivered
// and 300 rejected by the include text. Tasks are back to 0 when the run ends.
TEST(SearchWithContent, ManyFilesInManyFoldersAreAllExamined) {
    TTempTree tree;
    for (int d = 0; d < 30; ++d)
        for (int f = 0; f < 20; ++f) tree.AddFile(QStringLiteral("d%1/f%2.txt").arg(d).arg(f), f % 2 ? "needle\n" : "hay\n");
    RSearchOptions o = Options(tree.Root());
    o.SearchInclude = QStringLiteral("needle");
    const RSearchRun run = RunSearch(o, {}, 10);
    EXPECT_EQ(run.Files.size(), 300u);
    EXPECT_EQ(run.Final.CountFilesContentInclude, 300);
    EXPECT_EQ(run.Final.CountFilesContentFounds, 300);
    EXPECT_EQ(run.Final.CountTasks, 0);
}

// The content a\n must end as aa\n, not aaaa\n: the file is rewritten once although it is reached
// twice. The second visit is logged as already processed through another path.
TEST(SearchWithContent, ReplacementThroughTwoLinksRewritesOnceAndSaysSo) {
    TTempTree tree;
    const QString real = tree.AddFile(QStringLiteral("real/f.txt"), "a\n");
    // A folder link into the start folder is not walked; a file link still reaches the file twice.
    tree.AddSymlink(QStringLiteral("second.txt"), real);
    RSearchOptions o = Options(tree.Root());
    o.SearchInclude = QStringLiteral("a");
    o.WithReplace = true;
    o.Replace = QStringLiteral("aa");
    const RSearchRun run = RunSearch(o);
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("aa\n"));
    EXPECT_EQ(run.Files.size(), 1u);
    EXPECT_EQ(run.Final.CountFilesContentError, 1);
    ASSERT_EQ(run.Log.size(), 1);
    EXPECT_THAT(run.Log[0].toStdString(), HasSubstr("schon über einen anderen Pfad bearbeitet"));
}

// With read-only permissions the rewrite cannot happen. The file is still listed, counted as a
// content error and logged with its quoted path, and its content stays foo.
TEST(SearchWithContent, ReadOnlyFileIsListedAndCountedAsContentError) {
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("ro.txt"), "foo\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    RSearchOptions o = Options(tree.Root());
    o.SearchInclude = QStringLiteral("foo");
    o.WithReplace = true;
    o.Replace = QStringLiteral("bar");
    const RSearchRun run = RunSearch(o);
    EXPECT_EQ(run.Files.size(), 1u);
    EXPECT_EQ(run.Final.CountFilesContentError, 1);
    ASSERT_EQ(run.Log.size(), 1);
    EXPECT_THAT(run.Log[0].toStdString(), HasSubstr("Inhalt: \"" + path.toStdString() + "\" - "));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("foo\n"));
}

} // namespace
