// The page reader's bookkeeping as its thread and the program's use it:
// tickets never reused, a window's second read refused while its first is
// out, a result handed over whole before its read is freed, and a page
// window made anew read from its own root. The reader's steps are made here
// one by one, in the orders the two threads can make them.
#include "desktop/page_reads.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/unit/shaped_page.h"

namespace {

using desktop::PageName;
using desktop::PageRead;
using page_reads::Handle;
using page_reads::Job;

constexpr Handle kMain = 0x100, kOther = 0x200;
constexpr double kBudget = 1.5;

// The system under the reader: which windows exist, and each page window's
// root in the one shaped tree.
struct {
    std::vector<Handle> windows;
    std::vector<std::pair<Handle, int>> roots;  // page window, root element
    shaped_page::Tree* tree = nullptr;
} g_system;

bool Exists(Handle window) {
    for (Handle w : g_system.windows)
        if (w == window) return true;
    return false;
}

page_search::Node RootOf(Handle page) {
    for (const auto& [p, root] : g_system.roots) {
        if (p != page) continue;
        ++g_system.tree->held;
        return shaped_page::Tree::NodeOf(root);
    }
    return nullptr;
}

struct Reader {
    shaped_page::Tree tree;
    page_reads::Queue queue;
    std::vector<page_reads::Kept> kept;

