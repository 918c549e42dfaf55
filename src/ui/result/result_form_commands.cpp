// What the user asks of the result window: keys, the popup menu, cancel, repeat and the protocol.
#include "ui/result/result_form.h"

#include "engine/search_thread.h"
#include "ui/app/keyboard.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/protocol_dialog.h"
#include "ui/result/result_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace Ostwerk {

bool TfmResult::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: the window sees a key released in any of its controls, once, at the control
    // that has the focus.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* receiver = focusWidget() ? focusWidget() : this;
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget == receiver && widget->window() == this && !key->isAutoRepeat()) FormKeyUp(key);
    }
    return false;
}

void TfmResult::FormKeyUp(const QKeyEvent* aEvent) {
    const Qt::KeyboardModifiers modifiers =
        aEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = aEvent->key();
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        vt->CancelOperation(TVTOperationKind::okExport); // nothing happens unless an export runs
        bnCancelClick();
        return;
    }
    if ((key == Qt::Key_F5 || key == Qt::Key_F9) && modifiers == Qt::NoModifier) {
        // From the event loop: the key is delivered to its control before the window may go away.
        QMetaObject::invokeMethod(this, &TfmResult::RunSearch, Qt::QueuedConnection);
        return;
    }
    if (IsSearchRunning()) return;
    if (key == Qt::Key_C && modifiers == Qt::ControlModifier)
        FView->FilenamesToClipboard(true);
    else if (key == Qt::Key_C && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        FView->FilenamesToClipboard(false);
    else if (key == Qt::Key_P && modifiers == Qt::ControlModifier)
        ShowProtocol();
    else if (key == Qt::Key_M && modifiers == Qt::ControlModifier)
        pmPopup(mapToGlobal(QPoint(0, 0))); // the top-left corner of the client area
}

void TfmResult::bnCancelClick() {
    if (SearchThread && !SearchThread->isReady()) SearchThread->Cancel();
}

void TfmResult::miCopyToClipboardClick() {
    FView->FilenamesToClipboard(!IsKeyDown(Qt::Key_Shift));
}

void TfmResult::pmPopup(const QPoint& aGlobalPos) {
    if (FState != TRunState::Idle) return;
    switch (FView->ViewType()) {
    case TViewType::vtList:
        miViewTypeList->setChecked(true);
        break;
    case TViewType::vtFlat:
        miViewTypeFlat->setChecked(true);
        break;
    case TViewType::vtTree:
        miViewTypeTree->setChecked(true);
        break;
    }
    UpdateExportOptionChecks();
    pm->popup(aGlobalPos);
}

void TfmResult::UpdateExportOptionChecks() {
    // Qt draws the check mark in its own column; a tab in the caption would push the text into the
    // shortcut column.
    for (const RExportOption& option : FExportOptions)
        option.Item->setChecked(option.Get());
}

void TfmResult::ShowProtocol() {
    Ostwerk::ShowProtocol(ProtocolIconKind(FResults.CountDirectoriesError, FResults.CountFilesError,
                                           FResults.CountFilesContentError, !FFatalError.isEmpty()),
                          FGrepOptions.SearchOptions.WithReplace, FLog, parentWidget());
}

} // namespace Ostwerk
