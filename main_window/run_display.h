// What the strip shows of a capture-and-send run. From the click that starts
// it (a click kept while a walk ends included) until it ends, "截屏并发送"
// says that it is sending, and neither it nor "刷新" nor "截屏时隐藏" nor a
// menu command takes a click: greyed, so that the gate's refusal shows. The
// selector stays as it is, a pick made meanwhile counting. After a run that
// pressed its last key the button says for a moment that the picture went;
// after one that stopped, it is itself again at once. The window hands the
// run's start and end and its timer in and does what the answer says; where
// the focus goes around it, focus.h decides.
#pragma once

#include <cstdint>

namespace run_display {

inline constexpr unsigned kSentMs = 1800;  // how long the button says it went

enum class Look : std::uint8_t { kReady, kSending, kSent };

struct State {
    Look look = Look::kReady;
};

// What the window does after an event.
struct Answer {
    const wchar_t* captureText = nullptr;  // what "截屏并发送" says from now on; none: as it was
    bool hold = false;                     // the controls and menus take no click
    bool release = false;                  // they take clicks again
    bool startTimer = false;               // the timer fires once after kSentMs
};

// The click was taken. A second start while the first has not ended
// changes nothing.
Answer Started(State& state);
// The run is over, reported once.
Answer Ended(State& state, bool lastKeyPressed);
Answer TimerFired(State& state);

}  // namespace run_display
