// The strip follows the desktop: back into its corner above the taskbar when
// the taskbar or the scale changes, until the user drags it elsewhere; from
// then on it stays, only pulled back wholly onto the screen: as it is let go,
// and whenever the desktop changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness/harness.h"
#include "resources/resource_ids.h"

namespace {

int Px(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The taskbar changes height as explorer's does: its window first, then the
// news to every top-level window, which returns once they have all had it.
// Wine's SystemParametersInfoW(SPI_SETWORKAREA, SPIF_SENDCHANGE) does not
// send it to other programs, so the driver does. Returns the height it got:
// away from 96 DPI, Wine scales what this DPI-unaware driver asks for.
int ResizeTaskbar(const e2e::FakeQQ& qq, int height) {
    const int width = GetSystemMetrics(SM_CXSCREEN), screen = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(qq.TaskbarWindow(), nullptr, 0, screen - height, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_ABORTIFHUNG,
                        2000, &result);
    const RECT taskbar = RectOf(qq.TaskbarWindow());
    return taskbar.bottom - taskbar.top;
}

// The work area of the monitor the window is mostly on.
RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// The strip's bottom edge in its corner: 100 twips above the taskbar.
int CornerBottom(int taskbar, int dpi) {
    return GetSystemMetrics(SM_CYSCREEN) - taskbar - Px(100, dpi);
}

void Mouse(DWORD flags, POINT at) {
    SetCursorPos(at.x, at.y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    SendInput(1, &input, sizeof(INPUT));
}

// Whether 青禾's thread is in the system's loop that moves a window dragged
// by its caption.
bool InMoveLoop(const e2e::Qinghe& app) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(app.ThreadId(), &info) && (info.flags & GUI_INMOVESIZE);
}

// The user drags the window by its caption, with the system's mouse input,
// and lets go; returns once the drag is over for 青禾 too, so that whatever
// the test does next comes after it. Under Wine a move reaches the window
// through the X server, some time after the cursor moved, so each step waits
// until the window has followed it; a release before the last move had
// arrived would leave the window short of it. The cursor stays on the
// screen and the window's move loop within the work area, so a drag past
// the edge ends at the edge. The caption is held at its middle, or grabX
// pixels in from the window's left edge.
void DragByCaption(const e2e::Qinghe& app, int dx, int dy, int grabX = -1) {
    const RECT r = RectOf(app.Window());
    const POINT from{grabX < 0 ? (r.left + r.right) / 2 : r.left + grabX,
                     r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    Mouse(MOUSEEVENTF_LEFTDOWN, from);
    if (!e2e::WaitUntil([&] { return InMoveLoop(app); }))
        throw e2e::Failure("the press on the caption did not start a drag");
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        const POINT to{from.x + dx * step / kSteps, from.y + dy * step / kSteps};
        Mouse(0, to);
        // The cursor stays on the screen. Under Wine 10 its position as read
        // can lag behind the move for a moment, even show an older one.
        const POINT onScreen{std::clamp<int>(to.x, GetSystemMetrics(SM_XVIRTUALSCREEN),
                                             GetSystemMetrics(SM_XVIRTUALSCREEN) +
                                                 GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1),
                             std::clamp<int>(to.y, GetSystemMetrics(SM_YVIRTUALSCREEN),
                                             GetSystemMetrics(SM_YVIRTUALSCREEN) +
                                                 GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1)};
        POINT cursor{};
        e2e::WaitUntil([&] {
            GetCursorPos(&cursor);
            return cursor.x == onScreen.x && cursor.y == onScreen.y;
        });
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
        const int x = std::clamp<int>(cursor.x, monitor.rcWork.left, monitor.rcWork.right - 1);
        const int y = std::clamp<int>(cursor.y, monitor.rcWork.top, monitor.rcWork.bottom - 1);
        if (!e2e::WaitUntil([&] {
                const RECT now = RectOf(app.Window());
                return now.left == r.left + x - from.x && now.top == r.top + y - from.y;
            }))
            throw e2e::Failure("the window did not follow the drag to " + std::to_string(x) + "," +
                               std::to_string(y) + ": at " + Describe(RectOf(app.Window())));
    }
    Mouse(MOUSEEVENTF_LEFTUP, {from.x + dx, from.y + dy});
    if (!e2e::WaitUntil([&] { return !InMoveLoop(app); }))
        throw e2e::Failure("the drag did not end at the release");
}

// WM_DPICHANGED as Windows sends it when the strip's monitor changes scale:
// the new DPI and, in the program's own memory, the rectangle it suggests.
void ChangeScale(const e2e::Qinghe& app, int dpi, const RECT& suggested) {
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, app.ProcessId());
    ASSERT_TRUE(process);
    void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    ASSERT_TRUE(remote);
    SIZE_T written = 0;
    ASSERT_TRUE(WriteProcessMemory(process, remote, &suggested, sizeof suggested, &written));
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(app.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                    reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 2000,
                                    &result));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
}

