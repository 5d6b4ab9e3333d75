#include "main_window/selector.h"

#include <algorithm>

#include "main_window/selector_colour.h"
#include "program/gate.h"

namespace selector {
namespace {

bool IsChat(const Selector& selector, int index) {
    return index >= 0 && index < static_cast<int>(selector.entries.size()) &&
           selector.entries[index].window != 0;
}

int IndexOf(const std::vector<chat_list::Entry>& entries, const chat_list::Entry& entry) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == entry) return static_cast<int>(i);
    }
    return -1;
}

// The desktop now lists `fresh`: the chosen chat stays chosen wherever it
// moves while its window has the title it was chosen under; gone or renamed,
// the prompt entry is selected and the choice counts as dropped; with nothing
// chosen and no choice dropped, a single chat is chosen, as "刷新" chooses it.
void ShowNext(Selector& selector, std::vector<chat_list::Entry> fresh) {
    int next = static_cast<int>(fresh.size()) - 1;  // the prompt entry
    if (IsChat(selector, selector.selected)) {
        // The same window under the same title, or no choice at all: never
        // another chat in its place.
        const int kept = IndexOf(fresh, selector.entries[selector.selected]);
        if (kept >= 0) {
            next = kept;
        } else {
            selector.choiceDropped = true;
        }
    } else if (!selector.choiceDropped) {
        next = chat_list::ChosenForTheUser(fresh);
    }
    selector.entries = std::move(fresh);
    selector.selected = next;
}

bool Any(Kinds kinds) { return kinds.gone || kinds.shownOrHidden || kinds.renamed; }

// The look runs only while there is something to look at and a kind of
// change the system may not tell of; at the period wanted now.
void KeepLooking(Selector& selector, Answer& answer) {
    const bool wanted = selector.following && !selector.candidates.empty() && Any(selector.untold);
    const unsigned period = wanted ? selector.lookPeriodMs : 0;
    if (period == selector.lookTimerMs) return;
    selector.lookTimerMs = period;
    answer.look = wanted ? TimerOrder::kSet : TimerOrder::kKill;
    answer.lookMs = period;
}

void FollowSoon(Selector& selector, Answer& answer) {
    if (selector.settling) return;
    selector.settling = true;
    answer.settle = TimerOrder::kSet;
}

// One update, when the system told of a change or it is time to look at
// those kinds. While the list may not change, the change is only noted, for
// the next update that may. True when the desktop was found changed.
bool Follow(Selector& selector, bool windowCreated, Kinds check, Answer& answer) {
    bool changed = false;
    if (selector.following) {
        if (windowCreated || (!selector.walkDue && CandidatesChanged(selector.candidates, check))) {
            selector.walkDue = changed = true;
        }
        // A walk, a run or the open drop-down has this one made once it is over.
        if (selector.walkDue && gate::Ask(gate::Input::kTimer) == gate::When::kNow) {
            selector.walkDue = false;
            chat_list::Listing listing = chat_list::ListChatWindows(&selector.candidates);
            selector.candidates = std::move(listing.candidates);
            // Unchanged entries keep their selection: nothing moved under the user.
            if (listing.entries != selector.entries) {
                ShowNext(selector, std::move(listing.entries));
                answer.fill = answer.recolour = true;
            }
        }
    }
    return changed;
}

// Whether the window is one the last walk judged, or one of a client's that
// it did not know: only those can change the list.
bool MayChangeTheList(const Selector& selector, desktop::WindowChange change) {
    for (const chat_list::Candidate& c : selector.candidates) {
        if (c.window == change.window) return true;
    }
    return change.kind != desktop::ChangeKind::kDestroyed && chat_list::MayBeListed(change.window);
}

}  // namespace

Answer Refresh(Selector& selector) {
    // A click while a walk reads pages is one walk after it.
    if (gate::Ask(gate::Input::kRefresh) != gate::When::kNow) return {};
    // The walk sees the desktop as it is now; a change told while it waits
    // for pages stays due, for the walk after it.
    selector.walkDue = false;
    selector.picked = false;
    chat_list::Listing listing = chat_list::ListChatWindows();
    // The user's pick during the walk, of the entries shown meanwhile, stands
    // where its window is still listed under that name.
    if (selector.picked) {
        const chat_list::Entry* picked = Selected(selector);
        const int kept = picked ? IndexOf(listing.entries, *picked) : -1;
        if (kept >= 0) listing.selected = kept;
    }
    Answer answer;
    answer.fill = true;
    // From now on the selector follows the desktop by itself.
    answer.watchWindows = !selector.following;
    selector.entries = std::move(listing.entries);
    selector.selected = listing.selected;
    selector.following = true;
    selector.choiceDropped = false;
    selector.candidates = std::move(listing.candidates);
    selector.lookPeriodMs = kLookMs;
    KeepLooking(selector, answer);
    // The one chat window chosen for the user is as good as their own pick:
    // "截屏并发送" is the next thing to press.
    answer.chatChosen = IsChat(selector, selector.selected);
    answer.message = listing.message;
    answer.recolour = true;
    return answer;
}

