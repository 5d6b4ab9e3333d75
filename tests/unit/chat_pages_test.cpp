// The newer client's pages: a window is listed under the conversation its
// page shows, elsewhere by its title, tightened; and before each key the page
// must still name the chosen person.
#include <gtest/gtest.h>

#include <algorithm>

#include "main_window/capture_send.h"
#include "main_window/chat_judgement.h"
#include "main_window/chat_list.h"
#include "main_window/chosen_chat.h"
#include "main_window/selector.h"
#include "program/gate.h"
#include "resources/texts.h"
#include "tests/unit/fake_desktop.h"
#include "tests/unit/fake_main_window.h"

namespace {

using chat_judgement::Client;
using chat_judgement::NameSource;
using desktop::PageRead;

// The three results a page read can give in these tests. This one is a page that was read but has
// no header naming a conversation.
const desktop::PageName kNoHeader{PageRead::kNoHeader, {}};
// The default value, which is also what the fake's CollectPageRead returns for an unknown, already
// collected or late ticket, so "unreadable" covers both a missing page and a slow one.
const desktop::PageName kUnreadable{};
desktop::PageName Named(std::wstring name) { return {PageRead::kNamed, std::move(name)}; }

// One window as the walk sees it, with the judgement expected for it. When chat is false, listedAs
// and namedBy are not compared, so such rows carry L"" and kTitle as fillers.
struct Facts {
    const char* name;
    Client client;
    std::wstring title;
    bool taskbarButton;
    desktop::PageName page;
    bool chat;
    std::wstring listedAs;  // when a chat
    NameSource namedBy;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside Facts;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Facts& c, std::ostream* os) { *os << c.name; }

class IsItAChat : public testing::TestWithParam<Facts> {};

TEST_P(IsItAChat, AndUnderWhichName) {
    const Facts& c = GetParam();
    const chat_judgement::Facts facts{c.client, c.title, c.taskbarButton, c.taskbarButton, c.page};
    const chat_judgement::Judgement judged = chat_judgement::Judged(facts);
    EXPECT_EQ(judged.chat, c.chat);
    if (c.chat) {
        EXPECT_EQ(judged.client, c.client);
        EXPECT_EQ(judged.name, c.listedAs);
        EXPECT_EQ(judged.namedBy, c.namedBy);
    }
}

constexpr Client kNewer = Client::kQQNT, kClassic = Client::kClassic;
constexpr NameSource kPage = NameSource::kPage, kTitle = NameSource::kTitle;

// For the newer client a named page beats the title: a window titled 卖家甲 whose page names 卖家乙 is
// listed as 卖家乙. With no name from the page the title decides, after trimming, and the history
// ending counts only at the very end, so 的聊天记录之后 is still a chat. Without a taskbar button neither
// way applies. The classic client goes by title alone and needs no button. The last argument takes
// test names from the rows, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Windows, IsItAChat,
    testing::Values(
        Facts{"MainWindowShowingAConversation", kNewer, L"QQ", true, Named(L"卖家小王"), true,
              L"卖家小王", kPage},
        Facts{"SharedWindowUnderTheOneItShows", kNewer, L"卖家甲", true, Named(L"卖家乙"), true,
              L"卖家乙", kPage},
        Facts{"MainWindowWithoutConversation", kNewer, L"QQ", true, kNoHeader, false, L"", kTitle},
        Facts{"MainWindowUnreadable", kNewer, L"QQ", true, kUnreadable, false, L"", kTitle},
        Facts{"OwnChatWindowWithoutHeaderByTitle", kNewer, L"卖家小王", true, kNoHeader, true,
              L"卖家小王", kTitle},
        Facts{"OwnChatWindowUnreadableByTitle", kNewer, L"卖家小王", true, kUnreadable, true,
              L"卖家小王", kTitle},
        Facts{"NoTaskbarButtonNeverByPage", kNewer, L"卖家小王", false, Named(L"卖家小王"), false,
              L"", kTitle},
        Facts{"NoTaskbarButtonNeverByTitle", kNewer, L"卖家小王", false, kUnreadable, false, L"",
              kTitle},
        Facts{"History", kNewer, L"卖家小王的聊天记录", true, kNoHeader, false, L"", kTitle},
        Facts{"HistoryWithSpaces", kNewer, L" 卖家小王的聊天记录 ", true, kUnreadable, false, L"",
              kTitle},
        Facts{"HistoryEndingIsNotAnywhere", kNewer, L"的聊天记录之后", true, kNoHeader, true,
              L"的聊天记录之后", kTitle},
        Facts{"BlankTitle", kNewer, L" \u3000", true, kNoHeader, false, L"", kTitle},
        Facts{"ViewerTrimmed", kNewer, L" 图片查看器 ", true, kNoHeader, false, L"", kTitle},
        Facts{"NearMissOfAToolIsAChat", kNewer, L"设置中心", true, kUnreadable, true, L"设置中心",
              kTitle},
        Facts{"ClassicIgnoresPages", kClassic, L"卖家甲", true, Named(L"卖家乙"), true, L"卖家甲",
              kTitle},
        Facts{"ClassicWithoutTaskbarButtonAsBefore", kClassic, L"卖家甲", false, kUnreadable,
              true, L"卖家甲", kTitle},
        Facts{"ClassicTitledLikeAToolAsBefore", kClassic, L"设置", true, kUnreadable, true,
              L"设置", kTitle},
        Facts{"NoClient", Client::kNone, L"卖家甲", true, Named(L"卖家乙"), false, L"", kTitle}),
    [](const testing::TestParamInfo<Facts>& p) { return p.param.name; });

