/*
 * Tests how dropped files and folders become field texts. The three text builders from
 * dropped_paths are first called directly on paths in a temporary tree. Then a simulated
 * drag-enter and drop on the main window's combo box editors checks that the window writes those
 * texts into its fields. The fixture builds a fresh tree for each test, and Paths turns
 * tree-relative names into real paths so the cases stay short.
 */
#include "main_form_fixture.h"

#include "ui/main/dropped_paths.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace Ostwerk::Test {
namespace {

// Each test gets a tree with two files in one folder, plain folders, a nested folder, two folders
// whose names differ only in case, and a file whose name holds both a comma and a semicolon.
class DroppedPathsTest : public ::testing::Test {
protected:
    DroppedPathsTest() {
        Tree.AddFile(QStringLiteral("a/x.txt"));
        Tree.AddFile(QStringLiteral("a/y.log"));
        Tree.AddDir(QStringLiteral("b"));
        Tree.AddDir(QStringLiteral("src"));
        Tree.AddDir(QStringLiteral("docs/api"));
        Tree.AddDir(QStringLiteral("Src"));
        // The comma and the semicolon in this name let the separator test see whether a list
        // character splits one item into two.
        Tree.AddFile(QStringLiteral("odd,name;x.txt"));
    }
    // Paths of the tree given by their names relative to it; "/" stays the root.
    QStringList Paths(const QStringList& aNames) const {
        QStringList paths;
        for (const QString& name : aNames)
            paths << (name.startsWith(QLatin1Char('/')) ? name : Tree.Path(name));
        return paths;
    }

    TTempTree Tree;
};

TEST_F(DroppedPathsTest, FieldTextsFollowTheDroppedItems) {
    struct RCase {
        QString (*Handler)(const QStringList&);
        QStringList Dropped;
        QStringList Expected; // relative to the tree; empty: the field stays as it is
    };
    // Every handler joins its items with a comma, so each expected list is joined the same way
    // before comparing.
    const QString sep = QStringLiteral(",");
    const RCase cases[] = {
        // A file gives its folder; the folders sorted, each once.
        {DroppedPathsText, {"b", "a/x.txt"}, {"a", "b"}},
        {DroppedPathsText, {"b", "b", "a/x.txt", "a/y.log"}, {"a", "b"}},
        // The folder names of the path masks; the root has none.
        {DroppedPathMasksText, {"src", "docs/api"}, {"src", "api"}},
        {DroppedPathMasksText, {"/"}, {}},
        {DroppedPathMasksText, {"a/x.txt"}, {"a"}},
        // File masks take only files.
        {DroppedFileMasksText, {"src", "b"}, {}},
        {DroppedFileMasksText, {"a/x.txt", "a/y.log"}, {"x.txt", "y.log"}},
        {DroppedFileMasksText, {"a/x.txt", "docs"}, {"x.txt"}},
    };
    for (const RCase& c : cases) {
        const QString text = c.Handler(Paths(c.Dropped));
        QString expected;
        // Only DroppedPathsText yields full folder paths, so only its expected names are turned
        // into tree paths; the mask handlers yield bare names.
        if (c.Handler == DroppedPathsText)
            expected = Paths(c.Expected).join(sep);
        else
            expected = c.Expected.join(sep);
        // The dropped names, joined with bars, tell which case failed.
        EXPECT_EQ(text, expected) << c.Dropped.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(DroppedPathsTest, FoldersDifferingOnlyInCaseCountOnce) {
    // No comma in the result means the two spellings gave a single item: src and Src count as one
    // folder.
    EXPECT_EQ(DroppedPathsText(Paths({"src", "Src"})).count(QLatin1Char(',')), 0);
}

TEST_F(DroppedPathsTest, ANameWithAListSeparatorStaysOneItem) {
    // The odd name is quoted so its comma and semicolon are not read as separators, while x.txt
    // stays bare.
    EXPECT_EQ(DroppedFileMasksText(Paths({"odd,name;x.txt", "a/x.txt"})),
              QStringLiteral("\"odd,name;x.txt\",x.txt"));
}

// Drops the items on the field's editor, as a file manager does.
void DropOn(QComboBox* aField, const QStringList& aPaths) {
    // Both events share one mime data object holding local-file URLs, and the drag-enter goes
    // first, in the order a real drag delivers them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : aPaths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aField->lineEdit(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aField->lineEdit(), &drop);
}

TEST_F(MainFormTest, DroppedFoldersBecomeOneCheckedEntry) {
    Open();
    const QString other = Tree.AddDir(QStringLiteral("other"));
    const QString file = Tree.AddFile(QStringLiteral("other/z.txt"));
    // The file stands for its folder other. Both folders are sorted, so Data comes first, and they
    // join into one comma-separated entry that is also checked.
    DropOn(List("cbPaths"), {file, Data});
    const QString joined = QStringList{Data, other}.join(QLatin1Char(','));
    EXPECT_EQ(List("cbPaths")->Text(), joined);
    EXPECT_EQ(List("cbPaths")->CheckedItems(), QStringList{joined});
    // Both folders exist, so validation leaves the start button enabled.
    EXPECT_TRUE(StartButton()->isEnabled());

    // On a file mask field only the file counts and gives its name; the folder is left out.
    DropOn(List("cbFileExcludeMask"), {file, Data});
    EXPECT_EQ(List("cbFileExcludeMask")->CheckedItems(), QStringList{QStringLiteral("z.txt")});
    // A folder on a path mask field gives only its last name.
    DropOn(List("cbPathIncludeMask"), {Data});
    EXPECT_EQ(List("cbPathIncludeMask")->CheckedItems(), QStringList{QStringLiteral("data")});
    // Only folders on a file mask field: nothing changes.
    const QString before = List("cbFileIncludeMask")->Text();
    DropOn(List("cbFileIncludeMask"), {Data, other});
    EXPECT_EQ(List("cbFileIncludeMask")->Text(), before);
}

} // namespace
} // namespace Ostwerk::Test
