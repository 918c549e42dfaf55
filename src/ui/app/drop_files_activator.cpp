/*
 * Makes a control accept drag-and-drop of local files, including through the line editor of an
 * editable combo box, and passes the dropped paths to a callback. TWindowProcHook sends every
 * filtered event to the virtual WindowProc and calls WindowCreated when the control's style
 * changes. TDropFilesActivator uses that hook to enable drops again and to handle the drag and
 * drop events.
 */
#include "ui/app/drop_files_activator.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace Ostwerk {

namespace {

// URLs that are not local files are left out; null data, or data without URLs, gives an empty
// list.
QStringList LocalFiles(const QMimeData* aData) {
    QStringList files;
    if (!aData || !aData->hasUrls()) return files;
    for (const QUrl& url : aData->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    return files;
}

// The editor of an editable combo box takes the drops aimed at the box.
QLineEdit* EditorOf(QWidget* aControl) {
    auto* combo = qobject_cast<QComboBox*>(aControl);
    return combo ? combo->lineEdit() : nullptr;
}

} // namespace

TWindowProcHook::TWindowProcHook(QWidget* aControl) : QObject(aControl), FCtrl(aControl) {
    aControl->installEventFilter(this);
}

bool TWindowProcHook::WindowProc(QObject* /*aWatched*/, QEvent* /*aEvent*/) {
    return false;
}

bool TWindowProcHook::eventFilter(QObject* watched, QEvent* event) {
    // Only a style change of the control itself runs the setup again; events from the combo box's
    // editor go straight to WindowProc.
    if (watched == FCtrl && event->type() == QEvent::StyleChange) WindowCreated();
    return WindowProc(watched, event);
}

TDropFilesActivator::TDropFilesActivator(QWidget* aControl, TOnFilesDropped aCallback)
    : TWindowProcHook(aControl), FCallback(std::move(aCallback)) {
    Register();
}

void TDropFilesActivator::WindowCreated() {
    Register();
}

void TDropFilesActivator::Register() {
    Control()->setAcceptDrops(true);
    if (QLineEdit* editor = EditorOf(Control())) {
        // Installing twice would only move the filter; removing first keeps it once.
        editor->removeEventFilter(this);
        editor->installEventFilter(this);
        editor->setAcceptDrops(true);
    }
}

bool TDropFilesActivator::WindowProc(QObject* /*aWatched*/, QEvent* aEvent) {
    switch (aEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(aEvent);
        // Drag enter and drag move are accepted only while local files are carried; otherwise they
        // pass on, so the control can decide.
        if (LocalFiles(drag->mimeData()).isEmpty()) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(aEvent);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty()) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The control, not the editor that received the drop, is reported as the sender.
        if (FCallback) FCallback(Control(), files);
        return true;
    }
    default:
        return false;
    }
}

TDropFilesActivator* ActivateDropFiles(QWidget* aControl, TOnFilesDropped aCallback) {
    return new TDropFilesActivator(aControl, std::move(aCallback));
}

} // namespace Ostwerk