// The demo's desktop (tools/demo.scenario): its taskbar is an application
// bar along the bottom, made before 青禾 starts or after it, as a taskbar
// that comes up late. Either way the strip sits above it, the gap between.
TEST(Strip, AboveTheDemosTaskbarWhicheverStartsFirst) {
    const int dpi = e2e::ScreenDpi();
    for (bool taskbarFirst : {true, false}) {
        SCOPED_TRACE(taskbarFirst ? "the taskbar first" : "青禾 first");
        e2e::FakeQQ qq;
        qq.Chat("seller1", L"卖家小王").Chat("seller2", L"杂货铺老板 🛒").Chat("qqmain", L"QQ");
        qq.Window("notes", L"Notepad", L"无标题 - 记事本").Taskbar(Px(600, dpi));
        e2e::Qinghe app;
        if (taskbarFirst) qq.Start();
        app.Start();
        if (!taskbarFirst) qq.Start();
        ASSERT_EQ(qq.TrayFound(), qq.TaskbarWindow()) << "Wine's own Shell_TrayWnd is found first";

        const RECT taskbar = RectOf(qq.TaskbarWindow());
        ASSERT_EQ(taskbar.bottom, GetSystemMetrics(SM_CYSCREEN)) << Describe(taskbar);
        EXPECT_TRUE(e2e::WaitUntil([&] {
            return RectOf(app.Window()).bottom == taskbar.top - Px(100, dpi);
        })) << "the strip at " << Describe(RectOf(app.Window())) << ", the taskbar at "
            << Describe(taskbar);
        const RECT strip = RectOf(app.Window());
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &strip, &taskbar)) << Describe(overlap);
        EXPECT_EQ(strip.right, GetSystemMetrics(SM_CXSCREEN));
    }
}

TEST(Strip, FollowsTheTaskbarAsItGrowsAndShrinks) {
    const int dpi = e2e::ScreenDpi();
    e2e::FakeQQ qq;
    qq.Taskbar(Px(600, dpi)).Start();
    e2e::Qinghe app;
    app.Start();
    ASSERT_EQ(RectOf(app.Window()).bottom, CornerBottom(Px(600, dpi), dpi));

    for (int taskbar : {Px(1200, dpi), Px(450, dpi), 0}) {
        SCOPED_TRACE("taskbar " + std::to_string(taskbar) + " pixels");
        const int got = ResizeTaskbar(qq, taskbar);
        EXPECT_TRUE(e2e::WaitUntil([&] {
            return RectOf(app.Window()).bottom == CornerBottom(got, dpi);
        })) << Describe(RectOf(app.Window()));
        EXPECT_EQ(RectOf(app.Window()).right, GetSystemMetrics(SM_CXSCREEN));
    }
}

// Minimized, it has no place on the screen to keep: it takes the new one
// as it comes back.
TEST(Strip, MinimizedItComesBackAboveTheNewTaskbar) {
    const int dpi = e2e::ScreenDpi();
    e2e::FakeQQ qq;
    qq.Taskbar(Px(600, dpi)).Start();
    e2e::Qinghe app;
    app.Start();
    ShowWindowAsync(app.Window(), SW_MINIMIZE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(app.Window()) != FALSE; }));

    const int got = ResizeTaskbar(qq, Px(1200, dpi));
    ShowWindowAsync(app.Window(), SW_RESTORE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsIconic(app.Window()); }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return RectOf(app.Window()).bottom == CornerBottom(got, dpi); }))
        << Describe(RectOf(app.Window()));
}

TEST(Strip, WhereTheUserDraggedItItStaysOnlyPulledBackOntoTheScreen) {
    const int dpi = e2e::ScreenDpi();
    e2e::FakeQQ qq;
    qq.Taskbar(Px(600, dpi)).Start();
    e2e::Qinghe app;
    app.Start();
    const RECT start = RectOf(app.Window());

    DragByCaption(app, -300, -200);
    ASSERT_TRUE(e2e::WaitUntil([&] {
        const RECT r = RectOf(app.Window());
        return r.left == start.left - 300 && r.top == start.top - 200;
    })) << "the drag left the strip at " << Describe(RectOf(app.Window()));
    const RECT dropped = RectOf(app.Window());

    ResizeTaskbar(qq, Px(1200, dpi));
    const RECT afterTaskbar = RectOf(app.Window());
    EXPECT_TRUE(EqualRect(&dropped, &afterTaskbar)) << "moved to " << Describe(afterTaskbar);

    // Dragged partly past the right edge, it comes back just inside as it is
    // let go, and stays there when the taskbar changes again.
    DragByCaption(app, 450, 0);
    const RECT work = WorkAreaOf(app.Window());
    EXPECT_TRUE(e2e::WaitUntil([&] { return RectOf(app.Window()).right == work.right; }))
        << Describe(RectOf(app.Window()));
    const RECT pulled = RectOf(app.Window());
    EXPECT_EQ(pulled.top, dropped.top) << Describe(pulled);
    ResizeTaskbar(qq, Px(600, dpi));
    const RECT afterPull = RectOf(app.Window());
    EXPECT_TRUE(EqualRect(&pulled, &afterPull)) << "moved to " << Describe(afterPull);
}

