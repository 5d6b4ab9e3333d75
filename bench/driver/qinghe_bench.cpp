// qinghe_bench.exe: start-up, memory and capture-and-send of the real 青禾.exe,
// measured from outside as a user's desktop would see them.
//
//   qinghe_bench.exe startup TURNS QINGHE_EXE MINIMAL_EXE [TAG]
//       start each program TURNS times, taking turns: time to a visible main
//       window and to input idle, then the peak working set and the CPU time
//       used once it is up
//   qinghe_bench.exe capture QINGHE_EXE [hide]
//       one capture-and-send into a chat window of this process that stamps
//       every key it receives: click to last key, and 青禾's CPU time over
//       the run, with "截屏时隐藏" ticked when asked; and, as the floor of
//       that CPU time, 青禾's screen capture alone (desktop_win32.cpp) run
//       here just before
//
// Prints one "name value" line per figure (milliseconds, KiB or a share of one
// core) for bench/run.sh to gather.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>

#include "common/bench.h"
#include "desktop/desktop.h"
#include "resources/resource_ids.h"

namespace {

constexpr wchar_t kMainWindowClass[] = L"Form截屏";
constexpr double kStartTimeout = 10;
constexpr UINT kSendTimeoutMs = 2000;

// ---- start-up

struct Started {
    HWND window = nullptr;
    double visible = 0;  // seconds from CreateProcess to a visible main window
    double idle = 0;     // ... to its first wait for input
};

// Polls every millisecond, the figures' resolution; what the polling asks of
// the Wine server it asks alike while either program starts.
Started StartAndWait(bench::Child& child, const std::wstring& exe) {
    Started started;
    const double start = bench::Now();
    child.Start(exe);
    while (!(started.window = bench::VisibleWindowOf(child.Id(), kMainWindowClass))) {
        if (!child.Running() || bench::Now() - start > kStartTimeout) {
            bench::Fail("the program showed no main window");
        }
        Sleep(1);
    }
    started.visible = bench::Now() - start;
    WaitForInputIdle(child.Handle(), 5000);
    started.idle = bench::Now() - start;
    return started;
}

std::wstring FileName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void MeasureStartup(const char* label, const std::wstring& exe) {
    bench::Child child;
    const Started started = StartAndWait(child, exe);
    Sleep(300);  // painted and settled: what a user would now be looking at
    const double peak = bench::PeakWorkingSet(child.Id());
    // Less swayed than the wall time by whatever else the machine is doing.
    const double cpu = bench::CpuClock(child.Id(), FileName(exe)).Seconds();
    child.Kill();

    char name[64];
    std::snprintf(name, sizeof name, "startup.visible.%s", label);
    bench::Report(name, started.visible * 1e3);
    std::snprintf(name, sizeof name, "startup.idle.%s", label);
    bench::Report(name, started.idle * 1e3);
    std::snprintf(name, sizeof name, "memory.peak.%s", label);
    bench::Report(name, peak / 1024);
    std::snprintf(name, sizeof name, "startup.cpu.%s", label);
    bench::Report(name, cpu * 1e3);
}

// TAG, when given, goes after each figure's name: startup.visible.qinghe.TAG.
int Startup(int turns, const std::wstring& qinghe, const std::wstring& minimal,
            const std::string& tag) {
    const std::string qingheLabel = tag.empty() ? "qinghe" : "qinghe." + tag;
    const std::string minimalLabel = tag.empty() ? "minimal" : "minimal." + tag;
    // The first start of each after the Wine server came up reads files from
    // disk; it is not what a user waits for the second time.
    {
        bench::Child warm;
        StartAndWait(warm, qinghe);
        warm.Kill();
        StartAndWait(warm, minimal);
    }
    for (int turn = 0; turn < turns; ++turn) {
        if (turn % 2 == 0) {
            MeasureStartup(qingheLabel.c_str(), qinghe);
            MeasureStartup(minimalLabel.c_str(), minimal);
        } else {
            MeasureStartup(minimalLabel.c_str(), minimal);
            MeasureStartup(qingheLabel.c_str(), qinghe);
        }
    }
    return 0;
}

// ---- capture and send

struct KeyStamp {
    double time;
    UINT message;
    WPARAM key;
};

// The chat window: a QQ-classed window on a thread of its own that notes when
// each key message reaches it.
class StampingChat {
public:
    StampingChat() = default;
    StampingChat(const StampingChat&) = delete;
    StampingChat& operator=(const StampingChat&) = delete;
    ~StampingChat() {
        if (!thread_) return;
        PostMessageW(window_, WM_CLOSE, 0, 0);
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
        CloseHandle(ready_);
    }

