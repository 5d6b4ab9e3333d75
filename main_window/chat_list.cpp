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
// and menu windows and its news pop-ups.
bool IsClassicOtherWindow(std::wstring_view t) {
    return EqualsIgnoringAsciiCase(t.substr(0, 6), L"qq2014") ||
           EqualsIgnoringAsciiCase(t, L"txfloatingwnd") ||
           EqualsIgnoringAsciiCase(t, L"txmenuwindow");
}

// Today's client's windows that are no chat, by their titles: its viewers,
// tools and dialogs, and a chat's history, which may well show the
// conversation's header but has no input box to paste into.
constexpr const wchar_t* kQQNTOtherWindows[] = {
    L"图片查看器", L"视频播放器", L"群公告",     L"文件管理器", L"收藏",     L"设置",
    L"群文件",     L"转发",       L"选择联系人", L"发送文件",   L"接收文件", L"截图",
};
constexpr std::wstring_view kHistoryEnding = L"的聊天记录";

bool IsQQNTOtherWindow(std::wstring_view t) {
    if (t.ends_with(kHistoryEnding)) return true;
    for (const wchar_t* other : kQQNTOtherWindows) {
        if (t == other) return true;
    }
    return false;
}

constexpr wchar_t kQQNTClientImage[] = L"qq.exe";

constexpr Chord kClassicSend[] = {{kVkLeftAlt, kVkS}, {kVkControl, kVkReturn}};
constexpr Chord kQQNTSend[] = {{0, kVkReturn}};

// A client: the class of its windows, the image file of the process they
// must belong to, what names its chats, which of its windows are never
// chats, and the keys that send.
struct ClientRow {
    Client client;
    const wchar_t* windowClass;
    const wchar_t* processImage;  // a file name in lower case; none: any process
    // Its main window's title, which names no one.
    const wchar_t* mainWindowTitle;
    // Where a chat's name comes from: the title, or the page's header where
    // the page names someone, the title elsewhere.
    NameSource namedBy;
    // Its windows without one are kept hidden for chats to come, or are
    // pop-ups of another: none of them is a chat.
    bool needsTaskbarButton;
    // Showing or hiding a window can change how it is judged; the classic
    // client's rule has no visibility test, so a look needs no read of it.
    bool visibilityCounts;
    // Its windows that are never chats, by their trimmed titles.
    bool (*isOtherWindow)(std::wstring_view trimmedTitle);
    std::span<const Chord> sendChords;
};

constexpr ClientRow kClients[] = {
    {Client::kClassic, kClassicWindowClass, nullptr, L"QQ", NameSource::kTitle, false, false,
     IsClassicOtherWindow, kClassicSend},
    {Client::kQQNT, kQQNTWindowClass, kQQNTClientImage, L"QQ", NameSource::kPage, true, true,
     IsQQNTOtherWindow, kQQNTSend},
};

const ClientRow* RowOfClass(std::wstring_view className) {
    for (const ClientRow& row : kClients) {
        if (className == row.windowClass) return &row;
    }
    return nullptr;
}

const ClientRow* RowOf(Client client) {
    for (const ClientRow& row : kClients) {
        if (row.client == client) return &row;
    }
    return nullptr;
}

// Whether the client's rules, by title and taskbar button, leave the window
// a possible chat at all.
bool MayBeAChat(const ClientRow& row, const Facts& facts) {
    return (!row.needsTaskbarButton || facts.taskbarButton) &&
           !row.isOtherWindow(Trimmed(facts.title));
}

// A chat by its title: one that names someone.
bool NamesSomeone(const ClientRow& row, const Facts& facts) {
    return !Trimmed(facts.title).empty() && facts.title != row.mainWindowTitle;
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

// The client whose window it is, by its class and, where the client names
// one, its process's image; none for any other program's.
const ClientRow* RowOfWindow(desktop::Window window, ProcessAnswers& processes) {
    const ClientRow* row = RowOfClass(desktop::ClassName(window));
    if (!row || (row->processImage && !OwnedBy(window, row->processImage, processes))) {
        return nullptr;
    }
    return row;
}

// Is it the main window of a client whose page names its chats, showing no
// conversation now? One hidden to the tray has no taskbar button: it is no
// window to open a conversation in.
bool IsIdleMainWindow(const Facts& facts) {
    const ClientRow* row = RowOf(facts.client);
    return row && row->namedBy == NameSource::kPage && MayBeAChat(*row, facts) &&
           facts.title == row->mainWindowTitle && facts.page.read != desktop::PageRead::kNamed;
}

bool VisibilityCounts(Client client) {
    const ClientRow* row = RowOf(client);
    return row && row->visibilityCounts;
}

}  // namespace

