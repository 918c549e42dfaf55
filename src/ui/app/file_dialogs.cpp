/*
 * Shows Qt file and folder dialogs with German labels and returns the chosen names as one text, or
 * an empty text on cancel. SelectFile takes the filters, default suffix and start location from
 * the dialog text helpers. For saving it uses TSaveDialogEvents, a non-native QFileDialog that can
 * add an encoding box and a compression check box and asks its own overwrite question. The order
 * of steps matters: the save dialog's fields are set, Prepare runs, DoOnExecute2 adds the extra
 * controls, and only then does exec run. After acceptance, the chosen encoding and compression are
 * copied back into the caller's references.
 */
#include "ui/app/file_dialogs.h"

#include "platform/file_utils.h"
#include "ui/app/keyboard.h"
#include "ui/app/message_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>

namespace Ostwerk {

namespace {

// Qt's own dialog speaks German only with its translation loaded; these texts do not depend on it.
void SetGermanLabels(QFileDialog& dialog, const RDialogTexts& texts) {
    dialog.setWindowTitle(texts.Title);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, texts.NameLabel);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateien des Typs:"));
    dialog.setLabelText(QFileDialog::Accept, texts.OkButton);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

void Prepare(QFileDialog& dialog, const QString& fileName, const QString& fileTypes, TFileDialogKind kind,
             const QString& titlePrefix) {
    const QList<RFileType> types = FileTypeList(fileTypes);
    // Filters and suffix come from the same parsed list, so the default suffix is the first
    // pattern of the first filter.
    dialog.setNameFilters(FileTypeFilters(types));
    dialog.setDefaultSuffix(DefaultExtension(types));
    const RStartLocation start = StartLocation(fileName, GetDesktopFolder());
    dialog.setDirectory(start.Folder);
    if (!start.Name.isEmpty()) dialog.selectFile(start.Name);
    SetGermanLabels(dialog, SelectFileTexts(kind, titlePrefix));
}

} // namespace

TSaveDialogEvents::TSaveDialogEvents(QWidget* parent) : QFileDialog(parent) {
    // Set first: the controls of Qt's own dialog exist only from here on.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite); // the question is our own
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

void TSaveDialogEvents::DoOnExecute2() {
    // When neither extra control is wanted, the layout is left as Qt built it.
    if (EncodingTypes.IsEmpty() && !WithCompressed) return;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    // The extra row relies on Qt's own dialog using a grid layout; with any other layout no extra
    // controls are added.
    if (!grid) return;
    auto* row = new QHBoxLayout;
    if (!EncodingTypes.IsEmpty()) {
        FEncoding = new QComboBox(this);
        FEncoding->setObjectName(QStringLiteral("cbEncoding"));
        for (const REncodingItem& item : EncodingItems(EncodingTypes, DefaultEncodingType))
            FEncoding->addItem(item.Text, item.Id);
        // Each item's data is the encoding ordinal, so the current type is found by that value; if
        // it is not offered, the box keeps its first item.
        const int selected = FEncoding->findData(int(EncodingType));
        if (selected >= 0) FEncoding->setCurrentIndex(selected);
        row->addWidget(FEncoding);
    }
    if (WithCompressed) {
        FCompressed = new QCheckBox(QStringLiteral("komprimiert"), this);
        FCompressed->setObjectName(QStringLiteral("ckCompressed"));
        FCompressed->setChecked(Compressed);
        row->addWidget(FCompressed);
    }
    row->addStretch();
    // The row goes into a new grid row below the existing ones, in column 1.
    grid->addLayout(row, grid->rowCount(), 1);
}

bool TSaveDialogEvents::DoOnFileOkClick2() {
    if (FEncoding) {
        const int id = FEncoding->currentData().toInt();
        // An id outside 1 to EncodingTypeCount-1 leaves EncodingType unchanged, so ordinal 0 is
        // never taken from the box.
        if (id >= 1 && id < EncodingTypeCount) EncodingType = TEncodingType(id);
    }
    if (FCompressed) Compressed = FCompressed->isChecked();

    const QString fileName = selectedFiles().value(0);
    const QFileInfo info(fileName);
    // An empty name part, as with a path ending in a separator, keeps the dialog open without a
    // message.
    if (info.fileName().isEmpty()) return false;
    if (!QFileInfo(info.absolutePath()).isDir()) {
        Beep(); // the folder must exist
        return false;
    }
    // A new file is accepted at once; an existing one only after the user answers Yes, with No as
    // the default button.
    if (!info.exists()) return true;
    return MsgDlgEx(true, OverwriteQuestion(fileName), OverwriteCaption(), TMsgDlgType::mtWarning,
                    {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, this) == mrYes;
}

void TSaveDialogEvents::accept() {
    // A folder name opens the folder; Qt's dialog does that itself.
    if (QFileInfo(selectedFiles().value(0)).isDir() || DoOnFileOkClick2()) QFileDialog::accept();
}

QString SelectFile(const QString& fileName, const QString& fileTypes, TFileDialogKind kind,
                   bool withCompressed, bool& compressed, TEncodingTypes encodingTypes,
                   TEncodingType& encodingType, TEncodingType defaultEncodingType,
                   const QString& titlePrefix) {
    // The active window becomes the parent; when there is none, the dialog has no parent.
    QWidget* parent = QApplication::activeWindow();
    if (kind == TFileDialogKind::fdSave) {
        TSaveDialogEvents dialog(parent);
        dialog.EncodingTypes = encodingTypes;
        dialog.EncodingType = encodingType;
        dialog.DefaultEncodingType = defaultEncodingType;
        dialog.WithCompressed = withCompressed;
        dialog.Compressed = compressed;
        Prepare(dialog, fileName, fileTypes, kind, titlePrefix);
        dialog.DoOnExecute2();
        if (dialog.exec() != QDialog::Accepted) return {};
        // The caller's encoding and compression change only on acceptance, and only when the
        // matching control was asked for.
        if (!encodingTypes.IsEmpty()) encodingType = dialog.EncodingType;
        if (withCompressed) compressed = dialog.Compressed;
        return SelectedFilesText(dialog.selectedFiles());
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // fdOpenMany allows several existing files; the other open kind allows just one.
    dialog.setFileMode(kind == TFileDialogKind::fdOpenMany ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
    Prepare(dialog, fileName, fileTypes, kind, titlePrefix);
    if (dialog.exec() != QDialog::Accepted) return {};
    return SelectedFilesText(dialog.selectedFiles());
}

QString SelectFile(const QString& fileName, const QString& fileTypes, TFileDialogKind kind,
                   TEncodingTypes encodingTypes, TEncodingType& encodingType,
                   TEncodingType defaultEncodingType, const QString& titlePrefix) {
    // This overload never shows the compression box; the local flag takes the unused result.
    bool compressed = false;
    return SelectFile(fileName, fileTypes, kind, false, compressed, encodingTypes, encodingType,
                      defaultEncodingType, titlePrefix);
}

QString SelectFile(const QString& fileName, const QString& fileTypes, TFileDialogKind kind,
                   const QString& titlePrefix) {
    TEncodingType encodingType = TEncodingType::etNone;
    // An empty encoding set means no encoding box is added.
    return SelectFile(fileName, fileTypes, kind, {}, encodingType, TEncodingType::etNone, titlePrefix);
}

QString SelectFolders(const QString& startFolder, bool multiple, const QString& titlePrefix,
                      const QString& verb) {
    QFileDialog dialog(QApplication::activeWindow());
    if (multiple) dialog.setOption(QFileDialog::DontUseNativeDialog); // the desktop's picks one folder only
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    SetGermanLabels(dialog, SelectFolderTexts(multiple, titlePrefix, verb));
    dialog.setDirectory(FolderStart(startFolder, GetDesktopFolder()));
    // Extended selection is set on the list and tree views of Qt's own dialog, found by their
    // object names; this happens only when multiple is set, which also makes the dialog
    // non-native.
    if (multiple)
        for (auto* view : dialog.findChildren<QAbstractItemView*>(QStringLiteral("listView")) +
                              dialog.findChildren<QAbstractItemView*>(QStringLiteral("treeView")))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (dialog.exec() != QDialog::Accepted) return {};
    return SelectedFoldersText(dialog.selectedFiles());
}

} // namespace Ostwerk
