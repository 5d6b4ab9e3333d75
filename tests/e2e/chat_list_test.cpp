// "刷新" and the selector: which windows are listed, in which order, what the
// user is told, and how the selector is coloured and picked from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/sending.h"
#include "main_window/chat_judgement.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::ColourName;
using namespace std::chrono_literals;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr size_t kLongestTitle = 511;  // what a 512-character buffer holds

struct Win {
    const char* name;
    const wchar_t* className;  // nullptr for a chat window's class
    std::wstring title;
    const char* flags = "visible";
};

enum class Outcome { kNoChat, kOneChat, kSeveral };

struct Case {
    const char* what;
    std::vector<Win> windows;        // top of the Z-order first
    std::vector<const char*> listed; // names, in the selector's order
    Outcome outcome;
};

void Build(e2e::FakeQQ& qq, const std::vector<Win>& windows) {
    for (const Win& w : windows)
        qq.Window(w.name, w.className ? w.className : chat_judgement::kClassicWindowClass, w.title,
                  w.flags);
    qq.Start();
}

std::wstring TitleOf(const Case& c, const std::string& name) {
    for (const Win& w : c.windows)
        if (name == w.name) return w.title.substr(0, kLongestTitle);
    return {};
}

class ChatList : public testing::TestWithParam<Case> {};

// One refresh on a scripted desktop: the entries and their handles, the message
// (shown once the selector is filled), the selection and the colour after it.
TEST_P(ChatList, RefreshListsTheChatWindows) {
    const Case& c = GetParam();
    e2e::FakeQQ qq;
    Build(qq, c.windows);
    e2e::Qinghe app;
    app.Start();

    std::vector<e2e::Entry> expected;
    for (const char* name : c.listed) expected.push_back({TitleOf(c, name), qq.Hwnd(name)});
    expected.push_back({texts::kPromptEntry, nullptr});

    app.Click(IDC_COMMAND_REFRESH);
    if (c.outcome == Outcome::kOneChat) {
        EXPECT_TRUE(app.WaitForList(expected, 0)) << testing::PrintToString(app.Entries())
                                                  << " selected " << app.Selection();
        EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
        EXPECT_EQ(app.WaitForSelectorColour(kMagenta), kMagenta);
        // Chosen for the user, so "截屏并发送" is the next thing to press.
        EXPECT_EQ(app.Focus(), app.Control(IDC_COMMAN_CAPTURE));
        EXPECT_TRUE(qq.InScriptedOrder()) << "the desktop changed under the test";
        return;
    }

    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message after the refresh";
    EXPECT_EQ(box->title, texts::kApplicationTitle);
    EXPECT_EQ(box->text, c.outcome == Outcome::kNoChat ? texts::kNoChatWindowMessage
                                                       : texts::kSeveralChatWindowsMessage);
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    EXPECT_FALSE(box->icon);
    EXPECT_EQ(app.Entries(), expected);
    EXPECT_EQ(app.Selection(), static_cast<int>(expected.size()) - 1);  // the prompt
    app.CloseMessageBox(box->hwnd);

    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
    EXPECT_EQ(app.WaitForSelectorColour(kRed), kRed);
    EXPECT_TRUE(qq.InScriptedOrder()) << "the desktop changed under the test";
}

const std::wstring kLong = [] {
    std::wstring t;
    for (int i = 0; t.size() < 600; ++i) t += L"长标题" + std::to_wstring(i % 10);
    return t.substr(0, 600);
}();

