// The demo's script (tools/demo.scenario) waits for the person trying it: its
// steps start at the first click on 青禾's "刷新", and run again at a click
// once they have all run.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "resources/resource_ids.h"

namespace {

using namespace std::chrono_literals;

// A person's click on the button: the system's mouse input at its middle.
void ClickAsAPerson(HWND button) {
    RECT r{};
    GetWindowRect(button, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetCursorPos(at.x, at.y);
    INPUT input[2] = {};
    for (INPUT& i : input) {
        i.type = INPUT_MOUSE;
        i.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(2, input, sizeof(INPUT));
}

TEST(Demo, ItsStepsStartAtRefreshAndRunAgainAtTheNextOne) {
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
        ClickAsAPerson(app.Control(IDC_COMMAND_REFRESH));
        EXPECT_TRUE(e2e::WaitUntil(lateOpen, 5000ms));
        EXPECT_TRUE(e2e::WaitUntil([&] { return !lateOpen(); }, 5000ms));
    }
}

}  // namespace