// The client's other windows, by their titles: never chats, page or not.
TEST(IsItAChat, NeverTheClientsOtherWindows) {
    for (const wchar_t* title : {L"图片查看器", L"视频播放器", L"群公告", L"文件管理器", L"收藏",
                                 L"设置", L"群文件", L"转发", L"选择联系人", L"发送文件",
                                 L"接收文件", L"截图", L"QQ"}) {
        for (const desktop::PageName& page : {kNoHeader, kUnreadable}) {
            EXPECT_FALSE(chat_judgement::Judged({kNewer, title, true, true, page}).chat) << title;
        }
    }
}

// Browser windows get this class as well, so the class cannot tell them from the client's; only
// the process image can.
constexpr wchar_t kChromium[] = L"Chrome_WidgetWin_1";
// Two of these process ids map to the same QQ.exe path in SetUp, which makes them two running
// copies of the client.
constexpr std::uint32_t kQQ = 40, kOtherAccount = 41, kBrowser = 80;

class PagesListed : public testing::Test {
protected:
    // The desktop is one global object, so it must be reset before the process images are filled
    // in. The form is cleared separately because fake::Reset does not touch it.
    void SetUp() override {
        fake::Reset();
        fake::Form() = {};
        fake::State().processImages = {{kQQ, L"C:\\QQNT\\QQ.exe"},
                                       {kOtherAccount, L"C:\\QQNT\\QQ.exe"},
                                       {kBrowser, L"C:\\Chrome\\chrome.exe"}};
    }
    // Adds a window of the shared class to the given process and sets its page through Find. Tests
    // keep the returned handle and look the window up again whenever they script it further.
    desktop::Window Add(std::uint32_t process, std::wstring title, desktop::PageName page) {
        const desktop::Window w = fake::AddWindowOf(process, kChromium, std::move(title));
        fake::Find(w)->page = std::move(page);
        return w;
    }
};

