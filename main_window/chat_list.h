// The list of QQ chat windows that "刷新" puts into ComboQQ昵称.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"

namespace chat_list {

struct Entry {
    std::wstring text;       // the title as read, untrimmed
    desktop::Window window;  // 0 for the prompt entry
    bool operator==(const Entry&) const = default;
};

// A window the walk judged by its title, listed or not, hidden or not, as it
// was read then: a look at these tells whether the list is still true without
// walking the whole desktop again.
struct Candidate {
    desktop::Window window;
    std::wstring title;
    bool visible;
    bool operator==(const Candidate&) const = default;
};

struct Listing {
    std::vector<Entry> entries;       // in display order; the prompt entry is last
    std::vector<Candidate> candidates;  // in the walk's order, topmost first
    int selected = 0;                 // index into entries
    const wchar_t* message = nullptr; // shown after the list is filled, or none
};

// Walks the desktop's QQ windows and decides what the selector shows.
Listing ListChatWindows();

// Whether a title of a "TXGuiFoundation" window names a chat.
bool IsChatTitle(std::wstring_view title);

// The selector's background for its current text.
std::uint32_t SelectorColour(std::wstring_view selectedText);

inline constexpr std::uint32_t kPromptColour = 0x000000FF;  // red
inline constexpr std::uint32_t kChosenColour = 0x00FF00FF;  // magenta

}  // namespace chat_list
