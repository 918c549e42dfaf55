#pragma once
// Requests from outside to stop a headless run: Ctrl+C, a termination request, a closed terminal.
// The handler only notes them; the thread's event loop hears of them.
#include <functional>
#include <memory>

namespace Ostwerk {

class TStopSignals {
public:
    // Installs the handlers for the object's lifetime; a write to a closed output then fails
    // instead of ending the process in the middle of a replacement.
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // onStop runs from the event loop of the calling thread, once per request.
    void Connect(std::function<void()> onStop);
    // A request came, whether or not the event loop has seen it yet.
    static bool Requested();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

} // namespace Ostwerk