Answer Pick(Selector& selector, int index) {
    selector.selected = index;
    selector.picked = true;
    Answer answer;
    answer.chatChosen = true;
    answer.recolour = true;
    return answer;
}

Answer DropDownOpened(Selector&) {
    gate::DroppedDown(true);
    return {};
}

// After the pick the list closed with, if any. What it held back comes
// from the gate once this event is handled.
Answer DropDownClosed(Selector& selector, int index) {
    gate::DroppedDown(false);
    selector.selected = index;
    return {};
}

// What changed during a walk or a run shows now.
Answer WaitEnded(Selector& selector) {
    Answer answer;
    if (selector.walkDue) FollowSoon(selector, answer);
    return answer;
}

Answer WindowChanged(Selector& selector, desktop::WindowChange change) {
    // Told once of another program's window, the system tells of that kind.
    if (change.otherProgram) {
        if (change.kind == desktop::ChangeKind::kDestroyed) selector.untold.gone = false;
        if (change.kind == desktop::ChangeKind::kShownOrHidden) {
            selector.untold.shownOrHidden = false;
        }
        if (change.kind == desktop::ChangeKind::kRenamed) selector.untold.renamed = false;
    }
    Answer answer;
    // Any other window's change walks nothing, and makes the look no busier.
    if (!selector.following || !MayChangeTheList(selector, change)) {
        KeepLooking(selector, answer);
        return answer;
    }
    if (change.kind == desktop::ChangeKind::kCreated) selector.windowCreated = true;
    selector.lookPeriodMs = kLookMs;
    FollowSoon(selector, answer);
    return answer;
}

Answer TimerFired(Selector& selector, Timer timer) {
    Answer answer;
    if (timer == Timer::kLook) {
        // Looked at and found as it was: the next look comes later.
        const bool changed = Follow(selector, false, selector.untold, answer);
        selector.lookPeriodMs = changed ? kLookMs : std::min(2 * selector.lookPeriodMs, kLookMaxMs);
    } else {
        // Told of a change: every kind is looked at, the change told included.
        selector.settling = false;
        const bool created = selector.windowCreated;
        selector.windowCreated = false;
        if (Follow(selector, created, Kinds{}, answer)) selector.lookPeriodMs = kLookMs;
        answer.settle = TimerOrder::kKill;
    }
    KeepLooking(selector, answer);
    return answer;
}

const chat_list::Entry* Selected(const Selector& selector) {
    if (selector.selected < 0 || selector.selected >= static_cast<int>(selector.entries.size())) {
        return nullptr;
    }
    return &selector.entries[selector.selected];
}

std::uint32_t Colour(const Selector& selector) {
    const chat_list::Entry* selected = Selected(selector);
    return selector_colour::ForText(selected ? std::wstring_view(selected->text) : L"");
}

bool CandidatesChanged(const std::vector<chat_list::Candidate>& candidates, Kinds kinds) {
    // At most two reads a window, often fewer: this runs often, and each read
    // of another program's window is a round trip to the window server. A
    // title read tells a window gone too, unless it had no title.
    for (const chat_list::Candidate& c : candidates) {
        const bool readTitle = kinds.renamed;
        const bool readShown = kinds.shownOrHidden && c.visibilityCounts;
        const bool readPresence = readShown || (kinds.gone && !(readTitle && !c.title.empty()));
        if (readPresence) {
            const desktop::Presence presence = desktop::WindowPresence(c.window);
            if (presence == desktop::Presence::Gone ||
                (readShown && (presence == desktop::Presence::Shown) != c.visible)) {
                return true;
            }
        }
        if (readTitle && desktop::WindowTitle(c.window) != c.title) return true;
    }
    return false;
}

}  // namespace selector
