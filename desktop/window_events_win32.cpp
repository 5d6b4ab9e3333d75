// Other programs' window events, delivered out of context: no DLL goes into
// their processes, and the events queue up for the program's own thread.
#include <windows.h>

#include "desktop/desktop.h"
#include "desktop/window_event_filter.h"

namespace desktop {
namespace {

WindowChangeHandler g_handler = nullptr;
HWINEVENTHOOK g_shownOrGone = nullptr;  // create, destroy, show, hide
HWINEVENTHOOK g_renamed = nullptr;

static_assert(kEventCreate == EVENT_OBJECT_CREATE && kEventDestroy == EVENT_OBJECT_DESTROY &&
              kEventShow == EVENT_OBJECT_SHOW && kEventHide == EVENT_OBJECT_HIDE &&
              kEventRename == EVENT_OBJECT_NAMECHANGE);
static_assert(kObjectWindow == OBJID_WINDOW && kChildSelf == CHILDID_SELF);

// Whose process a thread belongs to. Windows XP cannot tell (no
// GetProcessIdOfThread), nor can anyone for a thread already gone.
Whose WhoseThread(DWORD threadId) {
    using ProcessOfThreadFn = DWORD(WINAPI*)(HANDLE);
    static const auto processOfThread = reinterpret_cast<ProcessOfThreadFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetProcessIdOfThread")));
    if (threadId == GetCurrentThreadId()) return Whose::kThisProgram;
    if (!processOfThread || threadId == 0) return Whose::kUnknown;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId);
    if (!thread) return Whose::kUnknown;
    const DWORD process = processOfThread(thread);
    CloseHandle(thread);
    if (process == 0) return Whose::kUnknown;
    return process == GetCurrentProcessId() ? Whose::kThisProgram : Whose::kAnotherProgram;
}

Whose WhoseWindow(HWND hwnd) {
    DWORD process = 0;
    if (!GetWindowThreadProcessId(hwnd, &process) || process == 0) return Whose::kUnknown;
    return process == GetCurrentProcessId() ? Whose::kThisProgram : Whose::kAnotherProgram;
}

// Only the facts are gathered here; ChangeTold decides. A destroyed window
// can no longer say whose it was, or whether it was top-level; the thread
// that destroyed it, its own, can say whose.
void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child,
                            DWORD eventThread, DWORD) {
    if (!g_handler || !hwnd) return;
    const bool destroyed = event == EVENT_OBJECT_DESTROY;
    const WindowEventFacts facts{
        event,
        object,
        child,
        reinterpret_cast<Window>(hwnd),
        !destroyed && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow(),
        destroyed ? WhoseThread(eventThread) : WhoseWindow(hwnd)};
    if (const auto change = ChangeTold(facts)) g_handler(*change);
}

// Windows skips the program's own windows' events; Wine 10 tells them all
// the same, which ChangeTold filters.
HWINEVENTHOOK Hook(DWORD first, DWORD last) {
    return SetWinEventHook(first, last, nullptr, OnWindowEvent, 0, 0,
                           WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

}  // namespace

Presence WindowPresence(Window window) {
    // A top-level window always has a style (the system adds WS_CLIPSIBLINGS),
    // so a style of 0 means it is gone; asked once more to be sure.
    const HWND hwnd = reinterpret_cast<HWND>(window);
    const LONG style = window ? GetWindowLongW(hwnd, GWL_STYLE) : 0;
    if (style == 0) return window && IsWindow(hwnd) ? Presence::Hidden : Presence::Gone;
    return (style & WS_VISIBLE) ? Presence::Shown : Presence::Hidden;
}

void WatchWindows(WindowChangeHandler handler) {
    g_handler = handler;
    if (!g_shownOrGone) g_shownOrGone = Hook(EVENT_OBJECT_CREATE, EVENT_OBJECT_HIDE);
    if (!g_renamed) g_renamed = Hook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE);
}

void StopWatchingWindows() {
    g_handler = nullptr;
    if (g_shownOrGone) UnhookWinEvent(g_shownOrGone);
    if (g_renamed) UnhookWinEvent(g_renamed);
    g_shownOrGone = g_renamed = nullptr;
}

}  // namespace desktop