    void Start() {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        if (!thread_ || WaitForSingleObject(ready_, 5000) != WAIT_OBJECT_0 || !window_) {
            bench::Fail("the chat window did not come up");
        }
    }
    HWND Window() const { return window_; }
    int Count() const { return count_.load(std::memory_order_acquire); }
    const KeyStamp& At(int i) const { return stamps_[i]; }

private:
    static constexpr int kCapacity = 1024;

    static DWORD WINAPI Run(void* self) {
        static_cast<StampingChat*>(self)->Pump();
        return 0;
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<StampingChat*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            if (self) self->Stamp(message, wParam);
            return 0;  // Alt+S must not open the system menu loop
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void Stamp(UINT message, WPARAM key) {
        const int i = count_.load(std::memory_order_relaxed);
        if (i == kCapacity) return;
        stamps_[i] = {bench::Now(), message, key};
        count_.store(i + 1, std::memory_order_release);
    }

    void Pump() {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = L"TXGuiFoundation";
        RegisterClassExW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"基准测试聊天窗口",
                                  WS_OVERLAPPEDWINDOW, 200, 150, 480, 360, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        if (window_) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            ShowWindow(window_, SW_SHOWNOACTIVATE);
        }
        SetEvent(ready_);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    HWND window_ = nullptr;
    KeyStamp stamps_[kCapacity] = {};
    std::atomic<int> count_{0};
};

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &result)) {
        bench::Fail("青禾 did not answer");
    }
    return static_cast<LRESULT>(result);
}

// A message box of 青禾's: here it can only mean something went wrong.
bool MessageBoxShown(DWORD processId) { return bench::VisibleWindowOf(processId, L"#32770"); }

// The one piece of real work in a capture-and-send, alone: 青禾's own screen
// capture to the clipboard, run here with the same windows on the screen as
// when 青禾 makes its own.
void MeasureScreenCapture(const char* mode) {
    char cpuName[64], wallName[64];
    std::snprintf(cpuName, sizeof cpuName, "capture.%s.alone_cpu_ms", mode);
    std::snprintf(wallName, sizeof wallName, "capture.%s.alone_wall_ms", mode);
    // The clipboard is only ever opened with an owner window, as 青禾's own.
    const HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    for (int turn = 0; turn < 3; ++turn) {
        const double start = bench::Now(), cpu = bench::ThisThreadCpuSeconds();
        desktop::CaptureScreenToClipboard(reinterpret_cast<desktop::Window>(owner), 1.0);
        bench::Report(cpuName, (bench::ThisThreadCpuSeconds() - cpu) * 1e3);
        bench::Report(wallName, (bench::Now() - start) * 1e3);
    }
    DestroyWindow(owner);
}