// Let go with most of it on the screen and the rest past the right edge (x
// 1526-1729 on a 1600-pixel screen), it comes back wholly onto the screen at
// once, at the height it was dropped.
TEST(Strip, LetGoPartlyOffTheScreenItComesBackWhollyOntoIt) {
    const int dpi = e2e::ScreenDpi();
    e2e::FakeQQ qq;
    qq.Taskbar(Px(600, dpi)).Start();
    e2e::Qinghe app;
    app.Start();
    const RECT start = RectOf(app.Window());
    const int width = start.right - start.left, screen = GetSystemMetrics(SM_CXSCREEN);
    const int offScreen = Px(1110, dpi);  // 74 pixels at 96 DPI: 1526-1729 of 1600

    // Held left of the middle, so that the cursor stays on the screen.
    DragByCaption(app, screen - offScreen - start.left, -Px(3000, dpi), Px(600, dpi));
    const RECT work = WorkAreaOf(app.Window());
    EXPECT_TRUE(e2e::WaitUntil([&] {
        const RECT r = RectOf(app.Window());
        return r.left == work.right - width && r.right == work.right;
    })) << "let go at " << screen - offScreen << "-" << screen - offScreen + width << ", now at "
        << Describe(RectOf(app.Window()));
    EXPECT_EQ(RectOf(app.Window()).top, start.top - Px(3000, dpi));
}

// Let go with its caption at the taskbar's height (y 869 on a 900-pixel
// screen), it comes back just above the demo's taskbar, not over it: under
// Wine the work area is the whole screen, and only the taskbar's window says
// where the taskbar is.
TEST(Strip, LetGoOverTheTaskbarItComesBackAboveIt) {
    const int dpi = e2e::ScreenDpi();
    e2e::FakeQQ qq;
    qq.Taskbar(Px(600, dpi)).Start();
    e2e::Qinghe app;
    app.Start();
    const RECT start = RectOf(app.Window()), taskbar = RectOf(qq.TaskbarWindow());
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    const int grabY =
        start.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;

    DragByCaption(app, -300, screen - 31 - grabY);
    EXPECT_TRUE(e2e::WaitUntil([&] { return RectOf(app.Window()).bottom == taskbar.top; }))
        << "now at " << Describe(RectOf(app.Window())) << ", the taskbar at " << Describe(taskbar);
    const RECT strip = RectOf(app.Window());
    RECT overlap{};
    EXPECT_FALSE(IntersectRect(&overlap, &strip, &taskbar)) << Describe(overlap);
    EXPECT_EQ(strip.left, start.left - 300) << Describe(strip);
}

// At a new scale the strip takes the new size Windows suggests, its list
// items grow with the font, and it keeps to its corner, unless the user had
// put it elsewhere, where it stays.
TEST(Strip, AtANewScaleItKeepsItsPlaceAndItsListItemsGrow) {
    const int dpi = e2e::ScreenDpi(), newDpi = dpi * 3 / 2;
    for (bool dragged : {false, true}) {
        SCOPED_TRACE(dragged ? "dragged by the user" : "in its corner");
        e2e::FakeQQ qq;
        qq.Taskbar(Px(600, dpi)).Start();
        e2e::Qinghe app;
        app.Start();
        const HWND combo = app.Control(IDC_COMBO_QQ);
        ASSERT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), Px(300, dpi));
        if (dragged) {
            const RECT start = RectOf(app.Window());
            DragByCaption(app, -300, -200);
            ASSERT_TRUE(e2e::WaitUntil([&] { return RectOf(app.Window()).top == start.top - 200; }))
                << "from " << Describe(start) << " to " << Describe(RectOf(app.Window()));
        }

        const RECT before = RectOf(app.Window());
        const RECT suggested{before.left, before.top,
                             before.left + MulDiv(before.right - before.left, newDpi, dpi),
                             before.top + MulDiv(before.bottom - before.top, newDpi, dpi)};
        ChangeScale(app, newDpi, suggested);

        const RECT after = RectOf(app.Window());
        EXPECT_EQ(after.right - after.left, suggested.right - suggested.left);
        EXPECT_EQ(after.bottom - after.top, suggested.bottom - suggested.top);
        if (dragged) {
            EXPECT_EQ(after.left, suggested.left) << Describe(after);
            EXPECT_EQ(after.top, suggested.top) << Describe(after);
        } else {
            EXPECT_EQ(after.right, GetSystemMetrics(SM_CXSCREEN)) << Describe(after);
            EXPECT_NEAR(after.bottom, CornerBottom(Px(600, dpi), newDpi), 1) << Describe(after);
        }
        EXPECT_GE(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), Px(300, newDpi))
            << "the drop-down's items kept their old height";
    }
}

}  // namespace
