// One strip a session: a second start of 青禾 hands over to the running one.
#pragma once

namespace single_instance {

// True when this process is the session's only 青禾 and should run; false
// when another one runs, which has then been brought forward. Never waits on
// the other program's thread: it may be busy in a capture.
bool ClaimOrHandOver();

// The strip has closed (the introduction window may live on): a new start
// makes a strip of its own.
void Leave();

}  // namespace single_instance
