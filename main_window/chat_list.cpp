#include "main_window/chat_list.h"

#include "resources/texts.h"

namespace chat_list {
namespace {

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

// The file name of a path, after its last folder separator.
std::wstring_view FileName(std::wstring_view path) {
    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos) path.remove_prefix(separator + 1);
    return path;
}

// What a walk has learnt of the processes so far: which are QQ.exe.
struct ProcessAnswers {
    std::vector<std::uint32_t> qq, others;
};

bool Holds(const std::vector<std::uint32_t>& processes, std::uint32_t process) {
    for (const std::uint32_t known : processes) {
        if (known == process) return true;
    }
    return false;
}

// Asks each process once in a walk, however many windows it has: a browser
// may hold hundreds of windows of the newer client's class.
bool OwnedByQQ(desktop::Window window, ProcessAnswers& answers) {
    const std::uint32_t process = desktop::ProcessOf(window);
    if (process == 0 || Holds(answers.others, process)) return false;
    if (Holds(answers.qq, process)) return true;
    const bool isQQ = IsQQImage(desktop::ProcessImage(process));
    (isQQ ? answers.qq : answers.others).push_back(std::uint32_t{process});
    return isQQ;
}

constexpr Chord kClassicSend[] = {{kVkLeftAlt, kVkS}, {kVkControl, kVkReturn}};
constexpr Chord kChromiumSend[] = {{0, kVkReturn}};

}  // namespace

bool IsChatTitle(std::wstring_view title) {
    const std::wstring_view t = Trimmed(title);
    return !t.empty() && !EqualsIgnoringAsciiCase(t.substr(0, 6), L"qq2014") &&
           !EqualsIgnoringAsciiCase(t, L"txfloatingwnd") &&
           !EqualsIgnoringAsciiCase(t, L"txmenuwindow");
}

Client ClientOfClass(std::wstring_view className) {
    if (className == texts::kChatWindowClass) return Client::kClassic;
    if (className == kChromiumWindowClass) return Client::kChromium;
    return Client::kNone;
}

bool IsQQImage(std::wstring_view imagePath) {
    return EqualsIgnoringAsciiCase(FileName(imagePath), kChromiumClientImage);
}

bool IsChat(Client client, std::wstring_view title, bool visible) {
    switch (client) {
        case Client::kClassic:
            return IsChatTitle(title) && title != L"QQ";
        case Client::kChromium:
            return visible && !Trimmed(title).empty() && title != L"QQ";
        case Client::kNone:
            break;
    }
    return false;
}

Client ChatClient(std::wstring_view className, std::wstring_view processImage,
                  std::wstring_view title, bool visible) {
    const Client client = ClientOfClass(className);
    if (client == Client::kChromium && !IsQQImage(processImage)) return Client::kNone;
    return IsChat(client, title, visible) ? client : Client::kNone;
}

Client ChatClientOf(desktop::Window window) {
    const std::wstring className = desktop::ClassName(window);
    const Client client = ClientOfClass(className);
    if (client == Client::kNone) return Client::kNone;
    const std::wstring image = client == Client::kChromium
                                   ? desktop::ProcessImage(desktop::ProcessOf(window))
                                   : std::wstring();
    return ChatClient(className, image, desktop::WindowTitle(window), desktop::IsVisible(window));
}

std::span<const Chord> SendChords(Client client) {
    switch (client) {
        case Client::kClassic:
            return kClassicSend;
        case Client::kChromium:
            return kChromiumSend;
        case Client::kNone:
            break;
    }
    return {};
}

Listing ListChatWindows() {
    // One snapshot, topmost first: windows reordered meanwhile are neither
    // met twice nor missed. Each accepted window goes above the earlier ones,
    // so collect them in visiting order and lay them out in reverse, the
    // prompt entry last.
    std::vector<Entry> found;
    std::vector<Candidate> candidates;
    ProcessAnswers processes;
    for (const desktop::Window window : desktop::TopLevelWindows()) {
        const Client client = ClientOfClass(desktop::ClassName(window));
        if (client == Client::kNone) continue;
        if (client == Client::kChromium && !OwnedByQQ(window, processes)) continue;
        std::wstring title = desktop::WindowTitle(window);
        const bool visible = desktop::IsVisible(window);
        if (IsChat(client, title, visible)) found.push_back({title, window});
        candidates.push_back({window, std::move(title), visible, client});
    }

    Listing listing;
    listing.candidates = std::move(candidates);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        listing.entries.push_back(std::move(*it));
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
