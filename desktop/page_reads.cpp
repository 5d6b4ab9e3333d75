#include "desktop/page_reads.h"

#include <cstddef>
#include <utility>

namespace page_reads {
namespace {

using desktop::PageRead;

void Unlist(Queue& queue, const Job& job) {
    for (size_t i = 0; i < queue.jobs.size(); ++i) {
        if (queue.jobs[i] == &job) {
            queue.jobs.erase(queue.jobs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Forget(page_search::PageTree& tree, std::vector<Kept>& kept, size_t index) {
    tree.Release(kept[index].header);
    tree.Release(kept[index].root);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

Job* Begin(Queue& queue, Handle window, Handle page, bool headerOnly, double until, void* ended) {
    for (const Job* job : queue.jobs)
        if (job->window == window) return nullptr;
    Job* job = new Job;
    job->ticket = ++queue.lastTicket;
    job->window = window;
    job->page = page;
    job->headerOnly = headerOnly;
    job->until = until;
    job->ended = ended;
    queue.jobs.push_back(job);
    return job;
}

Job* Next(Queue& queue) {
    for (Job* job : queue.jobs) {
        if (job->started) continue;
        job->started = true;
        return job;
    }
    return nullptr;
}

bool Finished(Queue& queue, Job& job) {
    job.done = true;
    if (job.abandoned) Unlist(queue, job);
    return job.abandoned;
}

Job* Collecting(Queue& queue, desktop::PageTicket ticket) {
    for (Job* job : queue.jobs) {
        if (job->ticket != ticket) continue;
        if (job->abandoned || job->collecting) return nullptr;
        job->collecting = true;
        return job;
    }
    return nullptr;
}

bool StopWaiting(Queue& queue, Job& job) {
    if (job.done) {
        Unlist(queue, job);
    } else {
        job.abandoned = true;  // left to finish alone
    }
    return job.done;
}

desktop::PageName Collected(Job* job) {
    desktop::PageName result = std::move(job->result);
    Free(job);
    return result;
}

void Free(Job* job) { delete job; }

void Run(page_search::PageTree& tree, const System& system, std::vector<Kept>& kept, Job& job) {
    // What was kept of windows that are gone is given back.
    for (size_t i = kept.size(); i-- > 0;)
        if (!system.exists(kept[i].window)) Forget(tree, kept, i);
    size_t at = 0;
    while (at < kept.size() && kept[at].window != job.window) ++at;
    // A page window made anew (QQ reloaded its page) has a tree of its own.
    if (at < kept.size() && !job.headerOnly && kept[at].page != job.page) Forget(tree, kept, at);
    const bool known = at < kept.size();
    if (job.headerOnly) {
        job.result = page_search::ReadHeader(tree, known ? kept[at].header : nullptr);
        return;
    }
    const double budget = job.until - tree.Now();
    if (budget <= 0) return;
    if (!known) {
        const page_search::Node root = system.rootOf(job.page);
        if (!root) return;
        kept.push_back({job.window, job.page, root, nullptr});
    }
    Kept& read = kept[at];
    tree.Release(read.header);
    read.header = nullptr;
    page_search::Finding found = page_search::ReadPage(tree, read.root, budget);
    read.header = found.header;
    job.result = std::move(found.page);
    // A root that led nowhere is asked for afresh next time.
    if (job.result.read == PageRead::kUnreadable) Forget(tree, kept, at);
}

}  // namespace page_reads
