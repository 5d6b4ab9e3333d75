// live_bench.exe: how 青禾's selector follows the desktop once "刷新" was
// clicked, and what that costs while nothing happens.
//
//   live_bench.exe WINDOW_HOST QINGHE_EXE COUNT IDLE_SECONDS
//
// window_host.exe (another process, as QQ is) makes COUNT chat windows among
// COUNT others. 青禾 idles IDLE_SECONDS before its first "刷新" (the floor: it
// follows nothing yet) and as long after it; both times its CPU and its
// threads' wakes are counted. Then chat windows are made and destroyed one at
// a time: the time from a window's creation to its entry in the selector, and
// from its destruction to the entry's leaving.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "common/bench.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT kSendTimeoutMs = 2000;
constexpr UINT kCreateMessage = WM_APP + 2;
constexpr UINT kDestroyMessage = WM_APP + 3;
constexpr int kTurns = 10;

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &result)) {
        bench::Fail("a window did not answer");
    }
    return static_cast<LRESULT>(result);
}

// Seconds until the selector holds that many entries.
double UntilCount(HWND combo, LRESULT count) {
    const double start = bench::Now();
    while (Send(combo, CB_GETCOUNT) != count) {
        if (bench::Now() - start > 10) bench::Fail("the selector did not follow the desktop");
        Sleep(1);
    }
    return bench::Now() - start;
}

void MeasureIdle(const bench::CpuClock& clock, double seconds, const char* label) {
    const double start = bench::Now(), cpu = clock.Seconds(), wakes = clock.Switches();
    Sleep(static_cast<DWORD>(seconds * 1000));
    const double wall = bench::Now() - start;
    char name[64];
    std::snprintf(name, sizeof name, "live.idle.%s.cpu_share", label);
    bench::Report(name, (clock.Seconds() - cpu) / wall);
    std::snprintf(name, sizeof name, "live.idle.%s.wakes_per_s", label);
    bench::Report(name, (clock.Switches() - wakes) / wall);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: live_bench.exe WINDOW_HOST QINGHE_EXE COUNT IDLE_SECONDS\n");
        return 2;
    }
    const std::wstring qinghe = argv[2];
    const int count = std::wcstol(argv[3], nullptr, 10);
    const double idleSeconds = std::wcstod(argv[4], nullptr);

    wchar_t eventName[64];
    std::swprintf(eventName, 64, L"qinghe-live-bench-%lu", GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName);
    bench::Child windows;
    windows.Start(argv[1], std::to_wstring(count) + L" " + eventName);
    HANDLE waitFor[2] = {ready, windows.Handle()};
    if (WaitForMultipleObjects(2, waitFor, FALSE, 60000) != WAIT_OBJECT_0) {
        bench::Fail("window_host.exe did not get its windows ready");
    }
    const HWND host = FindWindowW(L"TXGuiFoundation", nullptr);

    bench::Child app;
    app.Start(qinghe);
    const HWND main = bench::WaitForVisibleWindow(app.Id(), L"Form截屏");
    WaitForInputIdle(app.Handle(), 5000);
    const HWND combo = GetDlgItem(main, IDC_COMBO_QQ);
    const size_t slash = qinghe.find_last_of(L"\\/");
    const bench::CpuClock clock(app.Id(),
                                qinghe.substr(slash == std::wstring::npos ? 0 : slash + 1));
    bench::Report("live.windows", 2.0 * count);
    bench::Report("live.fine_cpu_clock", clock.Fine() ? 1 : 0);
    Sleep(1000);
    MeasureIdle(clock, idleSeconds, "before");

    // With several chat windows "刷新" says so once the list is filled.
    PostMessageW(GetDlgItem(main, IDC_COMMAND_REFRESH), BM_CLICK, 0, 0);
    const HWND box = bench::WaitForVisibleWindow(app.Id(), L"#32770");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    const LRESULT listed = count + 1;
    UntilCount(combo, listed);
    while (IsWindow(box)) Sleep(1);
    Sleep(1000);
    MeasureIdle(clock, idleSeconds, "after");

    for (int turn = 0; turn < kTurns; ++turn) {
        const HWND chat = reinterpret_cast<HWND>(Send(host, kCreateMessage, turn));
        if (!chat) bench::Fail("window_host made no window");
        bench::Report("live.created_ms", UntilCount(combo, listed + 1) * 1e3);
        // Spread over the look's period, as the user's actions are.
        Sleep(static_cast<DWORD>(100 + turn * 43 % 400));
        Send(host, kDestroyMessage, reinterpret_cast<WPARAM>(chat));
        bench::Report("live.closed_ms", UntilCount(combo, listed) * 1e3);
        Sleep(static_cast<DWORD>(100 + turn * 71 % 400));
    }
    return 0;
}
