/*
 * Tests the main window's behaviour through the MainFormTest fixture. Each test opens the window
 * and drives its named child widgets by typing, clicking and key presses. It then reads back
 * widget state, the error balloon, message boxes, history entries via ReadHistoryEntry and the
 * result windows listed by TfmResult::Windows. Several tests write history entry 1 before Open so
 * the window loads it at its first showing. Hooks such as IsContextMenuRegistered, CheckVersion
 * and StartAfterOpen are replaced to observe calls without touching the system.
 */
#include "main_form_fixture.h"

#include "settings/settings_defs.h"
#include "ui/app/message_dialog.h"
#include "ui/main/error_balloon.h"
#include "ui/main/input_checks.h"

#include "support/when_modal.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace Ostwerk::Test {
namespace {

using Testing::WhenModal;

// Looks an action up among the window's descendants by object name. A missing action is reported
// with its name as a non-fatal failure, and null is returned.
QAction* MenuItem(QWidget* form, const char* name) {
    QAction* item = form->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(item, nullptr) << name;
    return item;
}

TEST_F(MainFormTest, WindowKeepsItsHeightAndCaption) {
    Open();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Dateisuche - Fyndra V.3"));
    EXPECT_GE(Form->width(), 500);
    // Equal minimum and maximum heights mean the window can be resized only in width.
    EXPECT_EQ(Form->minimumHeight(), Form->maximumHeight());
    // The opening width is also the minimum, so the window cannot be made narrower than it opens.
    EXPECT_EQ(Form->minimumWidth(), Form->width());
    // The size entries are right-aligned with leading spaces; the size test below relies on the
    // order of this list's indexes.
    EXPECT_EQ(Combo("cbMinSizeInclude")->itemText(4), QStringLiteral("    1 KB"));
    EXPECT_EQ(Combo("cbMaxSizeExclude")->itemText(0), QStringLiteral("<keine>"));
    EXPECT_EQ(List("cbPathExcludeMask")->lineEdit()->placeholderText(), QStringLiteral("<Keine>"));
}

TEST_F(MainFormTest, DateFieldsShowTheWholeDateAlsoInALargeFont) {
    // Opening and deleting the window inside the loop makes each run lay out the window with the
    // font size then in force.
    for (const int pointSize : {9, 18}) {
        SCOPED_TRACE(pointSize);
        QFont font = QApplication::font();
        const QFont saved = font;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
        Open();
        // A two-digit day and month give the longest date text; the loop then checks that other
        // pickers, checked or not, leave room for it.
        Picker("dpDateStartExclude")->SetChecked(true);
        Picker("dpDateStartExclude")->SetDate(EncodeDateTime(QDate(2026, 12, 13)));
        for (const char* name : {"dpDateStartInclude", "dpDateEndExclude"}) {
            const auto* edit = Picker(name)->findChild<QDateEdit*>();
            ASSERT_NE(edit, nullptr);
            const QLineEdit* line = edit->findChild<QLineEdit*>();
            EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(QStringLiteral("13.12.2026")))
                << name;
        }
        delete Form.data();
        // The saved font is restored so later runs and tests lay out with the default.
        QApplication::setFont(saved);
    }
}

