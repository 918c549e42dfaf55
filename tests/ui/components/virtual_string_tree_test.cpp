/*
 * Tests the string tree widget above its model: the text filter with its hooks and signals, search
 * with wrap-around and F3, Esc handling together with a search box, jumping to selected rows,
 * stored invisible columns, the counter column's splitter rules, the nesting wait cursor and
 * right-click selection. Trees are filled through TestTree::Fill, so node handles equal row
 * numbers in FilterRows or FlatRows. A node counts as shown when the model gives it a valid index.
 * Expected vectors are therefore row numbers in tree order.
 */
#include "support/qt_printers.h"
#include "tree_test_support.h"
#include "ui/components/search_box.h"
#include "ui/components/virtual_string_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using TestTree::RRow;

// 0 Ordner A            1 datei1 (xABCx)   2 datei2
// 3 Ordner abc          4 kind   5 enkel (below 4)
// 6 sonst
std::shared_ptr<std::vector<RRow>> FilterRows() {
    return std::make_shared<std::vector<RRow>>(std::vector<RRow>{{-1, {"Ordner A", ""}},
                                                                 {0, {"datei1", "xABCx"}},
                                                                 {0, {"datei2", "nichts"}},
                                                                 {-1, {"Ordner abc", ""}},
                                                                 {3, {"kind", "q"}},
                                                                 {4, {"enkel", "r"}},
                                                                 {-1, {"sonst", "y"}}});
}

// Walks every node, hidden ones included, and keeps those with a valid model index, so rows hidden
// by the filter drop out.
std::vector<TNode> ShownNodes(const TqimVirtualStringTree& tree) {
    std::vector<TNode> shown;
    for (TNode n = tree.Model()->First(); n != NoNode; n = tree.Model()->Next(n))
        if (tree.Model()->IndexOf(n).isValid()) shown.push_back(n);
    return shown;
}

TEST(TreeFilter, KeepsMatchesTheirAncestorsAndWholeSubtreesOfMatchedFolders) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, FilterRows(), 2);
    // "abc" matches row 1 through its second cell "xABCx" regardless of case, and row 3 through
    // its name. Row 0 stays as the ancestor of a match and rows 4 and 5 stay as the subtree of the
    // matched folder 3, while rows 2 and 6 are hidden. The run has ended when DoFilter returns, so
    // qimIsFiltering is already false.
    tree.DoFilter(QStringLiteral("abc"));
    EXPECT_TRUE(tree.qimFiltered());
    EXPECT_FALSE(tree.qimIsFiltering());
    EXPECT_EQ(ShownNodes(tree), (std::vector<TNode>{0, 1, 3, 4, 5}));
    EXPECT_EQ(tree.qimFilterCount(), 4u) << "the ancestor 0 only leads to a match";
    EXPECT_TRUE(tree.isExpanded(tree.Model()->IndexOf(4)));
    // The leaves among the shown rows are 1 and 5. With the second argument true, the hidden
    // leaves 2 and 6 are returned as well.
    EXPECT_EQ(tree.GetLastLevelNodes(false, false), (std::vector<TNode>{1, 5}));
    EXPECT_EQ(tree.GetLastLevelNodes(false, true), (std::vector<TNode>{1, 2, 5, 6}));
}

TEST(TreeFilter, HiddenColumnsNeverMatchAndHidingReRunsTheFilter) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, FilterRows(), 2);
    int notified = 0;
    QObject::connect(&tree, &TqimVirtualStringTree::OnColumnVisibilityChanged, [&] { ++notified; });
    tree.DoFilter(QStringLiteral("abc"));
    // Hiding column 1 fires the visibility signal once and filters again. Row 1 matched only
    // through that column, so it and its ancestor 0 drop out, which leaves folder 3 and its
    // subtree as three matches.
    tree.SetColumnVisible(1, false);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(ShownNodes(tree), (std::vector<TNode>{3, 4, 5}));
    EXPECT_EQ(tree.qimFilterCount(), 3u);
}

