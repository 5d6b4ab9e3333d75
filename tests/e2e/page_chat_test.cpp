// The newer client's windows judged by their pages, through the real 青禾.exe:
// a window whose page shows a conversation is listed under it, the main
// window too; elsewhere the title decides, tightened; and before each key the
// page must still show the person chosen.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::KeyMessage;
using namespace std::chrono_literals;

constexpr wchar_t kChromium[] = L"Chrome_WidgetWin_1";
const std::wstring kPrompt = texts::kPromptEntry;

// While no message box is up, and at most until the harness would give up
// waiting for one.
std::function<bool()> UntilAMessage(const e2e::Qinghe& app) {
    const auto end = std::chrono::steady_clock::now() + e2e::kTimeout;
    return [&app, end] { return app.MessageBoxes().empty() && std::chrono::steady_clock::now() < end; };
}

// A window of the newer client: its title, flags, and its page (none: no
// page's window at all).
struct Win {
    const char* name;
    std::wstring title;
    const char* page = nullptr;  // header, noheader, noprovider...
    std::wstring conversation = {};
    const char* flags = "visible";
};

void Script(e2e::FakeQQ& qq, const std::vector<Win>& windows) {
    qq.Image(L"QQ.exe");
    for (const Win& w : windows) {
        qq.Window(w.name, kChromium, w.title, w.flags);
        if (w.page) qq.Page(w.name, w.page, w.conversation);
    }
    qq.Taskbar(40);
    qq.Start();
}

struct Desk {
    const char* what;
    std::vector<Win> windows;  // top first
    std::vector<std::pair<const char*, std::wstring>> listed;  // window, entry; lowest first
    const wchar_t* message;    // after the refresh, or none
};

void PrintTo(const Desk& c, std::ostream* os) { *os << c.what; }

class PagedList : public testing::TestWithParam<Desk> {};

TEST_P(PagedList, ListsOnlyChatsUnderTheirNames) {
    const Desk& c = GetParam();
    e2e::FakeQQ qq;
    Script(qq, c.windows);
    e2e::Qinghe app;
    app.Start();

    app.Click(IDC_COMMAND_REFRESH);
    if (c.message) {
        const auto box = app.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, c.message);
        app.CloseMessageBox(box->hwnd);
    }
    std::vector<e2e::Entry> expected;
    for (const auto& [name, text] : c.listed) expected.push_back({text, qq.Hwnd(name)});
    expected.push_back({kPrompt, nullptr});
    EXPECT_TRUE(app.WaitForList(expected, c.listed.size() == 1 ? 0 : static_cast<int>(c.listed.size())))
        << testing::PrintToString(app.Entries());
    if (!c.message) {
        EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, PagedList,
    testing::Values(
        Desk{"main_window_with_a_conversation",
             {{"main", L"QQ", "header", L"卖家小王"}},
             {{"main", L"卖家小王"}},
             nullptr},
        Desk{"shared_window_under_the_one_it_shows",
             {{"shared", L"卖家甲", "header", L"卖家乙"}},
             {{"shared", L"卖家乙"}},
             nullptr},
        Desk{"two_accounts_main_windows_each_judged",
             {{"main", L"QQ", "header", L"卖家甲"}, {"idle", L"QQ", "noheader"},
              {"chat", L"卖家丙", "header", L"卖家丙"}},
             {{"chat", L"卖家丙"}, {"main", L"卖家甲"}},
             texts::kSeveralChatWindowsMessage},
        Desk{"two_accounts_main_windows_both_by_their_pages",
             {{"first", L"QQ", "header", L"卖家甲"}, {"second", L"QQ", "header", L"卖家乙"}},
             {{"second", L"卖家乙"}, {"first", L"卖家甲"}},
             texts::kSeveralChatWindowsMessage},
        Desk{"other_windows_with_pages_but_no_header",
             {{"viewer", L"图片查看器", "noheader"}, {"settings", L"设置", "noheader"},
              {"history", L"卖家小王的聊天记录", "noheader"}, {"untitled", L"", "noheader"},
              {"chat", L"卖家小王", "header", L"卖家小王"}},
             {{"chat", L"卖家小王"}},
             nullptr},
        // A history may show the conversation's header; it has no input box.
        Desk{"other_windows_whose_pages_name_someone",
             {{"viewer", L"图片查看器", "header", L"卖家小王"},
              {"history", L"卖家小王的聊天记录", "header", L"卖家小王"},
              {"chat", L"卖家小王", "header", L"卖家小王"}},
             {{"chat", L"卖家小王"}},
             nullptr},
        Desk{"other_windows_without_pages_by_title",
             {{"viewer", L"图片查看器"}, {"settings", L"设置"}, {"history", L"卖家小王的聊天记录"},
              {"forward", L"转发", "noprovider"}, {"chat", L"卖家小王"}},
             {{"chat", L"卖家小王"}},
             nullptr},
        Desk{"own_chat_window_without_header_by_title",
             {{"chat", L"卖家小王", "noheader"}},
             {{"chat", L"卖家小王"}},
             nullptr},
        Desk{"tool_and_owned_windows_never",
             {{"tool", L"卖家甲", "header", L"卖家甲", "visible,tool"},
              {"owned", L"卖家乙", "header", L"卖家乙", "visible,owned"},
              {"app", L"卖家丙", "header", L"卖家丙", "visible,owned,appwindow"}},
             {{"app", L"卖家丙"}},
             nullptr},
        Desk{"only_a_main_window_without_conversation",
             {{"main", L"QQ", "noheader"}},
             {},
             texts::kMainWindowShowsNoChatMessage},
        Desk{"only_a_main_window_whose_page_cannot_be_read",
             {{"main", L"QQ", "noprovider"}},
             {},
             texts::kMainWindowShowsNoChatMessage}),
    [](const testing::TestParamInfo<Desk>& p) { return std::string(p.param.what); });

