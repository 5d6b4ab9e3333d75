#include "main_window/run_display.h"

#include "resources/texts.h"

namespace run_display {

Answer Started(Look& look) {
    look = Look::kSending;
    Answer answer;
    answer.captureText = texts::kCaptureSending;
    answer.hold = true;
    return answer;
}

Answer Ended(Look& look, bool lastKeyPressed) {
    if (look != Look::kSending) return {};
    look = lastKeyPressed ? Look::kSent : Look::kReady;
    Answer answer;
    answer.captureText = lastKeyPressed ? texts::kCaptureSent : texts::kCaptureButton;
    answer.release = true;
    answer.startTimer = lastKeyPressed;
    return answer;
}

// A timer left from an earlier run that fires during the next one is no
// concern of it.
Answer TimerFired(Look& look) {
    if (look != Look::kSent) return {};
    look = Look::kReady;
    Answer answer;
    answer.captureText = texts::kCaptureButton;
    return answer;
}

}  // namespace run_display
