// The list of QQ chat windows that "刷新" puts into ComboQQ昵称: the walk of
// the desktop, each of a client's windows judged (chat_judgement.h), and the
// entries laid out for the selector, with the one chosen for the user.
#pragma once

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "main_window/chat_judgement.h"

namespace chat_list {

struct Entry {
    std::wstring text;       // the name as listed
    desktop::Window window;  // 0 for the prompt entry
    chat_judgement::NameSource namedBy = chat_judgement::NameSource::kTitle;
    bool operator==(const Entry&) const = default;
};

// A window the walk judged to be a client's, listed or not, hidden or not,
// as it was read then: a look at these tells whether the list is still true
// without walking the whole desktop again.
struct Candidate {
    desktop::Window window;
    std::wstring title;
    bool visible;
    bool visibilityCounts;   // showing or hiding it can change how it is judged
    desktop::PageName page;  // as the walk read it, for today's client's windows with one
    bool operator==(const Candidate&) const = default;
};

struct Listing {
    std::vector<Entry> entries;         // in display order; the prompt entry is last
    std::vector<Candidate> candidates;  // in the walk's order, topmost first
    int selected = 0;                   // index into entries
    const wchar_t* message = nullptr;   // shown after the list is filled (list_message.h), or none
};

// How long a walk waits for the pages it reads, under one deadline: a first
// read can find today's client's page not built yet, and then reads it once
// more half a second later; under Wine a read of even a small page takes
// about a second. The program handles its events meanwhile, and a click on
// "截屏并发送" then waits for the walk.
inline constexpr double kRefreshPageSeconds = 2.5;

// Walks the desktop's QQ windows and decides what the selector shows,
// reading today's client's pages meanwhile, with the program's events
// handled; the gate holds back what may not happen meanwhile. Given the
// candidates of the walk before, a window's page is read again only where
// the window is new or its title or visibility changed since: a page read is
// a round trip into QQ, and reading one makes QQ's process create windows of
// its own, whose events would start the next walk.
Listing ListChatWindows(const std::vector<Candidate>* known = nullptr);

// Whether a window that another program just created, showed, hid or renamed
// can change the list: one of a client's windows.
bool MayBeListed(desktop::Window window);

// The entry chosen for the user: the only chat when there is just one,
// otherwise the prompt entry, last.
int ChosenForTheUser(const std::vector<Entry>& entries);

}  // namespace chat_list