TEST(TreeFilter, EmptyTextOrCancelShowsAllRows) {
    // One pass ends the filter with an empty text and the other with DoFilterCancel. Both show all
    // seven rows again, but only the cancel path emits qimOnFilterCancel.
    for (bool viaCancel : {false, true}) {
        TqimVirtualStringTree tree;
        TestTree::Fill(tree, FilterRows(), 2);
        int cancels = 0;
        QObject::connect(&tree, &TqimVirtualStringTree::qimOnFilterCancel, [&] { ++cancels; });
        tree.DoFilter(QStringLiteral("sonst"));
        ASSERT_EQ(ShownNodes(tree).size(), 1u);
        if (viaCancel)
            tree.DoFilterCancel();
        else
            tree.DoFilter(QString());
        EXPECT_FALSE(tree.qimFiltered());
        EXPECT_EQ(ShownNodes(tree).size(), 7u);
        EXPECT_EQ(cancels, viaCancel ? 1 : 0);
    }
}

TEST(TreeFilter, HooksMayChangeTextAndOverruleRows) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, FilterRows(), 2);
    // The before hook replaces the typed "zzz" with "datei", which would match rows 1 and 2. The
    // node hook then overrules row 2, so only row 1 and its ancestor 0 are shown, and
    // qimFilterText reports the replaced text.
    tree.qimOnBeforeFilter = [](TqimVirtualStringTree*, QString& text) { text = QStringLiteral("datei"); };
    tree.qimOnFilterNode = [](TqimVirtualStringTree*, TNode node, bool& found) {
        if (node == 2) found = false;
    };
    quint32 afterCalls = 0;
    QObject::connect(&tree, &TqimVirtualStringTree::qimOnAfterFilter, [&] { ++afterCalls; });
    tree.DoFilter(QStringLiteral("zzz"));
    EXPECT_EQ(tree.qimFilterText(), QStringLiteral("datei"));
    EXPECT_EQ(ShownNodes(tree), (std::vector<TNode>{0, 1}));
    EXPECT_EQ(afterCalls, 1u);
}

// One search scenario over ten flat rows. Hits are the rows given a "Treffer" cell and Focused is
// the row focused before the first search. Backward sets the direction of both the search and the
// repeats, which use Shift+F3.
struct RSearchCase {
    const char* Name;
    std::vector<int> Hits;
    int Focused;
    bool Backward;
    std::vector<TNode> Expected; // the first search, then each F3
};

TEST(TreeSearch, WrapsAroundInBothDirectionsAndF3Continues) {
    // The search starts after the focused row and wraps around. Forward from 8 it passes 9 and
    // lands on 2; backward from 1 it lands on 7. With a single hit on the focused row 4, the
    // search goes round the whole list and finds 4 again.
    const RSearchCase cases[] = {
        {"forward wraps to the top", {2, 7}, 8, false, {2, 7, 2}},
        {"backward wraps to the bottom", {2, 7}, 1, true, {7, 2, 7}},
        {"single hit is found again after a full cycle", {4}, 4, false, {4, 4}},
        {"from the last row forward", {0}, 9, false, {0, 0}},
    };
    for (const RSearchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TqimVirtualStringTree tree;
        TestTree::Fill(tree, TestTree::FlatRows(10, c.Hits), 2);
        tree.SelectedAndFocused(c.Focused);
        tree.DoSearch(QStringLiteral("treffer"), c.Backward);
        std::vector<TNode> found{tree.FocusedNode()};
        EXPECT_TRUE(tree.HasFound());
        for (size_t i = 1; i < c.Expected.size(); ++i) {
            // Each press repeats the search from the current hit and moves the focus to the next
            // one, going backward with Shift.
            QTest::keyClick(&tree, Qt::Key_F3, c.Backward ? Qt::ShiftModifier : Qt::NoModifier);
            found.push_back(tree.FocusedNode());
        }
        EXPECT_EQ(found, c.Expected);
        EXPECT_EQ(tree.SearchLastFound(), c.Expected.back());
    }
}

TEST(TreeSearch, SkipsRowsHiddenByTheFilterAndReportsNoHit) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, TestTree::FlatRows(10, {3, 6}), 2);
    // Only "zeile 6" survives the filter, so the search for the Treffer cell skips the hidden row
    // 3 and focuses 6.
    tree.DoFilter(QStringLiteral("zeile 6"));
    tree.DoSearch(QStringLiteral("treffer"), false);
    EXPECT_EQ(tree.FocusedNode(), 6);
    // A text that matches nowhere clears both the found state and the last found node.
    tree.DoSearch(QStringLiteral("fehlt"), false);
    EXPECT_FALSE(tree.HasFound());
    EXPECT_EQ(tree.SearchLastFound(), NoNode);
    // While a search text is still set, SetHasFound can switch the found state on even though the
    // last search found nothing.
    tree.SetHasFound(true);
    EXPECT_TRUE(tree.HasFound());
    tree.DoSearch(QString(), false);
    tree.SetHasFound(true);
    EXPECT_FALSE(tree.HasFound()) << "ignored without a search text";
}

