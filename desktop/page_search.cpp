#include "desktop/page_search.h"

#include "desktop/title_text.h"

namespace page_search {
namespace {

using desktop::PageName;
using desktop::PageRead;

// Classes of the frame round a built page's conversations: the contact
// list beside them and the panel that shows one.
constexpr std::wstring_view kContactListClass = L"two-col-layout__aside";
constexpr std::wstring_view kFrameClasses[] = {kContactListClass, L"two-col-layout__main"};

bool IsFrame(std::wstring_view classes) {
    for (std::wstring_view frame : kFrameClasses)
        if (HasClass(classes, frame)) return true;
    return false;
}

// A text the element sent along with it, or else asked for.
std::wstring TextOf(PageTree& tree, const Reached& reached, Property property) {
    const std::wstring& sent = property == Property::kName ? reached.name : reached.className;
    // An empty Name sent along may be one the cache left out: the header's
    // is asked for again. Classes come whole or not at all.
    if (reached.cached && (property == Property::kClassName || !sent.empty())) return sent;
    std::wstring text;
    tree.Read(reached.node, property, text);
    return text;
}

// The header's name, or no header where it is blank.
PageName NameOf(PageTree& tree, const Reached& header) {
    std::wstring name = desktop::TitleFromRead(TextOf(tree, header, Property::kName));
    if (name.empty()) return {PageRead::kNoHeader, {}};
    return {PageRead::kNamed, std::move(name)};
}

// How a look at the tree ended.
struct Look {
    Finding finding;
    bool thin = false;  // few elements and no frame: a page not built yet
    bool rootAlone = false;
};

// Depth first from the root to the first header. With untilBuilt, it stops
// once the page is seen built (for a tree already searched).
Look Walk(PageTree& tree, Node root, double until, bool untilBuilt) {
    Look look;
    Finding& f = look.finding;
    Node ancestors[kMaxDepth];
    int depth = 0, visited = 0;
    bool built = false;
    Reached at;
    at.node = root;
    f.page = {PageRead::kNoHeader, {}};
    while (at.node) {
        if (visited == kMaxNodes || tree.Now() > until) {
            f.page = {};
            break;
        }
        const std::wstring className = TextOf(tree, at, Property::kClassName);
        if (HasClass(className, kHeaderClass)) {
            f.page = NameOf(tree, at);
            if (f.page.read == PageRead::kNamed) {
                f.header = at.node;
                at.node = nullptr;
            }
            break;
        }
        ++visited;
        built = built || IsFrame(className) || visited >= kThinNodes;
        if (untilBuilt && built) break;

        // The contact list holds most of a page before the header, and never
        // the header: it is passed by, not walked.
        Reached next =
            HasClass(className, kContactListClass) ? Reached{} : tree.FirstChild(at.node);
        if (next.node && depth == kMaxDepth) {
            // Deeper than any page goes: whatever lies below is not known.
            tree.Release(next.node);
            f.page = {};
            break;
        }
        if (!next.node && at.node == root) {
            look.rootAlone = true;
            break;
        }
        if (next.node) {
            ancestors[depth++] = at.node;
            at = std::move(next);
            continue;
        }
        // No child: the next sibling of this element or of the nearest
        // ancestor's, never of the root, whose siblings are other windows.
        for (;;) {
            if (at.node == root) {
                at.node = nullptr;
                break;
            }
            next = tree.NextSibling(at.node);
            tree.Release(at.node);
            at = std::move(next);
            if (at.node) break;
            at.node = ancestors[--depth];
            at.cached = false;
        }
    }
    if (at.node && at.node != root) tree.Release(at.node);
    while (depth > 0) {
        const Node ancestor = ancestors[--depth];
        if (ancestor != root) tree.Release(ancestor);
    }
    look.thin = look.rootAlone || (!built && f.page.read == PageRead::kNoHeader);
    return look;
}

// The first element found that has the header's class; the others go back.
Reached FirstHeader(PageTree& tree, Found& found) {
    Reached header;
    for (Reached& element : found.elements) {
        if (!header.node && HasClass(TextOf(tree, element, Property::kClassName), kHeaderClass)) {
            header = std::move(element);
        } else {
            tree.Release(element.node);
        }
    }
    return header;
}

// One look: the system's search, its exact class first, or the walk.
Look LookOnce(PageTree& tree, Node root, double until, bool searchFirst) {
    if (!searchFirst) return Walk(tree, root, until, false);
    Found exact = tree.FindFirstOfClass(root, kHeaderClass);
    if (exact.answer == Answer::kRefused) return Walk(tree, root, until, false);
    Reached header;
    if (exact.answer == Answer::kFound) {
        header = FirstHeader(tree, exact);
    } else {
        // A header with a class of its own besides: "…contact-name text-ellipsis".
        // Where parts of a class cannot be searched, only a walk can tell.
        Found containing = tree.FindAllContaining(root, kHeaderClass);
        if (containing.answer == Answer::kRefused) return Walk(tree, root, until, false);
        if (containing.answer == Answer::kFound) header = FirstHeader(tree, containing);
    }
    Look look;
    look.finding.searched = true;
    if (header.node) {
        look.finding.page = NameOf(tree, header);
        if (look.finding.page.read == PageRead::kNamed) {
            look.finding.header = header.node;
        } else {
            tree.Release(header.node);
        }
        return look;
    }
    // No header: a page not built yet, or one without a conversation open.
    const Look counted = Walk(tree, root, until, true);
    look.finding.page = counted.thin ? PageName{} : PageName{PageRead::kNoHeader, {}};
    if (counted.finding.header) {  // built meanwhile
        look.finding.page = counted.finding.page;
        look.finding.header = counted.finding.header;
    }
    look.thin = counted.thin && !counted.finding.header;
    look.rootAlone = counted.rootAlone;
    return look;
}

}  // namespace

bool HasClass(std::wstring_view classes, std::wstring_view name) {
    while (!classes.empty()) {
        const size_t space = classes.find(L' ');
        const std::wstring_view token = classes.substr(0, space);
        if (token == name) return true;
        if (space == std::wstring_view::npos) break;
        classes.remove_prefix(space + 1);
    }
    return false;
}

Finding ReadPage(PageTree& tree, Node root, double budgetSeconds, bool searchFirst) {
    const double until = tree.Now() + budgetSeconds;
    Look look = LookOnce(tree, root, until, searchFirst);
    if (look.thin && tree.Now() + kThinWaitSeconds < until) {
        tree.Pause(kThinWaitSeconds);
        look = LookOnce(tree, root, until, searchFirst);
        look.finding.thinFirst = true;
    } else {
        look.finding.thinFirst = look.thin;
    }
    // A page still not built says nothing of its conversation.
    if (look.thin) look.finding.page = {};
    return std::move(look.finding);
}

PageName ReadHeader(PageTree& tree, Node header) {
    std::wstring name;
    if (!header || !tree.Read(header, Property::kName, name)) return {};
    name = desktop::TitleFromRead(name);
    if (name.empty()) return {PageRead::kNoHeader, {}};
    return {PageRead::kNamed, std::move(name)};
}

}  // namespace page_search
