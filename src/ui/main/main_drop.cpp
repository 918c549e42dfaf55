// Files and folders dropped on the path and mask fields of the main window.
#include "ui/main/main_form.h"

#include "ui/app/drop_files_activator.h"
#include "ui/components/checked_combo_box.h"
#include "ui/main/dropped_paths.h"

namespace Ostwerk {

void TfmMain::ActivateDrops() {
    // Wraps a member function pointer in a callable for ActivateDropFiles; the paths field gets
    // the folder handler, the path mask lists and the file mask lists each get their own
    // conversion.
    auto handler = [this](void (TfmMain::*aDropped)(QWidget*, const QStringList&)) {
        return
            [this, aDropped](QWidget* sender, const QStringList& files) { (this->*aDropped)(sender, files); };
    };
    ActivateDropFiles(cbPaths, handler(&TfmMain::PathsDropped));
    for (TqimCheckedComboBox* list : {cbPathIncludeMask, cbPathExcludeMask})
        ActivateDropFiles(list, handler(&TfmMain::PathMasksDropped));
    for (TqimCheckedComboBox* list : {cbFileIncludeMask, cbFileExcludeMask})
        ActivateDropFiles(list, handler(&TfmMain::FileMasksDropped));
}

void TfmMain::DroppedText(QWidget* aSender, const QString& aText) {
    // Only a checked list takes the text, and an empty conversion result leaves the field
    // unchanged; otherwise the text replaces the field's text and is committed to its
    // recently-used entries.
    auto* list = qobject_cast<TqimCheckedComboBox*>(aSender);
    if (!list || aText.isEmpty()) return;
    list->SetText(aText);
    CommitCheckedList(list);
}

void TfmMain::PathsDropped(QWidget* aSender, const QStringList& aFiles) {
    DroppedText(aSender, DroppedPathsText(aFiles));
}

void TfmMain::PathMasksDropped(QWidget* aSender, const QStringList& aFiles) {
    DroppedText(aSender, DroppedPathMasksText(aFiles));
}

void TfmMain::FileMasksDropped(QWidget* aSender, const QStringList& aFiles) {
    DroppedText(aSender, DroppedFileMasksText(aFiles));
}

} // namespace Ostwerk