TEST(TreeKeys, EscClearsTheSearchFirstAndTheFilterSecond) {
    QWidget form;
    auto* tree = new TqimVirtualStringTree(&form);
    auto* box = new TqimSearchBox(&form);
    // Linking the box also sets its back link, so tree and box reach each other when Esc is
    // handled.
    tree->SetqimSearchBox(box);
    EXPECT_EQ(box->qimTreeView(), tree);
    TestTree::Fill(*tree, TestTree::FlatRows(10, {3, 6}), 2);
    box->FilterEdit()->setEditText(QStringLiteral("treffer"));
    // Filter and search are applied through the box, so their texts sit in its edits, which Esc
    // empties again.
    box->ApplyFilter();
    box->SearchEdit()->setEditText(QStringLiteral("treffer"));
    box->ApplySearch(false);
    ASSERT_TRUE(tree->qimFiltered());
    ASSERT_TRUE(tree->HasFound());

    // The first Esc clears only the search text and the found state; the filter stays until a
    // second Esc.
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_TRUE(box->SearchEdit()->currentText().isEmpty());
    EXPECT_FALSE(tree->HasFound());
    EXPECT_EQ(box->FilterEdit()->currentText(), QStringLiteral("treffer"));
    EXPECT_TRUE(tree->qimFiltered());

    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_TRUE(box->FilterEdit()->currentText().isEmpty());
    EXPECT_FALSE(tree->qimFiltered());
}

TEST(TreeKeys, EscStopsARunningFilterPromptly) {
    QWidget form;
    auto* tree = new TqimVirtualStringTree(&form);
    auto* box = new TqimSearchBox(&form);
    tree->SetqimSearchBox(box);
    constexpr int rows = 100000;
    // A large flat list without hits. "zeile" matches every row, so a run that is not stopped
    // would report a filter count equal to rows.
    TestTree::Fill(*tree, TestTree::FlatRows(rows, {}), 2);
    form.show();
    tree->setFocus();
    box->FilterEdit()->setEditText(QStringLiteral("zeile"));
    // The key is queued at row 1,000 and arrives with the events the run hands on while it goes on.
    int rowsSeen = 0;
    tree->qimOnFilterNode = [tree, &rowsSeen](TqimVirtualStringTree*, TNode, bool&) {
        if (++rowsSeen != 1000) return;
        // A zero timer posts the key instead of sending it from inside the hook, so it can only
        // arrive when the running filter hands on events.
        QTimer::singleShot(0, tree, [tree] {
            QTest::keyPress(tree, Qt::Key_Escape);
            QTest::keyRelease(tree, Qt::Key_Escape);
        });
    };
    // By the time ApplyFilter returns, Esc has ended the run, the tree is unfiltered and the
    // filter edit is empty.
    box->ApplyFilter();
    EXPECT_FALSE(tree->qimIsFiltering());
    EXPECT_FALSE(tree->qimFiltered());
    EXPECT_TRUE(box->FilterEdit()->currentText().isEmpty());
    EXPECT_LT(tree->qimFilterCount(), quint32(rows)) << "the run stopped before the last row";
}