// The pages are asked for together, read one after another under one
// deadline: a page whose read would end past it falls back to its title.
TEST_F(PagesListed, EachUnderItsConversationReadOneAfterAnother) {
    // Both the title and the page name a seller, so the window would be listed if its process were
    // not checked first.
    const auto browser = Add(kBrowser, L"卖家甲 - 淘宝", Named(L"卖家甲"));
    const auto main = Add(kQQ, L"QQ", Named(L"卖家甲"));
    const auto shared = Add(kQQ, L"卖家乙", Named(L"卖家丙"));
    const auto second = Add(kOtherAccount, L"QQ", Named(L"卖家丁"));
    const auto settings = Add(kQQ, L"设置", kNoHeader);
    const auto late = Add(kQQ, L"卖家戊", Named(L"卖家己"));
    // Three fit in the deadline; the fourth would end past it.
    const double each = chat_list::kRefreshPageSeconds * 4 / 15;
    // At 4/15 of the budget each, the reads end at 4/15, 8/15 and 12/15. The one for late would
    // end at 16/15, past the deadline, although it was begun together with the others.
    fake::Find(main)->pageSeconds = fake::Find(shared)->pageSeconds =
        fake::Find(second)->pageSeconds = each;
    fake::Find(late)->pageSeconds = each;
    const double start = fake::State().clock;

    const auto listing = chat_list::ListChatWindows();

    // Entries stand in the reverse of the order in which the windows were added, with the prompt
    // last. The window late appears under its title 卖家戊, and its page's 卖家己 must show up nowhere.
    EXPECT_EQ(listing.entries, (std::vector<chat_list::Entry>{{L"卖家戊", late},
                                                              {L"卖家丁", second, kPage},
                                                              {L"卖家丙", shared, kPage},
                                                              {L"卖家甲", main, kPage},
                                                              {texts::kPromptEntry, 0}}));
    EXPECT_EQ(fake::State().pageReads.count(browser), 0u) << "a browser's page is never read";
    EXPECT_EQ(fake::State().pageReads.count(settings), 0u) << "its title says it is no chat";
    // Three reads use 12/15 of the budget, and collecting the fourth moves the clock on to the
    // deadline, which gives exactly one budget in total.
    EXPECT_NEAR(fake::State().clock - start, chat_list::kRefreshPageSeconds, 0.01)
        << "read one after another, up to the shared deadline";
    // The look follows titles; the page read is kept for the walks that follow.
    EXPECT_EQ(listing.candidates[0],
              (chat_list::Candidate{main, L"QQ", true, true, fake::Find(main)->page}));
}

TEST_F(PagesListed, ABusyPageCostsOneDeadlineAndFallsBackToTheTitle) {
    const auto busyChat = Add(kQQ, L"卖家乙", kNoHeader);
    const auto busyMain = Add(kQQ, L"QQ", kNoHeader);
    // A busy page never finishes its read, so neither result can arrive however long the walk
    // waits.
    fake::Find(busyChat)->pageBusy = fake::Find(busyMain)->pageBusy = true;
    const double start = fake::State().clock;

    const auto listing = chat_list::ListChatWindows();

    EXPECT_EQ(listing.entries, (std::vector<chat_list::Entry>{{L"卖家乙", busyChat},
                                                              {texts::kPromptEntry, 0}}));
    // Collecting the first read moves the clock to the deadline, and the second finds it already
    // there. A deadline of its own for each page would double this time.
    EXPECT_NEAR(fake::State().clock - start, chat_list::kRefreshPageSeconds, 0.01);
}

// A desktop described by its client windows, and the message the listing should carry for it; null
// where a chat is found and nothing needs saying.
struct Stuck {
    const char* name;
    std::vector<std::pair<std::wstring, desktop::PageName>> windows;  // of QQ.exe
    const wchar_t* message;
};

void PrintTo(const Stuck& c, std::ostream* os) { *os << c.name; }

class StuckUser : public PagesListed, public testing::WithParamInterface<Stuck> {};

TEST_P(StuckUser, IsToldWhatToDo) {
    // All windows go to the first client process. With an empty list no window exists, though
    // QQ.exe still stands among the process images.
    for (const auto& [title, page] : GetParam().windows) Add(kQQ, title, page);
    EXPECT_EQ(chat_list::ListChatWindows().message, GetParam().message);
}

