#include "tests/unit/shaped_page.h"

#include <algorithm>
#include <cstdint>

namespace shaped_page {

using page_search::Answer;
using page_search::Found;
using page_search::Node;
using page_search::Property;
using page_search::Reached;

constexpr int kButton = 50000, kText = 50020, kEdit = 50004, kDocument = 50030;

// Shifted by one so that the root, index 0, becomes 1 and not a null handle. IndexOf undoes the
// shift, and a null node comes out as -1.
Node Tree::NodeOf(int index) {
    return reinterpret_cast<Node>(static_cast<std::uintptr_t>(index) + 1);
}
int Tree::IndexOf(Node node) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(node)) - 1;
}

// The returned index serves as the parent of later calls. A parent must be added before its
// children, because FirstChild looks only at higher indexes.
int Tree::Add(int parent, std::wstring className, std::wstring name, int controlType) {
    elements.push_back({parent, std::move(className), std::move(name), controlType});
    return static_cast<int>(elements.size()) - 1;
}

// Judges this one element, not its ancestors. With builtAfterPause at 5, indexes 0 to 4 exist
// until the first Pause, then the rest appear too.
bool Tree::Present(int index) const {
    if (std::find(gone.begin(), gone.end(), index) != gone.end()) return false;
    return builtAfterPause == 0 || pauses > 0 || index < builtAfterPause;
}

void Tree::Trip() {
    ++roundTrips;
    clock += secondsPerTrip;
}

// A negative index gives an empty result and leaves held alone. Class and name come along only
// under kSearches; otherwise the caller pays a Read for each.
Reached Tree::Hand(int index) {
    if (index < 0) return {};
    ++held;
    Reached reached{NodeOf(index), system == System::kSearches, {}, {}};
    if (reached.cached) {
        reached.className = elements[index].className;
        reached.name = elements[index].name;
    }
    return reached;
}

Found Tree::Search(Node root, bool exact, std::wstring_view text) {
    Trip();
    ++searches;
    // The refusal comes after Trip and the count, so an unsupported search still costs a round
    // trip.
    if (system == System::kWalksOnly || (!exact && system == System::kExactOnly)) return {};
    const int top = IndexOf(root);
    // Climbs from the parent, so the search root never matches itself. A missing ancestor hides
    // its whole subtree, even when the element itself is present.
    auto below = [&](int i) {
        for (int p = elements[i].parent; p >= 0; p = elements[p].parent) {
            if (!Present(p)) return false;
            if (p == top) return true;
        }
        return false;
    };
    Found found{Answer::kNone, {}};
    for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
        if (!Present(i) || !below(i)) continue;
        const std::wstring& classes = elements[i].className;
        // Exact compares the entire class string: chat-header__contact-name skips the -wrap
        // element around it, while a substring search returns both.
        if (exact ? classes != text : classes.find(text) == std::wstring::npos) continue;
        found.answer = Answer::kFound;
        // Every match is held separately, so a search with three matches costs one trip but needs
        // three releases.
        found.elements.push_back(Hand(i));
        if (exact) break;
    }
    return found;
}

Found Tree::FindFirstOfClass(Node root, std::wstring_view className) {
    return Search(root, true, className);
}

Found Tree::FindAllContaining(Node root, std::wstring_view text) {
    return Search(root, false, text);
}

Reached Tree::FirstChild(Node node) {
    Trip();
    const int from = IndexOf(node);
    for (int i = from + 1; i < static_cast<int>(elements.size()); ++i)
        if (elements[i].parent == from && Present(i)) return Hand(i);
    return {};
}

Reached Tree::NextSibling(Node node) {
    Trip();
    const int from = IndexOf(node);
    for (int i = from + 1; i < static_cast<int>(elements.size()); ++i)
        if (elements[i].parent == elements[from].parent && Present(i)) return Hand(i);
    return {};
}

bool Tree::Read(Node node, Property property, std::wstring& text) {
    Trip();
    const int index = IndexOf(node);
    if (index < 0 || index >= static_cast<int>(elements.size()) || !Present(index)) return false;
    const Element& e = elements[index];
    text = property == Property::kName ? e.name : e.className;
    return true;
}