INSTANTIATE_TEST_SUITE_P(
    Desktops, ChatList,
    testing::Values(
        Case{"nothing_open", {}, {}, Outcome::kNoChat},
        Case{"only_other_classes",
             {{"notepad", L"Notepad", L"张三"}, {"dialog", L"TXGuiFoundationX", L"李四"}},
             {},
             Outcome::kNoChat},
        Case{"only_exactly_QQ", {{"qq", nullptr, L"QQ"}}, {}, Outcome::kNoChat},
        Case{"only_filtered_titles",
             {{"empty", nullptr, L""},
              {"spaces", nullptr, L"   "},
              {"qq2014", nullptr, L"qq2014"},
              {"qq2014_spaced", nullptr, L"  QQ2014精简版"},
              {"floating", nullptr, L"TXFloatingWnd"},
              {"menu", nullptr, L" txMenuWindow "}},
             {},
             Outcome::kNoChat},
        Case{"one_chat", {{"alice", nullptr, L"张三"}}, {"alice"}, Outcome::kOneChat},
        Case{"one_chat_and_QQ",
             {{"qq", nullptr, L"QQ"}, {"alice", nullptr, L"张三"}},
             {"alice"},
             Outcome::kOneChat},
        Case{"one_hidden_chat_among_others",
             {{"decoy_top", L"Notepad", L"张三"},
              {"floating", nullptr, L"TXFloatingWnd"},
              {"alice", nullptr, L"张三", "hidden"},
              {"decoy_bottom", L"Chrome_WidgetWin_1", L"张三"}},
             {"alice"},
             Outcome::kOneChat},
        // A chat whose thread stopped answering is listed by the caption
        // Windows keeps for it, at once.
        Case{"hung_window_listed_by_its_caption",
             {{"hung", nullptr, L"卡住的窗口", "visible,hung"}, {"alice", nullptr, L"张三"}},
             {"alice", "hung"},
             Outcome::kSeveral},
        Case{"several_in_reverse_z_order",
             {{"a", nullptr, L"甲"},
              {"decoy", L"Notepad", L"乙"},
              {"b", nullptr, L"乙", "minimized"},
              {"qq2014", nullptr, L"QQ2014"},
              {"c", nullptr, L"丙", "hidden"},
              {"spaced_qq", nullptr, L" QQ "}},
             {"spaced_qq", "c", "b", "a"},
             Outcome::kSeveral},
        Case{"same_title_twice",
             {{"first", nullptr, L"王五"}, {"qq", nullptr, L"QQ"}, {"second", nullptr, L"王五"}},
             {"second", "first"},
             Outcome::kSeveral},
        Case{"titles_beyond_gbk_and_long",
             {{"emoji", nullptr, L"小明😀🍵"},
              {"rare", nullptr, L"𠀀𪚥 龘"},
              {"long", nullptr, kLong},
              {"tabbed", nullptr, L" a\tb "}},
             {"tabbed", "long", "rare", "emoji"},
             Outcome::kSeveral}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

// After several are listed, the user's pick colours the selector and moves the
// focus to "截屏并发送"; picking the prompt again turns it back to red.
TEST(ChatListPick, PickingAnEntryColoursTheSelectorAndFocusesCapture) {
    e2e::FakeQQ qq;
    Build(qq, {{"a", nullptr, L"甲"}, {"b", nullptr, L"乙"}});
    e2e::Qinghe app;
    app.Start();
    app.Click(IDC_COMMAND_REFRESH);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    app.CloseMessageBox(box->hwnd);
    ASSERT_EQ(app.WaitForSelectorColour(kRed), kRed);

    const HWND capture = app.Control(IDC_COMMAN_CAPTURE);
    struct Pick {
        int index;
        COLORREF colour;
    };
    for (const Pick& p : {Pick{1, kMagenta}, Pick{2, kRed}, Pick{0, kMagenta}}) {
        SCOPED_TRACE("pick " + std::to_string(p.index));
        // Move the focus away first, by clicking the check box on and off.
        const HWND check = app.Control(IDC_CHECK_HIDE);
        app.Click(IDC_CHECK_HIDE);
        app.Click(IDC_CHECK_HIDE);
        ASSERT_TRUE(e2e::WaitUntil([&] { return app.Focus() == check; }));
        app.Pick(p.index);
        EXPECT_EQ(app.WaitForSelectorColour(p.colour), p.colour);
        EXPECT_TRUE(e2e::WaitUntil([&] { return app.Focus() == capture; }))
            << "focus on " << e2e::Utf8(e2e::TitleOf(app.Focus()));
        EXPECT_EQ(app.Selection(), p.index);
        EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
    }
}

// Each refresh starts over: a closed chat window leaves, an opened one comes.
TEST(ChatListPick, RefreshRebuildsTheListFromScratch) {
    e2e::FakeQQ qq;
    Build(qq, {{"a", nullptr, L"甲"}, {"b", nullptr, L"乙"}});
    e2e::Qinghe app;
    app.Start();
    app.Click(IDC_COMMAND_REFRESH);
    auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    app.CloseMessageBox(box->hwnd);
    app.Pick(0);
    ASSERT_EQ(app.WaitForSelectorColour(kMagenta), kMagenta);

    qq.Close("b");
    app.Click(IDC_COMMAND_REFRESH);
    EXPECT_TRUE(app.WaitForList({{L"甲", qq.Hwnd("a")}, {texts::kPromptEntry, nullptr}}, 0))
        << testing::PrintToString(app.Entries());
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));

    qq.Close("a");
    app.Click(IDC_COMMAND_REFRESH);
    box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, texts::kNoChatWindowMessage);
    EXPECT_EQ(app.Entries(), (std::vector<e2e::Entry>{{texts::kPromptEntry, nullptr}}));
    app.CloseMessageBox(box->hwnd);
    EXPECT_EQ(app.WaitForSelectorColour(kRed), kRed);
}

}  // namespace

// QQ's one thread busy for seconds (loading a history, say): a refresh lists
// its chats by the captions Windows keeps for them, and says so long before
// the busy spell is over.
TEST(ChatListBusy, ARefreshWhileQQIsBusyListsItsChatsAtOnce) {
    constexpr auto kBusy = 4000ms;
    e2e::FakeQQ qq;
    Build(qq, {{"a", nullptr, L"甲"}, {"b", nullptr, L"乙", "minimized"}, {"c", nullptr, L"丙"}});
    e2e::Qinghe app;
    app.Start();

    qq.Busy("a", kBusy);  // every chat's thread: they share one
    const auto busySince = std::chrono::steady_clock::now();
    app.Click(IDC_COMMAND_REFRESH);
    const auto box = app.WaitForMessageBox(kBusy);
    const auto waited = std::chrono::steady_clock::now() - busySince;
    ASSERT_TRUE(box) << "no message while QQ was busy";
    EXPECT_EQ(box->text, texts::kSeveralChatWindowsMessage);
    EXPECT_LT(waited, kBusy / 2) << "the refresh waited for QQ";
    EXPECT_EQ(app.Entries(), (std::vector<e2e::Entry>{{L"丙", qq.Hwnd("c")},
                                                      {L"乙", qq.Hwnd("b")},
                                                      {L"甲", qq.Hwnd("a")},
                                                      {texts::kPromptEntry, nullptr}}));
    app.CloseMessageBox(box->hwnd);
}