int Capture(const std::wstring& qinghe, bool hide) {
    const char* mode = hide ? "hide" : "show";
    // What every capture has to copy.
    bench::Report("screen.width", GetSystemMetrics(SM_CXSCREEN));
    bench::Report("screen.height", GetSystemMetrics(SM_CYSCREEN));
    StampingChat chat;
    chat.Start();
    bench::Child app;
    const HWND main = StartAndWait(app, qinghe).window;
    const HWND combo = GetDlgItem(main, IDC_COMBO_QQ);
    const bench::CpuClock cpuClock(app.Id(), FileName(qinghe));

    // With exactly one chat window, "刷新" chooses it without a word.
    PostMessageW(GetDlgItem(main, IDC_COMMAND_REFRESH), BM_CLICK, 0, 0);
    const double listDeadline = bench::Now() + 5;
    while (!(Send(combo, CB_GETCURSEL, 0, 0) == 0 &&
             Send(combo, CB_GETITEMDATA, 0, 0) == reinterpret_cast<LRESULT>(chat.Window()))) {
        if (MessageBoxShown(app.Id()) || bench::Now() > listDeadline) {
            bench::Fail("刷新 did not choose the one chat window");
        }
        Sleep(5);
    }
    if (hide) Send(GetDlgItem(main, IDC_CHECK_HIDE), BM_SETCHECK, BST_CHECKED, 0);
    MeasureScreenCapture(mode);
    Sleep(300);

    // What this driver looks at every millisecond while 青禾 works. The floor
    // is the idle program watched the same way for a second, so whatever the
    // watching costs 青禾 is in both.
    bool hidden = false;
    const auto watch = [&] {
        if (MessageBoxShown(app.Id())) bench::Fail("青禾 could not reach the chat window");
        hidden = hidden || !IsWindowVisible(main);
        Sleep(1);
    };
    const double idleStart = bench::Now(), idleCpu = cpuClock.Seconds();
    while (bench::Now() - idleStart < 1) watch();
    const double idleShare = (cpuClock.Seconds() - idleCpu) / (bench::Now() - idleStart);
    hidden = false;

    const int keysBefore = chat.Count();
    const double cpuBefore = cpuClock.Seconds();
    const double click = bench::Now();
    PostMessageW(GetDlgItem(main, IDC_COMMAN_CAPTURE), BM_CLICK, 0, 0);

    // The last key of the run is the release of Enter in Ctrl+Enter.
    int last = -1, paste = -1;
    while (last < 0) {
        for (int i = keysBefore; i < chat.Count() && last < 0; ++i) {
            const KeyStamp& key = chat.At(i);
            if (paste < 0 && key.message == WM_KEYDOWN && key.key == 'V') paste = i;
            if (key.message == WM_KEYUP && key.key == VK_RETURN) last = i;
        }
        if (bench::Now() - click > 10) bench::Fail("the chat window got no Ctrl+Enter");
        watch();
    }

    // The run ends with 0.5 s of waiting, then the window shows again; when it
    // hid, its return marks the end, otherwise the wait is timed from the key.
    if (hide) {
        if (!hidden) bench::Fail("青禾 did not hide");
        while (!IsWindowVisible(main)) {
            if (bench::Now() - click > 10) bench::Fail("青禾 did not come back");
            watch();
        }
    } else {
        const double due = chat.At(last).time + 0.5;
        while (bench::Now() < due) watch();
    }
    const double end = bench::Now();
    const double cpu = cpuClock.Seconds() - cpuBefore;
    if (chat.Count() - keysBefore < 12) bench::Fail("the chat window got fewer than 12 keys");

    const auto report = [mode](const char* figure, double value) {
        char name[64];
        std::snprintf(name, sizeof name, "capture.%s.%s", mode, figure);
        bench::Report(name, value);
    };
    report("last_key", (chat.At(last).time - click) * 1e3);
    if (paste >= 0) report("paste", (chat.At(paste).time - click) * 1e3);
    report("cpu_ms", cpu * 1e3);
    report("wall_ms", (end - click) * 1e3);
    report("cpu_share", cpu / (end - click));
    report("idle_share", idleShare);
    report("fine_cpu_clock", cpuClock.Fine() ? 1 : 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"startup" && (argc == 5 || argc == 6)) {
        return Startup(std::wcstol(argv[2], nullptr, 10), argv[3], argv[4],
                       argc == 6 ? bench::Utf8(argv[5]) : std::string());
    }
    if (command == L"capture" && (argc == 3 || argc == 4)) {
        return Capture(argv[2], argc == 4 && std::wstring(argv[3]) == L"hide");
    }
    std::fprintf(stderr,
                 "usage: qinghe_bench.exe startup TURNS QINGHE_EXE MINIMAL_EXE [TAG]\n"
                 "       qinghe_bench.exe capture QINGHE_EXE [hide]\n");
    return 2;
}