TEST_F(MainFormTest, ValidationShowsTheFirstFailingRuleAtItsField) {
    struct RCase {
        QString Paths, PathInclude, PathExclude, FileInclude, FileExclude;
        const char* Control; // nullptr: valid
        QString Message;
    };
    // The messages break the line with CR LF and indent the character list, so they are compared
    // exactly as the window builds them.
    const QString pathChars =
        QStringLiteral("Ein Pfad darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > | * ?");
    const QString pathMaskChars = QStringLiteral(
        "Eine Pfadmaske darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > |");
    const QString fileMaskChars = QStringLiteral(
        "Eine Dateimaske darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > |");
    const QString emptyMask = QStringLiteral("Eine Include-Maske darf nicht leer sein!");
    const QString d = Data;
    const QString missing = QStringLiteral("Das Verzeichnis \"%1\" existiert nicht!").arg(d + "/fehlt");
    // The search's own mask compiler has the last word on a mask.
    const QString openSet = FileMaskError(QStringLiteral("[a-"));
    // An empty text would mean the mask compiler accepts the open set, and the cases using it
    // would check nothing.
    ASSERT_FALSE(openSet.isEmpty());
    // Only the first failing rule is reported, so the order of checks shows in the cases. In the
    // a/b case the file mask is empty too, yet the path include mask wins; in the d/a? case the
    // paths field wins over an empty path mask. The first case shows that semicolons, commas and
    // an empty item between paths are accepted.
    const RCase cases[]{
        {d + ";;" + d + "," + d, "*.git", "", "*.*", "", nullptr, {}},
        {"", "*", "", "", "", "cbPaths", QStringLiteral("Der Pfad darf nicht leer sein!")},
        {d + "/*.txt", "*", "", "*.*", "", "cbPaths", pathChars},
        {d + "/a?", "", "", "*.*", "", "cbPaths", pathChars},
        {d, "", "", "*.*", "", "cbPathIncludeMask", emptyMask},
        {d, "a/b", "", "", "", "cbPathIncludeMask", pathMaskChars},
        {d, "*", "x:y", "*.*", "", "cbPathExcludeMask", pathMaskChars},
        {d, "*", "", "", "", "cbFileIncludeMask", emptyMask},
        {d, "*", "", "src\\*.cpp", "", "cbFileIncludeMask", fileMaskChars},
        {d, "*", "", "*.*", "C:*", "cbFileExcludeMask", fileMaskChars},
        {d + ";" + d + "/fehlt", "*", "", "*.*", "", "cbPaths", missing},
        {d, "[a-", "", "*.*", "", "cbPathIncludeMask", PathMaskError(QStringLiteral("[a-"))},
        {d, "*", "x[", "*.*", "", "cbPathExcludeMask", PathMaskError(QStringLiteral("x["))},
        {d, "*", "", "[a-", "", "cbFileIncludeMask", openSet},
        {d, "*", "", "*.*", "*.txt,[a-", "cbFileExcludeMask", openSet},
    };
    Open();
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Control ? c.Control : "valid");
        // All five fields are retyped in every case, so no value carries over from the case
        // before.
        Type(List("cbPaths"), c.Paths);
        Type(List("cbPathIncludeMask"), c.PathInclude);
        Type(List("cbPathExcludeMask"), c.PathExclude);
        Type(List("cbFileIncludeMask"), c.FileInclude);
        Type(List("cbFileExcludeMask"), c.FileExclude);
        EXPECT_EQ(StartButton()->isEnabled(), c.Control == nullptr);
        // One balloon serves all the cases; each case reads its new target control and text.
        TErrorBalloon* balloon = ErrorBalloon();
        ASSERT_NE(balloon, nullptr);
        if (c.Control) {
            EXPECT_EQ(balloon->Control(), Form->findChild<QWidget*>(QString::fromLatin1(c.Control)));
            EXPECT_EQ(balloon->Text(), c.Message);
            // Showing the balloon may be deferred, so its visibility is polled for up to a second.
            EXPECT_TRUE(QTest::qWaitFor([balloon] { return balloon->isVisible(); }, 1000));
        } else {
            EXPECT_FALSE(balloon->isVisible());
        }
    }
}

TEST_F(MainFormTest, AMinimumSizeAboveTheMaximumIsRefusedAtTheMinimumField) {
    Open();
    struct RCase {
        const char* Min;
        const char* Max;
        int MinIndex, MaxIndex;
        bool Valid;
    };
    const RCase cases[] = {
        {"cbMinSizeInclude", "cbMaxSizeInclude", 7, 5, false}, // 1 MB to 10 KB
        {"cbMinSizeInclude", "cbMaxSizeInclude", 5, 7, true},
        {"cbMinSizeInclude", "cbMaxSizeInclude", 7, 0, true}, // no maximum
        {"cbMinSizeExclude", "cbMaxSizeExclude", 9, 8, false},
        {"cbMinSizeExclude", "cbMaxSizeExclude", 8, 8, true},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(std::string(c.Min) + " " + std::to_string(c.MinIndex) + " " +
                     std::to_string(c.MaxIndex));
        // The maximum is set first, so the last change is to the minimum field, where a refusal is
        // expected.
        Combo(c.Max)->setCurrentIndex(c.MaxIndex);
        Combo(c.Min)->setCurrentIndex(c.MinIndex);
        EXPECT_EQ(StartButton()->isEnabled(), c.Valid);
        if (!c.Valid) {
            EXPECT_EQ(ErrorBalloon()->Control(), Combo(c.Min));
            EXPECT_EQ(ErrorBalloon()->Text(),
                      QStringLiteral("Die Mindestgröße darf nicht größer als die Maximalgröße sein!"));
        }
        // Both fields go back to index 0, which means no limit, so the next case starts without a
        // leftover conflict.
        Combo(c.Min)->setCurrentIndex(0);
        Combo(c.Max)->setCurrentIndex(0);
    }
}

