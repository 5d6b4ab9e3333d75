#include "main_window/live_list.h"

namespace live_list {
namespace {

bool IsChat(const Shown& shown, int index) {
    return index >= 0 && index < static_cast<int>(shown.entries.size()) &&
           shown.entries[index].window != 0;
}

int IndexOf(const std::vector<chat_list::Entry>& entries, const chat_list::Entry& entry) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == entry) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void Refreshed(Follower& follower, std::vector<chat_list::Candidate> candidates) {
    follower.following = true;
    follower.choiceDropped = false;
    follower.walkDue = false;
    follower.candidates = std::move(candidates);
}

Shown Next(const Shown& now, bool& choiceDropped, std::vector<chat_list::Entry> fresh) {
    Shown next{std::move(fresh), 0};
    next.selected = static_cast<int>(next.entries.size()) - 1;  // the prompt entry
    if (IsChat(now, now.selected)) {
        // The same window under the same title, or no choice at all: never
        // another chat in its place.
        const int kept = IndexOf(next.entries, now.entries[now.selected]);
        if (kept >= 0) {
            next.selected = kept;
        } else {
            choiceDropped = true;
        }
    } else if (!choiceDropped && next.entries.size() == 2) {
        next.selected = 0;
    }
    return next;
}

bool CandidatesChanged(const std::vector<chat_list::Candidate>& candidates) {
    // Two reads a window: this runs often, and each read of another
    // program's window is a round trip to the window server.
    for (const chat_list::Candidate& c : candidates) {
        const desktop::Presence presence = desktop::WindowPresence(c.window);
        if (presence == desktop::Presence::Gone ||
            (presence == desktop::Presence::Shown) != c.visible ||
            desktop::WindowTitle(c.window) != c.title) {
            return true;
        }
    }
    return false;
}

std::optional<Shown> Update(Follower& follower, const Shown& now, bool windowCreated,
                            bool mayChange) {
    if (!follower.following) return std::nullopt;
    if (windowCreated || (!follower.walkDue && CandidatesChanged(follower.candidates))) {
        follower.walkDue = true;
    }
    if (!follower.walkDue || !mayChange) return std::nullopt;
    follower.walkDue = false;

    chat_list::Listing listing = chat_list::ListChatWindows();
    follower.candidates = std::move(listing.candidates);
    // Unchanged entries keep their selection: nothing moved under the user.
    if (listing.entries == now.entries) return std::nullopt;
    return Next(now, follower.choiceDropped, std::move(listing.entries));
}

}  // namespace live_list
