// The stand-in page: a server-side UI Automation provider, without COM
// threading (with it, Wine 8 deadlocks the provider's thread at the first
// navigation), answering WM_GETOBJECT on the render widget child. Its tree,
// in the order of today's client's page, small enough for Wine's steps of
// about 60 ms:
//
//   document "QQ"
//     group "two-col-layout__aside"                 the contact list, first
//       list item "recent-contact-item"
//     group "two-col-layout__main"
//       group "chat-header panel-header"
//         group "chat-header__contact-name-wrap"    shares the header's prefix, named otherwise
//           button "chat-header__contact-name text-ellipsis"
//                                                   the conversation; absent when none is open;
//                                                   the one element that takes the keyboard
//       group "qq-msg-editor"                       the input box
//
// or, blank, the document alone; deep, the header under 40 nested groups;
// loop, one group that is its own next sibling.
// A window sent WM_SETTEXT switches the conversation to that text (empty:
// none open) and logs "page NAME conversation TEXT"; every question for the
// tree logs "page NAME asked", every read of it (a property, a step to a
// neighbour) "page NAME read WHAT"; with calls logged, every call of the provider
// logs "page NAME call start THREAD" as it begins and "page NAME call end
// THREAD" as it returns.
#include "fake_qq/page.h"

#include <ole2.h>
#include <uiautomationcore.h>

#include <list>
#include <vector>

#include "common/fake_desktop_text.h"