TEST_F(MainFormTest, ATildeStartsTheFolderInTheHomeFolder) {
    const QByteArray home = qgetenv("HOME");
    // HOME is pointed at the parent of Data, so ~/data names Data itself; the old value is put
    // back at the end.
    qputenv("HOME", QFileInfo(Data).absolutePath().toLocal8Bit());
    Open();
    Type(List("cbPaths"), QStringLiteral("~/data"));
    EXPECT_TRUE(StartButton()->isEnabled());
    Type(List("cbPaths"), QStringLiteral("~/fehlt"));
    EXPECT_FALSE(StartButton()->isEnabled());
    // The message shows the expanded path, not the typed tilde.
    EXPECT_EQ(ErrorBalloon()->Text(), QStringLiteral("Das Verzeichnis \"%1\" existiert nicht!")
                                          .arg(QFileInfo(Data).absolutePath() + "/fehlt"));
    Type(List("cbPaths"), QStringLiteral("~/data"));
    StartButton()->click();
    EXPECT_EQ(Entry(1).SearchOptions.Paths, QStringLiteral("~/data")) << "the history keeps what was typed";
    ASSERT_EQ(TfmResult::Windows().size(), 1);
    EXPECT_EQ(TfmResult::Windows().first()->findChild<QLabel*>(QStringLiteral("lbDirectories"))->text(), Data)
        << "the search gets the folder itself";
    qputenv("HOME", home);
}

TEST_F(MainFormTest, ALabelAcceleratorFocusesItsRowAndTicksNothing) {
    Open();
    // A search text enables the check boxes of this row and ckWithReplace; while disabled, they
    // could not take the focus.
    Type(Combo("cbSearchInclude"), QStringLiteral("alpha"));
    struct RCase {
        Qt::Key Key;
        const char* Focused;
    };
    const RCase cases[] = {
        {Qt::Key_E, "ckWithReplace"},
        {Qt::Key_O, "ckCaseSensitiveInclude"},
        {Qt::Key_S, "cbSearchInclude"},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Focused);
        // Alt with the letter goes to whichever widget has the focus, as a user's key press would.
        QTest::keyClick(QApplication::focusWidget(), c.Key, Qt::AltModifier);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The focus may land on an inner widget, such as a combo box's line edit, so that widget's
        // parent is accepted as well.
        EXPECT_TRUE(focused == Child<QWidget>(c.Focused) ||
                    focused->parentWidget() == Child<QWidget>(c.Focused))
            << focused->objectName().toStdString();
    }
    EXPECT_FALSE(Box("ckWithReplace")->isChecked()) << "replacement stays off";
    EXPECT_FALSE(Box("ckCaseSensitiveInclude")->isChecked());
    // Because ckWithReplace stays unticked, cbReplace stays disabled.
    EXPECT_FALSE(Combo("cbReplace")->isEnabled());
}

TEST_F(MainFormTest, TheReplacementDropsDownMatchingTextsWhileTyping) {
    RGrepOptions entry = HistoryEntry(Data, QStringLiteral("alpha"));
    // Two of the three stored texts start with a b in either case, so the completer is expected to
    // match regardless of case.
    entry.ReplaceList = QStringLiteral("beta;Bravo;gamma");
    WriteHistoryEntry(1, entry);
    Open();
    Type(Combo("cbSearchInclude"), QStringLiteral("alpha"));
    Box("ckWithReplace")->click();
    QComboBox* replace = Combo("cbReplace");
    replace->setFocus();
    QTest::keyClicks(replace->lineEdit(), QStringLiteral("b"));
    ASSERT_NE(replace->completer(), nullptr);
    // The popup is polled for, up to two seconds, instead of being expected right after the key
    // press.
    EXPECT_TRUE(QTest::qWaitFor([replace] { return replace->completer()->popup()->isVisible(); }, 2000));
    EXPECT_EQ(replace->completer()->completionCount(), 2) << "beta and Bravo";
    EXPECT_EQ(replace->currentText(), QStringLiteral("b")) << "nothing is completed into the field";
    // Escape closes the popup so it does not outlive the test.
    QTest::keyClick(replace->completer()->popup(), Qt::Key_Escape);
}

