// page_bench.exe: what reading the newer client's pages costs 青禾 under
// Wine, against the bench's own bare read of the same pages.
//
//   page_bench.exe QQ_EXE
//
// QQ_EXE (the tests' stand-in, named QQ.exe) shows 1, 2 and 4 main windows,
// each with a page whose header names a conversation. For each: the floor,
// the bench reading every page once itself (the product's search and walk,
// one page after another, a fresh root each); "刷新" as 青禾 lists the
// windows (chat_list::ListChatWindows), the first time and again; and, for
// the first window, the check before a key (one read of the header kept)
// against a full read. Printed as "page.FIGURE SECONDS" lines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/bench.h"
#include "desktop/desktop.h"
#include "desktop/page_search.h"
#include "desktop/page_tree_win32.h"
#include "main_window/chat_list.h"
#include "tools/page_shape/page_probe_win32.h"

namespace {

constexpr int kRepeats = 5;

// The stand-in's files, named for this run.
std::wstring TempFile(const wchar_t* what) { return bench::TempFile(L"page", what); }

// The stand-in with that many main windows, each on a conversation; their
// handles, once they are in place.
std::vector<HWND> StartPages(bench::Child& qq, const std::wstring& exe, int windows) {
    std::string scenario;
    for (int i = 0; i < windows; ++i) {
        const std::string name = "w" + std::to_string(i);
        scenario += "window\t" + name + "\tChrome_WidgetWin_1\tvisible\tQQ\n";
        scenario += "page\t" + name + "\theader\t\xe5\x8d\x96\xe5\xae\xb6" + std::to_string(i) +
                    "\n";  // 卖家i
    }
    const std::wstring script = TempFile(L".scenario"), handles = TempFile(L".handles");
    bench::WriteText(script, scenario);
    DeleteFileW(handles.c_str());
    qq.Start(exe, bench::Quoted(script) + L" " + bench::Quoted(handles) + L" " +
                      bench::Quoted(TempFile(L".log")));
    for (const double due = bench::Now() + 30;
         bench::ReadSmallFile(handles).find("ready\n") == std::string::npos; Sleep(10)) {
        if (bench::Now() > due || !qq.Running())
            bench::Fail("QQ.exe did not get its windows ready");
    }
    std::vector<HWND> found;
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"Chrome_WidgetWin_1", nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == qq.Id()) found.push_back(w);
    }
    if (static_cast<int>(found.size()) != windows)
        bench::Fail("QQ.exe's windows are not all there");
    return found;
}

// The bench's own read of each page, one after another, on a thread of its
// own in the apartment the product's reader uses.
struct Bare {
    const std::vector<HWND>* windows;
    double seconds;
};

DWORD WINAPI ReadBare(void* parameter) {
    Bare& bare = *static_cast<Bare*>(parameter);
    if (!desktop::StartAsking()) bench::Fail("no COM");
    desktop::UiaPageTree tree;
    const double start = bench::Now();
    for (HWND w : *bare.windows) {
        const page_search::Node root = desktop::PageRoot(desktop::PageWindowOf(w));
        if (!root) bench::Fail("a page without a root");
        const page_search::Finding f = page_search::ReadPage(tree, root, 30);
        if (f.page.read != desktop::PageRead::kNamed) bench::Fail("a page unread by the bench");
        tree.Release(f.header);
        tree.Release(root);
    }
    bare.seconds = bench::Now() - start;
    page_probe::StopAsking();
    return 0;
}

double BareReads(const std::vector<HWND>& windows) {
    Bare bare{&windows, 0};
    const HANDLE thread = CreateThread(nullptr, 0, ReadBare, &bare, 0, nullptr);
    if (!thread) bench::Fail("no thread");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return bare.seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimedRead(HWND window, bool headerOnly) {
    const auto w = reinterpret_cast<desktop::Window>(window);
    const double start = bench::Now();
    const desktop::PageTicket ticket =
        headerOnly ? desktop::BeginHeaderRead(w, 5) : desktop::BeginPageRead(w, 5);
    const desktop::PageName read = desktop::CollectPageRead(ticket, desktop::Now() + 5);
    if (read.read != desktop::PageRead::kNamed) bench::Fail("a read before a key came back unread");
    return bench::Now() - start;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) bench::Fail("usage: page_bench.exe QQ_EXE");
    if (!desktop::LoadPageApi()) bench::Fail("no UI Automation");
    for (int windows : {1, 2, 4}) {
        bench::Child qq;
        const std::vector<HWND> pages = StartPages(qq, argv[1], windows);
        std::vector<double> floor, first, again;
        for (int i = 0; i < kRepeats; ++i) floor.push_back(BareReads(pages));
        double start = bench::Now();
        chat_list::Listing listing = chat_list::ListChatWindows();
        first.push_back(bench::Now() - start);
        if (static_cast<int>(listing.entries.size()) != windows + 1)
            std::fprintf(stderr, "page_bench: %d of %d windows listed at the first 刷新\n",
                         static_cast<int>(listing.entries.size()) - 1, windows);
        for (int i = 0; i < kRepeats; ++i) {
            start = bench::Now();
            listing = chat_list::ListChatWindows();
            again.push_back(bench::Now() - start);
        }
        char name[64];
        std::snprintf(name, sizeof name, "page.%d.floor_s", windows);
        bench::Report(name, Median(floor));
        std::snprintf(name, sizeof name, "page.%d.refresh_first_s", windows);
        bench::Report(name, first[0]);
        std::snprintf(name, sizeof name, "page.%d.refresh_s", windows);
        bench::Report(name, Median(again));
        if (windows == 1) {
            std::vector<double> header, full;
            for (int i = 0; i < kRepeats; ++i) {
                full.push_back(TimedRead(pages[0], false));
                header.push_back(TimedRead(pages[0], true));
            }
            bench::Report("page.check.header_s", Median(header));
            bench::Report("page.check.full_s", Median(full));
        }
        qq.Kill();
    }
    return 0;
}
