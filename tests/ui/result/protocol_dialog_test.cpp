/*
 * Tests the memo dialog that shows a search log or a list of notes, and the free functions behind
 * it. These choose the icon from error counts, name the log file by date, encode the lines for
 * saving and pick the fixed-pitch font. Dialogs are parented to FMain. A closed dialog deletes
 * itself later, so the tests hold it in a QPointer and call FlushDeletes before checking that it
 * is gone. Modal dialogs, whether the memo dialog itself or its file dialog, are answered by
 * WhenModal handlers registered before the call that opens them.
 */
#include "ui/result/protocol_dialog.h"

#include "engine/text_codec.h"
#include "support/find_child.h"
#include "support/qt_printers.h"
#include "support/when_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace Ostwerk {
namespace {

using Test::Child;
using Testing::WhenModal;

// Runs the deletions that closing a dialog scheduled.
void FlushDeletes() {
    // Deferred deletions normally run only from the event loop, so they are delivered here
    // directly; otherwise the QPointer would still hold the closed dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage IconImage(TMsgDlgType kind, QWidget* dialog) {
    // Maps each message kind to the style's standard icon. Any other kind, mtCustom included,
    // falls through to the question icon.
    const QStyle::StandardPixmap pixmap = kind == TMsgDlgType::mtWarning ? QStyle::SP_MessageBoxWarning
                                          : kind == TMsgDlgType::mtError ? QStyle::SP_MessageBoxCritical
                                          : kind == TMsgDlgType::mtInformation
                                              ? QStyle::SP_MessageBoxInformation
                                              : QStyle::SP_MessageBoxQuestion;
    // The icon is drawn at 32 by 32 with the dialog's own style, matching the form the test
    // expects in the dialog's icon label.
    return dialog->style()->standardIcon(pixmap, nullptr, dialog).pixmap(32, 32).toImage();
}

class ProtocolDialog : public testing::Test {
protected:
    void SetUp() override {
        FMain = std::make_unique<QWidget>();
        FMain->setGeometry(50, 50, 800, 600);
        FMain->show();
    }
    void TearDown() override {
        FMain.reset(); // frees dialogs left open by a failed test
    }
    std::unique_ptr<QWidget> FMain;
};

struct RProtocolCase {
    // The counts are qint64 so that the cases can use a count beyond the int range.
    qint64 DirectoriesError, FilesError, FilesContentError;
    bool WithReplace;
    TMsgDlgType Icon;
    const char* Text;
};

TEST_F(ProtocolDialog, ShowsTheLogWithAnIconByTheErrorCountAndATextByTheKindOfSearch) {
    // Any nonzero error count gives the warning icon. The text depends only on whether a
    // replacement ran.
    const RProtocolCase cases[] = {
        {0, 0, 0, false, TMsgDlgType::mtInformation, "Suche ausgeführt:"},
        {0, 0, 0, true, TMsgDlgType::mtInformation, "Suche und Ersetzung ausgeführt:"},
        {1, 0, 0, false, TMsgDlgType::mtWarning, "Suche ausgeführt:"},
        {0, 1, 0, true, TMsgDlgType::mtWarning, "Suche und Ersetzung ausgeführt:"},
        {0, 0, 1, false, TMsgDlgType::mtWarning, "Suche ausgeführt:"},
        {0, 0, 3000000000LL, false, TMsgDlgType::mtWarning, "Suche ausgeführt:"},
    };
    const QStringList log{QStringLiteral("Suchtext:           Größe"),
                          QStringLiteral("Datei    /tmp/a.txt  Permission denied"), QStringLiteral("Ende")};
    for (const RProtocolCase& c : cases) {
        SCOPED_TRACE(c.Text);
        QPointer<TformDlgMemo> dialog =
            ShowProtocol(ProtocolIconKind(c.DirectoriesError, c.FilesError, c.FilesContentError),
                         c.WithReplace, log, FMain.get());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        // The protocol is non-modal and stays on top, so the main window stays usable while the
        // log is open.
        EXPECT_FALSE(dialog->isModal());
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Protokoll"));
        EXPECT_EQ(Child<QLabel>(dialog, "lText")->text(), QString::fromUtf8(c.Text));
        EXPECT_EQ(dialog->FIconKind, c.Icon);
        EXPECT_EQ(Child<QLabel>(dialog, "imIcon")->pixmap().toImage(), IconImage(c.Icon, dialog));
        auto* memo = Child<QPlainTextEdit>(dialog, "memo");
        EXPECT_TRUE(memo->isVisible());
        EXPECT_TRUE(memo->isReadOnly());
        // The memo holds the log lines unchanged, one per line.
        EXPECT_EQ(memo->toPlainText().split(QLatin1Char('\n')), log);
        EXPECT_TRUE(QFontInfo(memo->font()).fixedPitch());
        EXPECT_TRUE(Child<QPushButton>(dialog, "btnSaveAs")->isVisible());
        EXPECT_EQ(dialog->FDefaultFileExt, QStringLiteral("log"));
        // Only the suffix is checked, because the date part of the name depends on the current
        // day.
        EXPECT_TRUE(dialog->FDefaultFilename.endsWith(QStringLiteral(" Fyndra.log")));
        dialog->close();
        FlushDeletes();
        // The deferred deletion has cleared the QPointer, so the next case starts without a
        // dialog.
        EXPECT_FALSE(dialog);
    }
}

TEST(ProtocolFile, IsNamedByTheDateInTheGivenFolder) {
    const struct {
        QDate Date;
        const char* Name;
    } cases[] = {
        {QDate(2023, 7, 3), "2023_07_03 Fyndra.log"},
        {QDate(2024, 12, 31), "2024_12_31 Fyndra.log"},
        {QDate(999, 1, 9), "0999_01_09 Fyndra.log"},
    };
    // The expected name is the folder, a slash, then year, month and day joined by underscores,
    // then Fyndra.log. A year below 1000 is padded with zeros to four digits.
    for (const auto& c : cases)
        EXPECT_EQ(ProtocolFileName(QStringLiteral("/home/anna/Schreibtisch"), c.Date),
                  QStringLiteral("/home/anna/Schreibtisch/") + QString::fromUtf8(c.Name));
}

TEST(ProtocolFile, HoldsEachLineWithCarriageReturnAndLineFeedInTheChosenEncoding) {
    // The empty middle line checks that an empty line still gets its own line end.
    const QStringList lines{QStringLiteral("Größe"), QString(), QStringLiteral("€ Ende")};
    const struct {
        const TTextEncoding* Encoding;
        QByteArray Bytes;
    } cases[] = {
        {&TTextEncoding::SystemAnsi(), QByteArray("Gr\xC3\xB6\xC3\x9F"
                                                  "e\r\n\r\n\xE2\x82\xAC Ende\r\n")},
        {&TTextEncoding::Utf8(), QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
                                            "e\r\n\r\n\xE2\x82\xAC Ende\r\n")},
        {&TTextEncoding::Ascii(), QByteArray("Gr??e\r\n\r\n? Ende\r\n")},
        {&TTextEncoding::Utf16LE(),
         QByteArray("\xFF\xFEG\0r\0\xF6\0\xDF\0e\0\r\0\n\0\r\0\n\0\xAC\x20 \0E\0n\0d\0e\0\r\0\n\0", 36)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoding->DisplayName.toStdString());
        // Comparing hex dumps makes a failure show exactly which bytes differ.
        EXPECT_EQ(MemoFileBytes(lines, *c.Encoding).toHex(' '), c.Bytes.toHex(' '));
    }
    // An empty line list gives an empty byte array.
    EXPECT_EQ(MemoFileBytes({}, TTextEncoding::SystemAnsi()), QByteArray());
}

