// While 青禾 waits with its events running: after "刷新" it reads no page by
// itself, a click on "截屏并发送" is never lost, and one that comes while a
// walk waits for a page shows at once and runs once the walk is over; a
// menu command and a chat opened then come right after the walk too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using namespace std::chrono_literals;

constexpr wchar_t kChromium[] = L"Chrome_WidgetWin_1";
const std::wstring kPrompt = texts::kPromptEntry;

// How often a window's page was asked for its tree: once a read.
int PageQuestions(const e2e::FakeQQ& qq, const std::string& window) {
    int questions = 0;
    for (const e2e::LogEvent& e : qq.Log()) {
        questions += e.kind == "page" && e.window == window && !e.fields.empty() &&
                     e.fields[0] == "asked";
    }
    return questions;
}

// True when the page is asked again within the period: a read nobody asked for.
bool PageAskedWithin(const e2e::FakeQQ& qq, const std::string& window, e2e::Ms period) {
    const int before = PageQuestions(qq, window);
    return e2e::WaitUntil([&] { return PageQuestions(qq, window) > before; }, period);
}

std::wstring CaptureButtonText(const e2e::Qinghe& app) {
    return e2e::TitleOf(app.Control(IDC_COMMAN_CAPTURE));
}

// The demo's desktop: today's client's main window showing a conversation,
// a classic chat, and another classic chat opened after "刷新". Each window
// that opens, and each page read and send, makes windows elsewhere that the
// list hears of; none of them may start the next read. Then six sends at a
// user's pace, each of them taken.
TEST(WhileItWaits, ReadsNoPageByItselfAndSendsOnEveryClick) {
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe");
    qq.Window("main", kChromium, L"QQ", "visible,entersends");
    qq.Page("main", "header", L"卖家小陈");
    qq.Chat("wang", L"卖家小王");
    qq.Chat("zhang", L"新来的卖家小张", "later");
    qq.Taskbar(40);
    qq.Start();
    e2e::Qinghe app;
    app.Start();

    app.Click(IDC_COMMAND_REFRESH);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, texts::kSeveralChatWindowsMessage);
    app.CloseMessageBox(box->hwnd);
    ASSERT_TRUE(app.WaitForList(
        {{L"卖家小王", qq.Hwnd("wang")}, {L"卖家小陈", qq.Hwnd("main")}, {kPrompt, nullptr}}, 2))
        << testing::PrintToString(app.Entries());

    qq.Open("zhang");
    ASSERT_TRUE(app.WaitForList({{L"卖家小王", qq.Hwnd("wang")},
                                 {L"卖家小陈", qq.Hwnd("main")},
                                 {L"新来的卖家小张", qq.Hwnd("zhang")},
                                 {kPrompt, nullptr}},
                                3))
        << testing::PrintToString(app.Entries());
    // The loop ran every 1.7 s, whatever the load: three periods and more.
    EXPECT_FALSE(PageAskedWithin(qq, "main", 6000ms)) << "read with nothing changed";

    app.Pick(1);
    for (size_t sends = 1; sends <= 6; ++sends) {
        app.Click(IDC_COMMAN_CAPTURE);
        ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Sent("main").size() == sends; }, 10000ms))
            << "send " << sends << " of 6 did not come; keys "
            << testing::PrintToString(qq.Keys());
        ASSERT_TRUE(e2e::WaitUntilTheRunIsOver(app));
        ASSERT_TRUE(app.MessageBoxes().empty());
    }
    EXPECT_FALSE(PageAskedWithin(qq, "main", 6000ms)) << "a send started reads by itself";
    EXPECT_EQ(qq.Keys("wang"), std::vector<e2e::KeyMessage>{});
    EXPECT_EQ(qq.Keys("zhang"), std::vector<e2e::KeyMessage>{});
}

// "刷新" while today's client's main window answers late, and a click on
// "截屏并发送" that 青禾 handles while its walk waits for that page; with
// another chat or not, so that the walk chooses the main window or nothing.
void ClickDuringAWalk(e2e::FakeQQ& qq, e2e::Qinghe& app, bool anotherChat) {
    qq.Image(L"QQ.exe");
    qq.Window("main", kChromium, L"QQ", "visible,entersends,ownthread");
    qq.Page("main", "header", L"卖家小陈");
    if (anotherChat) qq.Chat("wang", L"卖家小王");
    qq.Taskbar(40);
    qq.Start();
    app.Start();

    qq.Busy("main", 600ms);
    app.Click(IDC_COMMAND_REFRESH);
    app.Click(IDC_COMMAN_CAPTURE);
}

