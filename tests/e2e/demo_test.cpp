// The demo's script (tools/demo.scenario) waits for the person trying it: its
// steps start at the first press of 青禾's "刷新", by the mouse or by the
// keyboard, and run again at a press once they have all run.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using namespace std::chrono_literals;

// A person's click on the button: the system's mouse input at its middle.
void ClickAsAPerson(HWND button) {
    RECT r{};
    GetWindowRect(button, &r);
    e2e::ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void PressKey(WORD vk) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = vk;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// A person's Space on the button: Tab brings the focus to it, with 青禾 in front.
void SpaceOnTheButton(const e2e::Qinghe& app) {
    e2e::InFront(app.Window());
    const HWND button = app.Control(IDC_COMMAND_REFRESH);
    for (int tabs = 0; app.Focus() != button; ++tabs) {
        if (tabs == 4) throw e2e::Failure("Tab does not reach \"刷新\"");
        PressKey(VK_TAB);
        e2e::WaitUntil([&] { return app.Focus() == button; }, 1000ms);
    }
    PressKey(VK_SPACE);
}

struct Press {
    const char* name;
    void (*press)(const e2e::Qinghe& app);
};

class Demo : public testing::TestWithParam<Press> {};

TEST_P(Demo, ItsStepsStartAtRefreshAndRunAgainAtTheNextOne) {
    e2e::FakeQQ qq;
    qq.Chat("seller", L"卖家小王").Chat("late", L"新来的卖家", "later");
    qq.After(300ms, "open", "late").After(2500ms, "close", "late").StepsAtRefresh();
    qq.Start();
    auto lateOpen = [] { return FindWindowW(L"TXGuiFoundation", L"新来的卖家") != nullptr; };

    // Nothing comes to say that the steps are waiting: a fixed wait, well
    // past the first step's time and short of the second's.
    Sleep(1500);
    EXPECT_FALSE(lateOpen()) << "the steps started before any click";
    e2e::Qinghe app;
    app.Start();

    for (const char* round : {"the first click", "a click after the steps ran"}) {
        SCOPED_TRACE(round);
        GetParam().press(app);
        EXPECT_TRUE(e2e::WaitUntil(lateOpen, 5000ms));
        EXPECT_TRUE(e2e::WaitUntil([&] { return !lateOpen(); }, 5000ms));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pressed, Demo,
    testing::Values(Press{"clicked",
                          [](const e2e::Qinghe& app) {
                              ClickAsAPerson(app.Control(IDC_COMMAND_REFRESH));
                          }},
                    Press{"space_on_the_focused_button", SpaceOnTheButton}),
    [](const testing::TestParamInfo<Press>& p) { return std::string(p.param.name); });

// What the demo's main window of today's client (tools/demo.scenario) tells
// in its page log: the header's name read at the refresh and again right
// before each chord, the paste's and the send's.
TEST(DemoPages, LogTheHeaderReadBeforeEachChord) {
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe")
        .Window("main", L"Chrome_WidgetWin_1", L"QQ", "visible,entersends")
        .Page("main", "header", L"卖家小陈 (主窗口)");
    qq.Start();
    e2e::Qinghe app;
    app.Start();
    app.Click(IDC_COMMAND_REFRESH);
    ASSERT_TRUE(app.WaitForList(
        {{L"卖家小陈 (主窗口)", qq.Hwnd("main")}, {texts::kPromptEntry, nullptr}}, 0))
        << testing::PrintToString(app.Entries());
    e2e::InFront(app.Window());
    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 6; }))
        << testing::PrintToString(qq.Keys());
    ASSERT_TRUE(e2e::WaitUntilTheRunIsOver(app));
    ASSERT_EQ(qq.Keys(), e2e::PasteThenEnter("main"));

    // Each chord starts with its first key down: Ctrl of Ctrl+V, then Enter.
    const std::string header = "Name of chat-header__contact-name text-ellipsis";
    std::vector<int> readsBeforeChord;
    int reads = 0;
    for (const e2e::LogEvent& e : qq.Log()) {
        if (e.kind == "page" && e.fields.size() == 2 && e.fields[0] == "read" &&
            e.fields[1] == header)
            ++reads;
        if (e.kind == "key" && e.fields.size() == 2 && e.fields[0] == "keydown" &&
            (e.fields[1] == "0x11" || e.fields[1] == "0x0D")) {
            readsBeforeChord.push_back(reads);
            reads = 0;
        }
    }
    ASSERT_EQ(readsBeforeChord.size(), 2u);
    EXPECT_GE(readsBeforeChord[0], 2) << "the header read at the refresh and before the paste";
    EXPECT_GE(readsBeforeChord[1], 1) << "the header read before the send";
}

}  // namespace
