#pragma once
// Drives modal dialogs from tests: waits until one of the wanted kind is active, then acts on it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace Ostwerk::Testing {

// The act runs from a timer call of its own, so it may open another modal loop while later steps
// keep watching. Gives up after ten seconds and rejects the modal dialog, so a test fails, not hangs.
template <typename T> void WhenModal(std::function<void(T*)> act) {
    auto* poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, clock] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            QPointer<T> guard(modal);
            QTimer::singleShot(0, modal, [guard, act] {
                if (guard) act(guard);
            });
        } else if (clock->elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the expected modal dialog did not appear";
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        }
    });
    poll->start(10);
}

// The message boxes on screen now.
inline QList<QMessageBox*> OpenMessages() {
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes << box;
    return boxes;
}

inline QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return button;
    return nullptr;
}

} // namespace Ostwerk::Testing