// The strip shows the run at once, and the run comes once, after the walk,
// to the chat the walk chose.
TEST(WhileItWaits, AClickDuringAWalkRunsOnceTheWalkIsOver) {
    e2e::FakeQQ qq;
    e2e::Qinghe app;
    ClickDuringAWalk(qq, app, false);
    ASSERT_TRUE(e2e::WaitUntil([&] {
        return CaptureButtonText(app) == texts::kCaptureSending || qq.BusySpellOver("main");
    }));
    EXPECT_EQ(CaptureButtonText(app), texts::kCaptureSending) << "no sign of the click";
    EXPECT_FALSE(qq.BusySpellOver("main")) << "shown only after the walk";

    ASSERT_TRUE(app.WaitForList({{L"卖家小陈", qq.Hwnd("main")}, {kPrompt, nullptr}}, 0))
        << testing::PrintToString(app.Entries());
    ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Sent("main").size() == 1; }, 10000ms))
        << "the click was lost; keys " << testing::PrintToString(qq.Keys());
    ASSERT_TRUE(e2e::WaitUntilTheRunIsOver(app));
    EXPECT_EQ(qq.Keys(), e2e::PasteThenEnter("main")) << "one run, not two";
    EXPECT_EQ(qq.Sent("main"), std::vector<std::string>{"picture=" + e2e::ScreenSize()});
    EXPECT_TRUE(app.MessageBoxes().empty());
}

// With nothing chosen, the click taken during the walk gets its message
// once the walk is over: the user hears why nothing was sent.
TEST(WhileItWaits, AClickDuringAWalkWithNothingChosenIsAnswered) {
    e2e::FakeQQ qq;
    e2e::Qinghe app;
    ClickDuringAWalk(qq, app, true);
    // The walk's own message first; the run comes once it is closed.
    auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, texts::kSeveralChatWindowsMessage);
    app.CloseMessageBox(box->hwnd);
    box = app.WaitForMessageBox(10000ms);
    ASSERT_TRUE(box) << "the click was lost";
    EXPECT_EQ(box->text, texts::kCannotReachChatMessage);
    app.CloseMessageBox(box->hwnd);
    EXPECT_TRUE(e2e::WaitUntil([&] { return CaptureButtonText(app) == texts::kCaptureButton; }));
    EXPECT_EQ(qq.Keys(), std::vector<e2e::KeyMessage>{});
}

// A menu command chosen while "刷新" waits for a page: its message comes once
// the walk is over, not in the middle of it, and once.
TEST(WhileItWaits, AMenuCommandDuringAWalkShowsItsBoxAfterIt) {
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe");
    qq.Window("main", kChromium, L"QQ", "visible,entersends,ownthread");
    qq.Page("main", "header", L"卖家小陈");
    qq.Taskbar(40);
    qq.Start();
    e2e::Qinghe app;
    app.Start();

    qq.Busy("main", 600ms);
    app.Click(IDC_COMMAND_REFRESH);
    PostMessageW(app.Window(), WM_COMMAND, MAKEWPARAM(IDM_MAIN_M31, 0), 0);
    const auto box = app.WaitForMessageBox(10000ms);
    ASSERT_TRUE(box) << "the command was lost";
    EXPECT_TRUE(qq.BusySpellOver("main")) << "shown in the middle of the walk";
    EXPECT_EQ(box->text, texts::k使用帮助Message);
    EXPECT_EQ(app.Entries(), (std::vector<e2e::Entry>{{L"卖家小陈", qq.Hwnd("main")},
                                                     {kPrompt, nullptr}}));
    app.CloseMessageBox(box->hwnd);
    EXPECT_FALSE(app.WaitForMessageBox(1000ms)) << "shown twice";
}

// A pick made while "刷新" waits for a page stays picked after the walk,
// where "刷新" alone would choose nothing among several.
TEST(WhileItWaits, APickDuringAWalkStays) {
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe");
    qq.Window("main", kChromium, L"QQ", "visible,entersends,ownthread");
    qq.Page("main", "header", L"卖家小陈");
    qq.Chat("wang", L"卖家小王");
    qq.Taskbar(40);
    qq.Start();
    e2e::Qinghe app;
    app.Start();
    app.Click(IDC_COMMAND_REFRESH);
    auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    app.CloseMessageBox(box->hwnd);
    const std::vector<e2e::Entry> listed = {
        {L"卖家小王", qq.Hwnd("wang")}, {L"卖家小陈", qq.Hwnd("main")}, {kPrompt, nullptr}};
    ASSERT_TRUE(app.WaitForList(listed, 2));

    qq.Retitle("main", L"QQ ");  // so that the next walk reads its page again
    qq.Busy("main", 1500ms);
    app.Click(IDC_COMMAND_REFRESH);
    app.Pick(1);  // handled during the walk: the click came first
    box = app.WaitForMessageBox(10000ms);
    ASSERT_TRUE(box) << "the walk said nothing";
    EXPECT_TRUE(qq.BusySpellOver("main")) << "the walk did not wait";
    EXPECT_EQ(box->text, texts::kSeveralChatWindowsMessage);
    app.CloseMessageBox(box->hwnd);
    EXPECT_TRUE(app.WaitForList(listed, 1)) << testing::PrintToString(app.Entries())
                                            << " selection " << app.Selection();
}

}  // namespace