// The main window's own message appears only when a window titled QQ is there and nothing could be
// listed. Tool windows such as 设置 alone give the usual message, and one named page is enough to
// give none.
INSTANTIATE_TEST_SUITE_P(
    Desktops, StuckUser,
    testing::Values(
        Stuck{"NoQQAtAll", {}, texts::kNoChatWindowMessage},
        Stuck{"MainWindowWithoutConversation", {{L"QQ", kNoHeader}},
              texts::kMainWindowShowsNoChatMessage},
        Stuck{"MainWindowUnreadable", {{L"QQ", kUnreadable}}, texts::kMainWindowShowsNoChatMessage},
        Stuck{"OnlyOtherWindows", {{L"设置", kNoHeader}, {L"图片查看器", kUnreadable}},
              texts::kNoChatWindowMessage},
        Stuck{"MainWindowWithConversation", {{L"QQ", Named(L"卖家小王")}}, nullptr}),
    [](const testing::TestParamInfo<Stuck>& p) { return p.param.name; });

// The classic client's main window keeps the usual message.
TEST_F(PagesListed, TheClassicMainWindowKeepsTheUsualMessage) {
    // AddWindow is used instead of Add because Add would give the window the newer client's class
    // and a QQ.exe process.
    fake::AddWindow(L"TXGuiFoundation", L"QQ");
    EXPECT_EQ(chat_list::ListChatWindows().message, texts::kNoChatWindowMessage);
}

// A click while "刷新" waits for pages is kept for after that walk: neither a
// second walk nor a capture starts in it, and each comes once.
TEST_F(PagesListed, NothingStartsWhileAWalkWaitsForPages) {
    const auto main = Add(kQQ, L"QQ", Named(L"卖家甲"));
    selector::Selector selector;
    int clicks = 0;
    // CollectPageRead runs this hook after the read has begun and before its result is returned,
    // which places the clicks inside the walk.
    fake::State().onEvents = [&] {
        // Later waits run the hook too. Without this guard they would click again and blur what
        // the first clicks left behind.
        if (clicks++ > 0) return;
        // Clicking twice shows that waiting is a yes or no and not a count: two refreshes and two
        // captures must leave one of each.
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_FALSE(selector::Refresh(selector).fill);
            EXPECT_EQ(capture_send::Sub新版QQ聊天(selector), gate::When::kAfter);
        }
    };

    selector::Refresh(selector);

    // A second walk would have begun another page read and raised this to 2.
    EXPECT_EQ(fake::State().pageReads[main], 1);
    EXPECT_EQ(std::count(fake::State().log.begin(), fake::State().log.end(), L"capture screen"), 0);
    EXPECT_TRUE(fake::State().messages.empty());
    EXPECT_EQ(gate::Current(), gate::Activity::kIdle);
    // The outer walk still completes: one chat and the prompt entry.
    EXPECT_EQ(selector.entries.size(), 2u);
    // Taking the waiting clicks also clears them, so both flags have to be read from this one
    // copy.
    const gate::Waiting waiting = gate::TakeWaiting();
    EXPECT_TRUE(waiting.refresh);
    EXPECT_TRUE(waiting.capture);
    EXPECT_FALSE(gate::TakeWaiting().Any()) << "taken once";
}

// A walk after "刷新" reads a page again where its window's title or
// visibility changed since, and lists the window as its page says now; where
// neither changed, the page read before stands, unread.
TEST_F(PagesListed, AWindowRetitledSinceIsReadAgainAndListedAsItsPageSaysNow) {
    const auto merged = Add(kQQ, L"卖家甲", Named(L"卖家甲"));
    const auto main = Add(kQQ, L"QQ", Named(L"卖家乙"));
    const chat_list::Listing first = chat_list::ListChatWindows();
    ASSERT_EQ(first.entries.size(), 3u);

    // The merged window's tab switched, which renamed it; the main window's
    // page changed with no sign a walk could see.
    fake::Find(merged)->title = L"卖家丙";
    fake::Find(merged)->page = Named(L"卖家丙");
    fake::Find(main)->page = Named(L"卖家丁");
    const chat_list::Listing next = chat_list::ListChatWindows(&first.candidates);

    EXPECT_EQ(next.entries,
              (std::vector<chat_list::Entry>{
                  {L"卖家乙", main, kPage}, {L"卖家丙", merged, kPage}, {texts::kPromptEntry, 0}}));
    EXPECT_EQ(fake::State().pageReads[merged], 2);
    EXPECT_EQ(fake::State().pageReads[main], 1);
}

