// What page-shape.exe, the end-to-end tests and the benchmarks ask of a page
// beyond what 青禾 reads: none of it is in 青禾.exe.
#pragma once

#include <string>
#include <vector>

#include "desktop/page_search.h"

namespace page_probe {

// The element's UI Automation control type (50000 a Button, 50020 a Text...);
// 0 where it does not answer.
int ControlType(page_search::Node node);

// The reader's search with a condition every system evaluates (Wine compares
// only Bool properties): the first element where the Bool property is true.
page_search::Found FindFirstWhereTrue(page_search::Node root, int property);

// Ends the calling thread's StartAsking.
void StopAsking();

// How a walk like the reader's reaches the header, the contact list passed
// by: elements visited before it, its depth below the root, and the classes
// on the way to it.
struct WalkFigures {
    bool found = false;
    int visited = 0;
    int depth = 0;
    std::vector<std::wstring> path;
};
WalkFigures Walk(page_search::PageTree& tree, page_search::Node root);

}  // namespace page_probe
