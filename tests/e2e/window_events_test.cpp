// The desktop service that tells 青禾 of other programs' windows, run here in
// the driver's own process under Wine, which tells a program of its own
// windows too (its message boxes, its drop-down list) even when asked not to.
// Each of those would make 青禾 walk the desktop and reorder its selector
// under the user; the service keeps them out. Linked from
// desktop/window_events_win32.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "common/fake_desktop_text.h"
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

// Each window the service told of, in order.
std::mutex g_toldMutex;
std::vector<desktop::WindowChange> g_changes;

void Record(desktop::WindowChange change) {
    std::lock_guard<std::mutex> lock(g_toldMutex);
    g_changes.push_back(change);
}

bool ToldOf(HWND window) {
    std::lock_guard<std::mutex> lock(g_toldMutex);
    for (const auto& c : g_changes)
        if (c.window == reinterpret_cast<desktop::Window>(window)) return true;
    return false;
}

// What the case does while the service watches: it returns the window whose
// events must (or must not) be told.
struct Happening {
    const char* what;
    bool told;
    HWND (*happen)(e2e::FakeQQ& qq, HWND ownWindow, HWND ownBox);
};

void PrintTo(const Happening& h, std::ostream* os) { *os << h.what; }

HWND MakeInTheChat(e2e::FakeQQ& qq, WPARAM what) {
    DWORD_PTR part = 0;
    SendMessageTimeoutW(qq.Hwnd("alice"), fake_desktop_text::kMakeMessage, what, 0,
                        SMTO_ABORTIFHUNG, 5000, &part);
    return reinterpret_cast<HWND>(part);
}

class ToldOrNot : public testing::TestWithParam<Happening> {};

// The fake's own top-level chat opening is told; nothing else is: not the
// events of a child window or a message-only window of that program, nor of
// a caret in its chat, nor the closing of this program's message box or the
// destruction of its own window. Another chat opened after each shows that
// the events before it have all come in.
TEST_P(ToldOrNot, OnlyTheWholeTopLevelWindowsOfOtherPrograms) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Chat("bob", L"李四", "later").Chat("carol", L"王五", "later").Start();
    // This program's window and message box, up before the watch begins,
    // each on a thread of its own as the box is: Wine keeps back events of
    // the thread that watches, but not those of the program's other threads.
    HWND own = nullptr;
    std::thread ownThread([&own] {
        own = CreateWindowExW(0, L"Static", L"青禾", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300,
                              200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        MSG msg;
        while (IsWindow(own) && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    });
    std::thread boxThread([] { MessageBoxW(nullptr, L"请先打开QQ聊天窗口", L"青禾", MB_OK); });
    HWND box = nullptr;
    const bool boxShown = e2e::WaitUntil([&] { return (box = OwnMessageBox()) != nullptr; });
    const bool ownShown = e2e::WaitUntil([&] { return own && IsWindowVisible(own); });
    HandleEvents();
    {
        std::lock_guard<std::mutex> lock(g_toldMutex);
        g_changes.clear();
    }
    desktop::WatchWindows(Record);

    const HWND subject = GetParam().happen(qq, own, box);
    qq.Open("carol");
    const HWND sentinel = qq.Hwnd("carol");
    const bool sentinelTold = e2e::WaitUntil([&] {
        HandleEvents();
        return ToldOf(sentinel);
    });
    const bool subjectTold = ToldOf(subject);

    desktop::StopWatchingWindows();
    if (IsWindow(box)) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    boxThread.join();
    if (IsWindow(own)) PostMessageW(own, WM_CLOSE, 0, 0);
    ownThread.join();
    HandleEvents();

    ASSERT_TRUE(boxShown) << "the message box did not show";
    ASSERT_TRUE(ownShown) << "the program's own window did not show";
    ASSERT_TRUE(subject) << "nothing happened";
    ASSERT_TRUE(sentinelTold) << "the chat opened last was not told";
    EXPECT_EQ(subjectTold, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    WindowEvents, ToldOrNot,
    testing::Values(
        Happening{"chat_opened", true,
                  [](e2e::FakeQQ& qq, HWND, HWND) {
                      qq.Open("bob");
                      return qq.Hwnd("bob");
                  }},
        Happening{"child_window", false,
                  [](e2e::FakeQQ& qq, HWND, HWND) {
                      return MakeInTheChat(qq, fake_desktop_text::kMakeChild);
                  }},
        Happening{"message_only_window", false,
                  [](e2e::FakeQQ& qq, HWND, HWND) {
                      return MakeInTheChat(qq, fake_desktop_text::kMakeMessageOnly);
                  }},
        Happening{"caret_shown_and_hidden", false,
                  [](e2e::FakeQQ& qq, HWND, HWND) {
                      return MakeInTheChat(qq, fake_desktop_text::kMakeCaret);
                  }},
        Happening{"own_message_box_closed", false,
                  [](e2e::FakeQQ&, HWND, HWND box) {
                      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                      e2e::WaitUntil([&] { return !IsWindow(box); });
                      return box;
                  }},
        Happening{"own_window_destroyed", false,
                  [](e2e::FakeQQ&, HWND own, HWND) {
                      PostMessageW(own, WM_CLOSE, 0, 0);
                      e2e::WaitUntil([&] { return !IsWindow(own); });
                      return own;
                  }}),
    [](const testing::TestParamInfo<Happening>& param) { return std::string(param.param.what); });

}  // namespace
