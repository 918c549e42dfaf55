/*
 * Drives the program's file and folder choosers through Qt's own QFileDialog and checks what they
 * show and what they return. Each test first hands WhenModal a handler for the next modal dialog
 * of a given type, then calls SelectFile or SelectFolders; the handler reads and answers the
 * dialog, and the captured values are checked only after the call returns. Handlers reach widgets
 * by object name ("buttonBox", "fileNameEdit", "cbEncoding", "ckCompressed", "listView"), so these
 * names must stay in step with the dialogs. Each test works in its own temporary folder.
 */
#include "support/qt_printers.h"
#include "support/when_modal.h"
#include "ui/app/file_dialogs.h"
#include "ui/app/message_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Testing::ButtonWithText;
using Testing::WhenModal;
using E = TEncodingType;

// Creates an empty file so a save dialog finds the name already taken; a failed ASSERT here
// returns only from this helper, because gtest fatal assertions leave the current function, not
// the test.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Presses the confirming button of Qt's own file dialog.
void Confirm(QFileDialog* dialog) {
    // The button box is found by Qt's internal object name; if it is missing, the ASSERT ends
    // Confirm only and the test goes on with a recorded failure.
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    // Clicks the first button with AcceptRole, which is Save or Open depending on the dialog. The
    // button must be enabled, because click() on a disabled button does nothing.
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            EXPECT_TRUE(button->isEnabled());
            button->click();
            return;
        }
    ADD_FAILURE() << "no confirming button";
}

// Types a name into Qt's own file dialog and confirms it.
void TypeAndAccept(QFileDialog* dialog, const QString& text) {
    // The text passes through the dialog's own name handling, so quoted names like "\"a\" \"b\""
    // pick several entries and a bare name receives the default suffix.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    Confirm(dialog);
}

// Collects every item text in index order, so the whole list of encodings can be compared at once.
QStringList ComboTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Fixture that gives each test a fresh temporary folder; SetUp fails the test if the folder could
// not be created.
class FileDialogs : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
};

// The start file exists, so confirming asks whether to replace it; answering No must bring the
// file dialog back, and the second confirmation, answered Yes, ends it. The handlers for the
// confirmation boxes are registered before Confirm, because clicking Save is what opens the first
// box.
TEST_F(FileDialogs, SaveDialogOffersTypesEncodingsAndCompressionAndAsksBeforeReplacing) {
    Touch(Path(QStringLiteral("Bericht.txt")));
    QString title, okButton, folder, name, defaultSuffix, preselected, compressedText;
    QStringList filters, encodings, questions, captions, defaultAnswers;
    bool stillOpenAfterNo = false;

    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        okButton = dialog->labelText(QFileDialog::Accept);
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        filters = dialog->nameFilters();
        defaultSuffix = dialog->defaultSuffix();
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("cbEncoding"));
        auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("ckCompressed"));
        ASSERT_TRUE(combo && check);
        encodings = ComboTexts(combo);
        preselected = combo->currentText();
        // Stays empty if the box arrives checked, so the later comparison also proves that
        // compression starts unchecked when false is passed in.
        compressedText = check->isChecked() ? QString() : check->text();
        // Selects by item data, the enum value cast to int, not by index, so the order of the list
        // does not matter.
        combo->setCurrentIndex(combo->findData(int(E::etUnicode)));
        check->setChecked(true);

        // Records text, caption and default button of each confirmation box, then presses the
        // named button; both boxes are expected to be identical and to default to No.
        const auto answer = [&](QMessageBox* box, const QString& press) {
            questions << box->text();
            captions << box->windowTitle();
            defaultAnswers << box->defaultButton()->text();
            ButtonWithText(box, press)->click();
        };
        // First box is answered No; the reopened file dialog sets stillOpenAfterNo, and inside it
        // the second box is answered Yes.
        WhenModal<QMessageBox>([&, answer](QMessageBox* box) {
            answer(box, QStringLiteral("&Nein"));
            WhenModal<QFileDialog>([&, answer](QFileDialog* again) {
                stillOpenAfterNo = true;
                WhenModal<QMessageBox>([answer](QMessageBox* box) { answer(box, QStringLiteral("&Ja")); });
                Confirm(again);
            });
        });
        Confirm(dialog);
    });

    bool compressed = false;
    TEncodingType encoding = E::etANSI;
    // The arguments are: start file, comma-separated extensions, kind, true to offer the
    // compression box, the in/out compressed flag, the offered encodings, the in/out encoding
    // (etANSI, so "ANSI (utf-8)" is preselected), etUTF8 as the entry shown with a trailing "*",
    // and the type name used in the title.
    const QString chosen = SelectFile(
        Path(QStringLiteral("Bericht.txt")), QStringLiteral("txt,csv"), TFileDialogKind::fdSave, true,
        compressed, {E::etANSI, E::etUTF8, E::etUnicode}, encoding, E::etUTF8, QStringLiteral("Export"));

    EXPECT_EQ(title, QStringLiteral("Export-Datei speichern"));
    EXPECT_EQ(okButton, QStringLiteral("&Speichern"));
    EXPECT_EQ(folder, QDir(Path(QString())).absolutePath());
    EXPECT_EQ(name, QStringLiteral("Bericht.txt"));
    // Each extension becomes its own filter, named after the upper-cased extension, followed by a
    // catch-all filter; the first extension, "txt", becomes the default suffix.
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("TXT-Dateien (*.txt)"), QStringLiteral("CSV-Dateien (*.csv)"),
                           QStringLiteral("Alle Dateien (*.*)")}));
    EXPECT_EQ(defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(encodings, (QStringList{QStringLiteral("ANSI (utf-8)"), QStringLiteral("UTF-8 (mit BOM) *"),
                                      QStringLiteral("UNICODE (Little Endian)")}));
    EXPECT_EQ(preselected, QStringLiteral("ANSI (utf-8)"));
    EXPECT_EQ(compressedText, QStringLiteral("komprimiert"));
    const QString question =
        QStringLiteral("\"Bericht.txt\" ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?");
    EXPECT_EQ(questions, (QStringList{question, question}));
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Speichern bestätigen"), QStringLiteral("Speichern bestätigen")}));
    EXPECT_EQ(defaultAnswers, (QStringList{QStringLiteral("&Nein"), QStringLiteral("&Nein")}));
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_EQ(chosen, Path(QStringLiteral("Bericht.txt")));
    EXPECT_EQ(encoding, E::etUnicode);
    EXPECT_TRUE(compressed);
}

