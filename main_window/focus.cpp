#include "main_window/focus.h"

namespace focus {
namespace {

// Given now where the strip is in front, and in any case once it comes there.
Control GoHome(State& state, Control to, bool inFront) {
    state.home = to;
    return inFront ? to : Control::kNone;
}

}  // namespace

Control Opened(State& state) { return GoHome(state, Control::kSelector, true); }

// The strip itself is no control to come back to.
Control Deactivated(State& state, Control focused) {
    if (focused != Control::kNone && focused != Control::kStrip) state.home = focused;
    return Control::kNone;
}

Control Activated(State& state) { return state.home; }

// The user just acted in the strip: at once, even where Wine still has
// another program in front. In a run, once it is over.
Control ChatChosen(State& state) {
    if (state.running) {
        state.afterRun = Control::kCapture;
        return Control::kNone;
    }
    return GoHome(state, Control::kCapture, true);
}

Control RunStarted(State& state, Control focused, bool inFront) {
    if (state.running) return Control::kNone;
    state.running = true;
    state.afterRun = focused;
    return GoHome(state, Control::kStrip, inFront);
}

Control RunEnded(State& state, bool inFront) {
    state.running = false;
    const Control to = state.afterRun == Control::kNone ? Control::kSelector : state.afterRun;
    state.afterRun = Control::kNone;
    return GoHome(state, to, inFront);
}

}  // namespace focus
