#include "main_window/chat_judgement.h"

#include "main_window/ascii_case.h"

namespace chat_judgement {
namespace {

bool IsTrimmedSpace(wchar_t c) { return c == L' ' || c == L'\u3000'; }

std::wstring_view Trimmed(std::wstring_view s) {
    while (!s.empty() && IsTrimmedSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsTrimmedSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The classic client's windows that carry no contact's name: its floating
// and menu windows and its news pop-ups.
bool IsClassicOtherWindow(std::wstring_view t) {
    return ascii_case::Equal(t.substr(0, 6), L"qq2014") || ascii_case::Equal(t, L"txfloatingwnd") ||
           ascii_case::Equal(t, L"txmenuwindow");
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

// A client: the class of its windows, the image file of the process they
// must belong to, what names its chats, which of its windows are never
// chats, and the keys that send.
struct ClientRow {
    Client client;
    std::wstring_view windowClass;
    std::wstring_view processImage;  // a file name in lower case; empty: any process
    // Its main window's title, which names no one.
    std::wstring_view mainWindowTitle;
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
    std::span<const chat_keys::Chord> sendChords;
};

constexpr ClientRow kClients[] = {
    {Client::kClassic, kClassicWindowClass, L"", L"QQ", NameSource::kTitle, false, false,
     IsClassicOtherWindow, chat_keys::kClassicSend},
    {Client::kQQNT, kQQNTWindowClass, L"qq.exe", L"QQ", NameSource::kPage, true, true,
     IsQQNTOtherWindow, chat_keys::kQQNTSend},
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

// The client whose window it is, by its class and, where the client names
// one, its process's image; none for any other program's.
const ClientRow* RowOfWindow(desktop::Window window, process_lookup::Answers& processes) {
    const ClientRow* row = RowOfClass(desktop::ClassName(window));
    if (!row || (!row->processImage.empty() &&
                 !process_lookup::RunsImage(window, row->processImage, processes))) {
        return nullptr;
    }
    return row;
}

// Whether the client's rules, by title and taskbar button, leave the window
// a possible chat at all.
bool MayBeAChat(const ClientRow& row, const Facts& facts) {
    return (!row.needsTaskbarButton || facts.taskbarButton) &&
           !row.isOtherWindow(Trimmed(facts.title));
}

}  // namespace

Facts ReadFacts(desktop::Window window, process_lookup::Answers& processes) {
    const ClientRow* row = RowOfWindow(window, processes);
    if (!row) return {};
    Facts facts{row->client, desktop::WindowTitle(window), desktop::IsVisible(window), false, {}};
    if (row->needsTaskbarButton) facts.taskbarButton = desktop::HasTaskbarButton(window);
    return facts;
}

Facts ReadFacts(desktop::Window window) {
    process_lookup::Answers processes;
    return ReadFacts(window, processes);
}

bool ReadsPage(const Facts& facts) {
    const ClientRow* row = RowOf(facts.client);
    return row && row->namedBy == NameSource::kPage && MayBeAChat(*row, facts);
}

Judgement Judged(const Facts& facts) {
    const ClientRow* row = RowOf(facts.client);
    if (!row) return {};
    if (!MayBeAChat(*row, facts)) return {row->client, false, facts.title};
    const std::wstring_view conversation = ConversationOn(facts.page);
    if (row->namedBy == NameSource::kPage && !conversation.empty()) {
        return {row->client, true, std::wstring(conversation), NameSource::kPage};
    }
    // A chat by its title is one that names someone. A main window whose page
    // could have named a conversation, and named none, shows none: one hidden
    // to the tray has no taskbar button, and is no window to open one in.
    const bool mainWindow = facts.title == row->mainWindowTitle;
    return {row->client, !mainWindow && !Trimmed(facts.title).empty(), facts.title,
            NameSource::kTitle, mainWindow && row->namedBy == NameSource::kPage};
}

std::wstring_view ConversationOn(const desktop::PageName& page) {
    return page.read == desktop::PageRead::kNamed ? WithoutMemberCount(page.name)
                                                  : std::wstring_view{};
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

bool IsClientsWindow(desktop::Window window) {
    process_lookup::Answers processes;
    return RowOfWindow(window, processes) != nullptr;
}

bool VisibilityCounts(Client client) {
    const ClientRow* row = RowOf(client);
    return row && row->visibilityCounts;
}

std::span<const chat_keys::Chord> SendChords(Client client) {
    const ClientRow* row = RowOf(client);
    return row ? row->sendChords : std::span<const chat_keys::Chord>{};
}

}  // namespace chat_judgement
