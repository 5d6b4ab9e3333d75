// Finding the conversation header in a page's accessibility tree, over the
// few calls a UI Automation provider answers: the system's own search where
// it has one, a walk where it refuses, and a page not built yet read again.
// Each call of PageTree is one round trip into the page's process, which is
// what a read costs; the logic makes as few as it can. It runs on the page
// reader's thread: no function-local statics here (desktop/page_win32.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"

namespace page_search {

// An element of the tree as the provider hands it out; null is none. The
// caller of a PageTree call owns what it returns and gives it back with
// Release.
using Node = void*;

// The element whose class names the conversation, among its other classes.
inline constexpr std::wstring_view kHeaderClass = L"chat-header__contact-name";
// A tree that is too large or loops on itself is unreadable.
inline constexpr int kMaxNodes = 2000;
inline constexpr int kMaxDepth = 32;
// A page not built yet holds a few elements and none of the frame a built
// page has round its conversations; read again after kThinWaitSeconds.
inline constexpr int kThinNodes = 24;
inline constexpr double kThinWaitSeconds = 0.5;

enum class Property { kName, kClassName };

// An element reached, with what the system sent along with it; nothing
// where it sent nothing (its cache request ignored).
struct Reached {
    Node node = nullptr;
    bool cached = false;  // className and name came with the node
    std::wstring className, name;
};

enum class Answer { kRefused, kNone, kFound };
struct Found {
    Answer answer = Answer::kRefused;
    std::vector<Reached> elements;  // kFound: in document order, never empty
};

// The provider's calls. Every search is over the root's descendants in the
// raw view, with ClassName and Name in its cache request.
struct PageTree {
    // The first element whose ClassName is exactly className.
    virtual Found FindFirstOfClass(Node root, std::wstring_view className) = 0;
    // Every element whose ClassName contains text; refused on systems that
    // cannot match part of a string.
    virtual Found FindAllContaining(Node root, std::wstring_view text) = 0;
    virtual Reached FirstChild(Node node) = 0;
    virtual Reached NextSibling(Node node) = 0;
    // False when the element is no longer there or does not answer.
    virtual bool Read(Node node, Property property, std::wstring& text) = 0;
    virtual void Release(Node node) = 0;
    // Seconds on a monotonic clock, and a pause on the read's own thread.
    virtual double Now() = 0;
    virtual void Pause(double seconds) = 0;

protected:
    ~PageTree() = default;
};

// Whether classes, space-separated as in an HTML class attribute, hold name
// as one of them.
bool HasClass(std::wstring_view classes, std::wstring_view name);

// What one full read learnt of a page.
struct Finding {
    desktop::PageName page;
    Node header = nullptr;   // kNamed: the header element, the caller's to keep or release
    bool searched = false;   // the system's search answered; else the tree was walked
    bool thinFirst = false;  // the first look found a page not built yet
};

// A full read of the tree under root, to end by budgetSeconds after it
// starts. searchFirst false walks at once (to time a walk against a search).
Finding ReadPage(PageTree& tree, Node root, double budgetSeconds, bool searchFirst = true);

// The header's name again, one round trip: unreadable where it is gone.
desktop::PageName ReadHeader(PageTree& tree, Node header);

}  // namespace page_search
