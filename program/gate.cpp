#include "program/gate.h"

namespace gate {
namespace {

// The UI thread's alone.
Activity g_activity = Activity::kIdle;
Waiting g_waiting;

}  // namespace

When Rule(Input input, Activity activity) {
    if (activity == Activity::kIdle) return When::kNow;
    switch (input) {
    // A pick chooses whom a run sends to, read after its waits; a window
    // event is only noted, which walks nothing.
    case Input::kPick:
    case Input::kWindowEvent:
        return When::kNow;
    // A walk nested in another would find the pages it needs taken by the
    // outer one; what a timer saw waits for the walk or the run to end.
    case Input::kTimer:
        return When::kAfter;
    // A message box, a second walk or a run inside a walk would outlast the
    // pages' deadline; inside a run they would take the chat's keys, the
    // clipboard or the front: there they are greyed and dropped.
    case Input::kRefresh:
    case Input::kCapture:
    case Input::kCommand:
        return activity == Activity::kWalking ? When::kAfter : When::kNever;
    }
    return When::kNever;
}

When Ask(Input input, Command command) {
    const When when = Rule(input, g_activity);
    if (when == When::kAfter) {
        if (input == Input::kRefresh) g_waiting.refresh = true;
        if (input == Input::kCapture) g_waiting.capture = true;
        if (input == Input::kTimer) g_waiting.timer = true;
        if (input == Input::kCommand) g_waiting.command = command;
    }
    return when;
}

void Begin(Activity activity) { g_activity = activity; }

void End() { g_activity = Activity::kIdle; }

Activity Current() { return g_activity; }

Waiting TakeWaiting() {
    Waiting waiting = g_waiting;
    g_waiting = {};
    return waiting;
}

}  // namespace gate
