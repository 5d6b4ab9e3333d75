#include "program/gate.h"

namespace gate {
namespace {

// The UI thread's alone.
Activity g_activity = Activity::kIdle;
bool g_droppedDown = false;
Waiting g_waiting;
int g_depth = 0;  // how deep the main window's messages are nested

}  // namespace

When Rule(Input input, Activity activity, bool droppedDown) {
    switch (input) {
    // A walk nested in another would find the pages it needs taken by the
    // outer one; what a timer saw waits for the walk, the run or the open
    // drop-down to end.
    case Input::kTimer:
        return activity == Activity::kIdle && !droppedDown ? When::kNow : When::kAfter;
    // Under Wine a chat that loses the front drops the key messages it has
    // not taken yet: during a run, a click on the strip leaves it in front.
    case Input::kActivate:
        return activity == Activity::kRunning ? When::kNever : When::kNow;
    // A message box, a second walk or a run inside a walk would outlast the
    // pages' deadline; inside a run they would take the chat's keys, the
    // clipboard or the front: there they are greyed and dropped.
    case Input::kRefresh:
    case Input::kCapture:
    case Input::kCommand:
        if (activity == Activity::kIdle) return When::kNow;
        return activity == Activity::kWalking ? When::kAfter : When::kNever;
    }
    return When::kNever;
}

When Ask(Input input, Command command) {
    const When when = Rule(input, g_activity, g_droppedDown);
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

void DroppedDown(bool open) { g_droppedDown = open; }

Waiting TakeWaiting() {
    Waiting waiting = g_waiting;
    g_waiting = {};
    if (g_droppedDown) {
        g_waiting.timer = waiting.timer;
        waiting.timer = false;
    }
    return waiting;
}

void Entered() { ++g_depth; }

void Left(const Carriers& carriers) {
    while (g_depth == 1 && carriers.open() && g_activity == Activity::kIdle) {
        const Waiting waiting = TakeWaiting();
        if (!waiting.Any()) break;
        if (waiting.timer) carriers.walkDue();
        if (waiting.command.id != 0) carriers.command(waiting.command);
        if (waiting.refresh && carriers.open()) carriers.refresh();
        if (waiting.capture && carriers.open()) carriers.capture();
    }
    --g_depth;
}

}  // namespace gate
