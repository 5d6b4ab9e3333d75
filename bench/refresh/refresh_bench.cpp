// refresh_bench.exe: what "刷新" costs against the reads it cannot do without.
//
//   refresh_bench.exe WINDOW_HOST [--qinghe QINGHE_EXE | --chromium [TAG] |
//                     --busy-only TAG] COUNT...
//
// For each COUNT, window_host.exe (another process, as QQ is) makes COUNT
// chat windows among COUNT others; then this times chat_list::ListChatWindows
// with the real desktop services against the message-based reads it replaced:
// the Z-order walk from FindWindowW, GetClassNameW of every window, and a
// title read with SendMessageTimeoutW(WM_GETTEXT) of every chat window. The
// two take turns so drift in the machine falls on both alike. Then it times
// the listing again while window_host's thread is busy, as QQ's is while it
// loads a history, against the same desktop not busy, timed in turns alike.
// With --qinghe, also the whole "刷新" of the real program as a user meets
// it: from the posted click to the message box that follows the filled list.
// With --chromium, the others are Chrome_WidgetWin_1 windows, the newer QQ
// client's class, of window_host (a process that is not QQ.exe): the listing
// against the same reads, and the process check alone, as the listing makes
// it (the process list read once), as it was made before (each process's
// image asked once) and asked of every such window; with
// TAG, its figures are named refresh.chromium.TAG.* (bench/run.sh runs it so
// with Wine on one CPU).
// With --busy-only, only the busy case, its figures named refresh.TAG.busy.N
// and refresh.TAG.free.N (bench/run.sh runs it so with Wine on one CPU).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "common/bench.h"
#include "desktop/desktop.h"
#include "main_window/chat_judgement.h"
#include "main_window/chat_list.h"
#include "main_window/process_lookup.h"
#include "resources/resource_ids.h"

