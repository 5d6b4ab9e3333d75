// A page tree shaped like today's QQ's main window, from public notes on the
// client: topbar, navigation, the recent-contact list (26 rows), then the
// conversation's panel with its header about 300 elements in, 11 levels
// down, the message list and the input box after it. It answers as a
// provider does, counting each call that would be a round trip into QQ, on
// a clock that moves by each call's cost.
#pragma once

#include <string>
#include <vector>

#include "desktop/page_search.h"

namespace shaped_page {

struct Element {
    int parent;  // -1 for the root
    std::wstring className, name;
    int controlType = 50026;  // a group unless said
};

// How the system under the provider answers.
enum class System {
    kSearches,   // Windows 10 and later: the search and the cache answer in QQ
    kWalksOnly,  // Wine 8: string conditions refused, cache requests ignored
    kExactOnly,  // a system that can search but not match part of a string
};

struct Tree final : page_search::PageTree {
    std::vector<Element> elements;
    System system = System::kSearches;
    double secondsPerTrip = 0.0007;  // about what a round trip into QQ costs on Windows
    // Before the first pause only the first this many elements exist: a page
    // not built yet. 0: all of them.
    int builtAfterPause = 0;
    std::vector<int> gone;  // elements removed from the page since

    int roundTrips = 0, searches = 0, pauses = 0, held = 0;  // held: nodes not given back
    double clock = 100.0;

    page_search::Found FindFirstOfClass(page_search::Node root,
                                        std::wstring_view className) override;
    page_search::Found FindAllContaining(page_search::Node root, std::wstring_view text) override;
    page_search::Reached FirstChild(page_search::Node node) override;
    page_search::Reached NextSibling(page_search::Node node) override;
    bool Read(page_search::Node node, page_search::Property property, std::wstring& text) override;
    void Release(page_search::Node node) override;
    double Now() override { return clock; }
    void Pause(double seconds) override;

    // Helpers for building and checking.
    int Add(int parent, std::wstring className, std::wstring name = {}, int controlType = 50026);
    page_search::Node Root() { return NodeOf(0); }
    static page_search::Node NodeOf(int index);
    static int IndexOf(page_search::Node node);

private:
    bool Present(int index) const;
    void Trip();
    page_search::Reached Hand(int index);
    page_search::Found Search(page_search::Node root, bool exact, std::wstring_view text);
};

// The main window with a conversation open (name, or a group's with its
// member count in a Text of its own), its header of the classes given. A
// second call adds a second page, its root after the first's elements.
void MainWindow(Tree& tree, const std::wstring& name, bool group = false,
                const std::wstring& headerClasses = L"chat-header__contact-name");
// The main window as the contact list alone: no conversation panel.
void ContactListOnly(Tree& tree);
// So many siblings under the root, the header after them all.
void Wide(Tree& tree, int siblings, const std::wstring& name);

}  // namespace shaped_page
