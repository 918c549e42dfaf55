/*
 * Keeps one program-wide help hook and one F1 event filter in function-local static state. The
 * filter, installed on the application, catches plain F1 presses sent to widgets, finds the help
 * context by walking up from an open popup or else from the receiving widget, and passes it
 * through ApplicationHelp to the hook.
 */
#include "ui/main/app_help.h"

#include "ui/app/message_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace Ostwerk {

namespace {

struct RHelpState {
    THelpHook Hook;
    bool KeyInstalled = false;
};

RHelpState& State() {
    static RHelpState state;
    return state;
}

int HelpContextOf(QWidget* widget) {
    // Walks the parent chain up to the first widget carrying the property; when none has it,
    // context 0 is requested.
    for (; widget; widget = widget->parentWidget())
        if (const QVariant context = widget->property(HelpContextProperty); context.isValid())
            return context.toInt();
    return 0;
}

class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier, e.g. Shift+F1, lets the key pass on unhandled.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        // An open menu has the keyboard; otherwise the key's receiver tells the window, also for a
        // window in which nothing has the focus.
        QWidget* start = QApplication::activePopupWidget();
        if (!start) start = static_cast<QWidget*>(watched);
        // The key press is consumed only when the hook reports it handled; otherwise it reaches
        // the widget as usual.
        return ApplicationHelp(HelpContextOf(start));
    }
};

} // namespace

void SetApplicationHelpHook(THelpHook aHook) {
    State().Hook = std::move(aHook);
}

bool ApplicationHelp(int aHelpContext) {
    return State().Hook ? State().Hook(aHelpContext) : false;
}

void InstallHelpKey() {
    // The flag stops repeated calls from installing a second filter that would ask the hook again;
    // the filter is owned by qApp.
    if (State().KeyInstalled) return;
    State().KeyInstalled = true;
    qApp->installEventFilter(new THelpKeyFilter(qApp));
}

} // namespace Ostwerk
