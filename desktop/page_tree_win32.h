// A page's UI Automation tree through the flat API of uiautomationcore.dll,
// as page_search asks it: loaded at run time (MinGW has neither the
// declarations nor an import library, Windows XP no such DLL), each call one
// round trip into the page's process, none of them with a time limit.
#pragma once

#include <windows.h>

#include "desktop/page_search.h"

namespace desktop {

// Loads the API once; call it on the program's thread before any reader
// starts. False where the system lacks it. The search may be missing alone:
// the tree then answers every search as refused.
bool LoadPageApi();

// Whether the reader's thread can ask trees: COM, in the multithreaded
// apartment, which a UI Automation client needs off a window's thread.
// The thread stays in the apartment until it ends.
bool StartAsking();

// The page a top-level window shows: its Chrome_RenderWidgetHostHWND child of
// the same process, among its children or theirs; null where it has none.
HWND PageWindowOf(HWND topLevel);

// The root of a page window's tree, or null; the caller releases it.
page_search::Node PageRoot(HWND page);

// The system's search of root's descendants in the raw view, with ClassName
// and Name sent along: the first element or every one that meets condition,
// a UiaCondition of the flat API. notImplemented is set where the system
// says it cannot evaluate such a condition.
page_search::Found Search(page_search::Node root, void* condition, bool first,
                          bool& notImplemented);

struct UiaPageTree final : page_search::PageTree {
    page_search::Found FindFirstOfClass(page_search::Node root,
                                        std::wstring_view className) override;
    page_search::Found FindAllContaining(page_search::Node root, std::wstring_view text) override;
    page_search::Reached FirstChild(page_search::Node node) override;
    page_search::Reached NextSibling(page_search::Node node) override;
    bool Read(page_search::Node node, page_search::Property property, std::wstring& text) override;
    void Release(page_search::Node node) override;
    double Now() override;
    void Pause(double seconds) override;
};

}  // namespace desktop
