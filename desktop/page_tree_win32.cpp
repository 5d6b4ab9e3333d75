// The declarations below follow Microsoft's documentation of
// UIAutomationCoreApi.h and UIAutomationClient.h.
#include "desktop/page_tree_win32.h"

#include <objbase.h>
#include <oleauto.h>

#include "desktop/services_win32.h"

namespace desktop {
namespace {

using page_search::Answer;
using page_search::Found;
using page_search::Node;
using page_search::Property;
using page_search::Reached;

constexpr int kNavigateNextSibling = 1;
constexpr int kNavigateFirstChild = 3;
constexpr int kNamePropertyId = 30005;
constexpr int kClassNamePropertyId = 30012;
constexpr int kConditionTrue = 0;
constexpr int kConditionProperty = 2;
constexpr int kMatchSubstring = 2;  // PropertyConditionFlags_MatchSubstring
constexpr int kTreeScopeElement = 1;
constexpr int kElementModeFull = 1;

// The head shared by the condition types: conditionType comes first in each, so a
// PropertyCondition can be passed as a Condition* and told apart by that number. The system
// library reads these structs directly, so the order and types of their fields must stay as they
// are.
struct Condition {
    int conditionType;
};
struct PropertyCondition {
    int conditionType;
    int propertyId;
    VARIANT value;
    int flags;
};
struct CacheRequest {
    Condition* viewCondition;
    int scope;
    int* properties;
    int propertyCount;
    int* patterns;
    int patternCount;
    int elementMode;
};
struct FindParams {
    int maxDepth;
    BOOL findFirst;
    BOOL excludeRoot;
    Condition* findCondition;
};

struct Api {
    HRESULT(WINAPI* nodeFromHandle)(HWND, Node*);
    HRESULT(WINAPI* navigate)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*);
    HRESULT(WINAPI* find)(Node, FindParams*, CacheRequest*, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**);
    HRESULT(WINAPI* propertyValue)(Node, int, VARIANT*);
    BOOL(WINAPI* nodeRelease)(Node);
    HRESULT(WINAPI* nodeFromVariant)(VARIANT*, Node*);
    decltype(&CoInitializeEx) coInitializeEx;
    decltype(&VariantClear) variantClear;
    decltype(&SysAllocStringLen) sysAllocStringLen;
    decltype(&SysFreeString) sysFreeString;
    decltype(&SafeArrayDestroy) safeArrayDestroy;
    decltype(&SafeArrayGetElement) safeArrayGetElement;
    decltype(&SafeArrayGetLBound) safeArrayGetLBound;
    decltype(&SafeArrayGetUBound) safeArrayGetUBound;
};
Api g_api;
bool g_loaded = false, g_tried = false;

// A library that failed to load passes as a null module and simply makes its lookups fail.
template <typename Fn>
bool Lookup(HMODULE module, const char* name, Fn& function) {
    function = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                      : nullptr;
    return function != nullptr;
}

// The raw view, and the two properties sent along with every element.
Condition g_everything{kConditionTrue};
// The order here fixes the columns of an answer: Row takes the class name from the first column
// after the element and the name from the second. Change both together.
int g_sentAlong[] = {kClassNamePropertyId, kNamePropertyId};
CacheRequest g_request{&g_everything,   kTreeScopeElement, g_sentAlong, 2, nullptr, 0,
                       kElementModeFull};

std::wstring TextOfVariant(const VARIANT& value) {
    return value.vt == VT_BSTR && value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
}

// One row of what the system sent: the element, and the columns asked for
// where they came.
Reached Row(SAFEARRAY* data, LONG row, LONG firstColumn, LONG lastColumn) {
    Reached reached;
    // The first index picks the row, the second the column; only the column changes below.
    LONG index[2] = {row, firstColumn};
    VARIANT cell = {};
    if (SUCCEEDED(g_api.safeArrayGetElement(data, index, &cell))) {
        if (FAILED(g_api.nodeFromVariant(&cell, &reached.node))) reached.node = nullptr;
        // The cell is a copy that has to be cleared; the node taken from it is used long after and
        // is given back separately through nodeRelease.
        g_api.variantClear(&cell);
    }
    // Both texts need three columns, such as 0 to 2. With fewer, the node goes back with cached
    // false, and page_search asks for the texts one by one.
    if (!reached.node || lastColumn < firstColumn + 2) return reached;
    std::wstring* columns[] = {&reached.className, &reached.name};
    bool sent = true;
    for (int c = 0; c < 2; ++c) {
        index[1] = firstColumn + 1 + c;
        VARIANT value = {};
        // A failed call leaves the value VT_EMPTY, so reading it as text and clearing it below
        // still work.
        if (FAILED(g_api.safeArrayGetElement(data, index, &value))) sent = false;
        // A property the cache left out comes back empty, or as the
        // "not supported" marker (an IUnknown): neither is a text.
        if (value.vt != VT_BSTR) sent = false;
        *columns[c] = TextOfVariant(value);
        g_api.variantClear(&value);
    }
    reached.cached = sent;
    // One missing text discards both, so that cached means the two came together and a half-filled
    // row is not taken for an element without a class.
    if (!sent) {
        reached.className.clear();
        reached.name.clear();
    }
    return reached;
}

// Every row of a search's or a step's answer, in order.
std::vector<Reached> Rows(SAFEARRAY* data) {
    std::vector<Reached> rows;
    LONG firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    // Dimension 1 counts the rows and dimension 2 the columns. No array, or one without both
    // dimensions, gives no rows.
    if (!data || FAILED(g_api.safeArrayGetLBound(data, 1, &firstRow)) ||
        FAILED(g_api.safeArrayGetUBound(data, 1, &lastRow)) ||
        FAILED(g_api.safeArrayGetLBound(data, 2, &firstColumn)) ||
        FAILED(g_api.safeArrayGetUBound(data, 2, &lastColumn)))
        return rows;
    for (LONG row = firstRow; row <= lastRow; ++row) {
        Reached reached = Row(data, row, firstColumn, lastColumn);
        if (reached.node) rows.push_back(std::move(reached));
    }
    return rows;
}

// Kinds of search the system has said it cannot make (Wine: any condition
// on a string), asked no more: each refusal costs a round trip. Only the
// reader's thread searches.
enum SearchKind { kByExactClass, kByPartOfClass, kSearchKinds };
// Set once and kept for the life of the process. Only E_NOTIMPL sets it; another failure refuses
// just that one search, and the next is tried again.
bool g_notImplemented[kSearchKinds];

Found SearchClass(Node root, std::wstring_view text, int flags, bool first, SearchKind kind) {
    if (g_notImplemented[kind]) return {};
    PropertyCondition condition{kConditionProperty, kClassNamePropertyId, {}, flags};
    condition.value.vt = VT_BSTR;
    condition.value.bstrVal = g_api.sysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!condition.value.bstrVal) return {};
    Found found = Search(root, &condition, first, g_notImplemented[kind]);
    g_api.sysFreeString(condition.value.bstrVal);
    return found;
}