// The main window with a conversation open: listed by it, chosen, sent to.
class PagedMainWindow : public testing::Test {
protected:
    void SetUp() override {
        Script(qq, {{"main", L"QQ", "header", L"卖家小王", "visible,entersends"}});
        app.Start();
        app.Click(IDC_COMMAND_REFRESH);
        ASSERT_TRUE(app.WaitForList({{L"卖家小王", qq.Hwnd("main")}, {kPrompt, nullptr}}, 0))
            << testing::PrintToString(app.Entries());
        e2e::InFront(app.Window());
    }
    e2e::FakeQQ qq;
    e2e::Qinghe app;
};

TEST_F(PagedMainWindow, IsSentToByTheConversationsName) {
    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 6; }))
        << testing::PrintToString(qq.Keys());
    ASSERT_TRUE(e2e::WaitUntilTheRunIsOver(app));
    EXPECT_EQ(qq.Keys(), e2e::PasteThenEnter("main"));
    EXPECT_EQ(qq.Sent("main"), std::vector<std::string>{"picture=" + e2e::ScreenSize()});
    EXPECT_TRUE(app.MessageBoxes().empty());
}

// The conversation switched, or the page busy: no (further) key, and the
// user is told.
struct Change {
    const char* what;
    bool atPaste;  // once Ctrl+V has arrived; else right after the refresh
    bool busy;     // else switched to another conversation
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class PagedMainWindowChanged : public PagedMainWindow, public testing::WithParamInterface<Change> {};

TEST_P(PagedMainWindowChanged, GetsNothingMoreAndTheUserIsTold) {
    const Change& c = GetParam();
    auto change = [&] {
        if (c.busy)
            qq.Busy("main", 4000ms);
        else
            qq.SwitchConversation("main", L"卖家老李");
    };
    if (!c.atPaste) change();

    app.Click(IDC_COMMAN_CAPTURE);
    if (c.atPaste) {
        ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 4; }));
        change();
    }
    // 青禾 keeps answering while it waits for the page.
    const e2e::PostedInput input = e2e::PostInputWhile(app, UntilAMessage(app));
    EXPECT_EQ(input.late, 0) << "of " << input.posted;
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message; keys " << testing::PrintToString(qq.Keys());
    EXPECT_EQ(box->text, c.atPaste ? texts::kScreenshotUnsentInChatMessage
                                   : texts::kCannotReachChatMessage);
    app.CloseMessageBox(box->hwnd);

    auto expected = e2e::PasteThenEnter("main");
    expected.resize(c.atPaste ? 4 : 0);
    EXPECT_EQ(qq.Keys(), expected);
    EXPECT_EQ(qq.Sent("main"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PagedMainWindowChanged,
    testing::Values(Change{"switched_after_the_refresh", false, false},
                    Change{"switched_after_the_paste", true, false},
                    Change{"busy_after_the_refresh", false, true}),
    [](const testing::TestParamInfo<Change>& p) { return std::string(p.param.what); });

// A page busy at "刷新": 青禾 answers meanwhile, lists what it can by title,
// and tells the user about the main window it could not read.
TEST(PagedListBusy, AnswersMeanwhileAndFallsBack) {
    e2e::FakeQQ qq;
    Script(qq, {{"main", L"QQ", "header", L"卖家小王", "visible,ownthread"}});
    e2e::Qinghe app;
    app.Start();
    qq.Busy("main", 5000ms);

    app.Click(IDC_COMMAND_REFRESH);
    const e2e::PostedInput input =
        e2e::PostInputWhile(app, UntilAMessage(app), [&] { return qq.BusySpellOver("main"); });
    EXPECT_EQ(input.late, 0) << "of " << input.posted;
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, texts::kMainWindowShowsNoChatMessage);
    EXPECT_FALSE(qq.BusySpellOver("main")) << "the refresh waited for the busy page";
    app.CloseMessageBox(box->hwnd);
    EXPECT_EQ(qq.Keys(), std::vector<KeyMessage>{});
}

}  // namespace
