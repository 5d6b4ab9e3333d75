// Reading the conversation a page shows, through the flat API of UI
// Automation (uiautomationcore.dll), loaded at run time: MinGW has neither
// its declarations nor an import library, and Windows XP has no such DLL.
// The declarations below follow Microsoft's documentation of
// UIAutomationCoreApi.h.
//
// A page's thread can be busy for seconds, and no call of the API times out,
// so every read runs on a thread of its own while the program waits for it,
// handling its events, until the deadline. A read that is still out by then
// is left to finish alone; it owns nothing of the caller's but its job, which
// is freed only once its thread has ended.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include "desktop/desktop.h"
#include "desktop/services_win32.h"
#include "desktop/title_text.h"

namespace desktop {
namespace {

// From UIAutomationCoreApi.h and UIAutomationClient.h.
using Node = void*;  // HUIANODE
constexpr int kNavigateNextSibling = 1;
constexpr int kNavigateFirstChild = 3;
constexpr int kNamePropertyId = 30005;
constexpr int kClassNamePropertyId = 30012;
constexpr int kConditionTrue = 0;
constexpr int kTreeScopeElement = 1;
constexpr int kElementModeFull = 1;
struct Condition {
    int conditionType;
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

// The element whose class names the conversation, and the page's window.
constexpr wchar_t kHeaderClass[] = L"chat-header__contact-name";
constexpr wchar_t kPageClass[] = L"Chrome_RenderWidgetHostHWND";

// A tree that is too large or loops on itself ends the walk unread.
constexpr int kMaxDepth = 32;
constexpr int kMaxNodes = 2000;

// Windows whose read may hang at once: more are unreadable until one ends.
constexpr int kMaxReadsOut = 8;

struct Api {
    HRESULT(WINAPI* nodeFromHandle)(HWND, Node*);
    HRESULT(WINAPI* navigate)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*);
    HRESULT(WINAPI* propertyValue)(Node, int, VARIANT*);
    BOOL(WINAPI* nodeRelease)(Node);
    HRESULT(WINAPI* nodeFromVariant)(VARIANT*, Node*);
    decltype(&CoInitializeEx) coInitializeEx;
    decltype(&CoUninitialize) coUninitialize;
    decltype(&VariantClear) variantClear;
    decltype(&SysFreeString) sysFreeString;
    decltype(&SafeArrayDestroy) safeArrayDestroy;
    decltype(&SafeArrayGetElement) safeArrayGetElement;
    decltype(&SafeArrayGetLBound) safeArrayGetLBound;
};

template <typename Fn>
bool Find(HMODULE module, const char* name, Fn& function) {
    function = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                      : nullptr;
    return function != nullptr;
}

// Loaded once, on the program's thread, before any read's thread starts;
// null where the system lacks any of it.
// One read at a time, whichever window it reads: under Wine 8, reads on two
// threads at once now and then corrupt the program's memory (seen as page
// faults in 青禾 when several pages were read at "刷新"). A read that hangs
// holds the others up; their callers' deadlines still end their waits.
CRITICAL_SECTION g_oneReadAtATime;

const Api* LoadApi() {
    static Api api;
    static const bool loaded = [] {
        InitializeCriticalSection(&g_oneReadAtATime);
        const HMODULE uia = LoadSystemLibrary(L"uiautomationcore.dll");
        const HMODULE ole = LoadSystemLibrary(L"ole32.dll");
        const HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
        return Find(uia, "UiaNodeFromHandle", api.nodeFromHandle) &&
               Find(uia, "UiaNavigate", api.navigate) &&
               Find(uia, "UiaGetPropertyValue", api.propertyValue) &&
               Find(uia, "UiaNodeRelease", api.nodeRelease) &&
               Find(uia, "UiaHUiaNodeFromVariant", api.nodeFromVariant) &&
               Find(ole, "CoInitializeEx", api.coInitializeEx) &&
               Find(ole, "CoUninitialize", api.coUninitialize) &&
               Find(oleaut, "VariantClear", api.variantClear) &&
               Find(oleaut, "SysFreeString", api.sysFreeString) &&
               Find(oleaut, "SafeArrayDestroy", api.safeArrayDestroy) &&
               Find(oleaut, "SafeArrayGetElement", api.safeArrayGetElement) &&
               Find(oleaut, "SafeArrayGetLBound", api.safeArrayGetLBound);
    }();
    return loaded ? &api : nullptr;
}

// One read, shared by the program's thread and the read's: the program's
// thread sets it up and frees it once the read's thread has ended.
struct Job {
    const Api* api;
    HWND page;
    DWORD budgetMs;  // the read's thread stops walking after that long
    PageName result;
};

// The node a navigation step reached, or null at the end of the level.
Node Step(const Api& api, Node from, int direction) {
    Condition all{kConditionTrue};
    CacheRequest justTheNode{&all, kTreeScopeElement, nullptr, 0, nullptr, 0, kElementModeFull};
    SAFEARRAY* data = nullptr;
    BSTR structure = nullptr;
    Node reached = nullptr;
    if (SUCCEEDED(api.navigate(from, direction, &all, &justTheNode, &data, &structure)) && data) {
        // One row, whose first column is the node.
        LONG index[2] = {0, 0};
        api.safeArrayGetLBound(data, 1, &index[0]);
        api.safeArrayGetLBound(data, 2, &index[1]);
        VARIANT cell = {};
        if (SUCCEEDED(api.safeArrayGetElement(data, index, &cell))) {
            if (FAILED(api.nodeFromVariant(&cell, &reached))) reached = nullptr;
            api.variantClear(&cell);
        }
    }
    if (data) api.safeArrayDestroy(data);
    if (structure) api.sysFreeString(structure);
    return reached;
}

// A text property; empty when the element has none.
std::wstring Text(const Api& api, Node node, int property) {
    VARIANT value = {};
    std::wstring text;
    if (SUCCEEDED(api.propertyValue(node, property, &value)) && value.vt == VT_BSTR &&
        value.bstrVal) {
        text = TitleFromRead(value.bstrVal);
    }
    api.variantClear(&value);
    return text;
}

// Depth first from the page's root, to the first conversation header.
PageName Walk(const Api& api, Node root, DWORD started, DWORD budgetMs) {
    Node ancestors[kMaxDepth];
    int depth = 0;
    Node node = root;
    PageName found{PageRead::kNoHeader, {}};
    for (int visited = 0; node; ++visited) {
        if (visited == kMaxNodes || GetTickCount() - started > budgetMs) {
            found = {PageRead::kUnreadable, {}};
            break;
        }
        if (Text(api, node, kClassNamePropertyId) == kHeaderClass) {
            std::wstring name = Text(api, node, kNamePropertyId);
            if (!name.empty()) found = {PageRead::kNamed, std::move(name)};
            break;
        }
        Node next = depth < kMaxDepth ? Step(api, node, kNavigateFirstChild) : nullptr;
        // A root with nothing under it is no page: the system's own stand-in
        // for a window without a tree, or a page not loaded yet.
        if (!next && node == root) {
            found = {PageRead::kUnreadable, {}};
            break;
        }
        if (next) {
            ancestors[depth++] = node;
            node = next;
            continue;
        }
        // No child: the next sibling of this node or of the nearest ancestor,
        // never of the root, whose siblings are other windows.
        for (;;) {
            if (node == root) {
                node = nullptr;
                break;
            }
            next = Step(api, node, kNavigateNextSibling);
            api.nodeRelease(node);
            node = next;
            if (node) break;
            node = ancestors[--depth];
        }
    }
    if (node && node != root) api.nodeRelease(node);
    while (depth > 0) {
        Node ancestor = ancestors[--depth];
        if (ancestor != root) api.nodeRelease(ancestor);
    }
    return found;
}

DWORD WINAPI Read(void* parameter) {
    Job& job = *static_cast<Job*>(parameter);
    const Api& api = *job.api;
    const DWORD started = GetTickCount();
    EnterCriticalSection(&g_oneReadAtATime);
    if (SUCCEEDED(api.coInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        Node root = nullptr;
        if (SUCCEEDED(api.nodeFromHandle(job.page, &root)) && root) {
            job.result = Walk(api, root, started, job.budgetMs);
            api.nodeRelease(root);
        }
        api.coUninitialize();
    }
    LeaveCriticalSection(&g_oneReadAtATime);
    return 0;
}

// The reads still out, by the window they read; a slot is free again once
// its thread has ended and its ticket has been collected.
struct ReadOut {
    HWND window = nullptr;
    HANDLE thread = nullptr;
    Job* job = nullptr;
    bool held = false;  // its ticket is not collected yet
};
ReadOut g_readsOut[kMaxReadsOut];

void FreeEnded() {
    for (ReadOut& out : g_readsOut) {
        if (!out.thread || out.held || WaitForSingleObject(out.thread, 0) != WAIT_OBJECT_0)
            continue;
        CloseHandle(out.thread);
        delete out.job;
        out = ReadOut{};
    }
}

// The page a top-level window shows: its render widget child of the same
// process, among its children or theirs.
HWND PageOf(HWND topLevel) {
    DWORD process = 0;
    GetWindowThreadProcessId(topLevel, &process);
    auto ofSameProcess = [process](HWND window) {
        DWORD owner = 0;
        return window && GetWindowThreadProcessId(window, &owner) && owner == process;
    };
    HWND page = FindWindowExW(topLevel, nullptr, kPageClass, nullptr);
    if (ofSameProcess(page)) return page;
    int children = 0;
    for (HWND child = FindWindowExW(topLevel, nullptr, nullptr, nullptr); child && children < 32;
         child = FindWindowExW(topLevel, child, nullptr, nullptr), ++children) {
        page = FindWindowExW(child, nullptr, kPageClass, nullptr);
        if (ofSameProcess(page)) return page;
    }
    return nullptr;
}

}  // namespace

PageTicket BeginPageRead(Window topLevel, double budgetSeconds) {
    const HWND window = reinterpret_cast<HWND>(topLevel);
    const Api* api = LoadApi();
    const HWND page = api && window ? PageOf(window) : nullptr;
    if (!page) return 0;

    FreeEnded();
    ReadOut* slot = nullptr;
    for (ReadOut& out : g_readsOut) {
        if (out.window == window) return 0;
        if (!out.thread && !slot) slot = &out;
    }
    if (!slot) return 0;

    // At most an hour, which no page takes: the count of milliseconds must fit.
    const double budget = budgetSeconds < 0 ? 0 : budgetSeconds > 3600 ? 3600 : budgetSeconds;
    Job* job = new Job{api, page, static_cast<DWORD>(budget * 1000.0), {}};
    const HANDLE thread = CreateThread(nullptr, 0, Read, job, 0, nullptr);
    if (!thread) {
        delete job;
        return 0;
    }
    // Held until collected: a read asked for meanwhile, as the program handles
    // its events, finds the window taken and this slot in use.
    *slot = ReadOut{window, thread, job, true};
    return static_cast<PageTicket>(slot - g_readsOut) + 1;
}

// Until headers are kept, a check reads the page whole.
PageTicket BeginHeaderRead(Window topLevel, double budgetSeconds) {
    return BeginPageRead(topLevel, budgetSeconds);
}

PageName CollectPageRead(PageTicket ticket, double deadline) {
    if (ticket == 0 || ticket > kMaxReadsOut) return {};
    ReadOut& slot = g_readsOut[ticket - 1];
    if (!slot.held) return {};
    const bool ended = WaitForObject(slot.thread, deadline);
    slot.held = false;
    if (!ended) return {};
    PageName result = std::move(slot.job->result);
    FreeEnded();
    return result;
}

}  // namespace desktop