// The short overload offers neither encoding nor compression, so neither widget may exist. The
// start folder "fehlt" does not exist, and the bare name "neu" must come back with ".log"
// appended; only the ending is checked.
TEST_F(FileDialogs, SaveDialogWithoutChoicesAppendsTheDefaultExtensionToANewName) {
    bool extraControls = true;
    QString title;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        extraControls = dialog->findChild<QComboBox*>(QStringLiteral("cbEncoding")) ||
                        dialog->findChild<QCheckBox*>(QStringLiteral("ckCompressed"));
        TypeAndAccept(dialog, QStringLiteral("neu"));
    });
    const QString chosen = SelectFile(Path(QStringLiteral("fehlt/alt.log")), QStringLiteral("log"),
                                      TFileDialogKind::fdSave, QStringLiteral("Protokoll"));
    EXPECT_EQ(title, QStringLiteral("Protokoll-Datei speichern"));
    EXPECT_FALSE(extraControls);
    EXPECT_TRUE(chosen.endsWith(QStringLiteral("/neu.log"))) << chosen.toStdString();
}

// The handler switches to encoding index 0 and then rejects the dialog; the test expects an empty
// path and etUTF8 unchanged, so a choice made in a cancelled dialog is not written back. A
// rejected folder chooser also gives an empty string.
TEST_F(FileDialogs, CancelledDialogsGiveNothingAndKeepTheChoices) {
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("cbEncoding"))->setCurrentIndex(0);
        dialog->reject();
    });
    bool compressed = false;
    TEncodingType encoding = E::etUTF8;
    EXPECT_EQ(SelectFile(Path(QStringLiteral("a.csv")), QStringLiteral("csv"), TFileDialogKind::fdSave, true,
                         compressed, {E::etASCII, E::etUTF8}, encoding, E::etUTF8, QString()),
              QString());
    EXPECT_EQ(encoding, E::etUTF8);

    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(SelectFolders(Path(QString()), true, QString()), QString());
}

// fdOpenMany must open in ExistingFiles mode. In the result the first path stands bare after
// nothing and the second, which holds a space, follows the comma in quotes, e.g.
// "<dir>/a.txt,\"<dir>/b c.txt\"".
TEST_F(FileDialogs, OpenDialogDeliversSeveralFilesJoinedByCommas) {
    Touch(Path(QStringLiteral("a.txt")));
    Touch(Path(QStringLiteral("b c.txt")));
    QString title;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        mode = dialog->fileMode();
        dialog->setDirectory(Path(QString()));
        TypeAndAccept(dialog, QStringLiteral("\"a.txt\" \"b c.txt\""));
    });
    const QString chosen = SelectFile(Path(QString()), QStringLiteral("txt"), TFileDialogKind::fdOpenMany);
    EXPECT_EQ(title, QStringLiteral("Datei(en) auswählen"));
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(chosen, Path(QStringLiteral("a.txt")) + QStringLiteral(",\"") +
                          Path(QStringLiteral("b c.txt")) + QLatin1Char('"'));
}

// The start value lists two folders separated by a comma, the first of them missing; the dialog is
// expected to open in the existing second one. Extended selection lets several folders be picked,
// and the result joins them with bare commas, even "y z" with its space.
TEST_F(FileDialogs, FolderDialogDeliversSeveralFoldersJoinedByCommas) {
    ASSERT_TRUE(QDir(Path(QString())).mkdir(QStringLiteral("x")));
    ASSERT_TRUE(QDir(Path(QString())).mkdir(QStringLiteral("y z")));
    QString title, nameLabel, okButton, folder;
    bool extended = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        nameLabel = dialog->labelText(QFileDialog::FileName);
        okButton = dialog->labelText(QFileDialog::Accept);
        folder = dialog->directory().absolutePath();
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        extended = list && list->selectionMode() == QAbstractItemView::ExtendedSelection;
        TypeAndAccept(dialog, QStringLiteral("\"x\" \"y z\""));
    });
    const QString chosen = SelectFolders(Path(QStringLiteral("fehlt")) + QLatin1Char(',') + Path(QString()),
                                         true, QStringLiteral("Durchsuchen"), QStringLiteral("hinzufügen"));
    // The title is made from the caption "Durchsuchen", "-Verzeichnisse " and the verb
    // "hinzufügen"; the same verb, capitalised, labels the accept button.
    EXPECT_EQ(title, QStringLiteral("Durchsuchen-Verzeichnisse hinzufügen"));
    EXPECT_EQ(nameLabel, QStringLiteral("Verzeichnisse"));
    EXPECT_EQ(okButton, QStringLiteral("&Hinzufügen"));
    EXPECT_EQ(folder, QDir(Path(QString())).absolutePath());
    EXPECT_TRUE(extended);
    EXPECT_EQ(chosen, Path(QStringLiteral("x")) + QLatin1Char(',') + Path(QStringLiteral("y z")));
}

} // namespace
} // namespace Ostwerk
