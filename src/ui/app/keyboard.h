#pragma once
// The state of the keyboard now, and the system's beep.
#include <Qt>

namespace Ostwerk {

// Modifier keys are asked of the window system; other keys are known while a window of the program
// has the focus (a key released elsewhere cannot be seen).
bool IsKeyDown(Qt::Key key);

// Gives the system's beep on the window thread's next turn; the caller never waits, from any thread.
void Beep();

// Drops the key presses and releases already queued, and the repeats and release of every key held
// now, so that a key that closed a dialog does not act on the window below.
void DiscardQueuedKeys();
// Drops only the repeats and release of every key held now: after a window that is not modal closed
// on a key, that key's release must not act on the window below.
void DiscardHeldKeys();

} // namespace Ostwerk
