// ComboQQ昵称, the chat window selector, as the program decides it: what it
// lists, what is chosen, and when the list changes. The window hands each
// event of the selector in and does what the answer says; nothing of the
// list lives only in the control.
//
// After the first "刷新" the selector follows the desktop: chat windows that
// open, close, show, hide or change their title appear in it, leave it or are
// renamed in it without a click, and the user's choice stays theirs.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/desktop.h"
#include "main_window/chat_list.h"

namespace selector {

// The timers the window runs for the selector. Window events come in bursts:
// one update a little after the first of them. Where the system does not tell
// of every kind of change (Wine tells only of windows created), the windows
// the last walk judged are looked at for the kinds it has not been seen to
// tell: often at first, so that a change shows within a second, less often
// while nothing changes, as each read of another program's window costs.
// The look reads no page (a page read is a round trip to the client that
// takes far longer): a conversation switched in a window shows at "刷新", and
// the check before each key reads the page afresh.
enum class Timer : std::uint8_t { kSettle, kLook };
inline constexpr unsigned kSettleMs = 50;
inline constexpr unsigned kLookMs = 750;      // after "刷新", an event or a change
inline constexpr unsigned kLookMaxMs = 3000;  // backed off to, doubling, while nothing changes

// The kinds of change a look at the judged windows checks.
struct Kinds {
    bool gone = true, shownOrHidden = true, renamed = true;
};

struct Selector {
    std::vector<chat_list::Entry> entries;  // as shown, the prompt entry last
    int selected = -1;                      // index into entries; none otherwise
    bool following = false;                 // from the first "刷新" on
    bool choiceDropped = false;  // since "刷新", a chosen chat closed or turned to someone else
    bool walkDue = false;        // the desktop changed and the selector has not caught up
    std::vector<chat_list::Candidate> candidates;  // of the last walk
    bool picked = false;                           // the user picked since "刷新" began its walk
    bool windowCreated = false;                    // the system told of one since the last update
    bool settling = false;                         // the settle timer runs
    // The kinds the system has not yet told of for another program's window:
    // until it has, only a look finds them.
    Kinds untold;
    unsigned lookPeriodMs = kLookMs;  // how often the look runs now
    unsigned lookTimerMs = 0;         // the period the look timer was set to; 0: it does not run
};

enum class TimerOrder : std::uint8_t { kLeave, kSet, kKill };

// What the window does after an event, in this order.
struct Answer {
    bool fill = false;          // show entries and selected anew
    bool watchWindows = false;  // from now on, pass other programs' window changes in
    TimerOrder settle = TimerOrder::kLeave;
    TimerOrder look = TimerOrder::kLeave;
    unsigned lookMs = 0;               // with look kSet: its period
    bool chatChosen = false;           // by the user's pick, or "刷新" chose the one chat
    const wchar_t* message = nullptr;  // a message box, or none
    bool recolour = false;             // the background becomes Colour(), read then
};

// The events. "刷新" walks the desktop and fills the selector afresh; a pick
// made during its walk stays where its entry is still listed after it.
Answer Refresh(Selector& selector);
// The user picked an entry (CBN_SELCHANGE), with the selection now.
Answer Pick(Selector& selector, int index);
// Nothing changes under the user: not while the drop-down is open, nor while
// a walk or a capture waits (the gate says when); the change waits for the
// update after.
Answer DropDownOpened(Selector& selector);
// With the selection the list closed with.
Answer DropDownClosed(Selector& selector, int index);
// What the gate kept of the desktop's changes may show now.
Answer WaitEnded(Selector& selector);
Answer WindowChanged(Selector& selector, desktop::WindowChange change);
Answer TimerFired(Selector& selector, Timer timer);

// The selected entry, or none.
const chat_list::Entry* Selected(const Selector& selector);
// The background that tells whether a chat is chosen.
std::uint32_t Colour(const Selector& selector);

// Whether a window the last walk judged has changed in one of those kinds:
// gone, shown or hidden where that counts, or retitled. Stored captions and
// window states only, nothing sent; no more reads than the kinds need.
bool CandidatesChanged(const std::vector<chat_list::Candidate>& candidates, Kinds kinds);

}  // namespace selector