// One move through the raw view, with the class and name fetched in the same trip. A failed call
// and a missing neighbour both return a null node, so a walk treats either as the end of that
// branch.
Reached Step(Node from, int direction) {
    SAFEARRAY* data = nullptr;
    BSTR structure = nullptr;
    Reached reached;
    if (SUCCEEDED(g_api.navigate(from, direction, &g_everything, &g_request, &data, &structure))) {
        std::vector<Reached> rows = Rows(data);
        if (!rows.empty()) reached = std::move(rows[0]);
        // Only the first element is handed to the caller; the others would leak if they were not
        // released here.
        for (size_t i = 1; i < rows.size(); ++i) g_api.nodeRelease(rows[i].node);
    }
    if (data) g_api.safeArrayDestroy(data);
    if (structure) g_api.sysFreeString(structure);
    return reached;
}

}  // namespace

bool LoadPageApi() {
    if (g_tried) return g_loaded;
    g_tried = true;
    const HMODULE uia = LoadSystemLibrary(L"uiautomationcore.dll");
    const HMODULE ole = LoadSystemLibrary(L"ole32.dll");
    const HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
    Lookup(uia, "UiaFind", g_api.find);  // optional: without it, every tree is walked
    g_loaded = Lookup(uia, "UiaNodeFromHandle", g_api.nodeFromHandle) &&
               Lookup(uia, "UiaNavigate", g_api.navigate) &&
               Lookup(uia, "UiaGetPropertyValue", g_api.propertyValue) &&
               Lookup(uia, "UiaNodeRelease", g_api.nodeRelease) &&
               Lookup(uia, "UiaHUiaNodeFromVariant", g_api.nodeFromVariant) &&
               Lookup(ole, "CoInitializeEx", g_api.coInitializeEx) &&
               Lookup(oleaut, "VariantClear", g_api.variantClear) &&
               Lookup(oleaut, "SysAllocStringLen", g_api.sysAllocStringLen) &&
               Lookup(oleaut, "SysFreeString", g_api.sysFreeString) &&
               Lookup(oleaut, "SafeArrayDestroy", g_api.safeArrayDestroy) &&
               Lookup(oleaut, "SafeArrayGetElement", g_api.safeArrayGetElement) &&
               Lookup(oleaut, "SafeArrayGetLBound", g_api.safeArrayGetLBound) &&
               Lookup(oleaut, "SafeArrayGetUBound", g_api.safeArrayGetUBound);
    return g_loaded;
}

