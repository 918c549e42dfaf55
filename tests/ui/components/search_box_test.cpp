/*
 * Tests the search box that works with a virtual string tree. Enter in its filter field filters
 * the tree and records the text in a history list. Enter, F3 and Shift+F3 in its search field move
 * the tree focus between hits. PushComboItem, the history helper, is tested separately on a plain
 * QComboBox. Before each fixture test, a ten-row flat tree is filled and linked to the box, with
 * rows 2 and 7 holding the searched text.
 */
#include "support/qt_printers.h"
#include "tree_test_support.h"
#include "ui/components/search_box.h"
#include "ui/components/virtual_string_tree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace Ostwerk {
namespace {

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

TEST(PushComboItem, MovesOrInsertsAtTopAndCutsToMaximum) {
    struct RCase {
        QStringList Before;
        QString Text;
        int Maximum;
        QStringList After;
        int Current;
    };
    // A new text goes on top, and an existing text moves to the top. A text already on top stays
    // there. Maximum 2 cuts the tail, and 0 sets no limit. An empty text leaves the list
    // unchanged. "A" is added beside "a", so matching here is case-sensitive.
    const RCase cases[] = {
        {{"a", "b"}, "c", 0, {"c", "a", "b"}, 0}, {{"a", "b", "c"}, "c", 0, {"c", "a", "b"}, 0},
        {{"a", "b"}, "a", 0, {"a", "b"}, 0},      {{"a", "b", "c"}, "d", 2, {"d", "a"}, 0},
        {{"a", "b", "c"}, "", 2, {"a", "b"}, -1}, {{"a", "b"}, "A", 0, {"A", "a", "b"}, 0},
    };
    for (const RCase& c : cases) {
        QComboBox combo;
        combo.addItems(c.Before);
        // The current index is cleared, so an index of 0 afterwards must come from PushComboItem.
        combo.setCurrentIndex(-1);
        PushComboItem(&combo, c.Text, c.Maximum);
        EXPECT_EQ(Items(combo), c.After) << c.Text.toStdString();
        // The current index after an empty text is not checked.
        if (!c.Text.isEmpty()) {
            EXPECT_EQ(combo.currentIndex(), c.Current);
        }
    }
}

class SearchBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = new TqimVirtualStringTree(&form);
        box = new TqimSearchBox(&form);
        box->SetqimTreeView(tree);
        TestTree::Fill(*tree, TestTree::FlatRows(10, {2, 7}), 2);
        form.show();
    }
    // Types through key events into a cleared field, then presses Return with the given modifiers.
    void Type(QComboBox* field, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        field->setFocus();
        field->lineEdit()->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return, mods);
    }
    QWidget form;
    TqimVirtualStringTree* tree = nullptr;
    TqimSearchBox* box = nullptr;
};

TEST_F(SearchBoxTest, EnterFiltersAndKeepsHistoryTypingCancels) {
    // With at most 2 entries, three filters leave the newest two, newest first.
    box->SetqimMaxEntries(2);
    for (const char* text : {"zeile 1", "treffer", "zeile 3"})
        Type(box->FilterEdit(), text);
    EXPECT_TRUE(tree->qimFiltered());
    EXPECT_EQ(tree->qimFilterText(), QStringLiteral("zeile 3"));
    EXPECT_EQ(Items(*box->FilterEdit()), (QStringList{"zeile 3", "treffer"}));
    // Any key typed into the filter field removes the active filter until the next Enter.
    QTest::keyClick(box->FilterEdit(), Qt::Key_X);
    EXPECT_FALSE(tree->qimFiltered());
}

TEST_F(SearchBoxTest, EnterSearchesShiftEnterBackwardEscCancels) {
    int before = 0;
    int after = 0;
    box->qimBeforeSearchEvent = [&](TqimSearchBox*, QString&) { ++before; };
    QObject::connect(box, &TqimSearchBox::qimAfterSearchEvent, [&] { ++after; });
    // Focus starts at row 3. The forward search finds 7, F3 wraps around to 2, and Shift+F3 goes
    // back to 7.
    tree->SelectedAndFocused(3);
    Type(box->SearchEdit(), "treffer");
    EXPECT_EQ(tree->FocusedNode(), 7);
    QTest::keyClick(box->SearchEdit(), Qt::Key_F3);
    EXPECT_EQ(tree->FocusedNode(), 2);
    QTest::keyClick(box->SearchEdit(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(tree->FocusedNode(), 7);
    // Each of the three searches calls the before hook once and emits the after signal once.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 3);
    QTest::keyClick(box->SearchEdit(), Qt::Key_Escape);
    EXPECT_TRUE(box->SearchEdit()->currentText().isEmpty());
    EXPECT_FALSE(tree->HasFound());
}

TEST_F(SearchBoxTest, CtrlFAndAltFMoveBetweenTheFields) {
    QApplication::setActiveWindow(&form);
    tree->setFocus();
    // Ctrl+F in the tree moves focus to the search field, and Alt+F there moves it to the filter
    // field.
    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(box->SearchEdit()->hasFocus());
    QTest::keyClick(box->SearchEdit(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(box->FilterEdit()->hasFocus());
}

TEST(SearchBox, UnlinksWhenTheTreeIsDestroyed) {
    TqimSearchBox box;
    {
        auto tree = std::make_unique<TqimVirtualStringTree>();
        tree->SetqimSearchBox(&box);
        ASSERT_EQ(box.qimTreeView(), tree.get());
    }
    // Destroying the tree clears the box's link to it.
    EXPECT_EQ(box.qimTreeView(), nullptr);
    box.FilterEdit()->setEditText(QStringLiteral("x"));
    box.ApplyFilter(); // must not touch the freed tree
}

} // namespace
} // namespace Ostwerk
