// page_round_trips: round trips into QQ per "刷新" on the unit tests' page
// shaped like today's QQ's, where the system searches and where it refuses
// (Wine 8) or cannot search by part of a class; native, no QQ needed.
// Prints "page.trips.SYSTEM.FIGURE COUNT" lines.
#include <cstdio>

#include "tests/unit/shaped_page.h"

namespace {

int TripsOfOneRead(shaped_page::System system, bool conversation) {
    shaped_page::Tree tree;
    tree.system = system;
    if (conversation) {
        shaped_page::MainWindow(tree, L"卖家小王");
    } else {
        shaped_page::ContactListOnly(tree);
    }
    page_search::Finding f = page_search::ReadPage(tree, tree.Root(), 1e6);
    const int read = tree.roundTrips;
    if (f.header) {
        const int before = tree.roundTrips;
        page_search::ReadHeader(tree, f.header);
        std::printf("page.trips.%s.check_before_a_key %d\n",
                    system == shaped_page::System::kSearches    ? "searches"
                    : system == shaped_page::System::kWalksOnly ? "walks"
                                                                : "exact_only",
                    tree.roundTrips - before);
        tree.Release(f.header);
    }
    return read;
}

}  // namespace

int main() {
    const struct {
        const char* name;
        shaped_page::System system;
    } systems[] = {{"searches", shaped_page::System::kSearches},
                   {"walks", shaped_page::System::kWalksOnly},
                   {"exact_only", shaped_page::System::kExactOnly}};
    {
        shaped_page::Tree tree;
        shaped_page::MainWindow(tree, L"卖家小王");
        std::printf("page.shape.elements %d\n", static_cast<int>(tree.elements.size()));
    }
    for (const auto& s : systems) {
        const int named = TripsOfOneRead(s.system, true);
        const int idle = TripsOfOneRead(s.system, false);
        for (int windows : {1, 2, 4})
            std::printf("page.trips.%s.refresh_%d %d\n", s.name, windows, windows * named);
        std::printf("page.trips.%s.no_conversation %d\n", s.name, idle);
    }
    return 0;
}
