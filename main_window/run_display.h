// What the strip shows of a capture-and-send run. While it runs, "截屏并发送"
// says that it is sending, and neither it nor "刷新" nor "截屏时隐藏" takes a
// click (greyed, so that it shows); the selector stays as it is, a pick made
// meanwhile counting. After a run that pressed its last key the button says
// for a moment that the picture went; after one that stopped, it is itself
// again at once. The window hands the run's start and end and its timer in
// and does what the answer says.
#pragma once

#include <cstdint>

namespace run_display {

inline constexpr unsigned kSentMs = 1800;  // how long the button says it went

enum class Look : std::uint8_t { kReady, kSending, kSent };

// What the window does after an event.
struct Answer {
    const wchar_t* captureText = nullptr;  // what "截屏并发送" says from now on; none: as it was
    bool hold = false;        // the three controls take no click; the focus leaves them
    bool release = false;     // they take clicks again; the focus goes back
    bool startTimer = false;  // the timer fires once after kSentMs
};

Answer Started(Look& look);
// Only a run under way ends: a second end changes nothing.
Answer Ended(Look& look, bool lastKeyPressed);
Answer TimerFired(Look& look);

}  // namespace run_display