TEST_F(MainFormTest, SearchTextsEnableTheirOptionsAndTheReplacement) {
    Open();
    QComboBox* include = Combo("cbSearchInclude");
    QComboBox* replace = Combo("cbReplace");
    TqimDBCheckBox* withReplace = Box("ckWithReplace");
    EXPECT_FALSE(Box("ckCaseSensitiveInclude")->isEnabled());
    EXPECT_FALSE(withReplace->isEnabled());
    EXPECT_FALSE(replace->isEnabled());

    Type(include, QStringLiteral("alpha"));
    EXPECT_TRUE(Box("ckCaseSensitiveInclude")->isEnabled());
    EXPECT_TRUE(Box("ckWholeWordInclude")->isEnabled());
    EXPECT_TRUE(withReplace->isEnabled());
    EXPECT_FALSE(replace->isEnabled()) << "replacement is still off";
    // The exclude options depend only on the exclude text, so an include text alone leaves them
    // disabled.
    EXPECT_FALSE(Box("ckWholeWordExclude")->isEnabled()) << "the exclude options follow the exclude text";

    withReplace->click();
    EXPECT_TRUE(replace->isEnabled());
    Type(replace, QStringLiteral("beta"));
    withReplace->click();
    EXPECT_FALSE(replace->isEnabled());
    EXPECT_EQ(replace->currentText(), QString()) << "switching replacement off empties its text";

    // Once an exclude text is typed, both exclude options become usable.
    Type(Combo("cbSearchExclude"), QStringLiteral("gamma"));
    EXPECT_TRUE(Box("ckCaseSensitiveExclude")->isEnabled());
    EXPECT_TRUE(Box("ckWholeWordExclude")->isEnabled());
}

TEST_F(MainFormTest, TheLastSearchLoadsWithReplacementSwitchedOff) {
    RGrepOptions entry = HistoryEntry(Data, QStringLiteral("alpha"));
    entry.SearchOptions.WithReplace = true;
    entry.SearchOptions.Replace = QStringLiteral("beta");
    entry.ReplaceList = QStringLiteral("beta;gamma");
    entry.SearchOptions.MinSizeInclude = 5000; // no entry of the size list
    // 10 KB is an entry of the size list, so the field shows that entry's text.
    entry.SearchOptions.MaxSizeExclude = 10 * 1024;
    entry.SearchOptions.AttributesInclude = {TFileAttribute::Hidden, TFileAttribute::System};
    entry.SearchOptions.DateStartInclude = EncodeDateTime(QDate(2024, 3, 5));
    WriteHistoryEntry(1, entry);
    Open();

    EXPECT_EQ(List("cbPaths")->Text(), Data);
    EXPECT_EQ(Combo("cbSearchInclude")->currentText(), QStringLiteral("alpha"));
    // The history entry stores replacement as on, but it is loaded switched off and with an empty
    // text.
    EXPECT_FALSE(Box("ckWithReplace")->isChecked());
    EXPECT_FALSE(Combo("cbReplace")->isEnabled());
    EXPECT_EQ(Combo("cbReplace")->currentText(), QString());
    EXPECT_EQ(Combo("cbReplace")->findText(QStringLiteral("beta")), 0) << "still offered in the drop-down";
    // 5000 bytes matches no list entry, so the field falls back to index 0.
    EXPECT_EQ(Combo("cbMinSizeInclude")->currentIndex(), 0);
    EXPECT_EQ(Combo("cbMaxSizeExclude")->currentText(), QStringLiteral("  10 KB"));
    EXPECT_EQ(List("cbAttributesInclude")->Text(), QStringLiteral("Hidden;System"));
    // The attribute field offers 15 entries, and its text can only be changed by ticking them.
    EXPECT_EQ(List("cbAttributesInclude")->Items().size(), 15);
    EXPECT_TRUE(List("cbAttributesInclude")->ReadOnly());
    EXPECT_TRUE(Picker("dpDateStartInclude")->Checked());
    EXPECT_EQ(Picker("dpDateStartInclude")->DateEdit()->date(), QDate(2024, 3, 5));
    EXPECT_FALSE(Picker("dpDateEndInclude")->Checked());
    EXPECT_TRUE(StartButton()->isEnabled());
}

