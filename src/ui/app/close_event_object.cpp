#include "ui/app/close_event_object.h"

#include <QWidget>

namespace Ostwerk {

void TCloseEventObject::FormClose(QObject* /*sender*/, TCloseAction& action) {
    action = TCloseAction::caFree;
}

QWidget* TCloseEventObject::FormOf(QObject* sender) {
    auto* widget = qobject_cast<QWidget*>(sender);
    return widget ? widget->window() : nullptr;
}

void TCloseEventObject::ButtonCloseForm(QObject* sender) {
    QWidget* form = FormOf(sender);
    if (!form) return;
    const bool wasShowing = form->isVisible();
    const bool freesItself = form->testAttribute(Qt::WA_DeleteOnClose);
    if (wasShowing) form->close();
    // A hidden window gets no close event that could free it.
    if (!freesItself || !wasShowing) form->deleteLater();
}

} // namespace Ostwerk
