// One strip a session: a second start of 青禾 brings the running strip
// forward and ends, without waiting on the running program's thread.
#include <gtest/gtest.h>

#include <vector>

#include "harness/harness.h"
#include "harness/menus.h"
#include "resources/resource_ids.h"

namespace {

using namespace std::chrono_literals;

std::vector<HWND> Strips() {
    std::vector<HWND> strips;
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"Form截屏", nullptr));) strips.push_back(w);
    return strips;
}

// Starts 青禾.exe again and waits for that second process to end.
std::optional<DWORD> StartAgain(e2e::Ms timeout = e2e::kTimeout) {
    e2e::Process second;
    second.Start(e2e::GetConfig().qinghe);
    return e2e::WaitForExit(second.Handle(), timeout);
}

void Minimize(HWND window) {
    ShowWindowAsync(window, SW_MINIMIZE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(window) != FALSE; }));
}

TEST(SingleInstance, ASecondStartRestoresTheRunningStripAndEnds) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Start();
    e2e::Qinghe app;
    app.Start();
    Minimize(app.Window());
    SetForegroundWindow(qq.Hwnd("alice"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == qq.Hwnd("alice"); }));

    EXPECT_EQ(StartAgain(), 0u) << "the second start did not end";
    EXPECT_EQ(Strips(), std::vector<HWND>{app.Window()});
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsIconic(app.Window()); })) << "still minimized";
    EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == app.Window(); }))
        << "in front: " << e2e::Utf8(e2e::ClassOf(GetForegroundWindow()));
    EXPECT_TRUE(app.Running());
}

// The running program's thread answers nothing (suspended here, as a thread
// deep in work would be): the second start still ends at once, and the strip
// comes back once its thread runs again.
TEST(SingleInstance, ASecondStartDoesNotWaitForABusyStrip) {
    e2e::FakeQQ qq;
    qq.Start();
    e2e::Qinghe app;
    app.Start();
    Minimize(app.Window());

    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, app.ThreadId());
    ASSERT_TRUE(thread);
    ASSERT_NE(SuspendThread(thread), static_cast<DWORD>(-1));
    // Well under the 2 s a start waits for a strip still being made.
    const auto exit = StartAgain(1500ms);
    ResumeThread(thread);
    CloseHandle(thread);

    EXPECT_EQ(exit, 0u) << "the second start waited for the busy strip";
    EXPECT_EQ(Strips(), std::vector<HWND>{app.Window()});
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsIconic(app.Window()); })) << "still minimized";
}

// With the strip closed and only the introduction window left, a new start
// makes a strip of its own.
TEST(SingleInstance, AStartAfterTheStripClosedShowsANewStrip) {
    e2e::FakeQQ qq;
    qq.Start();
    e2e::Qinghe first;
    first.Start();
    PostMessageW(first.Window(), WM_COMMAND, MAKEWPARAM(IDM_MAIN_M32, 0), 0);
    ASSERT_TRUE(e2e::WaitUntil([&] {
        return !e2e::WindowsOfClass(first.ProcessId(), L"Form提示帮助_关于本软件").empty();
    }));
    PostMessageW(first.Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(first.Window()); }));
    ASSERT_TRUE(first.Running());

    e2e::Qinghe second;
    second.Start();
    EXPECT_EQ(Strips(), std::vector<HWND>{second.Window()});
}

}  // namespace
