// Where the keyboard focus goes on the strip, and when: the one place that
// decides it and remembers it. The window hands each event in and sets the
// focus on the control answered, now; it only maps controls to its windows.
//
// The focus opens on the selector. Like a dialog, the strip gives it back to
// the control that had it when another window took the front. Once a chat is
// chosen, by a pick or by "刷新", "截屏并发送" is the next thing to press and
// takes it at once. A run holds it on the strip itself, so that a key typed
// meanwhile does nothing; after the run it goes back to where it was (or to
// "截屏并发送" where a chat was chosen meanwhile), but only once the strip is
// in front again: it never takes the front from the chat.
#pragma once

#include <cstdint>

namespace focus {

enum class Control : std::uint8_t { kNone, kStrip, kSelector, kRefresh, kCapture, kCheckBox };

struct State {
    Control home = Control::kSelector;  // where it goes whenever the strip comes to the front
    bool running = false;               // a run is shown, from its click to its end
    Control afterRun = Control::kNone;  // where it goes once the run is over; none: the selector
};

// Each event answers the control that takes the focus now, or kNone.
Control Opened(State& state);
// Another window took the front from the strip, with the focus where it was.
Control Deactivated(State& state, Control focused);
Control Activated(State& state);
// A pick, or "刷新" chose the one chat.
Control ChatChosen(State& state);
// The click on "截屏并发送" was taken, with the focus where it was then; a
// second one while the first runs changes nothing.
Control RunStarted(State& state, Control focused, bool inFront);
Control RunEnded(State& state, bool inFront);

}  // namespace focus