namespace {

constexpr wchar_t kChatClass[] = L"TXGuiFoundation";
// Posted to a window of window_host: its thread is busy for wParam milliseconds.
constexpr UINT kBusyMessage = WM_APP + 1;

struct Walk {
    int visited = 0;
    int chats = 0;
};

// The reads a refresh made before titles came from the stored caption: every
// title asked of its window, nothing kept.
Walk MessageReads() {
    Walk walk;
    wchar_t className[desktop::kTextBufferSize];
    wchar_t title[desktop::kTextBufferSize];
    for (HWND window = FindWindowW(kChatClass, nullptr); window;
         window = GetWindow(window, GW_HWNDNEXT)) {
        ++walk.visited;
        const int length = GetClassNameW(window, className, desktop::kTextBufferSize);
        if (length <= 0 || std::wcscmp(className, kChatClass) != 0) continue;
        DWORD_PTR copied = 0;
        title[0] = L'\0';
        if (SendMessageTimeoutW(window, WM_GETTEXT, desktop::kTextBufferSize,
                                reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                200, &copied) &&
            title[0] != L'\0') {
            ++walk.chats;
        }
    }
    return walk;
}

double TimeListing(size_t& entries) {
    const double start = bench::Now();
    const chat_list::Listing listing = chat_list::ListChatWindows();
    const double elapsed = bench::Now() - start;
    entries = listing.entries.size();
    return elapsed;
}

double TimeMessageReads(Walk& walk) {
    const double start = bench::Now();
    walk = MessageReads();
    return bench::Now() - start;
}

// Fewer turns where one takes long; enough that a median means something.
int TurnsFor(int count) { return count >= 1000 ? 9 : count >= 100 ? 15 : 21; }

// Click to message box: with several chat windows 青禾 always says so.
void MeasureApp(const std::wstring& qinghe, const char* name) {
    bench::Child app;
    app.Start(qinghe);
    const HWND main = bench::WaitForVisibleWindow(app.Id(), L"Form截屏");
    WaitForInputIdle(app.Handle(), 5000);
    for (int turn = 0; turn < 3; ++turn) {
        const double click = bench::Now();
        PostMessageW(GetDlgItem(main, IDC_COMMAND_REFRESH), BM_CLICK, 0, 0);
        const HWND box = bench::WaitForVisibleWindow(app.Id(), L"#32770");
        bench::Report(name, (bench::Now() - click) * 1e3);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        for (const double due = bench::Now() + 5; IsWindow(box); Sleep(1)) {
            if (bench::Now() > due) bench::Fail("青禾's message box did not close");
        }
    }
}

// Whether the window's thread answers a message within the time.
bool Answers(HWND window, UINT timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

// Posts window_host's thread a busy spell and returns once it is in it.
void MakeBusy(HWND host, DWORD ms) {
    PostMessageW(host, kBusyMessage, ms, 0);
    // A message sent before it took the posted one would still be answered.
    const double start = bench::Now();
    while (Answers(host, 20)) {
        if (bench::Now() - start > 1) bench::Fail("window_host did not turn busy");
    }
}

// How long the benchmark rests before each timed listing or message-based
// walk, busy or free alike, as a user's click comes after a rest. Under Wine each
// read is a round trip to the Wine server, and what a round trip costs
// depends on what ran just before: soon after another listing the scheduler
// keeps this process and the server on different CPUs, and every trip waits
// for the other one to wake (at 1,000 windows about 56 ms rested, 200-400 ms
// straight after another listing, about half the time still slow after
// 100 ms, never after 500 ms; with Wine on one CPU always 56 ms). Timed
// without the same rest, busy and free differ by that alone.
constexpr DWORD kRestMs = 500;

// One listing, timed after the rest; checks that it listed every chat window.
double TimeRestedListing(int count) {
    Sleep(kRestMs);
    size_t entries = 0;
    const double elapsed = TimeListing(entries);
    if (entries != static_cast<size_t>(count) + 1) bench::Fail("a busy desktop listed wrong");
    return elapsed;
}

// The listing while window_host's one thread is busy, against the same
// listing with the thread free, in turns whose order alternates, each made
// the same way: the thread's state set and seen to hold, the rest, the
// listing. Each spell is a few times the slowest listing yet long, and always
// under 5 s, after which Wine would count the thread as hung.
void MeasureWhileBusy(int count, const char* tag) {
    char busyName[64], freeName[64];
    std::snprintf(busyName, sizeof busyName, "refresh.%s%sbusy.%d", tag, *tag ? "." : "", count);
    std::snprintf(freeName, sizeof freeName, "refresh.%s%sfree.%d", tag, *tag ? "." : "", count);
    const HWND host = FindWindowW(kChatClass, nullptr);
    double slowest = TimeRestedListing(count);
    for (int turn = 0; turn < 12; ++turn) {
        double busy = 0, free = 0;
        for (int half = 0; half < 2; ++half) {
            if ((half == 0) == (turn % 2 == 0)) {
                const DWORD spellMs = 200 + kRestMs + static_cast<DWORD>(slowest * 3e3);
                MakeBusy(host, spellMs < 4500 ? spellMs : 4500);
                busy = TimeRestedListing(count);
                if (Answers(host, 5)) bench::Fail("the busy spell ended before the listing did");
                if (!Answers(host, 10000)) bench::Fail("window_host stayed busy");
            } else {
                if (!Answers(host, 10000)) bench::Fail("window_host stayed busy");
                free = TimeRestedListing(count);
            }
        }
        if (busy > slowest) slowest = busy;
        if (free > slowest) slowest = free;
        bench::Report(busyName, busy * 1e3);
        bench::Report(freeName, free * 1e3);
    }
}

// The listing and the message-based reads once each, each after the same
// rest, which goes first taking turns, so that drift in the machine falls on
// both alike.
struct Times {
    double list, messages;
};

Times TimeInTurn(int turn, size_t& entries, Walk& walk) {
    Times times;
    for (int half = 0; half < 2; ++half) {
        Sleep(kRestMs);
        if ((half == 0) == (turn % 2 == 0)) {
            times.list = TimeListing(entries);
        } else {
            times.messages = TimeMessageReads(walk);
        }
    }
    return times;
}

// The process check of these windows: as the listing makes it (the first
// windows asked, each process's image once, then the process list read once,
// each further window's process asked only while QQ.exe runs, which here it
// does not); as it was made before (each window's process, each process's
// image asked once); or each window's image asked.
enum class Check { kListed, kOncePerProcess, kEveryWindow };

// Whether an image file, a full path or a name alone, is QQ.exe, as the
// listing tells it.
bool IsQQImage(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return _wcsicmp(path.c_str() + (separator == std::wstring::npos ? 0 : separator + 1), L"qq.exe") == 0;
}

double TimeProcessCheck(const std::vector<desktop::Window>& windows, Check check) {
    const double start = bench::Now();
    int qq = 0;
    std::vector<std::uint32_t> asked;
    for (size_t i = 0; i < windows.size(); ++i) {
        if (check == Check::kListed && i == size_t{process_lookup::kWindowsAskedBeforeTheList}) {
            std::vector<std::uint32_t> running;
            for (const desktop::RunningProcess& p : desktop::RunningProcesses()) {
                if (IsQQImage(p.image)) running.push_back(p.id);
            }
            for (; i < windows.size() && !running.empty(); ++i) {
                const std::uint32_t process = desktop::ProcessOf(windows[i]);
                for (const std::uint32_t p : running) qq += p == process;
            }
            break;
        }
        const std::uint32_t process = desktop::ProcessOf(windows[i]);
        bool known = false;
        for (const std::uint32_t p : asked) known = known || p == process;
        if (known && check != Check::kEveryWindow) continue;
        asked.push_back(process);
        qq += IsQQImage(desktop::ProcessImage(process));
    }
    const double elapsed = bench::Now() - start;
    if (qq != 0) bench::Fail("window_host counted as QQ");
    return elapsed;
}

std::string g_chromiumTag;

void MeasureChromium(int count) {
    std::vector<desktop::Window> chromium;
    int visited = 0;
    for (const desktop::Window window : desktop::TopLevelWindows()) {
        ++visited;
        if (desktop::ClassName(window) == chat_judgement::kQQNTWindowClass)
            chromium.push_back(window);
    }
    if (chromium.size() != static_cast<size_t>(count)) bench::Fail("window_host made too few windows");
    size_t entries = 0;
    Walk walk;
    char listName[64], messagesName[64], onceName[64], perProcessName[64], everyName[64], name[64];
    std::snprintf(listName, sizeof listName, "refresh.chromium%s.list.%d",
                  g_chromiumTag.c_str(), count);
    std::snprintf(messagesName, sizeof messagesName, "refresh.chromium%s.messages.%d",
                  g_chromiumTag.c_str(), count);
    std::snprintf(onceName, sizeof onceName, "refresh.chromium%s.check.%d",
                  g_chromiumTag.c_str(), count);
    std::snprintf(perProcessName, sizeof perProcessName, "refresh.chromium%s.check_per_process.%d",
                  g_chromiumTag.c_str(), count);
    std::snprintf(everyName, sizeof everyName, "refresh.chromium%s.check_every.%d",
                  g_chromiumTag.c_str(), count);
    TimeListing(entries);
    TimeMessageReads(walk);
    for (int turn = 0; turn < TurnsFor(count); ++turn) {
        const auto [list, messages] = TimeInTurn(turn, entries, walk);
        if (entries != static_cast<size_t>(count) + 1 || walk.chats != count)
            bench::Fail("the listing counted window_host's other windows as chats");
        bench::Report(listName, list * 1e3);
        bench::Report(messagesName, messages * 1e3);
        bench::Report(onceName, TimeProcessCheck(chromium, Check::kListed) * 1e3);
        bench::Report(perProcessName, TimeProcessCheck(chromium, Check::kOncePerProcess) * 1e3);
        bench::Report(everyName, TimeProcessCheck(chromium, Check::kEveryWindow) * 1e3);
    }
    std::snprintf(name, sizeof name, "refresh.chromium%s.walked.%d",
                  g_chromiumTag.c_str(), count);
    bench::Report(name, visited);
}

void Measure(const std::wstring& host, const std::wstring& qinghe, const std::string& busyOnly,
             int count, bool chromium) {
    wchar_t eventName[64];
    std::swprintf(eventName, 64, L"qinghe-bench-windows-%lu-%d", GetCurrentProcessId(), count);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName);
    bench::Child windows;
    windows.Start(host,
                  std::to_wstring(count) + L" " + eventName +
                      (chromium ? L" " + std::wstring(chat_judgement::kQQNTWindowClass) : L""));
    HANDLE waitFor[2] = {ready, windows.Handle()};
    if (WaitForMultipleObjects(2, waitFor, FALSE, 60000) != WAIT_OBJECT_0) {
        bench::Fail("window_host.exe did not get its windows ready");
    }
    CloseHandle(ready);
    if (chromium) return MeasureChromium(count);

    size_t entries = 0;
    Walk walk;
    TimeListing(entries);  // once each before timing: caches and first faults
    TimeMessageReads(walk);
    if (walk.chats != count || entries != static_cast<size_t>(count) + 1) {
        std::fprintf(stderr, "refresh_bench: %d chat windows made, %d read, %zu listed\n", count,
                     walk.chats, entries);
        ExitProcess(3);
    }
    if (!busyOnly.empty()) return MeasureWhileBusy(count, busyOnly.c_str());

    char listName[64], messagesName[64];
    std::snprintf(listName, sizeof listName, "refresh.list.%d", count);
    std::snprintf(messagesName, sizeof messagesName, "refresh.messages.%d", count);
    for (int turn = 0; turn < TurnsFor(count); ++turn) {
        const auto [list, messages] = TimeInTurn(turn, entries, walk);
        bench::Report(listName, list * 1e3);
        bench::Report(messagesName, messages * 1e3);
    }
    char name[64];
    std::snprintf(name, sizeof name, "refresh.visited.%d", count);
    bench::Report(name, walk.visited);
    MeasureWhileBusy(count, "");
    if (!qinghe.empty()) {
        std::snprintf(name, sizeof name, "refresh.app.%d", count);
        MeasureApp(qinghe, name);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int first = 2;
    std::wstring qinghe;
    bool chromium = false;
    std::string busyOnly;
    if (argc > 3 && std::wstring(argv[2]) == L"--qinghe") {
        qinghe = argv[3];
        first = 4;
    } else if (argc > 2 && std::wstring(argv[2]) == L"--chromium") {
        chromium = true;
        first = 3;
        if (argc > 3 && !std::iswdigit(argv[3][0])) {
            g_chromiumTag = "." + bench::Utf8(argv[3]);
            first = 4;
        }
    } else if (argc > 3 && std::wstring(argv[2]) == L"--busy-only") {
        busyOnly = bench::Utf8(argv[3]);
        first = 4;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: refresh_bench.exe WINDOW_HOST [--qinghe QINGHE_EXE | --chromium [TAG] | "
                             "--busy-only TAG] COUNT...\n");
        return 2;
    }
    for (int i = first; i < argc; ++i)
        Measure(argv[1], qinghe, busyOnly, std::wcstol(argv[i], nullptr, 10), chromium);
    return 0;
}