bool StartAsking() { return SUCCEEDED(g_api.coInitializeEx(nullptr, COINIT_MULTITHREADED)); }

// Looks for the page window among the direct children first, then one level further down, and
// accepts it only if it belongs to the same process as the top-level window.
HWND PageWindowOf(HWND topLevel) {
    constexpr wchar_t kPageClass[] = L"Chrome_RenderWidgetHostHWND";
    DWORD process = 0;
    if (!topLevel || !GetWindowThreadProcessId(topLevel, &process)) return nullptr;
    // A window closed in the meantime yields thread 0 and is turned down like a null one.
    auto ofSameProcess = [process](HWND window) {
        DWORD owner = 0;
        return window && GetWindowThreadProcessId(window, &owner) && owner == process;
    };
    HWND page = FindWindowExW(topLevel, nullptr, kPageClass, nullptr);
    if (ofSameProcess(page)) return page;
    int children = 0;
    // FindWindowExW sees only direct children, hence a search inside each. The cap of 32 ends the
    // loop even if the children are reordered while it runs.
    for (HWND child = FindWindowExW(topLevel, nullptr, nullptr, nullptr); child && children < 32;
         child = FindWindowExW(topLevel, child, nullptr, nullptr), ++children) {
        page = FindWindowExW(child, nullptr, kPageClass, nullptr);
        if (ofSameProcess(page)) return page;
    }
    return nullptr;
}

// The caller owns the root and has to release it; the searches and walks in page_search leave it
// alone.
Node PageRoot(HWND page) {
    Node root = nullptr;
    if (FAILED(g_api.nodeFromHandle(page, &root))) return nullptr;
    return root;
}

Found Search(Node root, void* condition, bool first, bool& notImplemented) {
    if (!g_api.find) return {};
    FindParams params{-1, first, TRUE, static_cast<Condition*>(condition)};  // every descendant
    SAFEARRAY *data = nullptr, *offsets = nullptr, *structures = nullptr;
    const HRESULT hr = g_api.find(root, &params, &g_request, &data, &offsets, &structures);
    if (hr == E_NOTIMPL) notImplemented = true;
    Found found;
    if (SUCCEEDED(hr)) {
        found.elements = Rows(data);
        found.answer = found.elements.empty() ? Answer::kNone : Answer::kFound;
    }
    if (data) g_api.safeArrayDestroy(data);
    if (offsets) g_api.safeArrayDestroy(offsets);
    if (structures) g_api.safeArrayDestroy(structures);
    return found;
}

// Flags of 0 compare the whole ClassName, so an element with further classes is missed here and
// left to FindAllContaining. Each search passes its own kind, so a refusal of one does not switch
// off the others.
Found UiaPageTree::FindFirstOfClass(Node root, std::wstring_view className) {
    return SearchClass(root, className, 0, true, kByExactClass);
}

Found UiaPageTree::FindAllContaining(Node root, std::wstring_view text) {
    return SearchClass(root, text, kMatchSubstring, false, kByPartOfClass);
}

Reached UiaPageTree::FirstChild(Node node) { return Step(node, kNavigateFirstChild); }
Reached UiaPageTree::NextSibling(Node node) { return Step(node, kNavigateNextSibling); }

bool UiaPageTree::Read(Node node, Property property, std::wstring& text) {
    const int id = property == Property::kName ? kNamePropertyId : kClassNamePropertyId;
    VARIANT value = {};
    const HRESULT hr = g_api.propertyValue(node, id, &value);
    if (FAILED(hr)) return false;
    text = TextOfVariant(value);
    g_api.variantClear(&value);
    return true;
}

void UiaPageTree::Release(Node node) {
    // Null is let through, as an empty Reached carries one.
    if (node) g_api.nodeRelease(node);
}

double UiaPageTree::Now() { return desktop::Now(); }

// Fractions of a millisecond are dropped: 0.5 seconds sleeps 500 ms, and 0.0004 only yields.
void UiaPageTree::Pause(double seconds) { Sleep(static_cast<DWORD>(seconds * 1000.0)); }

}  // namespace desktop
