// live_bench.exe: how 青禾's selector follows the desktop once "刷新" was
// clicked, and what that costs while nothing happens.
//
//   live_bench.exe WINDOW_HOST QINGHE_EXE COUNT IDLE_SECONDS TURNS QQ_EXE [TAG]
//
// window_host.exe (another process, as QQ is) makes COUNT chat windows among
// COUNT others. QQ_EXE, the tests' stand-in for QQ named QQ.exe, adds the
// newer client's main window and two chat windows of its own, each with a
// page whose header names a conversation, and, once "刷新" was clicked, opens
// a classic chat window, as a user does. With TAG, the figures are named
// live.TAG.* (bench/run.sh runs it so with Wine on one CPU).
// 青禾 idles IDLE_SECONDS before its first "刷新" (the floor: it follows
// nothing yet) and as long after it and the chat's opening; both times its
// CPU, its threads' wakes and the pages it had read (the stand-in logs each
// question for a page's tree) are counted. Then chat windows are made and
// destroyed one at a time: the time from a window's creation to its entry in
// the selector, and from its destruction to the entry's leaving, TURNS times.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "common/bench.h"
#include "resources/resource_ids.h"
#include "tests/e2e/common/fake_desktop_text.h"

namespace {

constexpr UINT kSendTimeoutMs = 2000;
constexpr UINT kCreateMessage = WM_APP + 2;
constexpr UINT kDestroyMessage = WM_APP + 3;
// The stand-in's classic chat that opens after "刷新": its index among the
// scenario's windows, as the stand-in's control window takes it.
constexpr WPARAM kLaterChat = 3;

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &result)) {
        bench::Fail("a window did not answer");
    }
    return static_cast<LRESULT>(result);
}

constexpr double kFollowSeconds = 10;

// Seconds until the selector holds that many entries, kFollowSeconds at most:
// a selector that lags that long is a figure, not a failed run.
double UntilCount(HWND combo, LRESULT count) {
    const double start = bench::Now();
    while (Send(combo, CB_GETCOUNT) != count) {
        if (bench::Now() - start > kFollowSeconds) {
            std::fprintf(stderr, "bench: the selector did not follow the desktop within %.0f s\n",
                         kFollowSeconds);
            break;
        }
        Sleep(1);
    }
    return bench::Now() - start;
}

// The stand-in's files, named for this run.
std::wstring TempFile(const wchar_t* what) { return bench::TempFile(L"live", what); }

// The newer client's windows as a user of it has them: its main window with
// a conversation open, and two conversations in windows of their own; and a
// classic chat window, not yet open. Returns the stand-in's control window
// once it has them all in place.
HWND StartQQ(bench::Child& qq, const std::wstring& exe) {
    const std::wstring scenario = TempFile(L".scenario"), handles = TempFile(L".handles");
    bench::WriteText(
        scenario,
        "window\tmain\tChrome_WidgetWin_1\tvisible\tQQ\n"
        "page\tmain\theader\t\xe5\x8d\x96\xe5\xae\xb6\xe7\x94\xb2\n"  // 卖家甲
        "window\tone\tChrome_WidgetWin_1\tvisible\t\xe5\x8d\x96\xe5\xae\xb6\xe4\xb9\x99\n"
        "page\tone\theader\t\xe5\x8d\x96\xe5\xae\xb6\xe4\xb9\x99\n"  // 卖家乙
        "window\ttwo\tChrome_WidgetWin_1\tvisible\t\xe5\x8d\x96\xe5\xae\xb6\xe4\xb8\x99\n"
        "page\ttwo\theader\t\xe5\x8d\x96\xe5\xae\xb6\xe4\xb8\x99\n"  // 卖家丙
        "window\tlater\tTXGuiFoundation\tlater\t\xe5\x8d\x96\xe5\xae\xb6\xe4\xb8\x81\n");  // 卖家丁
    DeleteFileW(handles.c_str());
    qq.Start(exe, bench::Quoted(scenario) + L" " + bench::Quoted(handles) + L" " +
                      bench::Quoted(TempFile(L".log")));
    std::string written;
    for (const double due = bench::Now() + 30;
         (written = bench::ReadSmallFile(handles)).find("ready\n") == std::string::npos;
         Sleep(10)) {
        if (bench::Now() > due || !qq.Running()) {
            bench::Fail("QQ.exe did not get its windows ready");
        }
    }
    const size_t at = written.find("control\t");
    if (at == std::string::npos) bench::Fail("QQ.exe named no control window");
    return reinterpret_cast<HWND>(std::strtoull(written.c_str() + at + 8, nullptr, 16));
}

