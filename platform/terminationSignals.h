#pragma once
#include <functional>

// SIGTERM, SIGINT and SIGHUP (a kill, a Ctrl-C, the end of a session or a time limit) in one place.
// The handlers do no work of their own: they note the signal and wake the event loop through a
// self-pipe; the event loop then calls the function given to install(), outside any handler.
namespace terminationSignals {

// Installs the handlers, once, in the main thread, after the application object exists. onSignal
// runs in the event loop for the first signal, with its number. A second signal of the same kind
// ends the program as the system would (its tools die with it), so a stuck shut-down can still be
// ended.
void install(std::function<void(int signal)> onSignal);
// The first termination signal that has arrived (set by the handler itself, so it is true at once,
// before the event loop has run); 0 when none has.
int received();

}
