// Reading the conversation a page shows: one reader thread asks the pages,
// one read at a time, while the program waits for each result with its
// events handled, until the caller's deadline. What is begun, kept and
// freed is page_reads'; this file gives it a thread, a lock and events.
//
// One at a time, whichever window: under Wine 8, reads on two threads at
// once now and then corrupted the program's memory. One thread, for as long
// as the program runs, also keeps the multithreaded apartment that holds the
// headers kept between reads. No call of UI Automation times out, so a hung
// page holds up the reads queued behind it; their callers' deadlines still
// end their waits, and once the hung page ends or answers the reader goes on.
//
// The reader's thread reaches no function-local static, here or in what it
// calls (page_reads, page_search, page_tree_win32, desktop::Now): the
// program is built with -fno-threadsafe-statics, which leaves their first
// use unguarded against the program's thread.
#include <windows.h>

#include "desktop/desktop.h"
#include "desktop/page_reads.h"
#include "desktop/page_tree_win32.h"
#include "desktop/services_win32.h"

namespace desktop {
namespace {

CRITICAL_SECTION g_lock;  // guards g_queue
page_reads::Queue g_queue;
HANDLE g_queued = nullptr;  // a semaphore: one count for each read begun
bool g_running = false;     // the program's thread's alone

bool Exists(page_reads::Handle window) { return IsWindow(reinterpret_cast<HWND>(window)); }
page_search::Node RootOf(page_reads::Handle page) { return PageRoot(reinterpret_cast<HWND>(page)); }

void FreeJob(page_reads::Job* job) {
    CloseHandle(job->ended);
    page_reads::Free(job);
}

DWORD WINAPI Reader(void*) {
    const bool asking = StartAsking();
    UiaPageTree tree;
    const page_reads::System system{Exists, RootOf};
    std::vector<page_reads::Kept> kept;
    for (;;) {
        WaitForSingleObject(g_queued, INFINITE);
        EnterCriticalSection(&g_lock);
        page_reads::Job* job = page_reads::Next(g_queue);
        // Its caller may have stopped waiting before it began.
        const bool wanted = job && !job->abandoned;
        LeaveCriticalSection(&g_lock);
        if (!job) continue;
        if (asking && wanted) page_reads::Run(tree, system, kept, *job);
        EnterCriticalSection(&g_lock);
        const bool freeIt = page_reads::Finished(g_queue, *job);
        SetEvent(job->ended);
        LeaveCriticalSection(&g_lock);
        if (freeIt) FreeJob(job);
    }
}

// The reader, started with the first read, on the program's thread.
bool ReaderRunning() {
    if (g_running) return true;
    if (!LoadPageApi()) return false;
    InitializeCriticalSection(&g_lock);
    g_queued = CreateSemaphoreW(nullptr, 0, 0x7fffffff, nullptr);
    const HANDLE reader =
        g_queued ? CreateThread(nullptr, 0, Reader, nullptr, 0, nullptr) : nullptr;
    if (!reader) return false;
    CloseHandle(reader);
    g_running = true;
    return true;
}

PageTicket Begin(Window topLevel, double budgetSeconds, bool headerOnly) {
    const HWND window = reinterpret_cast<HWND>(topLevel);
    if (!window || !ReaderRunning()) return 0;
    const HWND page = PageWindowOf(window);
    if (!page) return 0;
    const HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ended) return 0;
    // At most an hour, which no page takes.
    const double until = Now() + (budgetSeconds < 0      ? 0
                                  : budgetSeconds > 3600 ? 3600
                                                         : budgetSeconds);
    EnterCriticalSection(&g_lock);
    const page_reads::Job* job =
        page_reads::Begin(g_queue, reinterpret_cast<page_reads::Handle>(window),
                          reinterpret_cast<page_reads::Handle>(page), headerOnly, until, ended);
    const PageTicket ticket = job ? job->ticket : 0;
    LeaveCriticalSection(&g_lock);
    if (!job) {
        CloseHandle(ended);
        return 0;
    }
    ReleaseSemaphore(g_queued, 1, nullptr);
    return ticket;
}

}  // namespace

PageTicket BeginPageRead(Window topLevel, double budgetSeconds) {
    return Begin(topLevel, budgetSeconds, false);
}

PageTicket BeginHeaderRead(Window topLevel, double budgetSeconds) {
    return Begin(topLevel, budgetSeconds, true);
}

PageName CollectPageRead(PageTicket ticket, double deadline) {
    if (ticket == 0 || !g_running) return {};
    EnterCriticalSection(&g_lock);
    page_reads::Job* job = page_reads::Collecting(g_queue, ticket);
    LeaveCriticalSection(&g_lock);
    if (!job) return {};

    // The program's events run meanwhile, and may begin and collect reads of
    // their own: nothing of the queue is held across the wait.
    WaitForObject(job->ended, deadline);
    EnterCriticalSection(&g_lock);
    const bool done = page_reads::StopWaiting(g_queue, *job);
    LeaveCriticalSection(&g_lock);
    if (!done) return {};
    CloseHandle(job->ended);
    return page_reads::Collected(job);
}

}  // namespace desktop
