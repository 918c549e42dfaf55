/*
 * Exercises the checked combo box, where entries carry their own checks and the edit text is the
 * checked entries joined by semicolons in list order. Typing text sets the checks by matching
 * names without letter case. The tests also cover sorted insertion, moving entries, the list popup
 * menu, clicks in the open drop-down, and the free function MaximizedDropDownWidth that decides
 * how wide the drop-down window gets. Each test builds its own combo box, so the tests share no
 * state.
 */
#include "support/qt_printers.h"
#include "ui/components/checked_combo_box.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Collects the action captions in menu order, so a whole menu can be compared against one expected
// list.
QStringList ActionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->text());
    return texts;
}

TEST(CheckedComboBox, CheckingEntriesListsThemInListOrder) {
    TqimCheckedComboBox combo;
    for (const char* text : {"C:", "D:", "E:"})
        combo.AddItem(QString::fromLatin1(text));
    EXPECT_EQ(combo.Text(), QString());
    // Entry 2 is checked before entry 0, so the expected "C:;E:" shows that Text orders by list
    // position, not by the order of checking.
    combo.SetChecked(2, true);
    combo.SetChecked(0, true);
    EXPECT_EQ(combo.Text(), QStringLiteral("C:;E:"));
    // Checking never selects an entry in the base combo box, so the current index stays -1.
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.SetChecked(0, false);
    EXPECT_EQ(combo.Text(), QStringLiteral("E:"));
    // Deleting the only checked entry empties the text, so the text follows the list and keeps no
    // copy of removed entries.
    combo.DeleteItem(2);
    EXPECT_EQ(combo.Text(), QString());
}