// The check of the chosen chat before a key, on its own: a page is read only
// while its window can still be the chat, and the window is judged again
// after the read, whose wait handles the program's events.
class CheckBeforeAKey : public PagesListed {
protected:
    void SetUp() override {
        PagesListed::SetUp();
        main = Add(kQQ, L"QQ", Named(L"卖家小王"));
        entry = chat_list::ListChatWindows().entries[0];
        ASSERT_EQ(entry, (chat_list::Entry{L"卖家小王", main, kPage}));
        fake::State().headerReads.clear();
    }
    bool StillTheChat() {
        return chosen_chat::StillTheChat(entry, kNewer, 0.5, [] { return true; });
    }
    desktop::Window main = 0;
    chat_list::Entry entry;
};

TEST_F(CheckBeforeAKey, PassesWhileThePageNamesTheChat) {
    EXPECT_TRUE(StillTheChat());
    EXPECT_EQ(fake::State().headerReads[main], 1);
    EXPECT_FALSE(chosen_chat::StillTheChat(entry, kClassic, 0.5, [] { return true; }))
        << "another client's chat";
}

TEST_F(CheckBeforeAKey, ReadsNoPageOfAWindowThatCanNoLongerBeTheChat) {
    fake::Find(main)->process = kBrowser;  // its handle reused by a browser's window

    EXPECT_FALSE(StillTheChat());
    EXPECT_EQ(fake::State().headerReads[main], 0);
    EXPECT_EQ(fake::State().pageReads[main], 1) << "read once, by the walk";
}

TEST_F(CheckBeforeAKey, JudgesTheWindowAgainAfterThePageRead) {
    // Closed by the user while its header was read: QQ keeps it hidden.
    fake::State().onEvents = [this] { fake::Find(main)->visible = false; };

    EXPECT_FALSE(StillTheChat());
    EXPECT_EQ(fake::State().headerReads[main], 1);
}

// Before each key, the page of a chat listed by it must still name exactly
// the chosen person; read as the wait before the key starts, taken right
// before it.
class PageBeforeEachKey : public PagesListed {
protected:
    void SetUp() override {
        PagesListed::SetUp();
        main = Add(kQQ, L"QQ", Named(L"卖家小王"));
        fake::State().foreground = fake::kMainWindow;
        // This full page read is needed by the tests below: the fake answers a header read only if
        // an earlier page read found the header.
        selector::Refresh(selector);
        // A fatal failure in SetUp skips the test body, so no test clicks with the wrong person
        // chosen.
        ASSERT_EQ(selector.selected, 0);
        ASSERT_EQ(selector.entries[0].namedBy, kPage);
    }
    void Click() { capture_send::Sub新版QQ聊天(selector); }
    void ExpectMessage(const wchar_t* text) {
        ASSERT_EQ(fake::State().messages.size(), 1u);
        EXPECT_EQ(fake::State().messages[0].text, text);
    }
    desktop::Window main = 0;
    selector::Selector selector;
};

// Right before each key, after the wait before it: a switch made during the
// wait counts. One read of the header found at "刷新" each time.
TEST_F(PageBeforeEachKey, IsReadRightBeforeEachKeyAndTheKeysGo) {
    // The refresh in SetUp has already logged steps and counted a page read; both are cleared so
    // that only the click is measured.
    fake::State().log.clear();
    fake::State().pageReads.clear();
    fake::Find(main)->headerSeconds = 0.05;
    const std::wstring id = std::to_wstring(main);

    Click();

    // Keys are written as hexadecimal virtual key codes, v for down and ^ for up: Ctrl+V is 11v
    // 56v 11^ 56^ and Enter is 0Dv 0D^. Waits show the time asked for, with two decimals. The
    // check before Enter repeats the one before the paste, because the chat can change in the 0.30
    // between them.
    const std::vector<std::wstring> expected = {
        L"capture screen",        L"events",         L"wait 0.30",    L"wait 0.30",
        L"ask " + id,             L"restore " + id,  L"front " + id,  L"wait 0.10",
        L"wait 0.10",             L"wait 0.10",      L"begin header read " + id,
        L"collect page read",     L"keys 11v 56v 11^ 56^",            L"wait 0.30",
        L"begin header read " + id, L"collect page read",             L"keys 0Dv 0D^",
        L"wait 0.50",             L"show"};
    EXPECT_EQ(fake::State().log, expected);
    EXPECT_TRUE(fake::State().messages.empty());
    // Header reads are counted apart from page reads, so zero means that the header kept from the
    // refresh was enough both times.
    EXPECT_EQ(fake::State().pageReads[main], 0) << "the page searched with its header unchanged";
}