TEST(TreeKeys, CtrlShiftUpAndDownJumpToFirstAndLastSelectedRow) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, TestTree::FlatRows(300, {}), 2);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    // The same 16×16 red picture serves both locate buttons.
    tree.SetqimLocateImages(QIcon(picture), QIcon(picture));
    tree.resize(300, 200);
    tree.show();
    // Rows 5 and 250 are selected, the second added to the first. After scrolling to the top, row
    // 250 lies below the view, so only the down locate button shows.
    tree.SelectNodes(5, 5, false);
    tree.SelectNodes(250, 250, true);
    tree.scrollToTop();
    QApplication::processEvents();
    // A row counts as in view when its whole rectangle lies inside the viewport's height.
    auto inView = [&](TNode node) {
        const QRect rect = tree.visualRect(tree.Model()->IndexOf(node));
        return rect.top() >= 0 && rect.bottom() <= tree.viewport()->height();
    };
    ASSERT_FALSE(inView(250));
    EXPECT_TRUE(tree.LocateButtonDown()->isVisible());
    EXPECT_FALSE(tree.LocateButtonUp()->isVisible());

    // Ctrl+Shift+Down scrolls to the last selected row without changing the selection. Row 5 is
    // then above the view, so the up button appears.
    QTest::keyClick(&tree, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(inView(250));
    EXPECT_EQ(tree.GetSelectedNodes(), (std::vector<TNode>{5, 250})) << "the selection is not extended";
    EXPECT_TRUE(tree.LocateButtonUp()->isVisible());

    QTest::keyClick(&tree, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(inView(5));
    EXPECT_EQ(tree.GetSelectedNodes(), (std::vector<TNode>{5, 250}));
}

TEST(TreeColumns, InvisibleColumnsRoundTripAndIgnoreBadPieces) {
    struct RCase {
        QString Stored;
        QString Expected;
    };
    const RCase cases[] = {{"1,3", "1,3"}, {"3,x,,9", "3"}, {"", ""}, {"-1,0", "0"}, {"4,4", "4"}};
    for (const RCase& c : cases) {
        TqimVirtualStringTree tree;
        TestTree::Fill(tree, TestTree::FlatRows(1, {}), 5);
        // Pieces that are not numbers, are empty or negative, or lie beyond the five columns 0 to
        // 4 are dropped, and duplicates collapse. So "3,x,,9" reads back as "3", "-1,0" as "0" and
        // "4,4" as "4".
        tree.SetInvisibleColumns(c.Stored);
        EXPECT_EQ(tree.GetInvisibleColumns(), c.Expected) << c.Stored.toStdString();
        std::vector<QString> visible;
        tree.IterateColumns(true,
                            [&](TqimVirtualTreeColumn* column) { visible.push_back(column->Fieldname); });
        // Each listed column is missing from the visible iteration, so the count is five minus the
        // number of listed columns.
        EXPECT_EQ(int(visible.size()), 5 - int(c.Expected.split(',', Qt::SkipEmptyParts).size()));
    }
}

TEST(TreeColumns, CounterColumnIsFixedRightAlignedAndNotResizable) {
    TqimVirtualStringTree tree;
    tree.AddMainColumn("Name", "", 100, 30, "Name");
    // The counter column gets minimum width 0, right alignment and no resizable option.
    TqimVirtualTreeColumn* counter = tree.AddCounterColumn("#", "", 40, "Nr");
    tree.AddOtherColumn("Größe", "", 60, 20, "Size");
    EXPECT_EQ(counter->MinWidth, 0);
    EXPECT_EQ(counter->Alignment, TColumnAlignment::taRightJustify);
    EXPECT_FALSE(counter->Options.Has(TColumnOption::coResizable));
    EXPECT_TRUE(tree.Model()->Columns()[0]->Options.Has(TColumnOption::coFixed));
    EXPECT_FALSE(tree.Model()->Columns().CanDragSplitter(0)) << "the counter column that follows is fixed";
    // The splitter after the counter column can be dragged, while the one at index 2, after the
    // last of the three columns, cannot.
    EXPECT_TRUE(tree.Model()->Columns().CanDragSplitter(1));
    EXPECT_FALSE(tree.Model()->Columns().CanDragSplitter(2));
}

TEST(TreeCursor, WaitCursorNests) {
    TqimVirtualStringTree tree;
    // After two WaitCursor calls, the override cursor survives one DefaultCursor and goes only
    // with the second.
    tree.WaitCursor();
    tree.WaitCursor();
    tree.DefaultCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    tree.DefaultCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(TreeMouse, RightClickSelectsOnlyTheRowUnderTheMouse) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, TestTree::FlatRows(10, {}), 2);
    tree.resize(300, 300);
    tree.show();
    // Right-clicking a row outside the selection replaces the selection with that row alone.
    tree.SelectNodes(0, 2, false);
    const QPoint row4 = tree.visualRect(tree.Model()->IndexOf(4)).center();
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, row4);
    EXPECT_EQ(tree.GetSelectedNodes(), (std::vector<TNode>{4}));
    const QPoint row4again = tree.visualRect(tree.Model()->IndexOf(4)).center();
    // Once row 4 lies inside the selection 3 to 5, a right-click on it leaves all three selected.
    tree.SelectNodes(3, 5, false);
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, row4again);
    EXPECT_EQ(tree.GetSelectedNodes(), (std::vector<TNode>{3, 4, 5})) << "a selected row keeps the selection";
}

} // namespace
} // namespace Ostwerk
