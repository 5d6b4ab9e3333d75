// The desktop service that tells 青禾 of other programs' windows, run here in
// the driver's own process under Wine, which tells a program of its own
// windows too (its message boxes, its drop-down list) even when asked not to.
// Each of those would make 青禾 walk the desktop and reorder its selector
// under the user; the service keeps them out. Linked from
// desktop/window_events_win32.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "desktop/desktop.h"
#include "harness/harness.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> g_told{0}, g_created{0};

void Count(desktop::WindowChange change) {
    ++g_told;
    if (change.kind == desktop::ChangeKind::kCreated) ++g_created;
}

// The events that have come in so far are handed to the service.
void HandleEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

HWND OwnMessageBox() {
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"#32770", nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

// A window of this thread shown, renamed and hidden, and a message box of
// another of this process's threads: none of it is told. Another program's
// window opened after them is, which shows the events of this process's
// windows have all come in by then.
TEST(WindowEvents, OnlyOtherProgramsWindowsAreTold) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三", "later").Start();
    g_told = g_created = 0;
    desktop::WatchWindows(Count);

    HWND own = CreateWindowExW(0, L"Static", L"青禾", WS_OVERLAPPEDWINDOW, 60, 60, 300, 200,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(own);
    ShowWindow(own, SW_SHOWNOACTIVATE);
    SetWindowTextW(own, L"截屏");
    ShowWindow(own, SW_HIDE);
    std::thread boxThread([] { MessageBoxW(nullptr, L"请先打开QQ聊天窗口", L"青禾", MB_OK); });
    HWND box = nullptr;
    const bool boxShown = e2e::WaitUntil([&] { return (box = OwnMessageBox()) != nullptr; });
    HandleEvents();
    const int toldOfOwn = g_told;

    qq.Open("alice");
    const bool told = e2e::WaitUntil([&] {
        HandleEvents();
        return g_created > 0;
    });
    if (box) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    boxThread.join();
    DestroyWindow(own);
    HandleEvents();
    desktop::StopWatchingWindows();

    ASSERT_TRUE(boxShown) << "the message box did not show";
    EXPECT_EQ(toldOfOwn, 0) << "events of this process's windows told";
    EXPECT_TRUE(told) << "another program's new window was not told";
}

}  // namespace
