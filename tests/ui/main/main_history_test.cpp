/*
 * Drives the main window's search start and its history of entries. Each start stores the current
 * criteria as history entry 1, moves older entries down one place and opens a result window. The
 * tests read stored entries back through Entry. The helpers answer modal dialogs in advance with
 * WhenModal, whose handler must be registered before the click that opens the dialog. They also
 * open the context menu of a checked drop-down list at a chosen point.
 */
#include "main_form_fixture.h"

#include "app/date_texts.h"
#include "support/when_modal.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QToolTip>

namespace Ostwerk::Test {
namespace {

using Testing::WhenModal;

class MainHistoryTest : public MainFormTest {
protected:
    void Start() { QTest::mouseClick(StartButton(), Qt::LeftButton); }

    // Answers the replacement question and tells what it asked.
    QString AnswerReplacement(int result) {
        QString asked;
        // The handler is set up before Start because the question is modal and Start returns only
        // after it has been answered.
        WhenModal<QMessageBox>([&asked, result](QMessageBox* box) {
            asked = box->text();
            ButtonWithResult(box, result)->click();
        });
        Start();
        // asked stays empty if Start showed no box.
        return asked;
    }

    // Opens the drop-down list's own menu at an entry, or below the last one, and tells whether
    // "Eintrag löschen" is offered; the menu is closed again.
    static bool DeleteOffered(TqimCheckedComboBox* list, int row) {
        QAbstractItemView* view = list->view();
        list->showPopup();
        // The rectangle of the last row is the reference for a point in the empty area below the
        // list.
        const QRect last = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
        const QPoint point = row >= 0 ? view->visualRect(view->model()->index(row, 0)).center()
                                      : QPoint(last.center().x(), last.bottom() + 3 * last.height());
        // A synthetic context-menu event on the viewport opens the menu without a real right
        // click; the local and the global position describe the same point.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu* menu = list->ListBoxPopupMenu();
        EXPECT_TRUE(menu->isVisible());
        // The test relies on the delete action being the menu's last action.
        const bool offered = menu->actions().constLast()->isEnabled();
        menu->close();
        return offered;
    }