    Reader() {
        g_system = {};
        g_system.tree = &tree;
        g_system.windows = {kMain, kOther};
    }
    ~Reader() {
        for (Job* job : queue.jobs) page_reads::Free(job);
    }
    // A page window of window showing a conversation with name.
    void Page(Handle page, const std::wstring& name) {
        const int root = static_cast<int>(tree.elements.size());
        shaped_page::MainWindow(tree, name);
        g_system.roots.push_back({page, root});
    }
    desktop::PageTicket Begin(Handle window, Handle page, bool headerOnly = false) {
        const Job* job =
            page_reads::Begin(queue, window, page, headerOnly, tree.Now() + kBudget, nullptr);
        return job ? job->ticket : 0;
    }
    // The reader takes the next read and makes it; false if it was given up.
    Job* Take() { return page_reads::Next(queue); }
    void Make(Job& job) {
        const page_reads::System system{Exists, RootOf};
        if (!job.abandoned) page_reads::Run(tree, system, kept, job);
    }
    // The reader is done with job; it frees a read given up.
    void Finish(Job* job) {
        if (page_reads::Finished(queue, *job)) page_reads::Free(job);
    }
    // The caller's wait for ticket, over before or after the reader is done.
    PageName Collect(desktop::PageTicket ticket) {
        Job* job = page_reads::Collecting(queue, ticket);
        if (!job || !page_reads::StopWaiting(queue, *job)) return {};
        return page_reads::Collected(job);
    }
    // A read begun, made and collected in turn.
    PageName Read(Handle window, Handle page, bool headerOnly = false) {
        const desktop::PageTicket ticket = Begin(window, page, headerOnly);
        Job* job = Take();
        if (!job) return {};
        Make(*job);
        Finish(job);
        return Collect(ticket);
    }
};

TEST(PageReads, TicketsNeverRepeatAcrossAReadGivenUpThatEndsLater) {
    Reader r;
    r.Page(0x101, L"卖家小王");
    r.Page(0x201, L"买家老李");
    std::set<desktop::PageTicket> tickets;

    // The main window's page is busy: its caller gives up while the reader
    // is still in it.
    const desktop::PageTicket busy = r.Begin(kMain, 0x101);
    Job* held = r.Take();
    ASSERT_TRUE(held);
    EXPECT_EQ(r.Collect(busy).read, PageRead::kUnreadable);
    tickets.insert(busy);
    // Meanwhile another window's read is begun; then the busy page answers.
    const desktop::PageTicket other = r.Begin(kOther, 0x201);
    tickets.insert(other);
    r.Make(*held);
    r.Finish(held);
    EXPECT_EQ(r.Collect(busy).read, PageRead::kUnreadable) << "given up is gone";
    Job* next = r.Take();
    ASSERT_TRUE(next);
    r.Make(*next);
    r.Finish(next);
    EXPECT_EQ(r.Collect(other).name, L"买家老李");

    // Later reads, of either window, get tickets of their own; the ticket
    // given up does not collect them.
    for (int round = 0; round < 3; ++round) {
        for (Handle window : {kMain, kOther}) {
            const desktop::PageTicket ticket = r.Begin(window, window + 1);
            ASSERT_NE(ticket, 0u);
            EXPECT_TRUE(tickets.insert(ticket).second) << "ticket " << ticket << " again";
            EXPECT_EQ(r.Collect(busy).read, PageRead::kUnreadable);
            Job* job = r.Take();
            ASSERT_TRUE(job);
            r.Make(*job);
            r.Finish(job);
            EXPECT_EQ(r.Collect(ticket).read, PageRead::kNamed);
        }
    }
    EXPECT_TRUE(r.queue.jobs.empty());
}

// A window with a read out, or done and not collected, gets no second: its
// caller is answered at once (ticket 0), not queued behind a page that may
// hang.
TEST(PageReads, ASecondReadOfAWindowWithOneOutIsRefused) {
    Reader r;
    r.Page(0x101, L"卖家小王");
    r.Page(0x201, L"买家老李");
    const desktop::PageTicket first = r.Begin(kMain, 0x101);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(r.Begin(kMain, 0x101), 0u) << "queued";
    EXPECT_EQ(r.Begin(kMain, 0x101, true), 0u) << "a header read queued";
    EXPECT_NE(r.Begin(kOther, 0x201), 0u) << "another window is not held up";
    Job* job = r.Take();
    ASSERT_TRUE(job);
    r.Make(*job);
    r.Finish(job);
    EXPECT_EQ(r.Begin(kMain, 0x101), 0u) << "done but not collected";
    EXPECT_EQ(r.Collect(first).name, L"卖家小王");
    EXPECT_NE(r.Begin(kMain, 0x101), 0u) << "collected: the window may be read again";
}

// A name longer than a string holds inside itself lives on the heap: it is
// handed over before the read is freed, every time.
TEST(PageReads, ALongNameIsHandedOverWhole) {
    const std::wstring kLong = L"青禾测试群·华东区第二十三分部售后服务与技术支持中心";
    ASSERT_GT(kLong.size(), 20u);
    Reader r;
    r.Page(0x101, kLong);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const PageName full = r.Read(kMain, 0x101);
        EXPECT_EQ(full.read, PageRead::kNamed);
        EXPECT_EQ(full.name, kLong);
        const PageName header = r.Read(kMain, 0x101, true);
        EXPECT_EQ(header.name, kLong);
    }
}

// QQ reloads a page: the window's page window is made anew with a tree of
// its own, and the old one's is gone.
TEST(PageReads, APageWindowMadeAnewIsReadFromItsOwnRoot) {
    Reader r;
    r.Page(0x101, L"卖家小王");
    const size_t oldElements = r.tree.elements.size();
    EXPECT_EQ(r.Read(kMain, 0x101).name, L"卖家小王");
    EXPECT_EQ(r.Read(kMain, 0x101, true).name, L"卖家小王") << "the kept header";

    r.Page(0x102, L"买家老李");
    for (size_t i = 0; i < oldElements; ++i) r.tree.gone.push_back(static_cast<int>(i));
    const PageName first = r.Read(kMain, 0x102);
    EXPECT_EQ(first.read, PageRead::kNamed);
    EXPECT_EQ(first.name, L"买家老李");
    EXPECT_EQ(r.Read(kMain, 0x102, true).name, L"买家老李") << "the new page's header kept";

    // A window gone gives back what was kept of it.
    g_system.windows = {kOther};
    r.Read(kOther, 0x201);
    EXPECT_TRUE(r.kept.empty());
    EXPECT_EQ(r.tree.held, 0);
}

}  // namespace
