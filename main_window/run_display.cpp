#include "main_window/run_display.h"

#include "resources/texts.h"

namespace run_display {

Answer Started(State& state) {
    if (state.look == Look::kSending) return {};
    state.look = Look::kSending;
    Answer answer;
    answer.captureText = texts::kCaptureSending;
    answer.hold = true;
    return answer;
}

Answer Ended(State& state, bool lastKeyPressed) {
    state.look = lastKeyPressed ? Look::kSent : Look::kReady;
    Answer answer;
    answer.captureText = lastKeyPressed ? texts::kCaptureSent : texts::kCaptureButton;
    answer.release = true;
    answer.startTimer = lastKeyPressed;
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

}  // namespace run_display
