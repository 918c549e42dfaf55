#include "ui/app/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace Ostwerk {

namespace {

bool IsKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// Follows the key presses and releases of the whole program, on the window thread.
class TKeyTracker : public QObject {
public:
    using QObject::QObject;

    bool IsDown(int key) const { return FDown.contains(key); }

    void Note(const QEvent* event) {
        const auto* keyEvent = static_cast<const QKeyEvent*>(event);
        if (keyEvent->isAutoRepeat()) return;
        if (event->type() == QEvent::KeyPress)
            FDown.insert(keyEvent->key());
        else
            FDown.remove(keyEvent->key());
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (IsKeyEvent(event))
            Note(event);
        else if (event->type() == QEvent::ApplicationDeactivate)
            FDown.clear(); // releases outside the program are not reported
        return false;
    }

private:
    QSet<int> FDown;
};

QPointer<TKeyTracker> Tracker;

void InstallKeyTracker() {
    Tracker = new TKeyTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Tracker);
}

// Swallows key events until the window system's queue has been worked off once. Filters run last
// installed first, so the tracker is told of what is swallowed.
class TKeyDiscarder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (Tracker) Tracker->Note(event);
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallKeyTracker)

bool IsKeyDown(Qt::Key key) {
    switch (key) {
    case Qt::Key_Shift:
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    case Qt::Key_Control:
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    case Qt::Key_Alt:
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    case Qt::Key_Meta:
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::MetaModifier);
    default:
        break;
    }
    return Tracker && Tracker->IsDown(key);
}

void Beep() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The window system's bell belongs to the window thread; a queued call never blocks the caller.
    QMetaObject::invokeMethod(
        app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

void DiscardQueuedKeys() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride})
        QCoreApplication::removePostedEvents(nullptr, type);
    auto* discarder = new TKeyDiscarder(app);
    app->installEventFilter(discarder);
    // A zero timer times out once the events waiting in the window system's queue are processed.
    QTimer::singleShot(0, discarder, [discarder] { discarder->deleteLater(); });
}

} // namespace Ostwerk
