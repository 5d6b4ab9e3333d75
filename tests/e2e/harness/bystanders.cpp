/*
 * Stands in for other desktop programs with threads of the test process that own a window or a
 * keyboard hook. A constructor starts its thread, waits on an event until the thread reports, then
 * throws Failure if the window or hook is missing. Work bound to a window's thread goes through
 * OnThread, whose sent message WindowProc turns into a call. Destructors end the message loop with
 * WM_CLOSE or WM_QUIT and wait for the thread. The hook callback finds its object through g_watch,
 * which is why a second KeyWatch is refused.
 */
#include "harness/bystanders.h"

#include <algorithm>

namespace e2e {
namespace {

constexpr wchar_t kClass[] = L"QingheE2EDriverWindow";
constexpr UINT kRunOnThread = WM_APP + 7;  // wParam: void (*)(DriverWindow*)

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kRunOnThread:
        // Both pointers travel as integers, which works because the sender lives in this same
        // process and stays blocked until the call returns.
        reinterpret_cast<void (*)(DriverWindow*)>(wp)(reinterpret_cast<DriverWindow*>(lp));
        return 0;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        FillRect(reinterpret_cast<HDC>(wp), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    case WM_DESTROY:
        // Makes GetMessageW in Run return 0, so the thread ends and the destructor's wait is over.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterOnce() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class belongs to the whole process, so later windows find it registered and reuse it.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kClass, &wc)) return;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
}

}  // namespace

DriverWindow::DriverWindow(const RECT& rect, DWORD exStyle, COLORREF colour)
    : rect_(rect), exStyle_(exStyle), colour_(colour) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    if (!thread_ || WaitForSingleObject(ready_, 5000) != WAIT_OBJECT_0 || !hwnd_)
        throw Failure("the driver's window did not come up");
}

DriverWindow::~DriverWindow() {
    // Posted, not destroyed here: only the owning thread may destroy a window. DefWindowProcW
    // answers WM_CLOSE by doing so there.
    if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    if (thread_) {
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
    }
    if (ready_) CloseHandle(ready_);
}

DWORD WINAPI DriverWindow::Run(void* p) {
    auto* self = static_cast<DriverWindow*>(p);
    RegisterOnce();
    const RECT& r = self->rect_;
    const bool shown = r.right > r.left;
    self->hwnd_ = CreateWindowExW(self->exStyle_, kClass, L"", WS_POPUP, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (self->hwnd_) {
        // Stored before the window is shown, because WM_ERASEBKGND reads its brush colour from
        // here.
        SetWindowLongPtrW(self->hwnd_, GWLP_USERDATA, static_cast<LONG_PTR>(self->colour_));
        if (shown) ShowWindow(self->hwnd_, SW_SHOWNOACTIVATE);
    }
    // Signalled even when creation failed, so the constructor sees a null hwnd_ at once instead of
    // waiting out its 5 seconds.
    SetEvent(self->ready_);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

void DriverWindow::OnThread(void (*fn)(DriverWindow*)) {
    SendMessageW(hwnd_, kRunOnThread, reinterpret_cast<WPARAM>(fn), reinterpret_cast<LPARAM>(this));
}

ColourPatch::ColourPatch(const RECT& screenRect, COLORREF colour)
    : DriverWindow(screenRect, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, colour) {
    // Painted before anyone looks.
    if (!WaitUntil([&] {
            // Two pixels are trimmed from each side, so a patch must be over 4 pixels wide and
            // high.
            return DominantColour({screenRect.left + 2, screenRect.top + 2, screenRect.right - 2,
                                   screenRect.bottom - 2}) == colour;
        }))
        throw Failure("the colour patch did not show");
}

// A hidden window: only its handle counts.
ClipboardHolder::ClipboardHolder() : DriverWindow({0, 0, 0, 0}, WS_EX_TOOLWINDOW, 0) {}

// Released here, while the window's thread still runs; the base destructor ends it afterwards.
ClipboardHolder::~ClipboardHolder() { Release(); }

void ClipboardHolder::Hold() {
    if (held_) return;
    OnThread([](DriverWindow* w) {
        auto* self = static_cast<ClipboardHolder*>(w);
        // Whoever filled it last may still have it for a moment.
        self->held_ = WaitUntil([&] { return OpenClipboard(self->Hwnd()) != FALSE; }, 1000ms);
    });
    if (!held_) throw Failure("cannot hold the clipboard");
}

void ClipboardHolder::Release() {
    if (!held_) return;
    // The clipboard has to be closed by the thread that opened it, hence the trip through
    // OnThread, as in Hold.
    OnThread([](DriverWindow* w) {
        CloseClipboard();
        static_cast<ClipboardHolder*>(w)->held_ = false;
    });
}

// ---- KeyWatch

namespace {
KeyWatch* g_watch = nullptr;  // one at a time: the hook has no context
}

KeyWatch::KeyWatch() {
    if (g_watch) throw Failure("one KeyWatch at a time");
    // Set before the thread starts, since the hook may be called as soon as it is installed.
    g_watch = this;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, &threadId_);
    if (!thread_ || WaitForSingleObject(ready_, 5000) != WAIT_OBJECT_0 || !hooked_) {
        g_watch = nullptr;
        throw Failure("cannot watch the keyboard");
    }
}

KeyWatch::~KeyWatch() {
    if (thread_) {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
    }
    if (ready_) CloseHandle(ready_);
    g_watch = nullptr;
}

DWORD WINAPI KeyWatch::Run(void* p) {
    auto* self = static_cast<KeyWatch*>(p);
    // Windows calls a low-level hook on the thread that installed it, through that thread's
    // message loop, so the loop below must keep running.
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, Hook, GetModuleHandleW(nullptr), 0);
    self->hooked_ = hook != nullptr;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue, for WM_QUIT
    SetEvent(self->ready_);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (hook) UnhookWindowsHookEx(hook);
    return 0;
}

LRESULT CALLBACK KeyWatch::Hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && g_watch) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
        std::lock_guard lock(g_watch->mutex_);
        g_watch->keys_.push_back(
            {static_cast<int>(info->vkCode), wp == WM_KEYUP || wp == WM_SYSKEYUP});
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

std::vector<KeyWatch::Key> KeyWatch::Keys() const {
    // Returns a copy made under the lock, as the hook's thread may be adding keys meanwhile.
    std::lock_guard lock(mutex_);
    return keys_;
}

bool KeyWatch::Saw(int vk) const {
    const auto keys = Keys();
    return std::any_of(keys.begin(), keys.end(), [vk](const Key& k) { return k.vk == vk; });
}

}  // namespace e2e
