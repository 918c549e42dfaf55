/*
 * Tests the virtual string tree's model and view. Nodes added between BeginUpdate and EndUpdate
 * are announced in batches. Columns follow width rules with one fill column. The tests also cover
 * the header's column menu and clicks, painting of the empty-list message, spanning text and hits,
 * hints, forced selection, nested operations, and the automatic link and layout with a search box
 * on the same parent. Each test builds its own tree.
 */
#include "support/qt_printers.h"
#include "tree_test_support.h"
#include "ui/components/search_box.h"
#include "ui/components/virtual_string_tree.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using TestTree::RRow;

TEST(TreeUpdate, AdditionsAreAnnouncedOncePerParentWhenTheUpdateEnds) {
    TqimVirtualStringTree tree;
    // Fatal mode aborts at the first model inconsistency, so a wrong announcement during EndUpdate
    // fails the test.
    QAbstractItemModelTester tester(tree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A parent of -1 marks a top row; {0, ...} is a child of row 0.
    auto rows = std::make_shared<std::vector<RRow>>(std::vector<RRow>{{-1, {"ordner"}}, {0, {"alt"}}});
    TestTree::Fill(tree, rows, 1);
    tree.expandAll();
    QSignalSpy inserted(tree.Model(), &QAbstractItemModel::rowsInserted);

    tree.BeginUpdate();
    const TNode neu = tree.Model()->AddNode(NoNode, 2); // new top node
    const TNode tief = tree.Model()->AddNode(neu, 3);   // new node under it
    tree.Model()->AddNode(tief, 4);                     // and deeper
    // Five new nodes under the old folder, node 0.
    for (int i = 5; i < 10; ++i)
        tree.Model()->AddNode(0, i); // five under the old folder
    tree.MakeExpanded(tief);
    // Inside the update, the model still reports only the one old top row, and the new node has no
    // index.
    EXPECT_EQ(tree.Model()->rowCount(), 1) << "nothing is announced inside the update";
    EXPECT_FALSE(tree.Model()->IndexOf(neu).isValid());
    tree.EndUpdate();

    // Only two parents gain visible direct children: the root gains neu, and folder 0 gains five
    // nodes. The nodes below neu arrive with its subtree and get no announcement of their own.
    EXPECT_EQ(inserted.count(), 2) << "one announcement for the root, one for the old folder";
    EXPECT_EQ(tree.Model()->rowCount(), 2);
    // Folder 0 holds its old child plus the five new ones.
    EXPECT_EQ(tree.Model()->rowCount(tree.Model()->IndexOf(0)), 6);
    EXPECT_TRUE(tree.isExpanded(tree.Model()->IndexOf(tief)));
    EXPECT_TRUE(tree.isExpanded(tree.Model()->IndexOf(neu))) << "ancestors are expanded too";
}

TEST(TreeUpdate, RowsAnnouncedLaterAreNotReachableWhileEarlierOnesAreAnnounced) {
    TqimVirtualStringTree tree;
    auto rows = std::make_shared<std::vector<RRow>>(std::vector<RRow>{{-1, {"erster"}}, {-1, {"zweiter"}}});
    TestTree::Fill(tree, rows, 1);
    // Row data for the two nodes added below, one under each top row.
    rows->insert(rows->end(), {{0, {"a"}}, {1, {"b"}}});
    tree.BeginUpdate();
    tree.Model()->AddNode(0, 2);
    const TNode later = tree.Model()->AddNode(1, 3);
    std::vector<bool> reachable;
    // At each rowsInserted signal, records whether the node under the second top row already has
    // an index.
    QObject::connect(tree.Model(), &QAbstractItemModel::rowsInserted, &tree,
                     [&] { reachable.push_back(tree.Model()->IndexOf(later).isValid()); });
    tree.EndUpdate();
    EXPECT_EQ(reachable, (std::vector<bool>{false, true})) << "one announcement per folder, in order";
}

class TreeColumnWidths : public ::testing::Test {
protected:
    void SetUp() override {
        for (int c = 0; c < 3; ++c)
            tree.AddOtherColumn(QStringLiteral("S%1").arg(c), QString(), 80, 50, QString());
        tree.resize(400, 200);
        tree.show();
    }
    int Width(int column) const { return tree.header()->sectionSize(column); }
    TqimVirtualStringTree tree;
};

TEST_F(TreeColumnWidths, FillColumnTakesTheRestAndNoColumnGetsNarrowerThanItsMinimum) {
    const int available = tree.viewport()->width();
    // The fill column gets the viewport width minus the other two columns of 80 each.
    EXPECT_EQ(Width(0), available - 160);
    tree.header()->resizeSection(1, 20);
    // A resize below the minimum is raised to 50, and the fill column takes the 30 pixels given
    // up.
    EXPECT_EQ(Width(1), 50);
    EXPECT_EQ(Width(0), available - 130);
    tree.SetColumnVisible(2, false);
    // Hiding column 2 gives its 80 pixels to the fill column.
    EXPECT_EQ(Width(0), available - 50);
    tree.SetAutoSizeIndex(1);
    // Moving the auto-size index makes column 1 the fill column, and column 0 keeps its width.
    EXPECT_EQ(Width(1), available - Width(0));
    tree.header()->resizeSection(2, 60);
    tree.SetColumnVisible(2, true);
    tree.SetAutoResize(false);
    const int before = Width(1);
    tree.header()->resizeSection(0, 500);
    EXPECT_EQ(Width(1), before) << "no refit without automatic resizing";
}

TEST_F(TreeColumnWidths, FittedFillColumnKeepsItsContentsWhenTheOthersTakeTheWidth) {
    const QString name = QStringLiteral("ein recht langer Dateiname, der Platz braucht.txt");
    TestTree::Fill(tree, std::make_shared<std::vector<RRow>>(std::vector<RRow>{{-1, {name, "x", "y"}}}), 0);
    tree.AutoFitColumns();
    const int contents = tree.fontMetrics().horizontalAdvance(name);
    for (int c = 1; c < 3; ++c)
        tree.header()->resizeSection(c, 300); // more than the viewport holds
    // The other columns ask for 600 pixels together, more than the viewport holds, yet the fitted
    // fill column keeps at least the width of its content.
    EXPECT_GE(Width(0), contents) << "the file names must stay readable";
}

TEST_F(TreeColumnWidths, ColumnMenuFollowsTheOwnerAndKeepsOneColumn) {
    // The owner disables the entry for column 0 and hides the one for column 2, so the menu has
    // two actions.
    tree.OnHeaderAddPopupItem = [](TqimVirtualStringTree*, int column, TAddPopupItemType& cmd) {
        if (column == 0) cmd = TAddPopupItemType::apDisabled;
        if (column == 2) cmd = TAddPopupItemType::apHidden;
    };
    std::unique_ptr<QMenu> menu(tree.CreateColumnMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    // Column 1 is visible, so its action is checked, and triggering it hides the column.
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->actions()[1]->trigger();
    EXPECT_FALSE(tree.IsColumnVisible(1));

    tree.OnHeaderAddPopupItem = nullptr;
    tree.SetColumnVisible(2, false);
    std::unique_ptr<QMenu> last(tree.CreateColumnMenu(nullptr));
    // Columns 1 and 2 are now hidden, so column 0 is the last visible one. The hidden column 1 is
    // still listed and enabled.
    EXPECT_FALSE(last->actions()[0]->isEnabled()) << "the last visible column cannot be hidden";
    EXPECT_TRUE(last->actions()[1]->isEnabled());
}

TEST_F(TreeColumnWidths, HeaderClicksReachTheOwnerAndTheSortMarkShowsTheTreesOrder) {
    tree.header()->setSectionsClickable(true);
    std::vector<int> clicked;
    QObject::connect(&tree, &TqimVirtualStringTree::OnHeaderClick,
                     [&](int column) { clicked.push_back(column); });
    // 10 pixels past the start of column 2 is inside that column.
    const QPoint onColumn2(tree.header()->sectionViewportPosition(2) + 10, 5);
    QTest::mouseClick(tree.header()->viewport(), Qt::LeftButton, {}, onColumn2);
    EXPECT_EQ(clicked, std::vector<int>{2});
    // A click only reports the column; the sort indicator moves only when the tree itself sorts.
    EXPECT_EQ(tree.header()->sortIndicatorSection(), -1) << "the owner did not sort";
    tree.SortTree(1, Qt::DescendingOrder);
    QTest::mouseClick(tree.header()->viewport(), Qt::LeftButton, {}, onColumn2);
    // After SortTree(1, descending), the indicator shows the tree's column and order even after
    // another click on column 2.
    EXPECT_EQ(tree.header()->sortIndicatorSection(), 1);
    EXPECT_EQ(tree.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

QImage Shot(QWidget& widget) {
    return widget.grab().toImage();
}

TEST(TreePainting, EmptyListMessageIsShownOnlyWithoutRows) {
    TqimVirtualStringTree tree;
    tree.AddMainColumn(QStringLiteral("Datei"), QString(), 200, 50, QString());
    tree.resize(300, 200);
    tree.show();
    tree.SetEmptyListMessage(QString());
    const QImage blank = Shot(tree);
    tree.SetEmptyListMessage(QStringLiteral("< keine Dateien gefunden >"));
    EXPECT_NE(Shot(tree), blank);
    EXPECT_EQ(tree.EmptyListMessage(), QStringLiteral("< keine Dateien gefunden >"));
}

TEST(TreePainting, TextRunsOverEmptyNeighbourCellsOnlyWhenAsked) {
    TqimVirtualStringTree tree;
    auto rows = std::make_shared<std::vector<RRow>>(
        std::vector<RRow>{{-1, {"/ein/sehr/langer/pfad/der/nicht/in/die/spalte/passt", "", "9"}}});
    TestTree::Fill(tree, rows, 3);
    tree.SetAutoResize(false);
    for (int c = 0; c < 3; ++c)
        tree.SetColumnWidth(c, 80);
    tree.resize(300, 100);
    tree.show();
    // Row 0 has an overflowing path in column 0 and an empty column 1, so spanning can draw the
    // path into column 1.
    const QRect column1 = tree.visualRect(tree.Model()->IndexOf(0, 1));
    const QImage plain = tree.viewport()->grab(column1).toImage();
    tree.SetAutoSpanColumns(true);
    EXPECT_NE(tree.viewport()->grab(column1).toImage(), plain);
    const QRect column2 = tree.visualRect(tree.Model()->IndexOf(0, 2));
    tree.SetAutoSpanColumns(false);
    const QImage number = tree.viewport()->grab(column2).toImage();
    tree.SetAutoSpanColumns(true);
    // Column 2 holds "9", so the run stops before it, and its pixels stay the same.
    EXPECT_EQ(tree.viewport()->grab(column2).toImage(), number) << "a cell with text stops the run";
}

TEST(TreePainting, AHitStaysVisibleOnASelectedRow) {
    TqimVirtualStringTree tree;
    auto rows = std::make_shared<std::vector<RRow>>(std::vector<RRow>{{-1, {"vorne treffer hinten"}}});
    TestTree::Fill(tree, rows, 1);
    tree.SetAutoResize(false);
    tree.SetColumnWidth(0, 280);
    tree.resize(300, 100);
    tree.show();
    tree.activateWindow();
    // Waits until the window is active, so the selection is painted in the active highlight
    // colours.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    const auto select = [&] {
        tree.selectionModel()->select(tree.Model()->IndexOf(0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select();
    // On a selected row the hit is marked in the colour of the selected text: a light patch on the
    // dark selection (the test's style draws light text on a dark selection).
    ASSERT_LT(qGray(tree.palette().color(QPalette::Highlight).rgb()),
              qGray(tree.palette().color(QPalette::HighlightedText).rgb()));
    // Counts the light pixels, those with gray above 200, in row 0's rectangle.
    const auto markPixels = [&] {
        const QImage shot = tree.viewport()->grab(tree.visualRect(tree.Model()->IndexOf(0))).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += qGray(shot.pixel(x, y)) > 200;
        return count;
    };
    const int withoutHit = markPixels();
    tree.DoFilter(QStringLiteral("treffer"));
    select();
    // Lets the repaint requested by the filter and the selection run before the grab.
    QCoreApplication::processEvents();
    // The hit's text width times 8 pixel rows is a lower bound for the light patch.
    const int hitArea = tree.fontMetrics().horizontalAdvance(QStringLiteral("treffer")) * 8;
    EXPECT_GT(markPixels(), withoutHit + hitArea);
}

TEST(TreeHints, OwnHintElseTheTextThatDoesNotFit) {
    TqimVirtualStringTree tree;
    auto rows = std::make_shared<std::vector<RRow>>(
        std::vector<RRow>{{-1, {"kurz"}}, {-1, {"ein Text, der in keine schmale Spalte passt"}}});
    TestTree::Fill(tree, rows, 1);
    tree.SetAutoResize(false);
    tree.SetColumnWidth(0, 60);
    tree.resize(300, 200);
    tree.show();
    auto hintOf = [&](TNode node) { return tree.HintAt(tree.Model()->IndexOf(node)); };
    // The short text fits and gets no hint; the overlong text gets its whole text as the hint.
    EXPECT_EQ(hintOf(0), QString());
    EXPECT_EQ(hintOf(1), QStringLiteral("ein Text, der in keine schmale Spalte passt"));
    // The owner's hint replaces that fallback, even for text that fits.
    tree.Model()->OnGetHint = [](TNode, int) { return QStringLiteral("eigener Hinweis"); };
    EXPECT_EQ(hintOf(0), QStringLiteral("eigener Hinweis"));
}

TEST(TreeSelection, AlwaysSelectNodeKeepsTheFocusedRowSelected) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, TestTree::FlatRows(5, {}), 1);
    tree.SelectedAndFocused(3);
    tree.clearSelection();
    EXPECT_TRUE(tree.GetSelectedNodes().empty());
    // Turning the option on selects the focused row 3 at once, and clearing the selection again
    // leaves it selected.
    tree.SetAlwaysSelectNode(true);
    EXPECT_EQ(tree.GetSelectedNodes(), std::vector<TNode>{3});
    tree.clearSelection();
    EXPECT_EQ(tree.GetSelectedNodes(), std::vector<TNode>{3});
}

TEST(TreeOperations, CancelIsSeenOnlyWhileTheKindRuns) {
    TqimVirtualStringTree tree;
    // A cancel while nothing of that kind runs has no effect.
    tree.CancelOperation(TVTOperationKind::okExport);
    EXPECT_FALSE(tree.OperationCanceled(TVTOperationKind::okExport)) << "nothing runs";
    tree.StartOperation(TVTOperationKind::okExport);
    // Starts nest, so two starts need two ends before the kind stops running.
    tree.StartOperation(TVTOperationKind::okExport);
    tree.CancelOperation(TVTOperationKind::okExport);
    EXPECT_TRUE(tree.OperationCanceled(TVTOperationKind::okExport));
    // Cancelling is kept per kind.
    EXPECT_FALSE(tree.OperationCanceled(TVTOperationKind::okSortTree));
    tree.EndOperation(TVTOperationKind::okExport);
    EXPECT_TRUE(tree.IsOperationRunning(TVTOperationKind::okExport));
    tree.EndOperation(TVTOperationKind::okExport);
    EXPECT_FALSE(tree.IsOperationRunning(TVTOperationKind::okExport));
    // Ending the last run of the kind also clears its cancel.
    EXPECT_FALSE(tree.OperationCanceled(TVTOperationKind::okExport));
}

TEST(SearchBoxLink, LinksBothWaysAndTakesTheSpaceBelowTheTree) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* tree = new TqimVirtualStringTree(&form);
    layout->addWidget(tree);
    auto* box = new TqimSearchBox(&form);
    // Creating the box on the tree's parent links the two both ways without any further call.
    EXPECT_EQ(tree->qimSearchBox(), box);
    EXPECT_EQ(box->qimTreeView(), tree);
    form.resize(400, 300);
    form.show();
    layout->activate();
    // The box starts 2 pixels below the tree; bottom() is inclusive, hence the extra 1.
    EXPECT_EQ(box->geometry().top(), tree->geometry().bottom() + 1 + 2);
    // The form's 10-pixel margin, less 1 for the inclusive bottom.
    EXPECT_EQ(box->geometry().bottom(), form.height() - 10 - 1) << "the bar took the tree's bottom margin";
    EXPECT_EQ(box->geometry().left(), tree->geometry().left());

    box->SetqimTreeView(nullptr);
    layout->activate();
    EXPECT_EQ(tree->qimSearchBox(), nullptr);
    EXPECT_EQ(tree->geometry().bottom(), form.height() - 10 - 1) << "and gave it back";

    QWidget other;
    auto* lonelyBox = new TqimSearchBox(&other);
    auto* laterTree = new TqimVirtualStringTree(&other);
    // The link is made in either order of creation.
    EXPECT_EQ(laterTree->qimSearchBox(), lonelyBox) << "a tree placed later links too";

    QWidget plain;
    auto* plainTree = new TqimVirtualStringTree(&plain);
    new TqimSearchBox(&plain);
    // A parent without a layout gets one when the box is created, and the tree is placed in it.
    ASSERT_NE(plain.layout(), nullptr);
    EXPECT_GE(plain.layout()->indexOf(plainTree), 0) << "the tree fills its parent";
}

} // namespace
} // namespace Ostwerk
