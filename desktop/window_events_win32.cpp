// Other programs' window events, delivered out of context: no DLL goes into
// their processes, and the events queue up for the program's own thread.
#include <windows.h>

#include "desktop/desktop.h"

namespace desktop {
namespace {

WindowChangeHandler g_handler = nullptr;
HWINEVENTHOOK g_shownOrGone = nullptr;  // create, destroy, show, hide
HWINEVENTHOOK g_renamed = nullptr;

// Whether the thread belongs to another process. Windows XP cannot tell
// (no GetProcessIdOfThread), nor can anyone for a thread already gone: then no.
bool OfAnotherProcess(DWORD threadId) {
    using ProcessOfThreadFn = DWORD(WINAPI*)(HANDLE);
    static const auto processOfThread = reinterpret_cast<ProcessOfThreadFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetProcessIdOfThread")));
    if (!processOfThread || threadId == 0 || threadId == GetCurrentThreadId()) return false;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId);
    if (!thread) return false;
    const DWORD process = processOfThread(thread);
    CloseHandle(thread);
    return process != 0 && process != GetCurrentProcessId();
}

ChangeKind KindOf(DWORD event) {
    if (event == EVENT_OBJECT_CREATE) return ChangeKind::kCreated;
    if (event == EVENT_OBJECT_NAMECHANGE) return ChangeKind::kRenamed;
    return ChangeKind::kShownOrHidden;
}

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child,
                            DWORD eventThread, DWORD) {
    if (!g_handler || !hwnd || object != OBJID_WINDOW || child != CHILDID_SELF) return;
    // A destroyed window can no longer say whose it was, or whether it was
    // top-level; the thread that destroyed it, its own, can say whose.
    const Window window = reinterpret_cast<Window>(hwnd);
    if (event == EVENT_OBJECT_DESTROY) {
        g_handler({ChangeKind::kDestroyed, OfAnotherProcess(eventThread), window});
        return;
    }
    // Only other programs' top-level windows are listed: a message-only
    // window's parent is the message window, not the desktop. Wine tells of
    // the program's own windows (its message boxes) even when asked not to.
    DWORD process = 0;
    if (GetAncestor(hwnd, GA_PARENT) != GetDesktopWindow() ||
        !GetWindowThreadProcessId(hwnd, &process) || process == GetCurrentProcessId()) {
        return;
    }
    g_handler({KindOf(event), true, window});
}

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
