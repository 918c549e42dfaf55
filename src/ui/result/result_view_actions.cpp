// What the user does with the result list: opening, the context menu, copying names.
#include "settings/settings_defs.h"
#include "ui/app/keyboard.h"
#include "ui/app/message_dialog.h"
#include "ui/result/result_files_lock.h"
#include "ui/result/result_paths.h"
#include "ui/result/result_view.h"
#include "ui/result/wait_banner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>

namespace Ostwerk {

namespace {

// The desktop offers "Öffnen" for a handful of items only: more would start a flood of programs.
constexpr int MaxItemsToOpen = 15;

// Joins copied names: FilenamesToClipboard puts one after every name, the menu copy only between
// names.
const QString LineBreak = QStringLiteral("\r\n");

} // namespace

void TResultView::ReportShellError(const QString& aError) const {
    // An empty text means success; otherwise one error dialog appears over the tree's window.
    if (!aError.isEmpty()) MsgDlg(false, aError, QString(), TMsgDlgType::mtError, FTree->window());
}

void TResultView::OpenInExplorer() {
    // Passes true, unlike OpenWithDefault, so a focused directory node still gives a path; an
    // empty name, as with no focused node, only beeps.
    const QString name = NodeFilename(FTree->FocusedNode(), true);
    if (name.isEmpty()) {
        Beep();
        return;
    }
    ReportShellError(OnShowInExplorer(name));
}

void TResultView::OpenWithDefault() {
    // Passes false for directories; an empty result beeps instead of starting anything.
    const QString name = NodeFilename(FTree->FocusedNode(), false);
    if (name.isEmpty()) {
        Beep();
        return;
    }
    ReportShellError(OnOpenFile(name));
}

void TResultView::KeyUp(QKeyEvent* aEvent) {
    if (aEvent->key() != Qt::Key_Return && aEvent->key() != Qt::Key_Enter) return;
    // Only these four modifiers count, so Enter on the keypad still acts. Example: plain Enter
    // shows the item in the file manager, Shift+Enter opens it, Ctrl+Enter does nothing.
    const Qt::KeyboardModifiers mods =
        aEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::NoModifier)
        OpenInExplorer();
    else if (mods == Qt::ShiftModifier)
        OpenWithDefault();
}

bool TResultView::eventFilter(QObject* aWatched, QEvent* aEvent) {
    // The type first: while the tree is being destroyed its viewport still sends other events, and
    // the tree may no longer be looked at as a tree.
    if (aEvent->type() == QEvent::MouseButtonDblClick && FTree && aWatched == FTree->viewport()) {
        // The type test above makes this a mouse event.
        const auto* mouse = static_cast<QMouseEvent*>(aEvent);
        const QModelIndex index = FTree->indexAt(mouse->position().toPoint());
        // Only a left double click on a row acts; clicks on empty space give an invalid index.
        if (mouse->button() == Qt::LeftButton && index.isValid()) DblClick(index, mouse->modifiers());
    }
    return QObject::eventFilter(aWatched, aEvent); // the tree still opens or closes a folder
}

void TResultView::DblClick(const QModelIndex& aIndex, Qt::KeyboardModifiers aModifiers) {
    // The clicked row becomes the only selected and current row before the open call reads the
    // focused node.
    FTree->clearSelection();
    FTree->selectionModel()->setCurrentIndex(aIndex, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (aModifiers & Qt::ShiftModifier)
        OpenWithDefault();
    else
        OpenInExplorer();
}

QMenu* TResultView::CreateContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Both lists come from the selection: names with directories, files without, so their sizes
    // tell whether the one selected item is a file.
    const QStringList names = NodeFilenames(true, true);
    const QStringList files = NodeFilenames(true, false);

    QAction* open = menu->addAction(QStringLiteral("Ö&ffnen"));
    // Example: 1 to 15 selected items enable it; 0 or 16 disable it.
    open->setEnabled(!names.isEmpty() && names.size() <= MaxItemsToOpen);
    connect(open, &QAction::triggered, this, [this, names] {
        for (const QString& name : names) {
            const QString error = OnOpenFile(name);
            // The first failure ends the loop, so the items after it are not opened.
            if (!error.isEmpty()) return ReportShellError(error); // one message, not one per item
        }
    });

    QAction* openWith = menu->addAction(QStringLiteral("Öffnen &mit..."));
    // Only a single selected item that is also a file can be opened with a chosen program.
    openWith->setEnabled(names.size() == 1 && files.size() == 1);
    connect(openWith, &QAction::triggered, this,
            [this, files] { ReportShellError(OnOpenWith(files.value(0))); });

    QAction* show = menu->addAction(QStringLiteral("Im &Dateimanager anzeigen"));
    show->setEnabled(!names.isEmpty());
    const QString focused = NodeFilename(FTree->FocusedNode(), true);
    // The focused item when it is among the selected ones, otherwise the first selected name.
    const QString shown = names.contains(focused) ? focused : names.value(0);
    connect(show, &QAction::triggered, this, [this, shown] { ReportShellError(OnShowInExplorer(shown)); });

    menu->addSeparator();
    QAction* copy = menu->addAction(QStringLiteral("Pfad &kopieren"));
    copy->setEnabled(!names.isEmpty());
    connect(copy, &QAction::triggered, this,
            [names] { QGuiApplication::clipboard()->setText(names.join(LineBreak)); });
    return menu;
}

void TResultView::ContextPopup(const QPoint& aPos) {
    // Without a selection there is no menu.
    if (FTree->GetSelectedNodes().empty()) return;
    QMenu* menu = CreateContextMenu(FTree);
    // popup() does not block, so the menu frees itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(FTree->viewport()->mapToGlobal(aPos));
}

void TResultView::FilenamesToClipboard(bool aOnlySelected) {
    // The banner, wait cursor and update bracket last until the clipboard has been set.
    const TLongStep step(*this, QStringLiteral("Kopieren..."));
    const std::vector<TNode> nodes = FTree->GetLastLevelNodes(aOnlySelected, !GetExportCheckFilter());
    QString text;
    {
        // The files list stays locked only while paths are read, not while the clipboard is
        // written.
        const TLockedFiles files(FFiles);
        for (TNode node : nodes) {
            // Directory nodes are skipped, as is any index for which At gives null.
            if (FTree->Model()->NodeType(node) != ntFile) continue;
            if (const RFile* file = files.At(FTree->Model()->NodeIndex(node)))
                text += file->PathFileName() + LineBreak;
        }
    }
    if (text.isEmpty()) return; // the clipboard keeps what it holds
    QGuiApplication::clipboard()->setText(text);
    // The beep tells the user the copy is done.
    Beep();
}

} // namespace Ostwerk
