/*
 * Exercises the tree model on its own and through the tree widget: filling it from a row table,
 * single and batched inserts, sorting within each parent, hiding marked rows, walking in tree
 * order, the placeholder text and the computing of highlight ranges. Most tests fill the tree
 * through TestTree::Fill, so node handles equal row numbers and the text callback reads cells from
 * the shared row vector. That is why rows are appended to the vector before the matching nodes are
 * added. In the first two tests a fatal QAbstractItemModelTester watches the model, so any
 * inconsistent signal or index aborts the test.
 */
#include "support/qt_printers.h"
#include "tree_test_support.h"
#include "ui/components/highlight_delegate.h"
#include "ui/components/tree_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using TestTree::RRow;

// Two top-level folders: rows 1 and 2 sit under 0, row 4 under 3 and row 5 under 4, so the branch
// below row 3 is two levels deep.
std::shared_ptr<std::vector<RRow>> NestedRows() {
    return std::make_shared<std::vector<RRow>>(std::vector<RRow>{{-1, {"b-ordner", "1"}},
                                                                 {0, {"d", "2"}},
                                                                 {0, {"c", "3"}},
                                                                 {-1, {"a-ordner", "4"}},
                                                                 {3, {"f", "5"}},
                                                                 {4, {"e", "6"}}});
}

TEST(TreeModel, PassesModelTesterThroughBuildInsertSortAndFilterModes) {
    TqimVirtualStringTree tree;
    QAbstractItemModelTester tester(tree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto rows = NestedRows();
    TestTree::Fill(tree, rows, 2);
    // The row with data index 6 must exist in the vector before AddNode, because the text callback
    // looks it up through NodeIndex.
    rows->push_back({1, {"neu", "7"}});
    tree.Model()->AddNode(1, 6); // incremental insert under a leaf
    tree.Model()->sort(0, Qt::AscendingOrder);
    // After the ascending sort node 0 holds "c" (2) before "d" (1). Marking 2 and hiding marked
    // rows leaves one visible child, and unhiding after the descending sort brings both back.
    tree.Model()->SetFilteredMark(2, true);
    tree.Model()->SetHidesFiltered(true);
    EXPECT_EQ(tree.Model()->rowCount(tree.Model()->IndexOf(0)), 1);
    tree.Model()->sort(0, Qt::DescendingOrder);
    tree.Model()->SetHidesFiltered(false);
    EXPECT_EQ(tree.Model()->rowCount(tree.Model()->IndexOf(0)), 2);
    tree.Model()->Clear();
    EXPECT_EQ(tree.Model()->rowCount(), 0);
}

TEST(TreeModel, ARunOfNodesIsOneAnnouncementAndShowsAlsoWhileFilteredRowsAreHidden) {
    TqimVirtualStringTree tree;
    QAbstractItemModelTester tester(tree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto rows = NestedRows();
    TestTree::Fill(tree, rows, 2);
    for (int i = 0; i < 5; ++i)
        rows->push_back({0, {QStringLiteral("neu %1").arg(i), "8"}});
    TqimTreeModel& model = *tree.Model();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // Node 0 already has children at rows 0 and 1, so three nodes added in one call give a single
    // rowsInserted for rows 2 to 4. The returned handles are consecutive and map to data indices
    // 6, 7 and 8.
    const TNode first = model.AddNodes(0, 6, 3);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(inserted[0][2].toInt(), 4);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(model.NodeIndex(first + k), 6 + k);

    model.SetFilteredMark(1, true);
    model.SetHidesFiltered(true);
    // Node 0 now has seven children. With child 1 hidden, six remain and late + 1, the last one
    // added, sits at visible row 5, so nodes added while hiding is on are shown.
    const TNode late = model.AddNodes(0, 9, 2);
    EXPECT_EQ(model.rowCount(model.IndexOf(0)), 6) << "one of the old rows is hidden, the new ones show";
    EXPECT_EQ(model.IndexOf(late + 1).row(), 5);
    model.SetHidesFiltered(false);
    EXPECT_EQ(model.rowCount(model.IndexOf(0)), 7);
    // A count of zero adds nothing and returns NoNode.
    EXPECT_EQ(model.AddNodes(0, 11, 0), NoNode);
}

TEST(TreeModel, SortOrdersChildrenWithinTheirParentAndTreeOrderFollows) {
    TqimVirtualStringTree tree;
    TestTree::Fill(tree, NestedRows(), 2);
    tree.SortTree(0, Qt::AscendingOrder);
    std::vector<TNode> forward;
    // Next walks in pre-order. After the sort "a-ordner" (3) comes first with its descendants 4
    // and 5, then "b-ordner" (0) with "c" (2) before "d" (1); Prev walks the same order backward.
    for (TNode n = tree.Model()->First(); n != NoNode; n = tree.Model()->Next(n))
        forward.push_back(n);
    EXPECT_EQ(forward, (std::vector<TNode>{3, 4, 5, 0, 2, 1}));
    std::vector<TNode> backward;
    for (TNode n = tree.Model()->Last(); n != NoNode; n = tree.Model()->Prev(n))
        backward.push_back(n);
    EXPECT_EQ(backward, (std::vector<TNode>{1, 2, 0, 5, 4, 3}));
    EXPECT_EQ(tree.Model()->IndexOf(2).row(), 0);
}

TEST(TreeModel, CellsWithoutTextSourceShowThePlaceholder) {
    TqimTreeModel model;
    model.AppendColumn();
    const TNode node = model.AddNode(NoNode, 0);
    EXPECT_EQ(model.data(model.IndexOf(node)).toString(), QStringLiteral("<wird geladen>"));
}

// Ranges are {start, length}. Search hits may overlap, as "aa" in "aaa" gives starts 0 and 1, and
// filter hits follow after all search hits. The filter hit in "xABCx" shows that matching ignores
// case, and empty or unmatched texts give no ranges.
TEST(HighlightRanges, MarksSearchOccurrencesOverlappingThenFilterOccurrences) {
    struct RCase {
        QString Cell, Search, Filter;
        std::vector<RHighlightRange> Expected;
    };
    const RCase cases[] = {
        {"abab", "ab", "", {{0, 2}, {2, 2}}},
        {"abab", "ab", "ba", {{0, 2}, {2, 2}, {1, 2}}},
        {"aaa", "aa", "", {{0, 2}, {1, 2}}},
        {"xABCx", "", "abc", {{1, 3}}},
        {"abab", "", "", {}},
        {"abab", "zz", "", {}},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(HighlightRanges(c.Cell, c.Search, c.Filter), c.Expected)
            << c.Cell.toStdString() << " / " << c.Search.toStdString();
}

} // namespace
} // namespace Ostwerk
