/*
 * Turns SIGINT, SIGTERM and SIGHUP into event-loop callbacks through a pipe. The handler sets a
 * flag and writes a byte; Connect watches the read end and calls onStop. The constructor must run
 * before Connect, since it creates the pipe once for all instances. SIGPIPE is ignored, and the
 * destructor restores default handling of the stop signals.
 */
#include "platform/stop_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <unistd.h>

namespace Ostwerk {

namespace {

constexpr int StopSignals[]{SIGINT, SIGTERM, SIGHUP};
int StopPipe[2] = {-1, -1};
volatile std::sig_atomic_t StopRequested = 0;

extern "C" void OnStopSignal(int) {
    StopRequested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(StopPipe[1], &byte, 1);
}

} // namespace

struct TStopSignals::TState {
    std::unique_ptr<QSocketNotifier> Notifier;
};

TStopSignals::TStopSignals() : FState(std::make_unique<TState>()) {
    std::signal(SIGPIPE, SIG_IGN);
    // If the pipe cannot be made, no handlers are installed and Connect does nothing.
    if (StopPipe[0] < 0 && ::pipe(StopPipe) != 0) return;
    for (const int s : StopSignals)
        std::signal(s, OnStopSignal);
}

TStopSignals::~TStopSignals() {
    for (const int s : StopSignals)
        std::signal(s, SIG_DFL);
}

void TStopSignals::Connect(std::function<void()> onStop) {
    if (StopPipe[0] < 0) return;
    FState->Notifier = std::make_unique<QSocketNotifier>(qintptr(StopPipe[0]), QSocketNotifier::Read);
    QObject::connect(FState->Notifier.get(), &QSocketNotifier::activated, [onStop = std::move(onStop)] {
        char byte;
        // One byte is drained per activation, so bytes from several signals lead to further
        // activations and further onStop calls.
        [[maybe_unused]] const ssize_t n = ::read(StopPipe[0], &byte, 1);
        onStop();
    });
}

// Once set, the flag is never cleared here.
bool TStopSignals::Requested() {
    return StopRequested != 0;
}

} // namespace Ostwerk
