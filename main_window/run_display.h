// What the strip shows of a capture-and-send run, and where the focus goes
// around it. While it runs, or waits for a walk to end before it runs,
// "截屏并发送" says that it is sending, and neither it nor "刷新" nor
// "截屏时隐藏" takes a click (greyed, so that it shows); the selector stays as
// it is, a pick made meanwhile counting. After a run that pressed its last
// key the button says for a moment that the picture went; after one that
// stopped, it is itself again at once. The window hands the run's start and
// end and its timer in and does what the answer says.
#pragma once

#include <cstdint>

namespace run_display {

inline constexpr unsigned kSentMs = 1800;  // how long the button says it went

enum class Look : std::uint8_t { kReady, kSending, kSent };

// Where the focus can go: the strip itself or one of its controls.
enum class Control : std::uint8_t { kNone, kStrip, kSelector, kRefresh, kCapture, kCheckBox };

struct State {
    Look look = Look::kReady;
    Control focusAfterRun = Control::kNone;  // the control that had it when the run began
};

// What the window does after an event, in this order: the controls take
// clicks again, the focus moves, the controls take none.
struct Answer {
    const wchar_t* captureText = nullptr;  // what "截屏并发送" says from now on; none: as it was
    bool hold = false;                     // the three controls take no click
    bool release = false;                  // they take clicks again
    // Where the focus goes, if anywhere: now while the strip is in front,
    // else once it comes there; at once where the user just acted in it.
    Control focus = Control::kNone;
    bool focusAtOnce = false;
    bool startTimer = false;  // the timer fires once after kSentMs
};

// The click was taken, with the focus where it is now. A second start while
// the first has not ended changes nothing.
Answer Started(State& state, Control focused);
// Only a run under way ends: a second end changes nothing. The focus goes
// back to where it was, or else to the selector.
Answer Ended(State& state, bool lastKeyPressed);
Answer TimerFired(State& state);
// "截屏并发送" is the next thing to press (a pick, or "刷新" chose a chat): it
// gets the focus now, or once the run is over.
Answer FocusWanted(State& state, Control control);

}  // namespace run_display
