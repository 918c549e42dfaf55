/*
 * Turns console Ctrl+C, Ctrl+Break and close events into a stop request. The request sets a flag
 * that Requested polls, and, once Connect has run, a callback is queued to the receiver object's
 * thread. The console calls the handler on its own thread, so the receiver and callback live in
 * globals guarded by a mutex that Connect and the destructor also take.
 */
#include "platform/stop_signals.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <mutex>
#include <windows.h>

namespace Ostwerk {

namespace {

std::atomic<bool> StopRequested{false};
// The console runs its handler on a thread of its own; it reaches the loop through this object.
std::mutex ReceiverLock;
QPointer<QObject> Receiver;
std::function<void()> OnStop;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    // Other events return FALSE and go on to the next handler.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    StopRequested = true;
    const std::lock_guard lock(ReceiverLock);
    // The QPointer becomes null if the receiver object is destroyed. The lambda is queued to run
    // in the event loop of the receiver's thread.
    if (Receiver)
        QMetaObject::invokeMethod(
            Receiver.data(),
            [] {
                // OnStop is read when the queued call runs, not when it was queued.
                if (OnStop) OnStop();
            },
            Qt::QueuedConnection);
    // TRUE marks the event as handled.
    return TRUE;
}

} // namespace

struct TStopSignals::TState {
    QObject Receiver;
};

TStopSignals::TStopSignals() : FState(std::make_unique<TState>()) {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

TStopSignals::~TStopSignals() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    const std::lock_guard lock(ReceiverLock);
    // Cleared under the lock, so a handler still running cannot queue a call to a receiver that is
    // being destroyed.
    Receiver = nullptr;
    OnStop = nullptr;
}

void TStopSignals::Connect(std::function<void()> onStop) {
    const std::lock_guard lock(ReceiverLock);
    Receiver = &FState->Receiver;
    OnStop = std::move(onStop);
}

bool TStopSignals::Requested() {
    return StopRequested;
}

} // namespace Ostwerk
