#include "main_window/chat_list.h"

#include "program/gate.h"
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
bool IsClassicChat(const Facts& facts) {
    const std::wstring_view title = facts.title;
    const std::wstring_view t = Trimmed(title);
    return !t.empty() && !EqualsIgnoringAsciiCase(t.substr(0, 6), L"qq2014") &&
           !EqualsIgnoringAsciiCase(t, L"txfloatingwnd") &&
           !EqualsIgnoringAsciiCase(t, L"txmenuwindow") && title != L"QQ";
}

// The newer client's windows that are no chat, by their titles: its main
// window, its viewers, tools and dialogs, and a chat's history.
constexpr const wchar_t* kChromiumOtherWindows[] = {
    L"图片查看器", L"视频播放器", L"群公告",   L"文件管理器", L"收藏", L"设置",
    L"群文件", L"转发",       L"选择联系人", L"发送文件", L"接收文件",   L"截图",
};
constexpr std::wstring_view kHistoryEnding = L"的聊天记录";

// The newer client keeps hidden windows ready for chats to come; a window
// without a taskbar button is one of those, or a pop-up of another.
bool IsChromiumChat(const Facts& facts) {
    const std::wstring_view t = Trimmed(facts.title);
    if (!facts.taskbarButton || t.empty() || facts.title == L"QQ" || t.ends_with(kHistoryEnding))
        return false;
    for (const wchar_t* other : kChromiumOtherWindows) {
        if (t == other) return false;
    }
    return true;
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
    bool (*isChat)(const Facts& facts);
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

const ClientRow* RowOf(Client client) {
    for (const ClientRow& row : kClients) {
        if (row.client == client) return &row;
    }
    return nullptr;
}

// Is it the newer client's main window, which shows no conversation now?
bool IsIdleChromiumMainWindow(const Facts& facts) {
    return facts.client == Client::kChromium && facts.taskbarButton &&
           facts.title == L"QQ" && facts.page.read != desktop::PageRead::kNamed;
}

}  // namespace

bool ReadsPage(const Facts& facts) {
    return facts.client == Client::kChromium && facts.taskbarButton;
}

Judgement Judged(const Facts& facts) {
    const ClientRow* row = RowOf(facts.client);
    if (!row) return {};
    if (ReadsPage(facts) && facts.page.read == desktop::PageRead::kNamed) {
        return {row->client, true, facts.page.name, NameSource::kPage, facts.visible};
    }
    return {row->client, row->isChat(facts), facts.title, NameSource::kTitle, facts.visible};
}

Facts ReadFacts(desktop::Window window, ProcessAnswers& processes) {
    const ClientRow* row = RowOfClass(desktop::ClassName(window));
    if (!row || (row->processImage && !OwnedBy(window, row->processImage, processes))) return {};
    Facts facts{row->client, desktop::WindowTitle(window), desktop::IsVisible(window), false, {}};
    if (row->client == Client::kChromium) facts.taskbarButton = desktop::HasTaskbarButton(window);
    return facts;
}

Facts ReadFacts(desktop::Window window) {
    ProcessAnswers processes;
    return ReadFacts(window, processes);
}

Judgement Judge(desktop::Window window) { return Judged(ReadFacts(window)); }

bool MayBeListed(desktop::Window window) {
    ProcessAnswers processes;
    const ClientRow* row = RowOfClass(desktop::ClassName(window));
    return row && (!row->processImage || OwnedBy(window, row->processImage, processes));
}

bool IsQQImage(std::wstring_view imagePath) { return ImageIs(imagePath, kChromiumClientImage); }

std::span<const Chord> SendChords(Client client) {
    const ClientRow* row = RowOf(client);
    return row ? row->sendChords : std::span<const Chord>{};
}

int ChosenForTheUser(const std::vector<Entry>& entries) {
    return entries.size() == 2 ? 0 : static_cast<int>(entries.size()) - 1;
}

namespace {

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
    // met twice nor missed. The pages are asked for under one deadline, while
    // the program handles its events.
    struct Seen {
        desktop::Window window;
        Facts facts;
        desktop::PageTicket page;
        bool reading;
    };
    gate::Begin(gate::Activity::kWalking);
    std::vector<Seen> seen;
    ProcessAnswers processes;
    for (const desktop::Window window : desktop::TopLevelWindows()) {
        Facts facts = ReadFacts(window, processes);
        if (facts.client == Client::kNone) continue;
        const bool reads = ReadsPage(facts);
        const desktop::PageName* page = reads ? PageKnown(known, window, facts) : nullptr;
        if (page) facts.page = *page;
        const bool reading = reads && !page;
        seen.push_back({window, std::move(facts),
                        reading ? desktop::BeginPageRead(window, kRefreshPageSeconds) : 0, reading});
    }
    const double deadline = desktop::Now() + kRefreshPageSeconds;
    for (Seen& s : seen) {
        if (s.reading) s.facts.page = desktop::CollectPageRead(s.page, deadline);
    }
    gate::End();

    // Each accepted window goes above the earlier ones, so lay them out in
    // reverse, the prompt entry last.
    Listing listing;
    bool idleMainWindow = false;
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
        Judgement judged = Judged(it->facts);
        if (judged.chat) listing.entries.push_back({std::move(judged.name), it->window, judged.namedBy});
        idleMainWindow = idleMainWindow || IsIdleChromiumMainWindow(it->facts);
    }
    // The look compares titles, whatever the entry is named by.
    for (Seen& s : seen) {
        listing.candidates.push_back({s.window, std::move(s.facts.title), s.facts.visible,
                                      VisibilityCounts(s.facts.client), std::move(s.facts.page)});
    }
    listing.entries.push_back({texts::kPromptEntry, 0});

    const size_t n = listing.entries.size();
    listing.selected = ChosenForTheUser(listing.entries);
    if (n == 1) {
        listing.message =
            idleMainWindow ? texts::kMainWindowShowsNoChatMessage : texts::kNoChatWindowMessage;
    } else if (n > 2) {
        listing.message = texts::kSeveralChatWindowsMessage;
    }
    return listing;
}

std::uint32_t SelectorColour(std::wstring_view selectedText) {
    return selectedText == texts::kPromptEntry ? kPromptColour : kChosenColour;
}

}  // namespace chat_list
