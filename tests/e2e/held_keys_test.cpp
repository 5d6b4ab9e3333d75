// No run leaves a key down: not in the chat, whose key messages say what it
// holds, nor on the desktop, whose key state the driver reads. The test
// clicks 青禾's strip while the chat is still taking in the paste, the moment
// a user's click once split a chord.
#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "harness/sending.h"
#include "main_window/layout.h"
#include "resources/resource_ids.h"

namespace {

// What a "held" line says the window kept pressed as it lost the focus.
std::string HeldAtFocusLoss(const e2e::FakeQQ& qq) {
    std::string held;
    for (const auto& e : qq.Log())
        if (e.kind == "held") held += e.window + ":" + (e.fields.empty() ? "" : e.fields[0]) + " ";
    return held;
}

// A press and release through the system's mouse, as a user's hand makes
// them, on the strip: at a bare spot of its client area (between the capture
// button and the check box), or on a control.
struct Click {
    const char* what;
    int control;  // 0 for the bare spot
};

void PrintTo(const Click& c, std::ostream* os) { *os << c.what; }

POINT Where(const e2e::Qinghe& app, const Click& c) {
    RECT r{};
    if (c.control) {
        GetWindowRect(app.Control(c.control), &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    const RECT client = app.ClientOnScreen();
    const int dpi = e2e::ScreenDpi();
    return {client.left + MulDiv(1400, dpi, 1440), client.top + MulDiv(560, dpi, 1440)};
}

class ClickDuringTheKeys : public testing::TestWithParam<Click> {};

TEST_P(ClickDuringTheKeys, LeavesNoKeyDown) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三", "visible,slowpaste").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::InFront(app.Window());
    const POINT at = Where(app, GetParam());
    const HWND under = WindowFromPoint(at);
    ASSERT_TRUE(under == app.Window() || IsChild(app.Window(), under)) << "not the strip's";

    app.Click(IDC_COMMAN_CAPTURE);
    // The V of the paste has reached the chat, which is away over it.
    ASSERT_TRUE(e2e::WaitUntil([&] {
        for (const auto& k : qq.Keys("alice"))
            if (k.message == WM_KEYDOWN && k.vk == 'V') return true;
        return false;
    })) << testing::PrintToString(qq.Keys());
    ASSERT_TRUE(e2e::ClickAt(at));

    // The run goes on to its end: the send chords, the last released.
    ASSERT_TRUE(e2e::WaitUntil([&] {
        const auto keys = qq.Keys("alice");
        return !keys.empty() && keys.back() == e2e::KeyMessage{"alice", WM_KEYUP, VK_RETURN};
    })) << testing::PrintToString(qq.Keys());

    EXPECT_EQ(qq.Holds("alice"), "") << testing::PrintToString(qq.Keys());
    EXPECT_EQ(HeldAtFocusLoss(qq), "");
    for (int vk : {VK_CONTROL, int{'V'}, VK_MENU, int{'S'}, VK_RETURN})
        EXPECT_FALSE(GetAsyncKeyState(vk) & 0x8000) << "key 0x" << std::hex << vk << " down";
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
}

INSTANTIATE_TEST_SUITE_P(
    HeldKeys, ClickDuringTheKeys,
    testing::Values(Click{"bare_spot", 0}, Click{"capture_button", IDC_COMMAN_CAPTURE},
                    Click{"refresh_button", IDC_COMMAND_REFRESH}, Click{"hide_box", IDC_CHECK_HIDE},
                    Click{"selector", IDC_COMBO_QQ}),
    [](const testing::TestParamInfo<Click>& param) { return std::string(param.param.what); });

}  // namespace
