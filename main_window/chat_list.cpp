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

// Whether a path names that file, any case: its name after the last folder
// separator.
bool ImageIs(std::wstring_view path, std::wstring_view lowerFileName) {
    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos) path.remove_prefix(separator + 1);
    return EqualsIgnoringAsciiCase(path, lowerFileName);
}

// The classic client's windows that carry no contact's name: its floating
// and menu windows, its news pop-ups, and its main window, titled "QQ".
bool IsClassicChat(std::wstring_view title, bool) {
    const std::wstring_view t = Trimmed(title);
    return !t.empty() && !EqualsIgnoringAsciiCase(t.substr(0, 6), L"qq2014") &&
           !EqualsIgnoringAsciiCase(t, L"txfloatingwnd") &&
           !EqualsIgnoringAsciiCase(t, L"txmenuwindow") && title != L"QQ";
}

// The newer client keeps hidden windows ready for chats to come, and its
// main window, titled "QQ", never names a contact.
bool IsChromiumChat(std::wstring_view title, bool visible) {
    return visible && !Trimmed(title).empty() && title != L"QQ";
}

constexpr wchar_t kChromiumClientImage[] = L"qq.exe";

constexpr Chord kClassicSend[] = {{kVkLeftAlt, kVkS}, {kVkControl, kVkReturn}};
constexpr Chord kChromiumSend[] = {{0, kVkReturn}};

// A client: the class of its windows, the image file of the process they
// must belong to (none: any process), which of them are chats, and the keys
// that send.
struct ClientRow {
    Client client;
    const wchar_t* windowClass;
    const wchar_t* processImage;  // a file name in lower case
    bool (*isChat)(std::wstring_view title, bool visible);
    std::span<const Chord> sendChords;
};

constexpr ClientRow kClients[] = {
    {Client::kClassic, kClassicWindowClass, nullptr, IsClassicChat, kClassicSend},
    {Client::kChromium, kChromiumWindowClass, kChromiumClientImage, IsChromiumChat, kChromiumSend},
};

const ClientRow* RowOfClass(std::wstring_view className) {
    for (const ClientRow& row : kClients) {
        if (className == row.windowClass) return &row;
    }
    return nullptr;
}

Judgement Judged(const ClientRow& row, std::wstring title, bool visible) {
    const bool chat = row.isChat(title, visible);
    return {row.client, chat, std::move(title), NameSource::kTitle, visible};
}

bool Holds(const std::vector<std::uint32_t>& processes, std::uint32_t process) {
    for (const std::uint32_t known : processes) {
        if (known == process) return true;
    }
    return false;
}

// Whether the window's process runs that image file. A window that is gone
// belongs to process 0, which is nobody's.
bool OwnedBy(desktop::Window window, const wchar_t* image, ProcessAnswers& answers) {
    if (!answers.listed && answers.asked < kWindowsAskedBeforeTheList) {
        ++answers.asked;
        const std::uint32_t process = desktop::ProcessOf(window);
        if (process == 0 || Holds(answers.others, process)) return false;
        if (Holds(answers.qq, process)) return true;
        const bool owned = ImageIs(desktop::ProcessImage(process), image);
        (owned ? answers.qq : answers.others).push_back(std::uint32_t{process});
        return owned;
    }
    if (!answers.listed) {
        answers.qq.clear();
        answers.listed = true;
        for (const desktop::RunningProcess& running : desktop::RunningProcesses()) {
            if (ImageIs(running.image, image)) answers.qq.push_back(running.id);
        }
    }
    if (answers.qq.empty()) return false;
    const std::uint32_t process = desktop::ProcessOf(window);
    return process != 0 && Holds(answers.qq, process);
}

// The classic client's chat rule has no visibility test: a look at its
// windows needs no visibility read.
bool VisibilityCounts(Client client) { return client != Client::kClassic; }

}  // namespace

Judgement Judge(desktop::Window window, ProcessAnswers& processes) {
    const ClientRow* row = RowOfClass(desktop::ClassName(window));
    if (!row || (row->processImage && !OwnedBy(window, row->processImage, processes))) return {};
    return Judged(*row, desktop::WindowTitle(window), desktop::IsVisible(window));
}

Judgement Judge(desktop::Window window) {
    ProcessAnswers processes;
    return Judge(window, processes);
}

bool IsQQImage(std::wstring_view imagePath) { return ImageIs(imagePath, kChromiumClientImage); }

std::span<const Chord> SendChords(Client client) {
    for (const ClientRow& row : kClients) {
        if (row.client == client) return row.sendChords;
    }
    return {};
}

int ChosenForTheUser(const std::vector<Entry>& entries) {
    return entries.size() == 2 ? 0 : static_cast<int>(entries.size()) - 1;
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
        Judgement judged = Judge(window, processes);
        if (judged.client == Client::kNone) continue;
        if (judged.chat) found.push_back({judged.name, window});
        // Named by its title, so the name is the title the look compares.
        candidates.push_back(
            {window, std::move(judged.name), judged.visible, VisibilityCounts(judged.client)});
    }

    Listing listing;
    listing.candidates = std::move(candidates);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        listing.entries.push_back(std::move(*it));
    }
    listing.entries.push_back({texts::kPromptEntry, 0});

    const size_t n = listing.entries.size();
    listing.selected = ChosenForTheUser(listing.entries);
    if (n == 1) {
        listing.message = texts::kNoChatWindowMessage;
    } else if (n > 2) {
        listing.message = texts::kSeveralChatWindowsMessage;
    }
    return listing;
}

std::uint32_t SelectorColour(std::wstring_view selectedText) {
    return selectedText == texts::kPromptEntry ? kPromptColour : kChosenColour;
}

}  // namespace chat_list