TEST_F(MainFormTest, CheckingAnEmptyDateProposesTodayAndUncheckingClearsIt) {
    Open();
    for (const char* name : {"dpDateStartInclude", "dpDateEndExclude"}) {
        TqimDatePicker* picker = Picker(name);
        // A date of 0 stands for no date; both pickers start without one.
        EXPECT_EQ(picker->Date(), 0);
        picker->CheckBox()->click();
        // Ticking an empty picker proposes today's date; unticking returns to 0, shows the
        // picker's null text and disables the editor.
        EXPECT_EQ(picker->DateEdit()->date(), QDate::currentDate()) << name;
        picker->CheckBox()->click();
        EXPECT_EQ(picker->Date(), 0) << name;
        EXPECT_EQ(picker->DateEdit()->text(), picker->NullText()) << name;
        EXPECT_FALSE(picker->DateEdit()->isEnabled()) << name;
    }
    EXPECT_EQ(Picker("dpDateStartInclude")->NullText(), QStringLiteral("<alle>"));
    EXPECT_EQ(Picker("dpDateEndExclude")->NullText(), QStringLiteral("<keine>"));
}

TEST_F(MainFormTest, MenuCheckPrefixesNeverAccumulate) {
    // The setting is stored before opening, so the menu must reflect it from the start.
    SetAutoUpdateCheck(true);
    Open();
    QMenu* menu = Child<QMenu>("pm");
    QAction* autoUpdates = MenuItem(Form, "miAutoUpdates");
    const QString checked = QString::fromUtf8("\xE2\x9C\x94  Automatische Update-Prüfung");
    // Opening the menu three times must give the same captions each time, so each opening replaces
    // the prefix instead of adding another.
    for (int i = 0; i < 3; ++i) {
        menu->popup(Form->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(autoUpdates->text(), checked);
        EXPECT_EQ(MenuItem(Form, "miRegisterContext")->text(),
                  QString::fromUtf8("\xE2\x96\xA2  Kontextmenü im Dateimanager"));
        menu->close();
    }
    const QList<QAction*> styles = Child<QMenu>("miStyles")->actions();
    ASSERT_FALSE(styles.isEmpty());
    EXPECT_EQ(styles.first()->text(), QStringLiteral("<Standard>"));
    // The first style entry, <Standard>, is the one checked.
    EXPECT_TRUE(styles.first()->isChecked()) << "the program starts with the system's style";

    // Triggering the entry flips the stored setting, and the next opening shows the other prefix.
    autoUpdates->trigger();
    EXPECT_FALSE(GetAutoUpdateCheck());
    menu->popup(Form->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(autoUpdates->text(), QString::fromUtf8("\xE2\x96\xA2  Automatische Update-Prüfung"));
    menu->close();
}

TEST_F(MainFormTest, TheContextMenuEntryShowsWhetherItIsRegisteredEachTimeTheMenuOpens) {
    Open();
    bool registered = true;
    // The registration query is replaced by a lambda that reads a local flag, so both states can
    // be shown without touching the system.
    Form->IsContextMenuRegistered = [&registered] { return registered; };
    QMenu* menu = Child<QMenu>("pm");
    for (const char* caption :
         {"\xE2\x9C\x94  Kontextmenü im Dateimanager", "\xE2\x96\xA2  Kontextmenü im Dateimanager"}) {
        menu->popup(Form->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(MenuItem(Form, "miRegisterContext")->text(), QString::fromUtf8(caption));
        menu->close();
        // The flag changes between openings, so the second opening shows the other prefix only if
        // the caption is recomputed each time the menu opens.
        registered = false;
    }
}

TEST_F(MainFormTest, KeysStartOnlyWithoutModifiersAndCtrlMOpensTheMenuAtTheClientOrigin) {
    // The history entry gives the window a valid search, so an unmodified F9 can start it.
    WriteHistoryEntry(1, HistoryEntry(Data));
    Open();
    QTest::keyClick(Form, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(Form, Qt::Key_F9, Qt::ControlModifier);
    // Shift+F5 and Ctrl+F9 must not start a search.
    EXPECT_TRUE(TfmResult::Windows().isEmpty());
    QTest::keyClick(Form, Qt::Key_F9);
    EXPECT_EQ(TfmResult::Windows().size(), 1);

    // The new result window took the activation, so the main window is activated again before
    // Ctrl+M.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    QTest::keyClick(Form, Qt::Key_M, Qt::ControlModifier);
    QMenu* menu = Child<QMenu>("pm");
    EXPECT_TRUE(menu->isVisible());
    // The menu's top-left corner is the window's client origin in screen coordinates.
    EXPECT_EQ(menu->pos(), Form->mapToGlobal(QPoint(0, 0)));
    menu->close();
}

TEST_F(MainFormTest, ClosingTheMainWindowClosesTheResultWindowsNewestFirst) {
    WriteHistoryEntry(1, HistoryEntry(Data));
    Open();
    QTest::keyClick(Form, Qt::Key_F5);
    // The result window takes the activation; F5 belongs to the active main window.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    Type(Combo("cbSearchInclude"), QStringLiteral("alpha"));
    QTest::keyClick(Form, Qt::Key_F5);
    // Windows lists the result windows oldest first, so windows[1] is the second search.
    const QList<TfmResult*> windows = TfmResult::Windows();
    ASSERT_EQ(windows.size(), 2);
    QList<TfmResult*> closed;
    for (TfmResult* window : windows) {
        // Each search is awaited before connecting, so every window is idle when the main window
        // closes it.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->IsSearchRunning(); }, 10000));
        // The destroyed signal records the order in which the result windows are deleted.
        QObject::connect(window, &QObject::destroyed, [&closed, window] { closed.append(window); });
    }
    Form->close();
    EXPECT_TRUE(QTest::qWaitFor([] {
        // Closed windows are deleted later, so deferred deletes are flushed on each poll.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return TfmResult::Windows().isEmpty();
    }));
    EXPECT_EQ(closed, (QList<TfmResult*>{windows[1], windows[0]}));
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(MainFormTest, TheWindowReopensWhereAndAsWideAsItWasClosed) {
    Open();
    Form->resize(700, Form->height());
    Form->move(40, 50);
    // The window system applies the resize later, so the width is polled.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Form->width() == 700; }));
    const QPoint position = Form->pos();
    Form->close();
    // Deleting the form makes the next Open build a fresh window, which must take its geometry
    // from the stored settings.
    delete Form.data();

    Open();
    EXPECT_EQ(Form->width(), 700);
    EXPECT_EQ(Form->pos(), position);
    // The height stays fixed after reopening.
    EXPECT_EQ(Form->minimumHeight(), Form->maximumHeight());
}

TEST_F(MainFormTest, HelpWithoutAHelpFileWarns) {
    Open();
    MenuItem(Form, "miOpenHelp")->trigger();
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Die Hilfedatei wurde nicht gefunden!")});
    CloseMessages();
    // F1 in a field takes the same path as the menu entry and shows the same warning.
    QTest::keyClick(Combo("cbSearchInclude"), Qt::Key_F1);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Die Hilfedatei wurde nicht gefunden!")});
}

TEST_F(MainFormTest, OpeningTheSettingsFileAsksFirst) {
    Open();
    QString asked;
    // WhenModal answers the question box once it opens modally: it records the title and text and
    // presses the cancel button.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        asked = box->windowTitle() + QStringLiteral("|") + box->text();
        ButtonWithResult(box, mrCancel)->click();
    });
    MenuItem(Form, "miOpenIni")->trigger();
    EXPECT_EQ(
        asked,
        QStringLiteral("INI-Datei - Fyndra V.3|Ungeeignete Änderungen an der INI-Datei können die Anwendung "
                       "unbrauchbar machen!\n\nSie können die INI-Datei löschen, um mit einer sauberen "
                       "Installation neu zu starten. Dabei gehen allerdings sämtliche Einstellungen und "
                       "Änderungen verloren!"));
    EXPECT_TRUE(MessageTexts().isEmpty()) << "cancelled: nothing opened, nothing reported";
}

TEST_F(MainFormTest, TheFirstShowingChecksForUpdatesOnceAndStartsWhenAsked) {
    WriteHistoryEntry(1, HistoryEntry(Data));
    SetAutoUpdateCheck(true);
    // The window is built by hand instead of with Open, so the hooks can be set before its first
    // showing.
    Form = new TfmMain();
    QList<bool> checks;
    // The version check is replaced by a recorder; its argument is false for the automatic check
    // and true for the menu's.
    Form->CheckVersion = [&checks](bool always) { checks.append(always); };
    Form->StartAfterOpen = true;
    Form->show();
    // StartAfterOpen makes the first showing start the stored search, which opens one result
    // window.
    EXPECT_TRUE(QTest::qWaitFor([] { return TfmResult::Windows().size() == 1; }, 2000));
    Form->hide();
    // Showing the window again must neither repeat the automatic check nor start a second search.
    Form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(checks, QList<bool>{false});
    EXPECT_EQ(TfmResult::Windows().size(), 1);
    MenuItem(Form, "miCheckUpdates")->trigger();
    EXPECT_EQ(checks, (QList<bool>{false, true}));
}

} // namespace
} // namespace Ostwerk::Test
