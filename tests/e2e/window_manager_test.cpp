// The strip stays on top of the desktop's other windows: a chat moved over it
// and brought to the front, by the user's click or by a program, lies below
// it where they overlap, in the system's order of windows and on the screen.
// On a desktop a window manager stacks Wine's windows and activates them
// (run_e2e.sh with QINGHE_E2E_WM=openbox), and keeps the strip above. Without
// one, Wine puts the raised chat's X window over the strip on the screen,
// though its own order keeps the strip on top: the runs without a manager
// leave this test out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

using namespace std::chrono_literals;

RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }


// Whether the window lies above the other in the system's order of windows.
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == upper) return true;
        if (w == lower) return false;
    }
    return false;
}

// The strip where the chat covers it: what the system finds at its bare
// background (right of "截屏并发送", below "刷新") and, at 96 DPI, what the
// screen shows there.
struct Overlap {
    bool stripFound;
    bool stripShown;
};

Overlap Look(const e2e::Qinghe& app) {
    const RECT client = app.ClientOnScreen();
    const int dpi = e2e::ScreenDpi();
    const RECT bare{client.left + MulDiv(84, dpi, 96), client.top + MulDiv(24, dpi, 96),
                    client.left + MulDiv(103, dpi, 96), client.top + MulDiv(52, dpi, 96)};
    const HWND found = WindowFromPoint(Middle(bare));
    return {found && GetAncestor(found, GA_ROOT) == app.Window(),
            dpi != 96 || e2e::DominantColour(bare) == RGB(0, 0, 255)};
}

// How the chat comes to the front: raised to the top of the windows that are
// not kept on top, as a program raises a window it brings up, then activated
// by a click on it or by that program.
struct Activation {
    const char* name;
    // `free` is a point of the chat clear of the strip.
    void (*activate)(HWND chat, POINT free);
};

class StripAbove : public testing::TestWithParam<Activation> {};

TEST_P(StripAbove, AChatActivatedOverItLiesBelowIt) {
    e2e::FakeQQ qq;
    qq.Chat("other", L"杂货铺老板").Chat("seller", L"卖家小王");
    qq.Start();
    e2e::Qinghe app;
    app.Start();
    const HWND chat = qq.Hwnd("seller");

    // The chat over the whole strip, reaching past its top left corner.
    const RECT strip = RectOf(app.Window());
    const RECT over{strip.left - 200, strip.top - 150, strip.right + 10, strip.bottom + 10};
    SetWindowPos(chat, nullptr, over.left, over.top, over.right - over.left,
                 over.bottom - over.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(e2e::WaitUntil([&] {
        const RECT now = RectOf(chat);
        return EqualRect(&now, &over);
    })) << "the chat did not move over the strip";
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() != chat; }));

    SetWindowPos(chat, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    GetParam().activate(chat, {over.left + 100, over.top + 75});
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == chat; }))
        << "the chat did not come to the front";
    ASSERT_TRUE(e2e::WaitUntil([&] { return Above(chat, qq.Hwnd("other")); }))
        << "the chat was not raised: " << testing::PrintToString(qq.ZOrder());

    // Once raised, on the screen too, the strip is on top, and stays so.
    EXPECT_TRUE(e2e::WaitUntil([&] {
        const Overlap now = Look(app);
        return now.stripFound && now.stripShown;
    })) << "the chat covers the strip";
    const auto end = std::chrono::steady_clock::now() + e2e::kQuietPeriod;
    while (std::chrono::steady_clock::now() < end) {
        const Overlap now = Look(app);
        ASSERT_TRUE(now.stripFound) << "the system finds the chat where it covers the strip";
        ASSERT_TRUE(now.stripShown) << "the screen shows the chat over the strip";
        ASSERT_TRUE(Above(app.Window(), chat));
        Sleep(20);
    }
    EXPECT_EQ(GetForegroundWindow(), chat) << "the strip took the front";
}

// The X server's own pointer, moved and pressed by xdotool as a hand on the
// mouse does. The manager moves a window by that pointer, which the driver's
// SendInput never reaches (Wine queues it to its own windows only). Wine
// starts a Linux program without a handle to wait on: the shell around it
// leaves a file once it is done.
void XPointer(const std::wstring& commands) {
    const std::wstring done = e2e::GetConfig().workDir + L"\\xdotool.done";
    if (done.rfind(L"Z:\\", 0) != 0) throw e2e::Failure("the work folder is not on Z:");
    std::wstring unixDone = done.substr(2);
    std::replace(unixDone.begin(), unixDone.end(), L'\\', L'/');
    DeleteFileW(done.c_str());
    std::wstring line = L"/bin/sh -c \"/usr/bin/xdotool \\\"$@\\\" && : >\\\"$0\\\"\" \"" + unixDone +
                        L"\" " + commands;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        throw e2e::Failure("the shell around xdotool did not start");
    }
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    if (!e2e::WaitUntil([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
        throw e2e::Failure("xdotool " + e2e::Utf8(commands) +
                           " did not finish (tools/setup.sh installs xdotool)");
    }
}

std::wstring At(POINT p) { return std::to_wstring(p.x) + L" " + std::to_wstring(p.y); }

// The user drags the strip by its title bar, which the manager draws, past the
// screen's right edge and lets go: the manager moves it all the way, and the
// strip comes back wholly onto the screen at the height it was dropped, and
// stays there.
TEST(StripUnderAManager, DraggedPartlyOffTheScreenItComesBackOntoIt) {
    e2e::FakeQQ qq;
    qq.Chat("seller", L"卖家小王").Start();
    e2e::Qinghe app;
    app.Start();
    const RECT start = RectOf(app.Window());
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(app.Window(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    ASSERT_EQ(start.right, work.right);

    // Past the manager's resistance at the edge, with the pointer on the screen.
    const int width = start.right - start.left;
    const POINT from{start.left + width / 4,
                     start.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    const POINT to{from.x + width / 2, from.y - 200};
    XPointer(L"mousemove " + At(from) + L" mousedown 1");
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        XPointer(L"mousemove " + At({from.x + (to.x - from.x) * step / kSteps,
                                     from.y + (to.y - from.y) * step / kSteps}));
        Sleep(30);
    }
    XPointer(L"mouseup 1");

    // Wine learns where the manager put it only as the drag ends. Without the
    // pull it would stay where dropped, its right part past the edge.
    const LONG droppedTop = start.top + to.y - from.y;
    EXPECT_TRUE(e2e::WaitUntil([&] {
        const RECT now = RectOf(app.Window());
        return now.top == droppedTop && now.right == work.right;
    })) << "dropped at the height " << droppedTop << ", it is at " << RectOf(app.Window()).left
        << "," << RectOf(app.Window()).top;
    Sleep(static_cast<DWORD>(e2e::kQuietPeriod.count()));
    const RECT after = RectOf(app.Window());
    EXPECT_EQ(after.right, work.right);
    EXPECT_EQ(after.top, droppedTop);
}

INSTANTIATE_TEST_SUITE_P(
    Chat, StripAbove,
    testing::Values(Activation{"clicked", [](HWND, POINT free) { e2e::ClickAt(free); }},
                    Activation{"brought_forward_by_a_program",
                               [](HWND chat, POINT) { SetForegroundWindow(chat); }}),
    [](const testing::TestParamInfo<Activation>& p) { return std::string(p.param.name); });

}  // namespace