TEST(ProtocolFont, IsSourceCodeProOnlyWhenInstalled) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Whatever family is chosen, the size follows the general system font, not the fixed font.
    const qreal size = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    const struct {
        QStringList Families;
        QString Family;
    } cases[] = {
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Source Code Pro")},
         QStringLiteral("Source Code Pro")},
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Source Code Pro Black")}, fixed.family()},
        {{}, fixed.family()},
    };
    for (const auto& c : cases) {
        const QFont font = MemoFixedFont(c.Families);
        EXPECT_EQ(font.family(), c.Family);
        EXPECT_EQ(font.pointSizeF(), size);
    }
}

TEST_F(ProtocolDialog, SavesTheMemoInTheChosenEncodingOrNothingWhenCancelled) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList lines{QStringLiteral("Größe"), QStringLiteral("Ende")};
    const struct {
        bool Accept;
        TEncodingType Encoding;
    } cases[] = {
        {true, TEncodingType::etANSI}, {true, TEncodingType::etUnicode}, {false, TEncodingType::etUTF8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Encoding));
        const QString proposed = ProtocolFileName(folder.path(), QDate(2023, 7, 3));
        // Every case proposes the same file, so it is removed first; otherwise a file left by an
        // earlier case would make the cancelled case look saved.
        QFile::remove(proposed);
        QPointer<TformDlgMemo> dialog =
            ShowMemoDialog(TMsgDlgType::mtInformation, QStringLiteral("Protokoll"), QString(), true, false,
                           QStringLiteral("log"), proposed, lines, FMain.get());
        ASSERT_TRUE(dialog);
        QString title, name, preselected;
        WhenModal<QFileDialog>([&](QFileDialog* files) {
            title = files->windowTitle();
            auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            name = edit->text();
            edit->setText(proposed); // the dialog opens on the desktop; the test writes into its own folder
            auto* combo = files->findChild<QComboBox*>(QStringLiteral("cbEncoding"));
            ASSERT_NE(combo, nullptr);
            preselected = combo->currentText();
            // The encoding combo stores the TEncodingType as int item data, so findData selects
            // the case's encoding.
            combo->setCurrentIndex(combo->findData(int(c.Encoding)));
            if (!c.Accept) {
                // Rejecting returns before any button is clicked, and no file may be written.
                files->reject();
                return;
            }
            auto* box = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();
        });
        Child<QPushButton>(dialog, "btnSaveAs")->click();
        EXPECT_EQ(title, QStringLiteral("Protokoll-Datei speichern"));
        EXPECT_EQ(name, QStringLiteral("2023_07_03 Fyndra.log"));
        // In every case the combo starts on an ANSI entry, whatever encoding the previous case
        // chose.
        EXPECT_TRUE(preselected.startsWith(QStringLiteral("ANSI"))) << preselected.toStdString();
        QFile file(proposed);
        if (c.Accept) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The saved file must match, byte for byte, what MemoFileBytes returns for the chosen
            // encoding.
            EXPECT_EQ(file.readAll(), MemoFileBytes(lines, *GetEncoding(c.Encoding)));
        } else {
            EXPECT_FALSE(file.exists());
        }
        ASSERT_TRUE(dialog);
        dialog->close();
        FlushDeletes();
    }
}