struct Switch {
    const char* name;
    size_t keysBefore;  // keys sent when the page changes
    std::function<void(fake::Window&)> change;
    // This counts key events, not keystrokes. The paste is 4 events and Enter 2 more, so 4 means
    // pasted but not sent, and a full send would be 6.
    size_t keysSent;
};

void PrintTo(const Switch& c, std::ostream* os) { *os << c.name; }

class PageChanges : public PageBeforeEachKey, public testing::WithParamInterface<Switch> {};

TEST_P(PageChanges, NoFurtherKeyAndTheUserIsTold) {
    const Switch& c = GetParam();
    bool changed = false;
    // Runs at every point where the program handles events and acts the first time the number of
    // key events matches, so a case with 4 changes the page in the wait after the paste.
    auto changeOnce = [&] {
        if (!changed && fake::State().keysReceived.size() == c.keysBefore) {
            c.change(*fake::Find(main));
            changed = true;
        }
    };
    // A change due before any key is made ahead of the click, so it is in place from the first
    // step on.
    if (c.keysBefore == 0) changeOnce();
    fake::State().onEvents = changeOnce;

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), c.keysSent);
    // Even when the send is broken off, no event may have gone to another window.
    for (const auto& [window, key] : fake::State().keysReceived) EXPECT_EQ(window, main);
    // With no key sent, nothing has reached the chat. After the paste the picture lies unsent in
    // its input box, and the user must hear of that.
    ExpectMessage(c.keysSent == 0 ? texts::kCannotReachChatMessage
                                  : texts::kScreenshotUnsentInChatMessage);
}

// Each kind of change is tried before the paste, after it, or both. Names must match in full:
// 卖家小王2 begins with the chosen 卖家小王 and still stops Enter. A header read of 0.6 is meant to
// outlast the sender's patience, unlike the 0.05 in the test above.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageChanges,
    testing::Values(
        Switch{"SwitchedAfterTheRefresh", 0, [](fake::Window& w) { w.page = Named(L"卖家老李"); }, 0},
        Switch{"SwitchedAfterThePaste", 4, [](fake::Window& w) { w.page = Named(L"卖家老李"); }, 4},
        Switch{"ClosedAfterThePaste", 4, [](fake::Window& w) { w.page = kNoHeader; }, 4},
        Switch{"UnreadableBeforeThePaste", 0, [](fake::Window& w) { w.page = kUnreadable; }, 0},
        Switch{"UnreadableAfterThePaste", 4, [](fake::Window& w) { w.page = kUnreadable; }, 4},
        Switch{"BusyBeforeThePaste", 0, [](fake::Window& w) { w.pageBusy = true; }, 0},
        Switch{"BusyAfterThePaste", 4, [](fake::Window& w) { w.pageBusy = true; }, 4},
        Switch{"LateBeforeThePaste", 0, [](fake::Window& w) { w.headerSeconds = 0.6; }, 0},
        Switch{"LateAfterThePaste", 4, [](fake::Window& w) { w.headerSeconds = 0.6; }, 4},
        Switch{"NameExtendedAfterThePaste", 4,
               [](fake::Window& w) { w.page = Named(L"卖家小王2"); }, 4},
        Switch{"TaskbarButtonGoneBeforeThePaste", 0,
               [](fake::Window& w) { w.taskbarButton = false; }, 0}),
    [](const testing::TestParamInfo<Switch>& p) { return p.param.name; });

}  // namespace