// How often the stand-in has been asked for a page's tree so far: a line
// "page NAME asked" in its log each time.
int PageReads() {
    const std::string log = bench::ReadSmallFile(TempFile(L".log"));
    int reads = 0;
    for (size_t start = 0, end; start < log.size(); start = end + 1) {
        end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        reads += line.starts_with("page\t") && line.ends_with("\tasked");
    }
    return reads;
}

std::string g_prefix = "live";

void Report(const char* figure, double value) {
    bench::Report((g_prefix + "." + figure).c_str(), value);
}

// The CPU of every thread of 青禾's, a page read's that ended included; the
// threads' wakes looked at every quarter second, so that few of those
// threads end unseen.
void MeasureIdle(const bench::CpuClock& clock, double seconds, const char* label) {
    const double start = bench::Now(), cpu = clock.ProcessSeconds(), wakes = clock.Switches();
    const int reads = PageReads();
    while (bench::Now() - start < seconds) {
        Sleep(250);
        clock.Switches();
    }
    const double wall = bench::Now() - start;
    char name[64];
    std::snprintf(name, sizeof name, "idle.%s.page_reads", label);
    Report(name, PageReads() - reads);
    std::snprintf(name, sizeof name, "idle.%s.cpu_share", label);
    Report(name, (clock.ProcessSeconds() - cpu) / wall);
    std::snprintf(name, sizeof name, "idle.%s.wakes_per_s", label);
    Report(name, (clock.Switches() - wakes) / wall);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 7 || argc > 8) {
        std::fprintf(stderr,
                     "usage: live_bench.exe WINDOW_HOST QINGHE_EXE COUNT IDLE_SECONDS TURNS QQ_EXE "
                     "[TAG]\n");
        return 2;
    }
    const std::wstring qinghe = argv[2];
    const int count = std::wcstol(argv[3], nullptr, 10);
    const double idleSeconds = std::wcstod(argv[4], nullptr);
    const int turns = std::wcstol(argv[5], nullptr, 10);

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
    bench::Child qq;
    const HWND qqControl = StartQQ(qq, argv[6]);
    if (argc == 8) g_prefix += "." + bench::Utf8(argv[7]);

    bench::Child app;
    app.Start(qinghe);
    const HWND main = bench::WaitForVisibleWindow(app.Id(), L"Form截屏");
    WaitForInputIdle(app.Handle(), 5000);
    const HWND combo = GetDlgItem(main, IDC_COMBO_QQ);
    const size_t slash = qinghe.find_last_of(L"\\/");
    const bench::CpuClock clock(app.Id(),
                                qinghe.substr(slash == std::wstring::npos ? 0 : slash + 1));
    Report("windows", 2.0 * count + 4);
    Report("idle_s", idleSeconds);
    Report("fine_cpu_clock", clock.Fine() ? 1 : 0);
    Sleep(1000);
    MeasureIdle(clock, idleSeconds, "before");

    // With several chat windows "刷新" says so once the list is filled.
    PostMessageW(GetDlgItem(main, IDC_COMMAND_REFRESH), BM_CLICK, 0, 0);
    const HWND box = bench::WaitForVisibleWindow(app.Id(), L"#32770");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    // The message comes once the list is filled: whatever it holds then.
    while (IsWindow(box)) Sleep(1);
    const LRESULT listed = Send(combo, CB_GETCOUNT) + 1;
    if (listed < count + 2) bench::Fail("青禾 listed too few chat windows");
    // A classic chat opened after "刷新", beside the newer client's pages.
    if (!Send(qqControl, fake_desktop_text::kOpenMessage, kLaterChat)) {
        bench::Fail("QQ.exe opened no chat window");
    }
    if (UntilCount(combo, listed) > kFollowSeconds) bench::Fail("青禾 did not list the new chat");
    Sleep(1000);
    MeasureIdle(clock, idleSeconds, "after");

    for (int turn = 0; turn < turns; ++turn) {
        const HWND chat = reinterpret_cast<HWND>(Send(host, kCreateMessage, turn));
        if (!chat) bench::Fail("window_host made no window");
        Report("created_ms", UntilCount(combo, listed + 1) * 1e3);
        // Spread over the look's period, as the user's actions are.
        Sleep(static_cast<DWORD>(100 + turn * 43 % 400));
        Send(host, kDestroyMessage, reinterpret_cast<WPARAM>(chat));
        Report("closed_ms", UntilCount(combo, listed) * 1e3);
        Sleep(static_cast<DWORD>(100 + turn * 71 % 400));
    }
    return 0;
}