void Tree::Release(Node node) {
    if (node) --held;  // as the real one, which ignores null
}

void Tree::Pause(double seconds) {
    ++pauses;
    clock += seconds;
}

namespace {

// The window's frame before the conversation: topbar, navigation, and the
// recent-contact list, each row about ten elements.
int Frame(Tree& t) {
    const int root = t.Add(-1, L"", L"QQ", kDocument);
    const int topbar = t.Add(root, L"topbar");
    for (const wchar_t* b : {L"最小化", L"最大化", L"关闭"})
        t.Add(topbar, L"topbar__btn", b, kButton);
    const int nav = t.Add(root, L"sidebar-nav");
    for (const wchar_t* n : {L"消息", L"联系人", L"空间", L"频道", L"游戏", L"更多"})
        t.Add(t.Add(nav, L"sidebar-nav__item", n, kButton), L"icon");
    const int aside = t.Add(root, L"two-col-layout__aside");
    const int search = t.Add(aside, L"search-bar");
    t.Add(search, L"search-input", L"搜索", kEdit);
    const int list = t.Add(aside, L"recent-contact-list viewport-list");
    for (int row = 0; row < 26; ++row) {
        const std::wstring who = L"联系人" + std::to_wstring(row);
        const int item = t.Add(list, L"recent-contact-item", who);
        t.Add(t.Add(item, L"avatar-wrap"), L"avatar", L"", 50006);
        const int info = t.Add(item, L"recent-contact-item__info");
        const int top = t.Add(info, L"recent-contact-item__top");
        t.Add(top, L"text-ellipsis", who, kText);
        t.Add(top, L"recent-contact-item__time", L"12:0" + std::to_wstring(row % 10), kText);
        const int bottom = t.Add(info, L"recent-contact-item__bottom");
        t.Add(bottom, L"summary text-ellipsis", L"[图片]", kText);
        t.Add(bottom, L"recent-contact-item__status");
        if (row % 3 == 0) t.Add(bottom, L"q-badge", L"2", kText);
    }
    return root;
}

}  // namespace

void MainWindow(Tree& t, const std::wstring& name, bool group, const std::wstring& headerClasses) {
    const int root = Frame(t);
    int at = t.Add(root, L"two-col-layout__main");
    at = t.Add(at, L"two-col-layout__main-inner");
    at = t.Add(at, L"aio");
    at = t.Add(at, L"aio-layout");
    at = t.Add(at, L"chat-panel");
    const int header = t.Add(at, L"chat-header panel-header");  // shares the header's prefix
    at = t.Add(header, L"panel-header__left");
    at = t.Add(at, L"panel-header__title");
    at = t.Add(at, L"title-wrap");
    at = t.Add(at, L"chat-header__contact-name-wrap", L"备注：老客户");
    const std::wstring shown = group ? name + L"(9)" : name;
    const int button = t.Add(at, headerClasses, shown, kButton);
    if (group) {
        t.Add(button, L"", name, kText);
        t.Add(button, L"", L"(9)", kText);
    }
    t.Add(header, L"panel-header__right");
    const int messages = t.Add(header - 1, L"ml-list");
    for (int m = 0; m < 60; ++m) {
        const int item = t.Add(messages, L"ml-item");
        t.Add(item, L"avatar");
        const int bubble = t.Add(item, L"msg-content-container");
        t.Add(bubble, L"text-element", L"消息" + std::to_wstring(m), kText);
        t.Add(item, L"message-time", L"12:00", kText);
    }
    const int editor = t.Add(header - 1, L"qq-msg-editor__root");
    t.Add(editor, L"ck-editor__editable", L"", kEdit);
    t.Add(editor, L"send send--disabled", L"发送", kButton);
}

void ContactListOnly(Tree& t) { Frame(t); }

void Wide(Tree& t, int siblings, const std::wstring& name) {
    t.Add(-1, L"", L"QQ", kDocument);
    for (int i = 0; i < siblings; ++i) t.Add(0, L"row");
    // Walking here with 500 siblings takes 501 trips: one FirstChild and 500 NextSibling calls.
    t.Add(0, L"chat-header__contact-name", name, kButton);
}

}  // namespace shaped_page
