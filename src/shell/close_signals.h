// The orderly close on the operating system's termination requests: SIGTERM (kill, a shutdown), SIGHUP
// (the terminal or the session is gone) and SIGINT (Ctrl+C in a terminal).
//
// The signal handler only writes one byte into a pipe; a QSocketNotifier on the other end runs the close
// from the event loop, so no program code runs inside the handler. A second signal that arrives before
// or during that close ends the process at once, by the signal's default action.
#pragma once

#include <functional>

namespace ignova {

// Installs the handlers; `close` runs once, from the event loop, at the first signal. Call it once,
// after the application object exists.
void CloseOnTerminationSignals(std::function<void()> close);

}  // namespace ignova