TEST_F(ProtocolDialog, WithoutLinesShowsOnlyIconAndTextInAFixedSize) {
    const struct {
        QStringList Lines;
        const char* Name;
        bool Memo;
        bool SaveAs;
    } cases[] = {
        {{}, "a.log", false, false},
        {{QStringLiteral("  "), QString(), QStringLiteral("\t")}, "a.log", false, false},
        {{QStringLiteral(" x ")}, "a.log", true, true},
        {{QStringLiteral("Zeile")}, "-", true, false},
    };
    // Lines that are all blank count as no lines: the memo and Save As are hidden and the dialog
    // gets a fixed size. The name - hides only Save As.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines.join(QLatin1Char('|')).toStdString());
        QPointer<TformDlgMemo> dialog =
            ShowMemoDialog(TMsgDlgType::mtCustom, QStringLiteral("Hinweis"), QString(), false, false,
                           QString(), QString::fromUtf8(c.Name), c.Lines, FMain.get());
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(Child<QLabel>(dialog, "imIcon")->isVisible());
        EXPECT_EQ(Child<QLabel>(dialog, "lText")->text(),
                  QStringLiteral("Bitte beachten Sie nachfolgende Hinweise:"));
        EXPECT_EQ(Child<QPlainTextEdit>(dialog, "memo")->isVisible(), c.Memo);
        EXPECT_EQ(Child<QPushButton>(dialog, "btnSaveAs")->isVisible(), c.SaveAs);
        EXPECT_TRUE(Child<QPushButton>(dialog, "btnClose")->isVisible());
        // Without a memo the minimum and maximum sizes are equal, so the dialog cannot be resized.
        EXPECT_EQ(dialog->minimumSize() == dialog->maximumSize(), !c.Memo);
        if (!c.Memo) {
            EXPECT_LT(dialog->height(), 100);
        }
        dialog->close();
        FlushDeletes();
    }
}