    static void ChooseFolder(QWidget* button, Qt::KeyboardModifiers modifiers, const QString& name) {
        WhenModal<QFileDialog>([name](QFileDialog* dialog) {
            // The line edit and the button box are found by their object names, which exist only
            // in Qt's own widget-based file dialog.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) b->click();
        });
        QTest::mouseClick(button, Qt::LeftButton, modifiers);
    }
};

TEST_F(MainHistoryTest, StartStoresTheCriteriaAsEntryOneAndOpensAResultWindow) {
    WriteHistoryEntry(1, HistoryEntry(Data));
    Open();
    Type(List("cbPathExcludeMask"), QStringLiteral("b;a"));
    Type(Combo("cbSearchInclude"), QStringLiteral("alpha"));
    Box("ckCaseSensitiveInclude")->click();
    // The test expects index 5 of the size list to be stored as 10 * 1024.
    Combo("cbMaxSizeInclude")->setCurrentIndex(5);
    Start();

    ASSERT_EQ(TfmResult::Windows().size(), 1);
    const RGrepOptions entry = Entry(1);
    EXPECT_EQ(entry.SearchOptions.Paths, Data);
    // The typed masks b;a come back sorted as a;b, both in the options and in the list.
    EXPECT_EQ(entry.SearchOptions.PathExcludeMask, QStringLiteral("a;b"));
    EXPECT_EQ(entry.PathExcludeMaskList, QStringLiteral("a;b")) << "new entries, checked and sorted";
    EXPECT_EQ(entry.SearchOptions.SearchInclude, QStringLiteral("alpha"));
    EXPECT_TRUE(entry.SearchOptions.CaseSensitiveInclude);
    EXPECT_EQ(entry.SearchOptions.MaxSizeInclude, 10 * 1024);
    EXPECT_FALSE(entry.SearchOptions.WithReplace);
    // Only the presence of a timestamp is checked, because its value depends on the clock.
    EXPECT_GT(entry.Timestamp, 0);
    EXPECT_EQ(Entry(2).SearchOptions.Paths, Data) << "the loaded entry moved down";

    // A switched-off option is not stored as on just because its box stayed checked.
    Type(Combo("cbSearchInclude"), QString());
    // This second start makes a new entry 1 and pushes the first one down to entry 2.
    Start();
    EXPECT_FALSE(Entry(1).SearchOptions.CaseSensitiveInclude);
}

TEST_F(MainHistoryTest, ReplacingAsksFirstAndDecliningStartsNothingButKeepsTheEntry) {
    WriteHistoryEntry(1, HistoryEntry(Data, QStringLiteral("alpha")));
    Open();
    Box("ckWithReplace")->click();
    Type(Combo("cbReplace"), QStringLiteral("omega"));

    // Declining with abort must neither start the search nor open a result window, yet the entry
    // holding the replacement is already stored.
    const QString asked = AnswerReplacement(mrAbort);
    EXPECT_EQ(asked, QStringLiteral(
                         "Sie haben die Ersetzung des Suchtextes aktiviert.\n\nDie Änderungen an allen "
                         "Fundstellen werden sofort in den Dateien gespeichert. Dieser Vorgang kann nicht "
                         "rückgängig gemacht werden!\n\nSind Sie sicher?"));
    EXPECT_TRUE(TfmResult::Windows().isEmpty());
    EXPECT_TRUE(Entry(1).SearchOptions.WithReplace);
    EXPECT_EQ(Entry(1).SearchOptions.Replace, QStringLiteral("omega"));

    // On the next start, confirming with yes runs the search.
    AnswerReplacement(mrYes);
    EXPECT_EQ(TfmResult::Windows().size(), 1);
}

TEST_F(MainHistoryTest, TheSliderAppearsWithTheSecondEntryAndLoadsOlderEntries) {
    Open();
    // isVisibleTo(Form) judges visibility relative to the form, whether or not the form itself is
    // on screen.
    EXPECT_FALSE(Slider()->isVisibleTo(Form));
    const auto* hint = Child<QLabel>("lbHistoryHint");
    EXPECT_TRUE(hint->isVisibleTo(Form)) << "the empty strip explains itself";
    Type(List("cbPaths"), Data);
    Start();
    EXPECT_FALSE(Slider()->isVisibleTo(Form)) << "one entry";
    Type(Combo("cbSearchInclude"), QStringLiteral("alpha"));
    Start();
    ASSERT_TRUE(Slider()->isVisibleTo(Form));
    EXPECT_FALSE(hint->isVisibleTo(Form));
    EXPECT_EQ(Slider()->maximum(), 2);
    // Slider positions count the other way from entry numbers. With maximum 2, position 2 is entry
    // 1, the newest, and position 1 is entry 2.
    EXPECT_EQ(Slider()->value(), 2);

    // Position 1 loads entry 2, the older one, which had no search text.
    Slider()->setValue(1);
    EXPECT_EQ(Combo("cbSearchInclude")->currentText(), QString()) << "entry 2 searched no text";
    EXPECT_FALSE(Box("ckWithReplace")->isEnabled());
    // Dragging shows each position's time above the thumb.
    Slider()->setSliderDown(true);
    Slider()->setSliderPosition(2);
    EXPECT_EQ(QToolTip::text(), FormatLongDateTime(Entry(1).Timestamp));
    // While dragging, each position loads its entry immediately, not only on release.
    EXPECT_EQ(Combo("cbSearchInclude")->currentText(), QStringLiteral("alpha"));
    Slider()->setSliderPosition(1);
    EXPECT_EQ(QToolTip::text(), FormatLongDateTime(Entry(2).Timestamp));
    Slider()->setSliderDown(false);
    // Releasing at position 1 leaves entry 2 loaded.
    EXPECT_EQ(Combo("cbSearchInclude")->currentText(), QString());
}

TEST_F(MainHistoryTest, SliderTimesReadAsGermanWeekdayDateAndTime) {
    EXPECT_EQ(FormatLongDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(14, 22, 10))),
              QStringLiteral("Dienstag, 05.03.2024, 14:22:10 Uhr"));
}

