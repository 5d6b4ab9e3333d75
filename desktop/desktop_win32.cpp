// The desktop services on user32 and shell32; the clipboard and the screenshot
// are in clipboard_win32.cpp.
#include <windows.h>

#include <cmath>

#include "desktop/answers_win32.h"
#include "desktop/desktop.h"
#include "desktop/key_releases.h"
#include "desktop/message_loop_win32.h"
#include "desktop/services_win32.h"
#include "desktop/title_text.h"

namespace desktop {
namespace {

HWND Hwnd(Window window) { return reinterpret_cast<HWND>(window); }
Window FromHwnd(HWND hwnd) { return reinterpret_cast<Window>(hwnd); }

// The thread in front asked last whether it answers, and the ticket of the
// question: input is shared only with a thread that has answered one, asked
// at an earlier attempt, so that no attempt waits for it.
HWND g_frontAsked = nullptr;
std::uint32_t g_frontQuestion = 0;

bool FrontThreadHasAnswered(HWND front) {
    const bool answered = front == g_frontAsked && answers::Answered(g_frontQuestion);
    // Asked afresh for the next attempt: it may be busy by then.
    g_frontAsked = front;
    g_frontQuestion = answers::Ask(front);
    return answered;
}

}  // namespace

Window FirstWindowOfClass(std::wstring_view className) {
    const std::wstring name(className);
    return FromHwnd(FindWindowW(name.c_str(), nullptr));
}

std::wstring ClassName(Window window) {
    wchar_t buffer[kTextBufferSize];
    const int length = GetClassNameW(Hwnd(window), buffer, kTextBufferSize);
    return std::wstring(buffer, length > 0 ? length : 0);
}

std::wstring WindowTitle(Window window) {
    // The caption the system stores for the window, the text the taskbar
    // shows: read without sending the window a message, so a busy or hung QQ
    // can neither hold the program up nor read as empty. A fresh buffer every
    // time: a window that closed meanwhile reads as empty, never as the
    // previous window's title.
    wchar_t buffer[kTextBufferSize + 1] = {};
    const int length = InternalGetWindowText(Hwnd(window), buffer, kTextBufferSize + 1);
    return TitleFromRead(std::wstring_view(buffer, length > 0 ? static_cast<size_t>(length) : 0));
}

Rect WindowRect(Window window) {
    RECT rect = {};
    if (!window || !GetWindowRect(Hwnd(window), &rect)) return {};
    return {rect.left, rect.top, rect.right, rect.bottom};
}

bool WindowExists(Window window) { return window && IsWindow(Hwnd(window)); }

bool IsVisible(Window window) { return window && IsWindowVisible(Hwnd(window)); }

namespace {
BOOL CALLBACK AddToList(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<Window>*>(list)->push_back(FromHwnd(hwnd));
    return TRUE;
}
}  // namespace

std::vector<Window> TopLevelWindows() {
    // EnumWindows takes its list of the windows before the first callback.
    std::vector<Window> windows;
    EnumWindows(AddToList, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

Size ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Rect WorkArea() {
    RECT rect = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::uint32_t AskForAnswer(Window window) { return answers::Ask(Hwnd(window)); }

bool HasAnswered(std::uint32_t ticket) { return answers::Answered(ticket); }

void KeepOnTop(Window window) {
    SetWindowPos(Hwnd(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Restore(Window window) {
    // Only a minimized or hidden window needs it: SW_RESTORE would also
    // shrink a chat window the user keeps maximized. Asynchronously, as
    // ShowWindow would wait for the window's thread, which may be busy.
    const HWND hwnd = Hwnd(window);
    if (IsIconic(hwnd) || !IsWindowVisible(hwnd)) ShowWindowAsync(hwnd, SW_RESTORE);
}

void BringToForeground(Window window) {
    const HWND target = Hwnd(window);
    if (SetForegroundWindow(target)) return;

    // Windows lets a program that just had input take the foreground, and the
    // thread in front hand it on; automation tools do both. Nothing here may
    // wait on another thread: the window goes up asynchronously, and input is
    // shared only with a thread in front that has answered.
    // Wine never refuses the foreground (it has no foreground lock), so under
    // it neither fallback is ever reached; the unit tests hold the refusal
    // path, with a fake desktop that refuses.
    INPUT altUp = {};
    altUp.type = INPUT_KEYBOARD;
    altUp.ki.wVk = VK_MENU;
    altUp.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &altUp, sizeof(INPUT));
    SetWindowPos(target, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);

    const HWND front = GetForegroundWindow();
    const DWORD ourThread = GetCurrentThreadId();
    const DWORD frontThread = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    const bool attached = frontThread && frontThread != ourThread &&
                          FrontThreadHasAnswered(front) &&
                          AttachThreadInput(ourThread, frontThread, TRUE);
    SetForegroundWindow(target);
    if (attached) AttachThreadInput(ourThread, frontThread, FALSE);
}

Window ForegroundWindow() {
    // At once: right after a switch it can read as none for a moment, which
    // the caller waits out with events handled.
    return FromHwnd(GetForegroundWindow());
}

namespace {
INPUT KeyInput(const KeyEvent& event) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = event.virtualKey;
    input.ki.dwFlags = event.up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// One SendInput, so no other input comes between the events. Should the
// system take only part of it (input blocked part-way), the keys it pressed
// are released again rather than left down for every program.
void SendKeyBatch(const KeyEvent* events, UINT count) {
    INPUT inputs[4] = {};
    for (UINT i = 0; i < count && i < 4; ++i) inputs[i] = KeyInput(events[i]);
    const UINT inserted = SendInput(count, inputs, sizeof(INPUT));
    if (inserted >= count) return;
    for (const KeyEvent& release : ReleasesOwed(events, count, inserted)) {
        INPUT input = KeyInput(release);
        SendInput(1, &input, sizeof(INPUT));
    }
}
}  // namespace

void SendKeys(const KeyEvent (&events)[4]) { SendKeyBatch(events, 4); }
void SendKeys(const KeyEvent (&events)[2]) { SendKeyBatch(events, 2); }

// From the system folder, never from beside the program. Windows 7 without
// KB2533623 does not know the search flag; there, by its full path.
HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + lstrlenW(name) >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, name);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void OpenLink(std::wstring_view url) {
    // The shell opens the link in the default browser; nothing is parsed by a
    // command processor, and no console window flashes up. shell32 is loaded
    // only now: linked at start it costs every run most of a megabyte.
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static HMODULE shell32 = LoadSystemLibrary(L"shell32.dll");
    const auto shellExecute = reinterpret_cast<ShellExecuteFn>(
        reinterpret_cast<void*>(GetProcAddress(shell32, "ShellExecuteW")));
    if (!shellExecute) return;
    const std::wstring terminated(url);
    shellExecute(nullptr, L"open", terminated.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ShowMessage(Window owner, std::wstring_view text, std::wstring_view title) {
    const std::wstring terminatedText(text), terminatedTitle(title);
    MessageBoxW(Hwnd(owner), terminatedText.c_str(), terminatedTitle.c_str(), MB_OK);
}

// The one clock of the program and of the page reader's thread, so no
// function-local static: those are built without a lock (see page_win32.cpp).
// The frequency is asked each time; it is fixed at boot and costs no more
// than the counter.
double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Set once a nested wait has seen the program asked to end: the quit message
// is put back for the main loop, and the waits just sleep out their time.
namespace {
bool g_quitSeen = false;
}  // namespace

void ProcessPendingEvents() {
    MSG message;
    while (!g_quitSeen && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            g_quitSeen = true;
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        message_loop::Dispatch(message);
    }
}

void WaitForEvents(double maxSeconds) {
    // At least a millisecond: a wait ends only once its time has passed.
    const DWORD timeoutMs =
        maxSeconds <= 0.001 ? 1 : static_cast<DWORD>(std::ceil(maxSeconds * 1000.0));
    if (g_quitSeen) return Sleep(timeoutMs);
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ProcessPendingEvents();
}

bool WaitForObject(HANDLE object, double deadline) {
    for (;;) {
        const double left = deadline - Now();
        if (left <= 0) return WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
        const DWORD timeoutMs = static_cast<DWORD>(std::ceil(left * 1000.0));
        // Once the program is asked to end, its events wait for the main loop.
        const DWORD woken =
            g_quitSeen ? WaitForSingleObject(object, timeoutMs)
                       : MsgWaitForMultipleObjectsEx(1, &object, timeoutMs, QS_ALLINPUT,
                                                     MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) return true;
        if (woken != WAIT_OBJECT_0 + 1) return false;
        ProcessPendingEvents();
    }
}

}  // namespace desktop
