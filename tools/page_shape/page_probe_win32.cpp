// The flat API's calls the reader does not make, looked up in the DLLs the
// reader has loaded (desktop::LoadPageApi).
#include "tools/page_shape/page_probe_win32.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include "desktop/page_tree_win32.h"

namespace page_probe {
namespace {

constexpr int kControlTypePropertyId = 30003;
constexpr int kConditionProperty = 2;

struct PropertyCondition {
    int conditionType;
    int propertyId;
    VARIANT value;
    int flags;
};

template <typename Fn>
Fn Lookup(const wchar_t* module, const char* name) {
    const HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(loaded, name)))
                  : nullptr;
}

// The classes of an element, sent along or asked for.
std::wstring ClassesOf(page_search::PageTree& tree, const page_search::Reached& reached) {
    std::wstring classes = reached.className;
    if (!reached.cached) tree.Read(reached.node, page_search::Property::kClassName, classes);
    return classes;
}

bool Visit(page_search::PageTree& tree, page_search::Node node, int depth, WalkFigures& f,
           std::vector<std::wstring>& path) {
    for (page_search::Reached child = tree.FirstChild(node); child.node;) {
        const std::wstring classes = ClassesOf(tree, child);
        if (page_search::HasClass(classes, page_search::kHeaderClass)) {
            f.found = true;
            f.depth = depth + 1;
            f.path = path;
            tree.Release(child.node);
            return true;
        }
        ++f.visited;
        bool found = false;
        if (!page_search::HasClass(classes, L"two-col-layout__aside") &&
            depth + 1 < page_search::kMaxDepth && f.visited < page_search::kMaxNodes) {
            path.push_back(classes);
            found = Visit(tree, child.node, depth + 1, f, path);
            path.pop_back();
        }
        if (found) {
            tree.Release(child.node);
            return true;
        }
        page_search::Reached next = tree.NextSibling(child.node);
        tree.Release(child.node);
        child = std::move(next);
    }
    return false;
}

}  // namespace

int ControlType(page_search::Node node) {
    using GetProperty = HRESULT(WINAPI*)(page_search::Node, int, VARIANT*);
    const auto get = Lookup<GetProperty>(L"uiautomationcore.dll", "UiaGetPropertyValue");
    const auto clear = Lookup<decltype(&VariantClear)>(L"oleaut32.dll", "VariantClear");
    VARIANT value = {};
    if (!get || !clear || FAILED(get(node, kControlTypePropertyId, &value))) return 0;
    const int type = value.vt == VT_I4 ? static_cast<int>(value.lVal) : 0;
    clear(&value);
    return type;
}

page_search::Found FindFirstWhereTrue(page_search::Node root, int property) {
    PropertyCondition condition{kConditionProperty, property, {}, 0};
    condition.value.vt = VT_BOOL;
    condition.value.boolVal = VARIANT_TRUE;
    bool notImplemented = false;
    return desktop::Search(root, &condition, true, notImplemented);
}

void StopAsking() {
    if (const auto uninitialize = Lookup<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize"))
        uninitialize();
}

WalkFigures Walk(page_search::PageTree& tree, page_search::Node root) {
    WalkFigures f;
    f.visited = 1;  // the root
    std::vector<std::wstring> path;
    Visit(tree, root, 0, f, path);
    return f;
}

}  // namespace page_probe
