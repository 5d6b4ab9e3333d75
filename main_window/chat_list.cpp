#include "main_window/chat_list.h"

#include <utility>

#include "main_window/list_message.h"
#include "program/gate.h"
#include "resources/texts.h"

namespace chat_list {
namespace {

using chat_judgement::Facts;

// The page the walk before read for this window, where the window has shown
// no sign of change since: the same title and the same visibility.
const desktop::PageName* PageKnown(const std::vector<Candidate>* known, desktop::Window window,
                                   const Facts& facts) {
    if (!known) return nullptr;
    for (const Candidate& c : *known) {
        if (c.window == window) {
            return c.title == facts.title && c.visible == facts.visible ? &c.page : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

Listing ListChatWindows(const std::vector<Candidate>* known) {
    // One snapshot, topmost first: windows reordered meanwhile are neither
    // met twice nor missed. The pages are asked for together and read one
    // after another under one deadline, while the program handles its events;
    // none is asked for where it is known or not worth reading.
    struct Seen {
        desktop::Window window;
        Facts facts;
        desktop::PageTicket page;  // 0: no read begun
    };
    gate::Begin(gate::Activity::kWalking);
    std::vector<Seen> seen;
    process_lookup::Answers processes;
    for (const desktop::Window window : desktop::TopLevelWindows()) {
        Facts facts = chat_judgement::ReadFacts(window, processes);
        if (facts.client == chat_judgement::Client::kNone) continue;
        const bool readsPage = chat_judgement::ReadsPage(facts);
        const desktop::PageName* page = readsPage ? PageKnown(known, window, facts) : nullptr;
        if (page) facts.page = *page;
        const bool reading = readsPage && !page;
        seen.emplace_back(window, std::move(facts),
                          reading ? desktop::BeginPageRead(window, kRefreshPageSeconds) : 0);
    }
    const double deadline = desktop::Now() + kRefreshPageSeconds;
    for (Seen& s : seen) {
        if (s.page != 0) s.facts.page = desktop::CollectPageRead(s.page, deadline);
    }
    gate::End();

    // Each accepted window goes above the earlier ones, so lay them out in
    // reverse, the prompt entry last.
    Listing listing;
    bool mainWindowWithoutChat = false;
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
        chat_judgement::Judgement judged = chat_judgement::Judged(it->facts);
        if (judged.chat) {
            listing.entries.push_back({std::move(judged.name), it->window, judged.namedBy});
        }
        mainWindowWithoutChat = mainWindowWithoutChat || judged.mainWindowWithoutChat;
    }
    // The look compares titles, whatever the entry is named by.
    for (Seen& s : seen) {
        listing.candidates.push_back({s.window, std::move(s.facts.title), s.facts.visible,
                                      chat_judgement::VisibilityCounts(s.facts.client),
                                      std::move(s.facts.page)});
    }
    const size_t chats = listing.entries.size();
    listing.entries.push_back({texts::kPromptEntry, 0});
    listing.selected = ChosenForTheUser(listing.entries);
    listing.message = list_message::For(chats, mainWindowWithoutChat);
    return listing;
}

bool MayBeListed(desktop::Window window) { return chat_judgement::IsClientsWindow(window); }

int ChosenForTheUser(const std::vector<Entry>& entries) {
    return entries.size() == 2 ? 0 : static_cast<int>(entries.size()) - 1;
}

}  // namespace chat_list
