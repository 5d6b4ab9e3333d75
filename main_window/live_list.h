// After the first "刷新", ComboQQ昵称 follows the desktop: chat windows that
// open, close, show, hide or change their title appear in it, leave it or are
// renamed in it without a click, and the user's choice stays theirs.
#pragma once

#include <optional>
#include <vector>

#include "main_window/chat_list.h"

namespace live_list {

// What the selector shows: its entries in order, the prompt entry last, and
// the selected index.
struct Shown {
    std::vector<chat_list::Entry> entries;
    int selected = -1;
    bool operator==(const Shown&) const = default;
};

// What the main window keeps between updates.
struct Follower {
    bool following = false;      // from the first "刷新" on
    bool choiceDropped = false;  // since "刷新", a chosen chat closed or turned to someone else
    bool walkDue = false;        // the desktop changed and the selector has not caught up
    std::vector<chat_list::Candidate> candidates;  // of the last walk
};

// "刷新" just filled the selector from a walk that judged these windows.
void Refreshed(Follower& follower, std::vector<chat_list::Candidate> candidates);

// What the selector shows next when the desktop now lists `fresh`: the chosen
// chat stays chosen wherever it moves while its window has the title it was
// chosen under; gone or renamed, the prompt entry is selected and the choice
// counts as dropped; with nothing chosen and no choice dropped, a single chat
// is chosen, as "刷新" chooses it.
Shown Next(const Shown& now, bool& choiceDropped, std::vector<chat_list::Entry> fresh);

// Whether a window the last walk judged is gone or has another title or
// visibility: stored captions and window states only, nothing sent.
bool CandidatesChanged(const std::vector<chat_list::Candidate>& candidates);

// One update, when a window was created or it is time to look. While
// `mayChange` is false (the drop-down is open, a capture runs) the change is
// only noted, for the next call that may. Returns what the selector shows
// next, or none when it stays as it is.
std::optional<Shown> Update(Follower& follower, const Shown& now, bool windowCreated,
                            bool mayChange);

// Whether the cheap look has anything to look at.
inline bool HasCandidates(const Follower& follower) {
    return follower.following && !follower.candidates.empty();
}

}  // namespace live_list
