#include "main_window/run_display.h"

#include "resources/texts.h"

namespace run_display {

// The strip holds the focus meanwhile: a key typed then does nothing.
Answer Started(State& state, Control focused) {
    if (state.look == Look::kSending) return {};
    state.look = Look::kSending;
    state.focusAfterRun = focused;
    Answer answer;
    answer.captureText = texts::kCaptureSending;
    answer.hold = true;
    answer.focus = Control::kStrip;
    return answer;
}

Answer Ended(State& state, bool lastKeyPressed) {
    if (state.look != Look::kSending) return {};
    state.look = lastKeyPressed ? Look::kSent : Look::kReady;
    Answer answer;
    answer.captureText = lastKeyPressed ? texts::kCaptureSent : texts::kCaptureButton;
    answer.release = true;
    answer.focus = state.focusAfterRun == Control::kNone ? Control::kSelector : state.focusAfterRun;
    answer.startTimer = lastKeyPressed;
    state.focusAfterRun = Control::kNone;
    return answer;
}

// A timer left from an earlier run that fires during the next one is no
// concern of it.
Answer TimerFired(State& state) {
    if (state.look != Look::kSent) return {};
    state.look = Look::kReady;
    Answer answer;
    answer.captureText = texts::kCaptureButton;
    return answer;
}

Answer FocusWanted(State& state, Control control) {
    if (state.look == Look::kSending) {
        state.focusAfterRun = control;
        return {};
    }
    Answer answer;
    answer.focus = control;
    answer.focusAtOnce = true;
    return answer;
}

}  // namespace run_display