bool ReadsPage(const Facts& facts) {
    const ClientRow* row = RowOf(facts.client);
    return row && row->namedBy == NameSource::kPage && MayBeAChat(*row, facts);
}

Judgement Judged(const Facts& facts) {
    const ClientRow* row = RowOf(facts.client);
    if (!row) return {};
    if (!MayBeAChat(*row, facts)) return {row->client, false, facts.title, NameSource::kTitle};
    if (row->namedBy == NameSource::kPage && facts.page.read == desktop::PageRead::kNamed) {
        return {row->client, true, std::wstring(WithoutMemberCount(facts.page.name)),
                NameSource::kPage};
    }
    return {row->client, NamesSomeone(*row, facts), facts.title, NameSource::kTitle};
}

std::wstring_view WithoutMemberCount(std::wstring_view name) {
    std::wstring_view rest = name;
    if (!rest.ends_with(L')')) return name;
    rest.remove_suffix(1);
    size_t digits = 0;
    while (digits < rest.size() && rest[rest.size() - 1 - digits] >= L'0' &&
           rest[rest.size() - 1 - digits] <= L'9') {
        ++digits;
    }
    if (digits == 0 || digits == rest.size() || rest[rest.size() - 1 - digits] != L'(') return name;
    rest.remove_suffix(digits + 1);
    rest = Trimmed(rest);
    // A name that is a count alone is a name.
    return rest.empty() ? name : rest;
}

Facts ReadFacts(desktop::Window window, ProcessAnswers& processes) {
    const ClientRow* row = RowOfWindow(window, processes);
    if (!row) return {};
    Facts facts{row->client, desktop::WindowTitle(window), desktop::IsVisible(window), false, {}};
    if (row->needsTaskbarButton) facts.taskbarButton = desktop::HasTaskbarButton(window);
    return facts;
}

Facts ReadFacts(desktop::Window window) {
    ProcessAnswers processes;
    return ReadFacts(window, processes);
}

Client ChatClientNow(const Entry& entry) {
    if (entry.window == 0 || !desktop::WindowExists(entry.window)) return Client::kNone;
    const Facts facts = ReadFacts(entry.window);
    if (entry.namedBy == NameSource::kPage) return ReadsPage(facts) ? facts.client : Client::kNone;
    const Judgement now = Judged(facts);
    const bool same = now.chat && now.namedBy == NameSource::kTitle && now.name == entry.text;
    return same ? now.client : Client::kNone;
}

namespace {

bool Names(const desktop::PageName& page, const std::wstring& conversation) {
    return page.read == desktop::PageRead::kNamed && WithoutMemberCount(page.name) == conversation;
}

}  // namespace

bool PageStillNames(const Entry& entry, double seconds, bool (*goesOn)()) {
    if (entry.namedBy != NameSource::kPage) return true;
    const double deadline = desktop::Now() + seconds;
    if (Names(desktop::CollectPageRead(desktop::BeginHeaderRead(entry.window, seconds), deadline),
              entry.text)) {
        return true;
    }
    const double left = deadline - desktop::Now();
    if (left <= 0 || !goesOn()) return false;
    return Names(desktop::CollectPageRead(desktop::BeginPageRead(entry.window, left), deadline),
                 entry.text);
}

bool MayBeListed(desktop::Window window) {
    ProcessAnswers processes;
    return RowOfWindow(window, processes) != nullptr;
}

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
                        reading ? desktop::BeginPageRead(window, kRefreshPageSeconds) : 0,
                        reading});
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
        if (judged.chat) {
            listing.entries.push_back({std::move(judged.name), it->window, judged.namedBy});
        }
        idleMainWindow = idleMainWindow || IsIdleMainWindow(it->facts);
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