TEST_F(MainHistoryTest, ASearchTextWithASemicolonComesBackAsOneEntry) {
    WriteHistoryEntry(1, HistoryEntry(Data));
    Open();
    Type(Combo("cbSearchInclude"), QStringLiteral("a;b"));
    Start();
    CloseResultWindows();
    // Closing the result windows and deleting the form makes the second Open build a fresh window
    // from the stored history.
    delete Form.data();

    Open();
    QComboBox* search = Combo("cbSearchInclude");
    EXPECT_EQ(search->currentText(), QStringLiteral("a;b"));
    // The text contains the list separator but must remain a single entry, not be split into a and
    // b.
    EXPECT_EQ(search->count(), 1);
    EXPECT_EQ(search->itemText(0), QStringLiteral("a;b"));
}

TEST_F(MainHistoryTest, TheCatchAllMasksCannotBeDeletedFromTheirLists) {
    WriteHistoryEntry(1, HistoryEntry(Data));
    Open();
    TqimCheckedComboBox* files = List("cbFileIncludeMask");
    ASSERT_EQ(files->Items(), (QStringList{QStringLiteral("*.*"), QStringLiteral("*.txt")}));
    EXPECT_FALSE(DeleteOffered(files, 0));
    EXPECT_FALSE(DeleteOffered(files, -1)) << "below the last entry";
    EXPECT_TRUE(DeleteOffered(files, 1));
    // Triggering the last action, the delete, removes *.txt, the row under the point of the last
    // DeleteOffered call.
    files->ListBoxPopupMenu()->actions().constLast()->trigger();
    EXPECT_EQ(files->Items(), QStringList{QStringLiteral("*.*")});
    files->hidePopup();

    TqimCheckedComboBox* paths = List("cbPathIncludeMask");
    EXPECT_FALSE(DeleteOffered(paths, 0)) << "*";
    paths->hidePopup();
    Type(List("cbPathExcludeMask"), QStringLiteral("*"));
    // Starting turns the typed * into an entry of the exclude list, where it can be deleted.
    Start();
    EXPECT_TRUE(DeleteOffered(List("cbPathExcludeMask"), 0)) << "the exclude list has no catch-all";
    List("cbPathExcludeMask")->hidePopup();
}

TEST_F(MainHistoryTest, ChosenFoldersReplaceTheSearchedSetOrWithShiftJoinIt) {
    WriteHistoryEntry(1, HistoryEntry(Data));
    Tree.AddDir(QStringLiteral("data/x"));
    Tree.AddDir(QStringLiteral("data/y"));
    Open();
    auto* choose = Child<QPushButton>("bnSelectPath");
    // Without a modifier the chosen folder replaces the searched paths, and the previous folder
    // stays in the list as an entry.
    ChooseFolder(choose, Qt::NoModifier, Data + QStringLiteral("/x"));
    TqimCheckedComboBox* paths = List("cbPaths");
    EXPECT_EQ(paths->Text(), Data + QStringLiteral("/x"));
    EXPECT_EQ(paths->Items(), (QStringList{Data, Data + QStringLiteral("/x")}));

    // With Shift the chosen folder joins the checked set, separated by a semicolon.
    ChooseFolder(choose, Qt::ShiftModifier, Data + QStringLiteral("/y"));
    EXPECT_EQ(paths->Text(), Data + QStringLiteral("/x;") + Data + QStringLiteral("/y"));
    EXPECT_TRUE(StartButton()->isEnabled());
}

} // namespace
} // namespace Ostwerk::Test
