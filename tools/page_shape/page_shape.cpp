// page-shape.exe: what the page of each window of today's QQ looks like to
// 青禾's reader, for someone with Windows and QQ to run and report. It
// prints no name of anyone, only lengths: of the window's title and of the
// conversation's name.
//
//   page-shape.exe            every window of class Chrome_WidgetWin_1 of a
//                             process whose image is QQ.exe
//
// A page that is busy holds the program up until it answers, as it would
// 青禾's reader (which gives up at its deadline instead).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/page_search.h"
#include "desktop/page_tree_win32.h"
#include "main_window/chat_judgement.h"
#include "tools/page_shape/page_probe_win32.h"

namespace {

using page_search::Answer;
using page_search::Finding;
using page_search::Found;
using page_search::Node;
using page_search::Property;

constexpr double kBudgetSeconds = 60;
constexpr int kMaxCounted = 20000;

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// Every element of the tree, and those inside the contact list, up to a bound.
void Count(desktop::UiaPageTree& tree, Node node, bool inContactList, int& all, int& contacts) {
    for (page_search::Reached child = tree.FirstChild(node); child.node && all < kMaxCounted;) {
        ++all;
        std::wstring classes = child.className;
        if (!child.cached) tree.Read(child.node, Property::kClassName, classes);
        const bool inside =
            inContactList || page_search::HasClass(classes, L"two-col-layout__aside");
        if (inside) ++contacts;
        Count(tree, child.node, inside, all, contacts);
        page_search::Reached next = tree.NextSibling(child.node);
        tree.Release(child.node);
        child = std::move(next);
    }
}

const char* Answered(const Found& found) {
    return found.answer == Answer::kRefused ? "refused"
           : found.answer == Answer::kNone  ? "none found"
                                            : "found";
}

void Give(desktop::UiaPageTree& tree, Found& found) {
    for (const page_search::Reached& e : found.elements) tree.Release(e.node);
}

const char* ControlTypeName(int type) {
    switch (type) {
    case 50000:
        return "Button";
    case 50020:
        return "Text";
    case 50026:
        return "Group";
    case 50033:
        return "Pane";
    case 50025:
        return "Custom";
    case 50005:
        return "Hyperlink";
    default:
        return "other";
    }
}

// Whether a name ends in a member count, as "(9)".
bool EndsInCount(const std::wstring& name) {
    if (name.size() < 3 || name.back() != L')') return false;
    size_t at = name.size() - 1;
    while (at > 0 && iswdigit(name[at - 1])) --at;
    return at < name.size() - 1 && at > 0 && name[at - 1] == L'(';
}

void Report(int number, HWND window) {
    wchar_t title[512] = {};
    const int titleLength = GetWindowTextW(window, title, 512);
    std::printf("window %d: title of %d characters, %s\n", number, titleLength,
                IsWindowVisible(window) ? "visible" : "hidden");
    const HWND page = desktop::PageWindowOf(window);
    if (!page) {
        std::printf("  no Chrome_RenderWidgetHostHWND page window\n\n");
        return;
    }
    desktop::UiaPageTree tree;
    const Node root = desktop::PageRoot(page);
    if (!root) {
        std::printf("  the page window gives no UI Automation root\n\n");
        return;
    }
    // The first read of the page, as 青禾's first "刷新" makes it: a walk.
    double start = tree.Now();
    Finding walked = page_search::ReadPage(tree, root, kBudgetSeconds, false);
    const double firstWalk = tree.Now() - start;
    std::printf("  first read thin (read again after %.1f s): %s\n", page_search::kThinWaitSeconds,
                walked.thinFirst ? "yes" : "no");
    // The same walk again, counted: how deep the header is.
    const page_probe::WalkFigures figures = page_probe::Walk(tree, root);
    std::printf("  walk: %s after %d elements (the contact list passed by), depth %d, %.3f s\n",
                walked.page.read == desktop::PageRead::kNamed      ? "header"
                : walked.page.read == desktop::PageRead::kNoHeader ? "no header"
                                                                   : "unreadable",
                figures.visited, figures.depth, firstWalk);
    if (walked.header) {
        std::printf("  path:");
        for (const std::wstring& classes : figures.path)
            std::printf(" \"%s\" >", Utf8(classes).c_str());
        const int type = page_probe::ControlType(walked.header);
        std::wstring classes, name;
        tree.Read(walked.header, Property::kClassName, classes);
        tree.Read(walked.header, Property::kName, name);
        std::printf(
            " header\n  header: control type %d (%s), classes \"%s\", name of %d characters, "
            "ending in a member count: %s\n",
            type, ControlTypeName(type), Utf8(classes).c_str(), static_cast<int>(name.size()),
            EndsInCount(name) ? "yes" : "no");
        start = tree.Now();
        page_search::ReadHeader(tree, walked.header);
        std::printf("  the header's name read again: %.4f s\n", tree.Now() - start);
        tree.Release(walked.header);
    }

    // One search against one more walk, the page built by now.
    start = tree.Now();
    Found exact = tree.FindFirstOfClass(root, page_search::kHeaderClass);
    const double exactSeconds = tree.Now() - start;
    start = tree.Now();
    Found containing = tree.FindAllContaining(root, page_search::kHeaderClass);
    const double containingSeconds = tree.Now() - start;
    std::printf("  search by the exact class: %s, %.4f s%s\n", Answered(exact), exactSeconds,
                exact.answer == Answer::kFound && !exact.elements[0].cached ? " (no cache)" : "");
    std::printf("  search by part of the class: %s (%d elements), %.4f s\n", Answered(containing),
                static_cast<int>(containing.elements.size()), containingSeconds);
    for (const page_search::Reached& e : containing.elements) {
        std::wstring classes = e.className;
        if (!e.cached) tree.Read(e.node, Property::kClassName, classes);
        std::printf("    \"%s\"\n", Utf8(classes).c_str());
    }
    Give(tree, exact);
    Give(tree, containing);
    start = tree.Now();
    Finding searched = page_search::ReadPage(tree, root, kBudgetSeconds, true);
    std::printf("  read as 青禾 reads it: %s, %.4f s\n", searched.searched ? "searched" : "walked",
                tree.Now() - start);
    tree.Release(searched.header);
    start = tree.Now();
    Finding again = page_search::ReadPage(tree, root, kBudgetSeconds, false);
    std::printf("  one walk: %.4f s\n", tree.Now() - start);
    tree.Release(again.header);

    int all = 0, contacts = 0;
    start = tree.Now();
    Count(tree, root, false, all, contacts);
    std::printf(
        "  whole tree: %d elements%s, %d of them in the contact list; counted in %.3f s\n\n", all,
        all >= kMaxCounted ? " or more" : "", contacts, tree.Now() - start);
    tree.Release(root);
}

}  // namespace

int wmain() {
    SetConsoleOutputCP(CP_UTF8);
    std::printf(
        "page-shape: the pages of today's QQ as 青禾 reads them (no names, only lengths)\n\n");
    if (!desktop::LoadPageApi() || !desktop::StartAsking()) {
        std::printf("UI Automation (uiautomationcore.dll) is not available here.\n");
        return 1;
    }
    // Today's client's windows as 青禾 tells them from a browser's.
    std::vector<HWND> windows;
    for (const desktop::Window window : desktop::TopLevelWindows()) {
        if (chat_judgement::ReadFacts(window).client == chat_judgement::Client::kQQNT)
            windows.push_back(reinterpret_cast<HWND>(window));
    }
    if (windows.empty()) std::printf("No window of QQ.exe of class Chrome_WidgetWin_1 found.\n");
    for (size_t i = 0; i < windows.size(); ++i) Report(static_cast<int>(i) + 1, windows[i]);
    page_probe::StopAsking();
    return 0;
}
