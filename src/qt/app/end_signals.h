// The signals that end a program from outside: SIGTERM (the session ends, or a process manager
// stops the player), SIGHUP (its terminal went away) and SIGINT (Ctrl+C). Without a handler they
// end the process where it stands, leaving the temporary files and the time played unsaved;
// with it they reach the event loop and the player ends as after the quit question's Yes.
#pragma once

#include <functional>

class QObject;

namespace tessora {

// Calls onSignal from the event loop (never from the signal handler) when one of those signals
// arrives; signals arriving together make one call. Only the first watch of a process takes
// effect. Returns false when the handlers could not be installed.
bool WatchEndSignals(QObject& owner, std::function<void()> onSignal);

}  // namespace tessora
