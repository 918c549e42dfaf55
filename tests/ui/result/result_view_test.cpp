/*
 * Checks how the result view lays out, sorts, names, copies and filters found files in its list,
 * flat and tree types, mostly on the fixture's sample of four files in the root and three folders.
 * Each table case calls Restart and Start, so it begins with a fresh tree and view of the stored
 * view type. Expectations read the model through Outline, which lists column 0 with two blanks per
 * level, through NodeNamed for single nodes, and through the view's name, hint and clipboard
 * functions. Column choices go through the settings functions, so the hidden-column tests also pin
 * the stored strings.
 */
#include "result_view_fixture.h"
#include "ui/result/result_paths.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>

namespace Ostwerk {
namespace {

using Testing::FileAt;
using Testing::SampleTree;

// Only gives the shared fixture its own test suite name.
class ResultView : public Testing::ResultViewFixture {};

TEST_F(ResultView, EachViewTypePlacesTheFilesAsItSays) {
    struct RCase {
        TViewType Type;
        QStringList Outline;
        QString RootCount; // counter column of the first row
    };
    // The list shows bare files sorted by path, flat puts the files under one node per folder, and
    // the tree nests one node per path segment.
    const RCase cases[] = {
        {TViewType::vtList, {"wurzel.txt", "a.png", "b.txt", "c.txt"}, ""},
        {TViewType::vtFlat,
         {"/", "  wurzel.txt", "/home/anna", "  a.png", "  b.txt", "/home/bert/tief", "  c.txt"},
         "1"},
        {TViewType::vtTree,
         {"/", "  home", "    anna", "      a.png", "      b.txt", "    bert", "      tief", "        c.txt",
          "  wurzel.txt"},
         "2"},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        Restart();
        Start(c.Type, SampleTree());
        EXPECT_EQ(Outline(), c.Outline);
        const QModelIndex first = Tree->model()->index(0, 0);
        // The counter column 15 of the first row is empty in the list, 1 for the flat "/" node
        // holding one file, and 2 for the tree root holding "home" and the root file.
        EXPECT_EQ(Tree->model()->index(0, 15).data().toString(), c.RootCount);
        // Every folder node must be expanded and bold, and no file node bold.
        for (TNode node = Tree->Model()->First(); node != NoNode; node = Tree->Model()->Next(node)) {
            const bool directory = Tree->Model()->NodeType(node) == ntDirectory;
            if (directory) {
                EXPECT_TRUE(Tree->isExpanded(Tree->Model()->IndexOf(node)));
            }
            EXPECT_EQ(Tree->Model()->IndexOf(node).data(Qt::FontRole).value<QFont>().bold(), directory);
        }
        // Only the list view hides the root decoration.
        EXPECT_EQ(Tree->rootIsDecorated(), c.Type != TViewType::vtList);
        // The list starts sorted by path, which puts the root file first; the other types start
        // sorted by file name.
        EXPECT_EQ(Tree->SortColumn(), c.Type == TViewType::vtList ? rsPath : rsFile);
        EXPECT_TRUE(first.isValid());
    }
}

TEST_F(ResultView, TreeViewStaysExpandedAndShowsTheDeepestNamesAfterSorting) {
    Window.show();
    const QString deepName = QStringLiteral("tief_verschachtelte_datei.txt");
    // Files at three depths; all eight folder nodes must stay expanded after the initial sort.
    Start(TViewType::vtTree,
          {FileAt("/a/b/c/d/e", deepName), FileAt("/a/x", "oben.txt"), FileAt("/a/b/y", "mitte.txt")});
    // Pending events are run first so the shown window has settled before the checks.
    QCoreApplication::processEvents();
    int folders = 0;
    for (TNode node = Tree->Model()->First(); node != NoNode; node = Tree->Model()->Next(node)) {
        if (!Tree->Model()->HasChildren(node)) continue;
        ++folders;
        EXPECT_TRUE(Tree->isExpanded(Tree->Model()->IndexOf(node)))
            << Tree->Model()->CellText(node, 0).toStdString();
    }
    EXPECT_EQ(folders, 8); // /, a, b, c, d, e, x and y
    const TNode deepest = Tree->Model()->Last();
    const QRect cell = Tree->visualRect(Tree->Model()->IndexOf(deepest, 0));
    // The width left in column 0 right of the cell's indented left edge must be at least the pixel
    // width of the long name.
    EXPECT_GE(Tree->header()->sectionSize(0) - cell.left(), Tree->fontMetrics().horizontalAdvance(deepName))
        << "the file name must fit its column";
}

TEST_F(ResultView, DirectoryNodesShowTheirPathAsHintAndOnlyTheirCaption) {
    Start(TViewType::vtTree, SampleTree());
    // A folder node has its path as hint on the file column, no size text, and its child count, 2,
    // in the counter column.
    const TNode anna = NodeNamed("anna");
    EXPECT_EQ(View->GetHint(anna, rsFile), QStringLiteral("/home/anna"));
    EXPECT_EQ(View->GetText(anna, rsSize), QString());
    EXPECT_EQ(View->GetText(anna, 15), QStringLiteral("2"));
    // NodeFilename gives the folder's path only when its flag is set, otherwise an empty name.
    EXPECT_EQ(View->NodeFilename(anna, true), QStringLiteral("/home/anna"));
    EXPECT_EQ(View->NodeFilename(anna, false), QString());
    // Only column 0 shows the folder icon; the path column shows none.
    EXPECT_FALSE(Tree->Model()->IndexOf(anna).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(Tree->Model()->IndexOf(anna, rsPath).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(ResultView, NodeWithoutFileRecordShowsNothingAndHasNoName) {
    Start(TViewType::vtList, SampleTree());
    // A file node pointing at 99, past the four stored records, must yield empty text, hint and
    // name.
    const TNode stray = Tree->Model()->AddNode(NoNode, 99, ntFile);
    EXPECT_EQ(View->GetText(stray, rsFile), QString());
    EXPECT_EQ(View->GetHint(stray, rsSize), QString());
    EXPECT_EQ(View->NodeFilename(stray, true), QString());
}

TEST_F(ResultView, HeaderClicksSortByColumnAndTieOnName) {
    struct RCase {
        const char* Name;
        std::vector<int> Clicks;
        bool SearchRunning;
        QStringList Outline;
    };
    // Size ascending puts 5 and 10 bytes first, then the two 300-byte files in name order; a
    // second click reverses all of it.
    const RCase cases[] = {
        {"size ascending, equal sizes by name", {rsSize}, false, {"c.txt", "wurzel.txt", "a.png", "b.txt"}},
        {"second click turns the order", {rsSize, rsSize}, false, {"b.txt", "a.png", "wurzel.txt", "c.txt"}},
        {"type names", {rsFiletype}, false, {"a.png", "b.txt", "c.txt", "wurzel.txt"}},
        {"new column starts ascending",
         {rsSize, rsSize, rsFile},
         false,
         {"a.png", "b.txt", "c.txt", "wurzel.txt"}},
        {"ignored while a search runs", {rsSize}, true, {"wurzel.txt", "a.png", "b.txt", "c.txt"}},
        {"counter column is no sort column", {15}, false, {"wurzel.txt", "a.png", "b.txt", "c.txt"}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Start(TViewType::vtList, SampleTree());
        // IsSearchRunning is replaced for each case; while it returns true a header click leaves
        // the order as it is.
        View->IsSearchRunning = [&] { return c.SearchRunning; };
        for (int column : c.Clicks)
            emit Tree->header()->sectionClicked(column);
        EXPECT_EQ(Outline(), c.Outline);
        // After all clicks the header's sort indicator must name the tree's sort column, ignored
        // clicks included.
        EXPECT_EQ(Tree->header()->sortIndicatorSection(), Tree->SortColumn())
            << "the header shows the tree's order";
    }
}

TEST_F(ResultView, TreeViewSortsFoldersBeforeFilesInBothDirections) {
    Start(TViewType::vtTree, SampleTree());
    // The file column is already the sort column, so this click turns it descending.
    emit Tree->header()->sectionClicked(rsFile);
    EXPECT_EQ(Tree->SortDirection(), Qt::DescendingOrder);
    // Descending reverses the names and also puts the root file ahead of the "home" folder.
    EXPECT_EQ(Outline(), (QStringList{"/", "  wurzel.txt", "  home", "    bert", "      tief",
                                      "        c.txt", "    anna", "      b.txt", "      a.png"}));
    // A click on a new column starts ascending again, so the folder is back on top and the root
    // file is last.
    emit Tree->header()->sectionClicked(rsSize);
    EXPECT_EQ(Outline().mid(0, 2), (QStringList{"/", "  home"})) << "folders stay on top";
    EXPECT_EQ(Outline().last(), QStringLiteral("  wurzel.txt"));
}

TEST_F(ResultView, HiddenColumnsAreStoredPerViewTypeAndSearchKind) {
    Start(TViewType::vtList, SampleTree());
    // Hiding a column through the column menu changes only the stored set for list view with no
    // include text.
    std::unique_ptr<QMenu> menu(Tree->CreateColumnMenu(nullptr));
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Erweiterung")) action->trigger();
    EXPECT_FALSE(Tree->IsColumnVisible(rsExtension));
    EXPECT_EQ(GetInvisibleColumns(TViewType::vtList, true), QStringLiteral("1,2,3,5,7,9,11,12"));
    // The set for searches with include text keeps its own value.
    EXPECT_EQ(GetInvisibleColumns(TViewType::vtList, false), QStringLiteral("1,5,7"))
        << "searches with text keep their own";

    // Switching the type applies that type's own hidden set, where the extension column is
    // visible, and stores the type.
    View->SetViewType(TViewType::vtTree);
    EXPECT_TRUE(Tree->IsColumnVisible(rsExtension));
    EXPECT_EQ(GetViewType(), TViewType::vtTree);
    View->SetViewType(TViewType::vtList);
    EXPECT_FALSE(Tree->IsColumnVisible(rsExtension));

    // With include text on, the other stored set applies, where both the extension and the found
    // column are visible.
    View->SetSearchInclude(true);
    View->ApplyColumnVisibility();
    EXPECT_TRUE(Tree->IsColumnVisible(rsExtension));
    EXPECT_TRUE(Tree->IsColumnVisible(rsFound));
}

TEST_F(ResultView, ColumnMenuKeepsTheNamesAndOffersTextColumnsOnlyWithIncludeText) {
    const QStringList textColumns{"Anz.", "Zeilen", "Kodierung", "MIME-Typ"};
    // Run without and then with include text; the four text columns are offered only with it,
    // giving 12 against 16 entries.
    for (bool include : {false, true}) {
        SCOPED_TRACE(include);
        Restart();
        Start(TViewType::vtList, {}, include);
        std::unique_ptr<QMenu> menu(Tree->CreateColumnMenu(nullptr));
        QStringList offered;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("Datei")) {
                // The file column's entry is disabled, so that column can't be hidden, while the
                // path column's entry stays enabled.
                EXPECT_FALSE(action->isEnabled());
            }
            if (action->text() == QStringLiteral("Pfad")) {
                EXPECT_TRUE(action->isEnabled());
            }
        }
        for (const QString& caption : textColumns)
            EXPECT_EQ(offered.contains(caption), include) << caption.toStdString();
        EXPECT_EQ(offered.size(), include ? 16 : 12);
    }
}

TEST_F(ResultView, FillColumnTakesTheWidthTheOtherColumnsLeave) {
    Window.show();
    Start(TViewType::vtList, SampleTree());
    // The fill column is the path in list view and the file name in flat view.
    EXPECT_EQ(Tree->AutoSizeIndex(), rsPath);
    View->SetViewType(TViewType::vtFlat);
    ASSERT_EQ(Tree->AutoSizeIndex(), rsFile);
    int others = 0;
    for (int column = 1; column < 16; ++column)
        if (Tree->IsColumnVisible(column)) others += Tree->header()->sectionSize(column);
    // The fill column takes the viewport width left by the other visible columns, but never less
    // than 100.
    EXPECT_EQ(Tree->header()->sectionSize(rsFile), std::max(100, Tree->viewport()->width() - others));
    // Asking for 20 pixels on the path column is held at its minimum of 100.
    Tree->header()->resizeSection(rsPath, 20);
    EXPECT_EQ(Tree->header()->sectionSize(rsPath), 100) << "no narrower than its minimum width";
}

TEST_F(ResultView, SwitchingFromListToTreeKeepsFocusAndSelection) {
    Start(TViewType::vtList, SampleTree());
    Tree->SelectNodes(NodeNamed("b.txt"), NodeNamed("b.txt"), false);
    // The true flag adds c.txt to the selection of b.txt; the current index then moves to c.txt
    // without touching the selection.
    Tree->SelectNodes(NodeNamed("c.txt"), NodeNamed("c.txt"), true);
    Tree->selectionModel()->setCurrentIndex(Tree->Model()->IndexOf(NodeNamed("c.txt")),
                                            QItemSelectionModel::NoUpdate);
    EXPECT_EQ(View->LastFocusedFilename(), QStringLiteral("/home/bert/tief/c.txt"));

    // After the switch to the tree, focus and selection are on the same files again, matched by
    // file name.
    View->SetViewType(TViewType::vtTree);
    EXPECT_EQ(View->NodeFilename(Tree->FocusedNode(), true), QStringLiteral("/home/bert/tief/c.txt"));
    EXPECT_EQ(View->NodeFilenames(true, true), (QStringList{"/home/anna/b.txt", "/home/bert/tief/c.txt"}));
    // The remembered selection equals what the tree now shows.
    EXPECT_EQ(View->LastSelectedFilenames(), View->NodeFilenames(true, true));
}

TEST_F(ResultView, PausedTrackingKeepsTheLastNames) {
    Start(TViewType::vtFlat, SampleTree());
    Tree->clearSelection();
    Tree->SelectedAndFocused(NodeNamed("b.txt"));
    // With tracking off, changes of focus and selection don't update the remembered names; b.txt
    // stays.
    View->SetTracking(false);
    Tree->clearSelection();
    Tree->SelectedAndFocused(NodeNamed("c.txt"));
    EXPECT_EQ(View->LastFocusedFilename(), QStringLiteral("/home/anna/b.txt"));
    EXPECT_EQ(View->LastSelectedFilenames(), QStringList{"/home/anna/b.txt"});
    // With tracking back on the next focus change is remembered again.
    View->SetTracking(true);
    Tree->SelectedAndFocused(NodeNamed("wurzel.txt"));
    EXPECT_EQ(View->LastFocusedFilename(), QStringLiteral("/wurzel.txt"));
}

TEST_F(ResultView, WithoutRememberedNamesTheFirstLeafIsSelectedAndFocused) {
    Start(TViewType::vtTree, SampleTree());
    // With nothing remembered, the first file in tree order, a.png, becomes the selected and
    // focused node.
    EXPECT_EQ(View->NodeFilenames(true, true), QStringList{"/home/anna/a.png"});
    EXPECT_EQ(Tree->FocusedNode(), NodeNamed("a.png"));
}

TEST_F(ResultView, CopiesFileNamesWithLineBreaksOrLeavesTheClipboard) {
    struct RCase {
        const char* Name;
        TViewType Type;
        QStringList Selected; // captions
        bool OnlySelected;
        QString Filter;
        bool CheckFilter;
        QString Clipboard;
    };
    // All four files in path order, each name ending with CR LF, the last one too.
    const QString all = "/wurzel.txt\r\n/home/anna/a.png\r\n/home/anna/b.txt\r\n/home/bert/tief/c.txt\r\n";
    const RCase cases[] = {
        {"nothing selected", TViewType::vtList, {}, true, "", true, "vorher"},
        {"one selected", TViewType::vtList, {"b.txt"}, true, "", true, "/home/anna/b.txt\r\n"},
        {"all with shift", TViewType::vtList, {"b.txt"}, false, "", true, all},
        {"a selected folder gives its files",
         TViewType::vtTree,
         {"bert"},
         true,
         "",
         true,
         "/home/bert/tief/c.txt\r\n"},
        {"filter respected",
         TViewType::vtList,
         {},
         false,
         "txt",
         true,
         "/wurzel.txt\r\n/home/anna/b.txt\r\n/home/bert/tief/c.txt\r\n"},
        {"filter ignored", TViewType::vtList, {}, false, "txt", false, all},
    };
    // SetExportCheckFilter decides whether copying all respects the typed filter; "txt" leaves
    // three of the four files.
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Start(c.Type, SampleTree());
        SetExportCheckFilter(c.CheckFilter);
        if (!c.Filter.isEmpty()) Tree->DoFilter(c.Filter);
        Tree->clearSelection();
        for (const QString& caption : c.Selected)
            Tree->SelectNodes(NodeNamed(caption), NodeNamed(caption), true);
        // The clipboard is preset to "vorher" so a copy of nothing can be told apart from an empty
        // copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        // False copies all rows, true only the selected ones, where a selected folder gives the
        // files below it.
        View->FilenamesToClipboard(c.OnlySelected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.Clipboard);
        // The wait banner must be hidden again after copying.
        EXPECT_FALSE(Banner->WaitBanner()->isVisible());
    }
}

TEST_F(ResultView, FilterLabelCountsFilesAndSeconds) {
    Start(TViewType::vtList, SampleTree());
    Window.show();
    // The seconds vary from run to run, so only the form of the label is matched: count, singular
    // or plural, and three decimals.
    const QRegularExpression one(QStringLiteral("^\\(gefiltert: 1 Datei - \\d+,\\d{3} Sekunden\\)$"));
    const QRegularExpression three(QStringLiteral("^\\(gefiltert: 3 Dateien - \\d+,\\d{3} Sekunden\\)$"));
    Box->FilterEdit()->setEditText(QStringLiteral("wurzel"));
    // The filter text takes effect only through ApplyFilter, after which the label is checked.
    Box->ApplyFilter();
    EXPECT_TRUE(one.match(FilteredLabel->text()).hasMatch()) << FilteredLabel->text().toStdString();
    Box->FilterEdit()->setEditText(QStringLiteral("txt"));
    Box->ApplyFilter();
    EXPECT_TRUE(three.match(FilteredLabel->text()).hasMatch()) << FilteredLabel->text().toStdString();
    EXPECT_FALSE(Banner->WaitBanner()->isVisible());
    // Cancelling the filter clears the label.
    Tree->DoFilterCancel();
    EXPECT_EQ(FilteredLabel->text(), QString());
}

} // namespace
} // namespace Ostwerk