TEST_F(ProtocolDialog, EnterAndEscapeCloseIt) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(int(key));
        QPointer<TformDlgMemo> dialog = ShowMemoDialog(
            TMsgDlgType::mtInformation, QStringLiteral("Protokoll"), QString(), true, false,
            QStringLiteral("log"), QStringLiteral("a.log"), {QStringLiteral("Zeile")}, FMain.get());
        ASSERT_TRUE(dialog);
        auto* memo = Child<QPlainTextEdit>(dialog, "memo");
        memo->setFocus();
        // The key goes to the focused memo, and the dialog must still close for Return, Enter and
        // Escape alike.
        QTest::keyClick(memo, key);
        FlushDeletes();
        EXPECT_FALSE(dialog);
    }
}

TEST_F(ProtocolDialog, TakesTheFocusAndShowsATypicalLineWhole) {
    const QString problem = QStringLiteral("Fehler beim Lesen der Datei \"/home/anna/daten/bericht.txt\" "
                                           "(Permission denied)");
    QPointer<TformDlgMemo> dialog =
        ShowProtocol(TMsgDlgType::mtWarning, false, {QStringLiteral("Start."), problem}, FMain.get());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* memo = Child<QPlainTextEdit>(dialog, "memo");
    EXPECT_EQ(QApplication::focusWidget(), memo) << "Esc must reach the dialog, not the window below";
    // The viewport must be at least as wide as a typical problem line, so the line shows whole
    // without horizontal scrolling.
    EXPECT_GE(memo->viewport()->width(), memo->fontMetrics().horizontalAdvance(problem));
    dialog->close();
    FlushDeletes();
}

TEST_F(ProtocolDialog, ModalReturnsOnlyWhenClosed) {
    bool wasModal = false;
    // The handler comes first because the modal ShowMemoDialog returns only after the dialog
    // closes; clicking Close inside the handler ends its modal loop.
    WhenModal<TformDlgMemo>([&](TformDlgMemo* dialog) {
        wasModal = dialog->isModal();
        Child<QPushButton>(dialog, "btnClose")->click();
    });
    QPointer<TformDlgMemo> dialog =
        ShowMemoDialog(TMsgDlgType::mtError, QStringLiteral("Fehler"), QStringLiteral("Nicht gespeichert:"),
                       false, true, QString(), QStringLiteral("-"), {QStringLiteral("Zeile")}, FMain.get());
    EXPECT_TRUE(wasModal);
    FlushDeletes();
    // The modal dialog also frees itself through a deferred deletion.
    EXPECT_FALSE(dialog);
}

TEST_F(ProtocolDialog, SeveralStayOpenAtOnceAndEachFreesItselfWhenClosed) {
    QPointer<TformDlgMemo> first =
        ShowProtocol(TMsgDlgType::mtInformation, false, {QStringLiteral("erster Lauf")}, FMain.get());
    QPointer<TformDlgMemo> second =
        ShowProtocol(TMsgDlgType::mtWarning, true, {QStringLiteral("zweiter Lauf")}, FMain.get());
    ASSERT_TRUE(first && second);
    // Each call creates its own dialog rather than reusing an open one.
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(first->isVisible() && second->isVisible());

    first->close();
    FlushDeletes();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    // Closing the first dialog leaves the second one intact, with its own text.
    EXPECT_EQ(Child<QPlainTextEdit>(second, "memo")->toPlainText(), QStringLiteral("zweiter Lauf"));
    Child<QPushButton>(second, "btnClose")->click();
    FlushDeletes();
    EXPECT_FALSE(second);
}

} // namespace
} // namespace Ostwerk
