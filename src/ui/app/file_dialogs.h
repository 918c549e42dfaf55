#pragma once
// The file dialog (open one, open several, save with encoding choice) and the folder dialog.
#include "ui/app/file_dialog_texts.h"

#include <QFileDialog>

class QCheckBox;
class QComboBox;

namespace Ostwerk {

// The save dialog with an encoding drop-down, a "komprimiert" check box and the overwrite
// question. Qt's own dialog, since the desktop's cannot take extra controls.
class TSaveDialogEvents : public QFileDialog {
public:
    explicit TSaveDialogEvents(QWidget* parent = nullptr);

    TEncodingTypes EncodingTypes; // empty: no encoding choice
    TEncodingType EncodingType = TEncodingType::etNone;
    TEncodingType DefaultEncodingType = TEncodingType::etNone;
    bool WithCompressed = false;
    bool Compressed = false;

    // Adds the controls that were asked for; call before showing.
    void DoOnExecute2();
    // Reads the controls back and confirms replacing an existing file; false keeps the dialog open.
    bool DoOnFileOkClick2();

    void accept() override;

private:
    QComboBox* FEncoding = nullptr;
    QCheckBox* FCompressed = nullptr;
};

// The selected file name(s), several joined by ","; empty when cancelled. After saving, encodingType
// and compressed hold the user's choice when they were offered.
QString SelectFile(const QString& fileName, const QString& fileTypes, TFileDialogKind kind,
                   bool withCompressed, bool& compressed, TEncodingTypes encodingTypes,
                   TEncodingType& encodingType, TEncodingType defaultEncodingType,
                   const QString& titlePrefix);
QString SelectFile(const QString& fileName, const QString& fileTypes, TFileDialogKind kind,
                   TEncodingTypes encodingTypes, TEncodingType& encodingType,
                   TEncodingType defaultEncodingType, const QString& titlePrefix);
QString SelectFile(const QString& fileName, const QString& fileTypes, TFileDialogKind kind,
                   const QString& titlePrefix = QString());

// One folder or several, joined by ","; empty when cancelled. The verb defaults to "auswählen".
QString SelectFolders(const QString& startFolder, bool multiple, const QString& titlePrefix,
                      const QString& verb = QString());

} // namespace Ostwerk
