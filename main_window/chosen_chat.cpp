#include "main_window/chosen_chat.h"

namespace chosen_chat {
namespace {

using chat_judgement::Client;
using chat_judgement::NameSource;

// Whether the read, once collected by the deadline, names the entry's
// conversation.
bool ReadNames(desktop::PageTicket read, double deadline, const chat_list::Entry& entry) {
    return chat_judgement::ConversationOn(desktop::CollectPageRead(read, deadline)) == entry.text;
}

// Whether the page still names the entry's conversation: the header read
// again, and where it no longer names it, the page searched.
bool PageNames(const chat_list::Entry& entry, double seconds, bool (*goesOn)()) {
    const double deadline = desktop::Now() + seconds;
    if (ReadNames(desktop::BeginHeaderRead(entry.window, seconds), deadline, entry)) return true;
    const double left = deadline - desktop::Now();
    if (left <= 0 || !goesOn()) return false;
    return ReadNames(desktop::BeginPageRead(entry.window, left), deadline, entry);
}

}  // namespace

Client ClientNow(const chat_list::Entry& entry) {
    if (entry.window == 0 || !desktop::WindowExists(entry.window)) return Client::kNone;
    const chat_judgement::Facts facts = chat_judgement::ReadFacts(entry.window);
    if (entry.namedBy == NameSource::kPage) {
        return chat_judgement::ReadsPage(facts) ? facts.client : Client::kNone;
    }
    const chat_judgement::Judgement now = chat_judgement::Judged(facts);
    const bool same = now.chat && now.namedBy == NameSource::kTitle && now.name == entry.text;
    return same ? now.client : Client::kNone;
}

bool StillTheChat(const chat_list::Entry& entry, Client client, double pageSeconds,
                  bool (*goesOn)()) {
    if (client == Client::kNone || ClientNow(entry) != client) return false;
    if (entry.namedBy == NameSource::kTitle) return true;
    // The reads handle the program's events, which may change the window too.
    return PageNames(entry, pageSeconds, goesOn) && goesOn() && ClientNow(entry) == client;
}

}  // namespace chosen_chat
