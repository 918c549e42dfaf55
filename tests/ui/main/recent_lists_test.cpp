/*
 * Tests the helpers that fill, commit and write back the recent-entry lists of plain editable
 * combo boxes and of checked combo boxes. The init functions read a semicolon-separated stored
 * text in which quoted parts keep their semicolons. CommitComboList moves the typed text to the
 * top of a plain list of at most twenty entries. CommitCheckedList merges typed masks into a
 * checked list as sorted, checked entries. The ...Text functions produce the stored form again,
 * and Entries lists a combo's items in order.
 */
#include "engine/search_types.h"
#include "support/qt_printers.h"
#include "ui/components/checked_combo_box.h"
#include "ui/main/recent_lists.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

QStringList Entries(const QComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries.append(combo.itemText(i));
    return entries;
}

TEST(RecentLists, CommittedTextGoesToTheTopOnceAndTheTwentyFirstPushesOutTheOldest) {
    QComboBox combo;
    combo.setEditable(true);
    InitComboList(&combo, QStringLiteral("one;two;three"), QString());
    combo.setEditText(QStringLiteral("three"));
    // Committing an existing entry moves it to the top without creating a duplicate.
    CommitComboList(&combo);
    EXPECT_EQ(Entries(combo),
              (QStringList{QStringLiteral("three"), QStringLiteral("one"), QStringLiteral("two")}));

    // Three entries plus seventeen new texts fill the list to exactly twenty, with two still at
    // the bottom.
    for (int i = 0; i < 17; ++i) {
        combo.setEditText(QStringLiteral("t%1").arg(i));
        CommitComboList(&combo);
    }
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(19), QStringLiteral("two"));
    combo.setEditText(QStringLiteral("newest"));
    // The twenty-first distinct text pushes the bottom entry out.
    CommitComboList(&combo);
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("newest"));
    EXPECT_EQ(combo.itemText(19), QStringLiteral("one")) << "the oldest entry, two, is gone";

    combo.setEditText(QString());
    CommitComboList(&combo);
    // An empty commit leaves the list and its top entry as they were.
    EXPECT_EQ(combo.itemText(0), QStringLiteral("newest")) << "an empty text is not remembered";
}

TEST(RecentLists, ATextDifferingOnlyInCaseReplacesItsEntryInTheTypedSpelling) {
    // The text searched is the one typed: a case-sensitive search for abc must not become ABC.
    for (const QString& stored : {QStringLiteral("ABC;x"), QStringLiteral("x;ABC")}) {
        QComboBox combo;
        combo.setEditable(true);
        InitComboList(&combo, stored, QString());
        combo.setEditText(QStringLiteral("abc"));
        CommitComboList(&combo);
        EXPECT_EQ(Entries(combo), (QStringList{QStringLiteral("abc"), QStringLiteral("x")}))
            << stored.toStdString();
        EXPECT_EQ(combo.currentText(), QStringLiteral("abc"));
    }
}

TEST(RecentLists, LoadingATextListKeepsTheCurrentTextAtTheTop) {
    QComboBox combo;
    combo.setEditable(true);
    // The quotes keep the stored a;b as one entry. The current text a;b matches it, so it moves to
    // the top instead of being added a second time.
    InitComboList(&combo, QStringLiteral("old;\"a;b\""), QStringLiteral("a;b"));
    EXPECT_EQ(Entries(combo), (QStringList{QStringLiteral("a;b"), QStringLiteral("old")}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("a;b"));
    // Writing back quotes the entry again because it contains the separator.
    EXPECT_EQ(ComboListText(&combo), QStringLiteral("\"a;b\";old"));
}

TEST(RecentLists, CommittingTypedMasksAddsSortedCheckedEntries) {
    TqimCheckedComboBox list;
    // The empty piece between the two semicolons is dropped and the entries are sorted. *.unknown
    // is checked but is not an entry, so only *.txt ends up checked.
    InitCheckedList(&list, QStringLiteral("*.txt;;*.cpp"), QStringLiteral("*.txt;*.unknown"), true);
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("*.cpp"), QStringLiteral("*.txt")}));
    EXPECT_EQ(list.Text(), QStringLiteral("*.txt")) << "a checked name that is no entry is ignored";

    list.SetText(QStringLiteral("b; a;*.CPP"));
    // Case-insensitively, *.CPP matches the existing *.cpp, which keeps its stored spelling. The
    // blank before a is trimmed, and the new a and b are added and checked.
    CommitCheckedList(&list, Qt::CaseInsensitive);
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("*.cpp"), QStringLiteral("*.txt"),
                                         QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.Text(), QStringLiteral("*.cpp;a;b"));
    // CheckedListText writes every entry, checked or not, while Text gives only the checked ones.
    EXPECT_EQ(CheckedListText(&list), QStringLiteral("*.cpp;*.txt;a;b"));
}

TEST(RecentLists, AQuotedFolderStaysOneEntryWithItsSeparators) {
    TqimCheckedComboBox list;
    InitCheckedList(&list, QStringLiteral("\"/data/x;y\""), QString(), true);
    list.SetText(QStringLiteral("\"/data/x;y\";/b,\"/c;d\""));
    CommitCheckedList(&list, Qt::CaseSensitive);
    // The second typed piece keeps its own quoting and becomes one entry. SplitList then splits
    // the checked text at commas and semicolons outside quotes and drops the quotes.
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("\"/data/x;y\""), QStringLiteral("/b,\"/c;d\"")}));
    EXPECT_EQ(SplitList(list.Text()),
              (QStringList{QStringLiteral("/data/x;y"), QStringLiteral("/b"), QStringLiteral("/c;d")}));
}

TEST(RecentLists, DirectoriesDifferingInCaseStayApart) {
    TqimCheckedComboBox list;
    InitCheckedList(&list, QStringLiteral("/data/Bilder"), QString(), true);
    list.SetText(QStringLiteral("/data/bilder"));
    // With case-sensitive matching the lower-case folder becomes a new entry beside the stored
    // one.
    CommitCheckedList(&list, Qt::CaseSensitive);
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("/data/Bilder"), QStringLiteral("/data/bilder")}));
    EXPECT_EQ(list.Text(), QStringLiteral("/data/bilder"));
}

} // namespace
} // namespace Ostwerk
