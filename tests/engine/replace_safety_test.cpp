// A replacing search changes only the files it may change, and every name of a changed file
// shows the new content.
#include "support/search_runner.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

namespace {

// Returns the inode number of path. A failed stat fails the current test but still returns the
// zeroed field. The tests use it to show that a rewritten file keeps its inode.
ino_t InodeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_ino;
}

// Options for a replacing search over paths: search for alt and replace it with neu.
RSearchOptions Replacing(const QString& paths) {
    RSearchOptions o;
    o.Paths = paths;
    o.SearchInclude = QStringLiteral("alt");
    o.WithReplace = true;
    o.Replace = QStringLiteral("neu");
    return o;
}

// One file has three hard links, two in the tree and one in a separate temporary tree. The search
// meets it through both inside names and rewrites it once. The second meeting is logged and
// counted as a content error, so one record is delivered. All three names then show neu and keep
// the original inode.
TEST(ReplaceSafety, AFileWithSeveralNamesIsRewrittenForAllOfThem) {
    TTempTree tree, outside;
    const QString first = tree.AddFile(QStringLiteral("a/f.txt"), "alt\n");
    // Path only builds the name; folder b is created before the link call needs it.
    const QString second = tree.Path(QStringLiteral("b/g.txt"));
    const QString third = outside.Path(QStringLiteral("h.txt"));
    tree.AddDir(QStringLiteral("b"));
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(third).constData()), 0);
    const ino_t inode = InodeOf(first);

    const RSearchRun run = RunSearch(Replacing(tree.Root()));

    for (const QString& name : {first, second, third}) {
        EXPECT_EQ(ReadAll(name), "neu\n") << name.toStdString();
        EXPECT_EQ(InodeOf(name), inode) << name.toStdString();
    }
    // The name reached second was truly changed already through the first.
    EXPECT_EQ(run.Files.size(), 1u);
    EXPECT_EQ(run.Final.CountFilesContentError, 1);
    ASSERT_EQ(run.Log.size(), 1);
    EXPECT_THAT(run.Log[0].toStdString(), HasSubstr("schon über einen anderen Pfad bearbeitet"));
    // Listing a, hidden entries included, shows the rewrite left nothing beside f.txt.
    EXPECT_EQ(QDir(tree.Path(QStringLiteral("a")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("f.txt")});
}

// The start is a link to real. Inside real, out.txt links to a file in another tree, outdir links
// to a folder there, and in-link.txt links to target.txt. Files lying outside the real start
// folder are searched, listed and left unchanged. target.txt is rewritten once, and its second
// visit is a content error.
TEST(ReplaceSafety, FilesReachedThroughLinksAreRewrittenOnlyInsideTheStartFolders) {
    TTempTree tree, outside;
    const QString inside = tree.AddFile(QStringLiteral("real/in.txt"), "alt\n");
    const QString outFile = outside.AddFile(QStringLiteral("file.txt"), "alt\n");
    const QString outFolderFile = outside.AddFile(QStringLiteral("folder/deep.txt"), "alt\n");
    const QString insideTarget = tree.AddFile(QStringLiteral("real/target.txt"), "alt\n");
    const QString fileLink = tree.AddSymlink(QStringLiteral("real/out.txt"), outFile);
    tree.AddSymlink(QStringLiteral("real/outdir"), outside.Path(QStringLiteral("folder")));
    tree.AddSymlink(QStringLiteral("real/in-link.txt"), QStringLiteral("target.txt"));
    // The start folder is itself reached through a link: its real path counts.
    const QString start = tree.AddSymlink(QStringLiteral("start"), tree.Path(QStringLiteral("real")));

    const RSearchRun run = RunSearch(Replacing(start));

    EXPECT_EQ(ReadAll(inside), "neu\n");
    EXPECT_EQ(ReadAll(insideTarget), "neu\n");
    EXPECT_EQ(ReadAll(outFile), "alt\n");
    EXPECT_EQ(ReadAll(outFolderFile), "alt\n");
    EXPECT_TRUE(QFileInfo(fileLink).isSymLink());
    // Searched and listed, but counted as content errors.
    EXPECT_EQ(run.Files.size(), 4u);
    EXPECT_EQ(run.Final.CountFilesContentFounds, 4);
    EXPECT_EQ(run.Final.CountFilesContentError, 3); // the two outside, and target.txt reached twice
    QStringList refused;
    for (const QString& line : run.Log)
        if (line.contains(QStringLiteral("außerhalb"))) refused << line;
    // Builds the exact refusal line, with the path spelled through the start link rather than the
    // real folder.
    const auto refusal = [](const QString& path) {
        return QStringLiteral(
                   "Inhalt: \"%1\" - Die Datei liegt außerhalb der Startverzeichnisse (nicht ersetzt)")
            .arg(path);
    };
    EXPECT_THAT(refused, UnorderedElementsAreArray({refusal(start + QStringLiteral("/out.txt")),
                                                    refusal(start + QStringLiteral("/outdir/deep.txt"))}));
}

} // namespace
