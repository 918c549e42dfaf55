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
    QSet<int> DownKeys() const { return FDown; }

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

// Swallows every key event until the window system's queue has been worked off once, and after that
// the repeats and the release of each key still held, so that the Enter that closed a dialog does not
// act again on the window below when it is let go. Filters run last installed first, so the tracker
// is told of what is swallowed.
class TKeyDiscarder : public QObject {
public:
    TKeyDiscarder(QObject* parent, QSet<int> held, bool queueWorkedOff)
        : QObject(parent), FHeld(std::move(held)), FQueueWorkedOff(queueWorkedOff) {}

    void QueueWorkedOff() {
        FQueueWorkedOff = true;
        EndWhenDone();
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Swallow(static_cast<QKeyEvent*>(event));
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return !FQueueWorkedOff;
        case QEvent::ApplicationDeactivate:
            FHeld.clear(); // releases outside the program are not reported
            EndWhenDone();
            return false;
        default:
            return false;
        }
    }

private:
    bool Swallow(const QKeyEvent* event) {
        const int key = event->key();
        if (!FQueueWorkedOff || FHeld.contains(key)) {
            if (Tracker) Tracker->Note(event);
            if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat()) {
                FHeld.remove(key);
                EndWhenDone();
            } else if (event->type() == QEvent::KeyPress && !event->isAutoRepeat() && FQueueWorkedOff) {
                // A fresh press: its release was missed; the user means this one.
                FHeld.remove(key);
                EndWhenDone();
                return false;
            }
            return true;
        }
        return false;
    }

    void EndWhenDone() {
        if (FQueueWorkedOff && FHeld.isEmpty()) deleteLater();
    }

    QSet<int> FHeld;
    bool FQueueWorkedOff;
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
    auto* discarder = new TKeyDiscarder(app, Tracker ? Tracker->DownKeys() : QSet<int>(), false);
    app->installEventFilter(discarder);
    // A zero timer times out once the events waiting in the window system's queue are processed.
    QTimer::singleShot(0, discarder, [discarder] { discarder->QueueWorkedOff(); });
}

void DiscardHeldKeys() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !Tracker || Tracker->DownKeys().isEmpty()) return;
    app->installEventFilter(new TKeyDiscarder(app, Tracker->DownKeys(), true));
}

} // namespace Ostwerk