namespace page {
namespace {

// From UIAutomationClient.h and UIAutomationCoreApi.h.
constexpr LONG kRootObjectId = -25;  // UiaRootObjectId
constexpr int kAppendRuntimeId = 3;
constexpr PROPERTYID kControlTypeProperty = 30003, kNameProperty = 30005,
                     kClassNameProperty = 30012, kFrameworkIdProperty = 30024,
                     kIsKeyboardFocusableProperty = 30009, kIsControlElementProperty = 30016,
                     kIsContentElementProperty = 30017;
constexpr int kButtonType = 50000, kListItemType = 50007, kGroupType = 50026,
              kDocumentType = 50030;

// Deeper than any reader should go looking.
constexpr int kDeepLevels = 40;

using ReturnProviderFn = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using HostProviderFn = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
ReturnProviderFn g_returnProvider;
HostProviderFn g_hostProvider;

// One element of the tree; the elements are kept in document order.
struct Shape {
    int parent;  // -1 for the root
    int controlType;
    std::wstring className, name;
    bool header = false;  // named after the conversation, there only while one is open
    bool loops = false;   // its next sibling is itself: a tree without an end
};

std::vector<Shape> ShapesFor(Kind kind) {
    std::vector<Shape> shapes{{-1, kDocumentType, L"", L"QQ"}};
    if (kind == Kind::kBlank) return shapes;
    if (kind == Kind::kDeep) {
        for (int level = 0; level < kDeepLevels; ++level)
            shapes.push_back({level, kGroupType, L"nest", L""});
        shapes.push_back({kDeepLevels, kButtonType, L"chat-header__contact-name", L"", true});
        return shapes;
    }
    if (kind == Kind::kLoop) {
        shapes.push_back({0, kGroupType, L"loop", L"", false, true});
        return shapes;
    }
    shapes.push_back({0, kGroupType, L"two-col-layout__aside", L"会话列表"});
    shapes.push_back({1, kListItemType, L"recent-contact-item", L"最近联系人"});
    shapes.push_back({0, kGroupType, L"two-col-layout__main", L""});
    shapes.push_back({3, kGroupType, L"chat-header panel-header", L""});
    shapes.push_back({4, kGroupType, L"chat-header__contact-name-wrap", L"备注"});
    shapes.push_back({5, kButtonType, L"chat-header__contact-name text-ellipsis", L"", true});
    shapes.push_back({3, kGroupType, L"qq-msg-editor", L""});
    return shapes;
}

struct Page;

struct Element : IRawElementProviderSimple, IRawElementProviderFragment,
                 IRawElementProviderFragmentRoot {
    Page* page = nullptr;
    int id = 0;

    // The page and its elements live as long as the program: no counting.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    // IRawElementProviderSimple
    STDMETHODIMP get_ProviderOptions(ProviderOptions* options) override {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    STDMETHODIMP GetPatternProvider(PATTERNID, IUnknown** pattern) override {
        *pattern = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetPropertyValue(PROPERTYID property, VARIANT* value) override;
    STDMETHODIMP get_HostRawElementProvider(IRawElementProviderSimple** host) override;

    // IRawElementProviderFragment
    STDMETHODIMP Navigate(NavigateDirection direction, IRawElementProviderFragment** to) override;
    STDMETHODIMP GetRuntimeId(SAFEARRAY** runtimeId) override;
    STDMETHODIMP get_BoundingRectangle(UiaRect* rect) override;
    STDMETHODIMP GetEmbeddedFragmentRoots(SAFEARRAY** roots) override {
        *roots = nullptr;
        return S_OK;
    }
    STDMETHODIMP SetFocus() override { return S_OK; }
    STDMETHODIMP get_FragmentRoot(IRawElementProviderFragmentRoot** root) override;

    // IRawElementProviderFragmentRoot
    STDMETHODIMP ElementProviderFromPoint(double, double,
                                          IRawElementProviderFragment** at) override {
        *at = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetFocus(IRawElementProviderFragment** focus) override {
        *focus = nullptr;
        return S_OK;
    }
};

struct Page {
    HWND child = nullptr;
    std::string name;
    Kind kind = Kind::kHeader;
    std::wstring conversation;  // empty: none open
    LogFn log;
    bool logCalls = false;
    // Set while the window's thread is free: the page answers nothing while it
    // is busy, as Chromium's accessibility answers on the client's busy thread.
    HANDLE free = nullptr;
    // Wine asks the provider on a thread of its own; only the question for
    // the tree comes through the window, so a busy spell holds up new reads.
    CRITICAL_SECTION lock;
    std::vector<Shape> shapes;
    std::vector<Element> elements;
};
std::list<Page> g_pages;

Page* PageOf(HWND child) {
    for (Page& p : g_pages)
        if (p.child == child) return &p;
    return nullptr;
}

bool Present(Page& page, int id) {
    if (!page.shapes[id].header) return true;
    EnterCriticalSection(&page.lock);
    const bool open = !page.conversation.empty();
    LeaveCriticalSection(&page.lock);
    return open;
}

// Waits out the window's busy spell, logs what the call reads ("page NAME
// read WHAT"), always: the tree is asked for once and then kept, so without
// these lines no later read would show; with calls logged, also its start
// and, as it goes out of scope, its end.
struct CallLogged {
    Page& page;
    CallLogged(Page& p, const std::string& what) : page(p) {
        WaitForSingleObject(page.free, INFINITE);
        page.log("page\t" + page.name + "\tread\t" + what);
        Line("start");
    }
    ~CallLogged() { Line("end"); }
    void Line(const char* what) {
        if (page.logCalls)
            page.log("page\t" + page.name + "\tcall\t" + what + "\t" +
                     std::to_string(GetCurrentThreadId()));
    }
};

STDMETHODIMP Element::QueryInterface(REFIID iid, void** out) {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IRawElementProviderSimple))
        *out = static_cast<IRawElementProviderSimple*>(this);
    else if (iid == __uuidof(IRawElementProviderFragment))
        *out = static_cast<IRawElementProviderFragment*>(this);
    else if (iid == __uuidof(IRawElementProviderFragmentRoot) && id == 0)
        *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

// An element as the read lines name it: its class, or its control type.
std::string Describe(const Shape& shape) {
    return shape.className.empty() ? "type " + std::to_string(shape.controlType)
                                   : fake_desktop_text::Utf8(shape.className);
}

std::string PropertyName(PROPERTYID property) {
    switch (property) {
        case kNameProperty: return "Name";
        case kClassNameProperty: return "ClassName";
        case kControlTypeProperty: return "ControlType";
        case kFrameworkIdProperty: return "FrameworkId";
        default: return "property " + std::to_string(property);
    }
}

STDMETHODIMP Element::GetPropertyValue(PROPERTYID property, VARIANT* value) {
    CallLogged logged(*page, PropertyName(property) + " of " + Describe(page->shapes[id]));
    VariantInit(value);
    const Shape& shape = page->shapes[id];
    auto text = [&](const std::wstring& s) {
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    };
    switch (property) {
        case kNameProperty:
            if (!shape.header) {
                text(shape.name);
            } else {
                EnterCriticalSection(&page->lock);
                const std::wstring conversation = page->conversation;
                LeaveCriticalSection(&page->lock);
                text(conversation);
            }
            break;
        case kClassNameProperty: text(shape.className); break;
        case kFrameworkIdProperty: text(L"Chrome"); break;
        case kControlTypeProperty:
            value->vt = VT_I4;
            value->lVal = shape.controlType;
            break;
        case kIsKeyboardFocusableProperty:
            value->vt = VT_BOOL;
            value->boolVal = shape.header ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case kIsControlElementProperty:
        case kIsContentElementProperty:
            value->vt = VT_BOOL;
            value->boolVal = VARIANT_TRUE;
            break;
    }
    return S_OK;
}

STDMETHODIMP Element::get_HostRawElementProvider(IRawElementProviderSimple** host) {
    *host = nullptr;
    return id == 0 ? g_hostProvider(page->child, host) : S_OK;
}

STDMETHODIMP Element::Navigate(NavigateDirection direction, IRawElementProviderFragment** to) {
    static const char* const kDirections[] = {"parent", "next sibling", "previous sibling",
                                              "first child", "last child"};
    CallLogged logged(*page, std::string(direction >= 0 && direction <= 4 ? kDirections[direction]
                                                                          : "neighbour") +
                                 " of " + Describe(page->shapes[id]));
    *to = nullptr;
    const std::vector<Shape>& shapes = page->shapes;
    const int count = static_cast<int>(shapes.size());
    const int parent = shapes[id].parent;
    auto child = [&](bool last) {
        int found = -1;
        for (int i = 0; i < count; ++i) {
            if (shapes[i].parent != id || !Present(*page, i)) continue;
            found = i;
            if (!last) break;
        }
        return found;
    };
    auto sibling = [&](int step) {
        if (id == 0) return -1;
        for (int i = id + step; i >= 0 && i < count; i += step)
            if (shapes[i].parent == parent && Present(*page, i)) return i;
        return -1;
    };
    int target = -1;
    switch (direction) {
        case NavigateDirection_Parent: target = parent; break;
        case NavigateDirection_FirstChild: target = child(false); break;
        case NavigateDirection_LastChild: target = child(true); break;
        case NavigateDirection_NextSibling: target = shapes[id].loops ? id : sibling(1); break;
        case NavigateDirection_PreviousSibling: target = shapes[id].loops ? id : sibling(-1); break;
    }
    if (target >= 0) *to = &page->elements[target];
    return S_OK;
}

STDMETHODIMP Element::GetRuntimeId(SAFEARRAY** runtimeId) {
    *runtimeId = nullptr;
    if (id == 0) return S_OK;  // the host window's stands for it
    SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, 2);
    if (!ids) return E_OUTOFMEMORY;
    LONG at = 0, part = kAppendRuntimeId;
    SafeArrayPutElement(ids, &at, &part);
    at = 1;
    part = id;
    SafeArrayPutElement(ids, &at, &part);
    *runtimeId = ids;
    return S_OK;
}

STDMETHODIMP Element::get_BoundingRectangle(UiaRect* rect) {
    RECT window{};
    GetWindowRect(page->child, &window);
    const double rowHeight = 24;
    rect->left = window.left;
    rect->top = id == 0 ? window.top : window.top + rowHeight * id;
    rect->width = window.right - window.left;
    rect->height = id == 0 ? window.bottom - window.top : rowHeight;
    return S_OK;
}

STDMETHODIMP Element::get_FragmentRoot(IRawElementProviderFragmentRoot** root) {
    *root = &page->elements[0];
    return S_OK;
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Page* page = PageOf(hwnd);
    if (page && msg == WM_GETOBJECT && static_cast<LONG>(lp) == kRootObjectId) {
        page->log("page\t" + page->name + "\tasked");
        if (page->kind == Kind::kNoProvider) return 0;
        return g_returnProvider(hwnd, wp, lp, &page->elements[0]);
    }
    if (page && msg == WM_SETTEXT) {
        const std::wstring conversation = lp ? reinterpret_cast<const wchar_t*>(lp) : L"";
        EnterCriticalSection(&page->lock);
        page->conversation = conversation;
        LeaveCriticalSection(&page->lock);
        page->log("page\t" + page->name + "\tconversation\t" +
                  fake_desktop_text::Escape(fake_desktop_text::Utf8(conversation)));
        return TRUE;  // the window keeps its own caption
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool Prepare() {
    static bool ready = [] {
        const HMODULE uia = LoadLibraryW(L"uiautomationcore.dll");
        g_returnProvider = reinterpret_cast<ReturnProviderFn>(
            reinterpret_cast<void*>(GetProcAddress(uia, "UiaReturnRawElementProvider")));
        g_hostProvider = reinterpret_cast<HostProviderFn>(
            reinterpret_cast<void*>(GetProcAddress(uia, "UiaHostProviderFromHwnd")));
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PageProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Chrome_RenderWidgetHostHWND";  // no background: the
        // window's own drawing beneath shows through
        return g_returnProvider && g_hostProvider && RegisterClassExW(&wc);
    }();
    return ready;
}

}  // namespace

void SetBusy(HWND topLevel, bool busy) {
    for (Page& p : g_pages) {
        if (GetParent(p.child) != topLevel) continue;
        if (busy) {
            ResetEvent(p.free);
        } else {
            SetEvent(p.free);
        }
    }
}

void Attach(HWND topLevel, const std::string& name, Kind kind, const std::wstring& conversation,
            bool logCalls, LogFn log) {
    // The provider is handed out through COM, on the window's own thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!Prepare()) {
        log("page\t" + name + "\terror=no UI Automation");
        return;
    }
    Page& page = g_pages.emplace_back();
    page.name = name;
    page.kind = kind;
    page.conversation = kind == Kind::kNoHeader ? L"" : conversation;
    page.log = std::move(log);
    page.logCalls = logCalls;
    page.free = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    InitializeCriticalSection(&page.lock);
    page.shapes = ShapesFor(kind);
    page.elements.resize(page.shapes.size());
    for (size_t i = 0; i < page.elements.size(); ++i) {
        page.elements[i].page = &page;
        page.elements[i].id = static_cast<int>(i);
    }
    RECT client{};
    GetClientRect(topLevel, &client);
    // Over the whole client area, with Chromium's caption for it.
    page.child = CreateWindowExW(0, L"Chrome_RenderWidgetHostHWND", L"Chrome Legacy Window",
                                 WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                 topLevel, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace page
