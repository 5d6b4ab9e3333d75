#include "main_window/chat_list.h"

#include "resources/texts.h"

namespace chat_list {
namespace {

// A Z-order walk can loop when windows are reordered under it; no session
// holds more windows than this.
constexpr int kMaxWindowsVisited = 65536;

bool IsTrimmedSpace(wchar_t c) { return c == L' ' || c == L'\u3000'; }

std::wstring_view Trimmed(std::wstring_view s) {
    while (!s.empty() && IsTrimmedSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsTrimmedSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Compares ASCII case-insensitively against a lower-case ASCII word.
bool EqualsIgnoringAsciiCase(std::wstring_view s, std::wstring_view lowerWord) {
    if (s.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

}  // namespace

bool IsChatTitle(std::wstring_view title) {
    const std::wstring_view t = Trimmed(title);
    return !t.empty() && !EqualsIgnoringAsciiCase(t.substr(0, 6), L"qq2014") &&
           !EqualsIgnoringAsciiCase(t, L"txfloatingwnd") &&
           !EqualsIgnoringAsciiCase(t, L"txmenuwindow");
}

Listing ListChatWindows() {
    // Each accepted window goes above the earlier ones, so collect them in
    // visiting order and lay them out in reverse, the prompt entry last.
    std::vector<Entry> found;
    std::vector<Candidate> candidates;
    desktop::Window window = desktop::FirstWindowOfClass(texts::kChatWindowClass);
    for (int visited = 0; window != 0 && visited < kMaxWindowsVisited; ++visited) {
        if (desktop::ClassName(window) == texts::kChatWindowClass) {
            std::wstring title = desktop::WindowTitle(window);
            candidates.push_back({window, title, desktop::IsVisible(window)});
            if (IsChatTitle(title)) found.push_back({std::move(title), window});
        }
        window = desktop::NextWindow(window);
    }

    Listing listing;
    listing.candidates = std::move(candidates);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (it->text != L"QQ") listing.entries.push_back(std::move(*it));
    }
    listing.entries.push_back({texts::kPromptEntry, 0});

    const size_t n = listing.entries.size();
    listing.selected = static_cast<int>(n - 1);
    if (n == 1) {
        listing.message = texts::kNoChatWindowMessage;
    } else if (n == 2) {
        listing.selected = 0;
    } else {
        listing.message = texts::kSeveralChatWindowsMessage;
    }
    return listing;
}

std::uint32_t SelectorColour(std::wstring_view selectedText) {
    return selectedText == texts::kPromptEntry ? kPromptColour : kChosenColour;
}

}  // namespace chat_list
