// Reading the conversation a page shows: one reader thread asks the pages,
// one read at a time, while the program waits for each result with its
// events handled, until the caller's deadline.
//
// One at a time, whichever window: under Wine 8, reads on two threads at
// once now and then corrupted the program's memory. One thread, for as long
// as the program runs, also keeps the multithreaded apartment that holds the
// headers kept between reads. No call of UI Automation times out, so a hung
// page holds up the reads queued behind it; their callers' deadlines still
// end their waits, and once the hung page ends or answers the reader goes on.
#include <windows.h>

#include <vector>

#include "desktop/desktop.h"
#include "desktop/page_search.h"
#include "desktop/page_tree_win32.h"
#include "desktop/services_win32.h"

namespace desktop {
namespace {

// One read, from BeginPageRead or BeginHeaderRead until both its caller and
// the reader are done with it. The fields below the lock's line are the
// reader's until ended is set.
struct Job {
    PageTicket ticket = 0;
    HWND window = nullptr, page = nullptr;
    bool headerOnly = false;
    double until = 0;        // Now() time at which a full read stops looking
    HANDLE ended = nullptr;  // set once the reader is done with it
    // Under g_lock:
    bool started = false, done = false;
    bool collecting = false;  // its caller waits for it
    bool abandoned = false;   // given up by its caller: the reader frees it
    // The reader's:
    PageName result;
};

// What the reader keeps of a window it has read, the reader's alone: its
// page's root (asking for it costs about 100 ms under Wine, as much as a few
// steps), and the header its last full read found, if any.
struct Kept {
    HWND window = nullptr, page = nullptr;
    page_search::Node root = nullptr;
    page_search::Node header = nullptr;
};

CRITICAL_SECTION g_lock;
std::vector<Job*> g_jobs;   // begun and not yet freed, in the order begun
HANDLE g_queued = nullptr;  // a semaphore: one count for each job begun
PageTicket g_lastTicket = 0;
std::vector<Kept> g_kept;

void Free(Job* job) {
    CloseHandle(job->ended);
    delete job;
}

// Removes a job from the list; under g_lock.
void Unlist(Job* job) {
    for (size_t i = 0; i < g_jobs.size(); ++i) {
        if (g_jobs[i] == job) {
            g_jobs.erase(g_jobs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

Kept* KeptFor(HWND window) {
    for (Kept& kept : g_kept)
        if (kept.window == window) return &kept;
    return nullptr;
}

void Forget(UiaPageTree& tree, size_t index) {
    tree.Release(g_kept[index].header);
    tree.Release(g_kept[index].root);
    g_kept.erase(g_kept.begin() + static_cast<std::ptrdiff_t>(index));
}

// What was kept of windows that are gone is given back.
void ForgetGone(UiaPageTree& tree) {
    for (size_t i = g_kept.size(); i-- > 0;)
        if (!IsWindow(g_kept[i].window)) Forget(tree, i);
}

void Run(UiaPageTree& tree, Job& job) {
    ForgetGone(tree);
    Kept* kept = KeptFor(job.window);
    // A page window made anew (QQ reloaded its page) has a tree of its own.
    if (kept && !job.headerOnly && kept->page != job.page) {
        Forget(tree, static_cast<size_t>(kept - g_kept.data()));
        kept = nullptr;
    }
    if (job.headerOnly) {
        job.result = page_search::ReadHeader(tree, kept ? kept->header : nullptr);
        return;
    }
    const double budget = job.until - tree.Now();
    if (budget <= 0) return;
    if (!kept) {
        const page_search::Node root = PageRoot(job.page);
        if (!root) return;
        g_kept.push_back({job.window, job.page, root, nullptr});
        kept = &g_kept.back();
    }
    tree.Release(kept->header);
    kept->header = nullptr;
    page_search::Finding found = page_search::ReadPage(tree, kept->root, budget);
    kept->header = found.header;
    job.result = std::move(found.page);
    // A root that led nowhere is asked for afresh next time.
    if (job.result.read == PageRead::kUnreadable)
        Forget(tree, static_cast<size_t>(kept - g_kept.data()));
}

// The next job not started, marked started; null when none is left.
Job* NextJob() {
    EnterCriticalSection(&g_lock);
    Job* next = nullptr;
    for (Job* job : g_jobs) {
        if (job->started) continue;
        job->started = true;
        next = job;
        break;
    }
    LeaveCriticalSection(&g_lock);
    return next;
}

DWORD WINAPI Reader(void*) {
    const bool asking = StartAsking();
    UiaPageTree tree;
    for (;;) {
        WaitForSingleObject(g_queued, INFINITE);
        Job* job = NextJob();
        if (!job) continue;
        EnterCriticalSection(&g_lock);
        const bool wanted = !job->abandoned;  // its caller may have stopped waiting before it began
        LeaveCriticalSection(&g_lock);
        if (asking && wanted) Run(tree, *job);
        EnterCriticalSection(&g_lock);
        job->done = true;
        SetEvent(job->ended);
        const bool freeIt = job->abandoned;
        if (freeIt) Unlist(job);
        LeaveCriticalSection(&g_lock);
        if (freeIt) Free(job);
    }
}

// The reader, started with the first read, on the program's thread.
bool ReaderRunning() {
    static bool running = false;  // only ever reached on the program's thread
    if (running) return true;
    if (!LoadPageApi()) return false;
    InitializeCriticalSection(&g_lock);
    g_queued = CreateSemaphoreW(nullptr, 0, 0x7fffffff, nullptr);
    const HANDLE reader =
        g_queued ? CreateThread(nullptr, 0, Reader, nullptr, 0, nullptr) : nullptr;
    if (!reader) return false;
    CloseHandle(reader);
    running = true;
    return true;
}

PageTicket Begin(Window topLevel, double budgetSeconds, bool headerOnly) {
    const HWND window = reinterpret_cast<HWND>(topLevel);
    if (!window || !ReaderRunning()) return 0;
    const HWND page = PageWindowOf(window);
    if (!page) return 0;
    EnterCriticalSection(&g_lock);
    bool taken = false;
    // A window with a read out, or one not collected yet, gets no second.
    for (const Job* job : g_jobs) taken = taken || job->window == window;
    LeaveCriticalSection(&g_lock);
    if (taken) return 0;

    Job* job = new Job;
    job->ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!job->ended) {
        delete job;
        return 0;
    }
    job->ticket = ++g_lastTicket;
    job->window = window;
    job->page = page;
    job->headerOnly = headerOnly;
    // At most an hour, which no page takes.
    job->until = Now() + (budgetSeconds < 0 ? 0 : budgetSeconds > 3600 ? 3600 : budgetSeconds);
    EnterCriticalSection(&g_lock);
    g_jobs.push_back(job);
    LeaveCriticalSection(&g_lock);
    ReleaseSemaphore(g_queued, 1, nullptr);
    return job->ticket;
}

}  // namespace

PageTicket BeginPageRead(Window topLevel, double budgetSeconds) {
    return Begin(topLevel, budgetSeconds, false);
}

PageTicket BeginHeaderRead(Window topLevel, double budgetSeconds) {
    return Begin(topLevel, budgetSeconds, true);
}

PageName CollectPageRead(PageTicket ticket, double deadline) {
    if (ticket == 0 || ticket > g_lastTicket) return {};
    Job* job = nullptr;
    EnterCriticalSection(&g_lock);
    for (Job* j : g_jobs)
        if (j->ticket == ticket && !j->abandoned && !j->collecting) job = j;
    if (job) job->collecting = true;
    LeaveCriticalSection(&g_lock);
    if (!job) return {};

    // The program's events run meanwhile, and may begin and collect reads of
    // their own: nothing of the list is held across the wait.
    WaitForObject(job->ended, deadline);
    EnterCriticalSection(&g_lock);
    const bool done = job->done;
    if (done) {
        Unlist(job);
    } else {
        job->abandoned = true;  // left to finish alone
    }
    LeaveCriticalSection(&g_lock);
    if (!done) return {};
    PageName result = std::move(job->result);
    Free(job);
    return result;
}

}  // namespace desktop