TEST(CheckedComboBox, TypedTextChecksNamedEntriesIgnoringCase) {
    struct RCase {
        const char* Typed;
        QList<bool> Checks;
    };
    // Each case gives the typed text and the expected checks for "*.txt", "*.h" and "*.cpp".
    // "*.TXT" checks "*.txt", so matching ignores case. A name not in the list is dropped. An
    // empty text unchecks all entries. In " *.cpp ;;*.Txt", the spaces around a piece are trimmed
    // and the empty piece between the two semicolons is skipped.
    const RCase cases[] = {
        {"*.TXT;*.cpp", {true, false, true}},    {"*.h", {false, true, false}},
        {"*.h;*.unknown", {false, true, false}}, {"", {false, false, false}},
        {" *.cpp ;;*.Txt", {true, false, true}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TqimCheckedComboBox combo;
        // All three entries start checked, so every false in Checks must come from the typed text
        // unchecking that entry.
        for (const char* text : {"*.txt", "*.h", "*.cpp"})
            combo.AddItem(QString::fromLatin1(text), true);
        // Select-all followed by Backspace clears the edit through key events, as a user would, so
        // the typed-text handling runs for the clearing as well.
        combo.lineEdit()->selectAll();
        QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(combo.lineEdit(), QString::fromLatin1(c.Typed));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(combo.Checked(i), c.Checks[i]) << i;
        // The text is compared with the exact typed string, spaces and case included, not with a
        // list rebuilt from the checks.
        EXPECT_EQ(combo.Text(), QString::fromLatin1(c.Typed)) << "typing keeps the typed text";
        // Enter on a text equal to one entry selects it in the base; the checks stay.
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(combo.currentIndex(), -1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(combo.Checked(i), c.Checks[i]) << "after Enter " << i;
    }
}

// Adding an entry unchecked leaves the text empty; adding one with the check flag set puts it in
// the text.
TEST(CheckedComboBox, FirstEntryAddedDoesNotBecomeTheText) {
    TqimCheckedComboBox combo;
    combo.AddItem(QStringLiteral("/home"));
    EXPECT_EQ(combo.Text(), QString());
    combo.AddItem(QStringLiteral("/tmp"), true);
    EXPECT_EQ(combo.Text(), QStringLiteral("/tmp"));
}

TEST(CheckedComboBox, IndexOfIgnoresLetterCase) {
    TqimCheckedComboBox combo;
    for (const char* text : {"Alpha", "beta", "BETA"})
        combo.AddItem(QString::fromLatin1(text));
    EXPECT_EQ(combo.IndexOf(QStringLiteral("ALPHA")), 0);
    // "beta" and "BETA" both match; the lower index, 1, is returned.
    EXPECT_EQ(combo.IndexOf(QStringLiteral("Beta")), 1);
    EXPECT_EQ(combo.IndexOf(QStringLiteral("gamma")), -1);
}

TEST(CheckedComboBox, SortedAndUnsortedInsertion) {
    struct RCase {
        bool Sorted;
        QStringList Expected;
    };
    // The unsorted case keeps insertion order, and InsertItem(3) places "D" at index 3. The sorted
    // result "a", "b", "C", "D" compares without letter case; a case-sensitive order would put "C"
    // and "D" before "a".
    const RCase cases[] = {
        {false, {"b", "C", "a", "D"}},
        {true, {"a", "b", "C", "D"}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Sorted);
        TqimCheckedComboBox combo;
        combo.SetSorted(c.Sorted);
        for (const char* text : {"b", "C", "a"})
            combo.AddItem(QString::fromLatin1(text));
        combo.InsertItem(3, QStringLiteral("D"));
        EXPECT_EQ(combo.Items(), c.Expected);
    }
}

// Turning sorting on later reorders the existing entries. The checks move with their entries, and
// the text is rebuilt in the new order: "z;A" becomes "A;z".
TEST(CheckedComboBox, SortingLaterKeepsChecksAndReordersText) {
    TqimCheckedComboBox combo;
    combo.AddItem(QStringLiteral("z"), true);
    combo.AddItem(QStringLiteral("m"));
    combo.AddItem(QStringLiteral("A"), true);
    EXPECT_EQ(combo.Text(), QStringLiteral("z;A"));
    combo.SetSorted(true);
    EXPECT_EQ(combo.Items(), (QStringList{"A", "m", "z"}));
    EXPECT_EQ(combo.Text(), QStringLiteral("A;z"));
}

TEST(CheckedComboBox, MovingAnEntryKeepsItsCheck) {
    TqimCheckedComboBox combo;
    for (const char* text : {"a", "b", "c"})
        combo.AddItem(QString::fromLatin1(text));
    combo.SetChecked(0, true);
    // MoveItem(0, 2) takes "a" out and puts it at index 2, so "b" and "c" shift up by one.
    combo.MoveItem(0, 2);
    EXPECT_EQ(combo.Items(), (QStringList{"b", "c", "a"}));
    EXPECT_TRUE(combo.Checked(2));
    EXPECT_EQ(combo.Text(), QStringLiteral("a"));
}

TEST(CheckedComboBox, ListMenuChecksAllNoneOrInverts) {
    struct RCase {
        int Action;
        QString Text;
    };
    // With only "b" checked, action 0 checks every entry, action 1 clears every check, and action
    // 2 inverts the checks to "a;c".
    const RCase cases[] = {
        {0, QStringLiteral("a;b;c")},
        {1, QString()},
        {2, QStringLiteral("a;c")},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Action);
        TqimCheckedComboBox combo;
        for (const char* text : {"a", "b", "c"})
            combo.AddItem(QString::fromLatin1(text));
        combo.SetChecked(1, true);
        QMenu* menu = combo.ListBoxPopupMenu();
        // ASSERT ends the case here, so at() below never indexes a shorter action list.
        ASSERT_EQ(ActionTexts(*menu), (QStringList{"&Alle", "&Keine", "&Umkehren"}));
        menu->actions().at(c.Action)->trigger();
        EXPECT_EQ(combo.Text(), c.Text);
    }
}

TEST(CheckedComboBox, ListMenuOpeningFiresEventWithTheMenu) {
    TqimCheckedComboBox combo;
    QMenu* opened = nullptr;
    QObject::connect(&combo, &TqimCheckedComboBox::OnListBoxPopupMenu, [&](QMenu* menu) { opened = menu; });
    // Emitting aboutToShow directly runs the opening path without showing a real menu. The
    // comparison also requires that ListBoxPopupMenu returns the same menu on each call.
    emit combo.ListBoxPopupMenu()->aboutToShow();
    EXPECT_EQ(opened, combo.ListBoxPopupMenu());
}

TEST(CheckedComboBox, ClickInDropDownTogglesCheckAndKeepsListOpen) {
    TqimCheckedComboBox combo;
    for (const char* text : {"a", "b"})
        combo.AddItem(QString::fromLatin1(text));
    combo.show();
    // The widget is shown first, so the popup view gets real geometry for the click.
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    // The click target is the centre of row 1, in viewport coordinates.
    const QPoint point = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(combo.Text(), QStringLiteral("b"));
    // A click toggles the check instead of choosing the entry, and the list stays open; the second
    // click on the same row unchecks it again.
    EXPECT_TRUE(view->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(combo.Text(), QString());
    combo.hidePopup();
}

TEST(MaximizedDropDownWidth, AddsMarginForScrollBarAndNeverNarrows) {
    struct RCase {
        const char* Name;
        int EntryCount;
        int CurrentWidth;
        int Expected;
    };
    // Every case has 20 visible lines and one entry 200 wide among entries 50 wide. With more
    // entries than lines the result is 250, and with 5 entries it is 230; the 20 extra pixels go
    // to the scroll bar. Exactly 20 entries still gets 250. A current width already larger, such
    // as 400, is returned unchanged.
    const RCase cases[] = {
        {"scroll bar needed", 25, 100, 250},
        {"all entries fit", 5, 100, 230},
        {"as many entries as lines", 20, 100, 250},
        {"already wider", 5, 400, 400},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<int> widths(c.EntryCount, 50);
        // The wide entry sits in the middle of the list, so the result depends on scanning every
        // width, not just the first or last one.
        widths[c.EntryCount / 2] = 200;
        EXPECT_EQ(MaximizedDropDownWidth(widths, 20, c.CurrentWidth), c.Expected);
    }
    // An empty list returns the current width unchanged.
    EXPECT_EQ(MaximizedDropDownWidth({}, 20, 80), 80);
}

TEST(CheckedComboBox, OpeningDropDownWidensToLongestEntryOnlyWhenOn) {
    const QString longEntry(60, QLatin1Char('W'));
    for (const bool maximize : {true, false}) {
        SCOPED_TRACE(maximize);
        TqimCheckedComboBox combo;
        // Widening is on by default.
        EXPECT_TRUE(combo.MaximizeDropDownList());
        combo.SetMaximizeDropDownList(maximize);
        combo.SetDropDownCount(20);
        // The box is 80 pixels wide, far narrower than the 60-character entry, so only widening
        // can make the popup fit that entry.
        combo.resize(80, combo.sizeHint().height());
        combo.AddItem(QStringLiteral("a"));
        combo.AddItem(longEntry);
        combo.show();
        combo.showPopup();
        // The width is measured in the view's font, because the popup draws its entries in that
        // font.
        const int longest = QFontMetrics(combo.view()->font()).horizontalAdvance(longEntry);
        // window() is the popup container, and its width is what widening changes.
        const int width = combo.view()->window()->width();
        if (maximize)
            EXPECT_GE(width, longest + 30);
        else
            EXPECT_LT(width, longest + 30);
        combo.hidePopup();
    }
}

} // namespace
} // namespace Ostwerk
