// The page reader's bookkeeping, apart from its thread, lock and events
// (page_win32.cpp): the reads begun and not yet collected with their
// tickets, and what the reader keeps of each window it has read. Tickets are
// never reused; a second read of a window whose first is out is refused, not
// queued; a read is freed once, by its caller when collected or by the
// reader when its caller gave it up. The caller of the queue's functions
// holds the lock that guards the queue. Run is on the reader's thread: no
// function-local statics in what it reaches (desktop/page_win32.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/page_search.h"

namespace page_reads {

// A window as the system names it (an HWND on Win32).
using Handle = std::uintptr_t;

struct Job {
    desktop::PageTicket ticket = 0;
    Handle window = 0, page = 0;  // the top-level window, and its page window now
    bool headerOnly = false;
    double until = 0;       // desktop::Now() time at which a full read stops looking
    void* ended = nullptr;  // the platform's signal, set once the reader is done with it
    // Under the lock:
    bool started = false, done = false;
    bool collecting = false;  // its caller waits for it
    bool abandoned = false;   // given up by its caller: the reader frees it
    // The reader's until done:
    desktop::PageName result;
};

struct Queue {
    std::vector<Job*> jobs;  // begun and not yet freed, in the order begun
    desktop::PageTicket lastTicket = 0;
};

// A new read, listed; null where the window has a read out or not collected.
Job* Begin(Queue& queue, Handle window, Handle page, bool headerOnly, double until, void* ended);
// The reader's next read, marked started; null when none is waiting.
Job* Next(Queue& queue);
// The reader is done with a read. True where its caller gave it up: it is
// unlisted, and the reader frees it.
bool Finished(Queue& queue, Job& job);
// The caller's read of ticket, marked as waited for; null where there is
// none to collect (never begun, collected, given up, or waited for already).
Job* Collecting(Queue& queue, desktop::PageTicket ticket);
// The caller's wait is over. True where the read is done: it is unlisted,
// for Collected; else it is left to the reader, which frees it.
bool StopWaiting(Queue& queue, Job& job);
// A read done and unlisted: its result, and the read freed.
desktop::PageName Collected(Job* job);
void Free(Job* job);

// What the reader keeps of a window it has read, the reader's alone: its
// page's root (asking for it costs about 100 ms under Wine, as much as a few
// steps), and the header its last full read found, if any.
struct Kept {
    Handle window = 0, page = 0;
    page_search::Node root = nullptr;
    page_search::Node header = nullptr;
};

// The system's answers the reader needs besides the tree's.
struct System {
    bool (*exists)(Handle window);
    page_search::Node (*rootOf)(Handle page);  // null where there is none
};

// One read on the reader's thread, into job.result.
void Run(page_search::PageTree& tree, const System& system, std::vector<Kept>& kept, Job& job);

}  // namespace page_reads
