// The desktop services on user32, gdi32, advapi32 and shell32.
#include <windows.h>

#include <cmath>

#include "desktop/desktop.h"
#include "desktop/message_loop_win32.h"
#include "desktop/title_text.h"

namespace desktop {
namespace {

HWND Hwnd(Window window) { return reinterpret_cast<HWND>(window); }
Window FromHwnd(HWND hwnd) { return reinterpret_cast<Window>(hwnd); }

// A little longer than the system's foreground-lock timeout guard needs.
constexpr int kForegroundPollMs = 50;

bool OpenClipboardRetrying() {
    // Another program may hold the clipboard for a moment.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    return false;
}

bool SetClipboardMemory(UINT format, const void* data, SIZE_T size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    void* target = GlobalLock(memory);
    CopyMemory(target, data, size);
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory)) return true;
    GlobalFree(memory);
    return false;
}

}  // namespace

Window FirstWindowOfClass(std::wstring_view className) {
    const std::wstring name(className);
    return FromHwnd(FindWindowW(name.c_str(), nullptr));
}

Window NextWindow(Window window) { return FromHwnd(GetWindow(Hwnd(window), GW_HWNDNEXT)); }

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

Window Owner(Window window) { return FromHwnd(GetWindow(Hwnd(window), GW_OWNER)); }

Size ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Rect WorkArea() {
    RECT rect = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void KeepOnTop(Window window) {
    SetWindowPos(Hwnd(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Restore(Window window) {
    // Only a minimized or hidden window needs it: SW_RESTORE would also
    // shrink a chat window the user keeps maximized.
    const HWND hwnd = Hwnd(window);
    if (IsIconic(hwnd) || !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_RESTORE);
}

void BringToForeground(Window window) {
    const HWND target = Hwnd(window);
    if (SetForegroundWindow(target)) return;

    // Windows lets the thread that owns the foreground hand it on, and lifts
    // the lock once the user "pressed" a key; do both, as automation tools do.
    INPUT altUp = {};
    altUp.type = INPUT_KEYBOARD;
    altUp.ki.wVk = VK_MENU;
    altUp.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &altUp, sizeof(INPUT));

    const DWORD ourThread = GetCurrentThreadId();
    const DWORD frontThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const bool attached = frontThread && frontThread != ourThread &&
                          AttachThreadInput(ourThread, frontThread, TRUE);
    BringWindowToTop(target);
    SetForegroundWindow(target);
    if (attached) AttachThreadInput(ourThread, frontThread, FALSE);
}

Window ForegroundWindow() {
    // Right after a switch the foreground can read as none for a moment.
    HWND front = GetForegroundWindow();
    for (int waited = 0; !front && waited < kForegroundPollMs; waited += 5) {
        Sleep(5);
        front = GetForegroundWindow();
    }
    return FromHwnd(front);
}

void PressKey(std::uint8_t virtualKey) { keybd_event(virtualKey, 0, 0, 0); }

void SendKeys(const KeyEvent (&events)[4]) {
    INPUT inputs[4] = {};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = events[i].virtualKey;
        inputs[i].ki.dwFlags = events[i].up ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
}

std::uint32_t ClipboardSequence() { return GetClipboardSequenceNumber(); }

bool ClipboardHasBitmap() {
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP);
}

void CaptureScreenToClipboard() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return;

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, as CF_DIB readers expect
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = (((width * 3u) + 3u) & ~3u) * height;

    // Straight from the screen into a DIB section: one copy fewer, and no
    // format conversion, than a compatible bitmap read back with GetDIBits.
    // CAPTUREBLT takes layered windows too, as Print Screen does.
    void* pixels = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &pixels, nullptr, 0);
    HDC memoryDc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    const bool copied =
        bitmap && BitBlt(memoryDc, 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    SelectObject(memoryDc, previous);
    DeleteDC(memoryDc);
    ReleaseDC(nullptr, screen);

    GdiFlush();
    HGLOBAL memory =
        copied ? GlobalAlloc(GMEM_MOVEABLE, sizeof(header) + header.biSizeImage) : nullptr;
    if (memory) {
        auto* dib = static_cast<BYTE*>(GlobalLock(memory));
        CopyMemory(dib, &header, sizeof(header));
        CopyMemory(dib + sizeof(header), pixels, header.biSizeImage);
        GlobalUnlock(memory);
    }
    if (bitmap) DeleteObject(bitmap);
    if (!memory) return;

    if (!OpenClipboardRetrying()) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_DIB, memory)) GlobalFree(memory);
    CloseClipboard();
}

void CopyTextToClipboard(std::wstring_view text) {
    if (!OpenClipboardRetrying()) return;
    EmptyClipboard();
    const std::wstring terminated(text);
    SetClipboardMemory(CF_UNICODETEXT, terminated.c_str(),
                       (terminated.size() + 1) * sizeof(wchar_t));
    CloseClipboard();
}

bool PrintScreenOpensSnipping() {
    // Windows 11 hands Print Screen to its snipping overlay unless the user
    // turned that off; earlier Windows, and a value of 0, leave it to the
    // clipboard.
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Keyboard",
                     L"PrintScreenKeyForSnippingEnabled", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) == ERROR_SUCCESS) {
        return value != 0;
    }
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (!rtlGetVersion || rtlGetVersion(&version) != 0) return false;
    constexpr DWORD kFirstWindows11Build = 22000;
    return version.dwMajorVersion >= 10 && version.dwBuildNumber >= kFirstWindows11Build;
}

namespace {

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

}  // namespace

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

double Now() {
    static const double ticksPerSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / ticksPerSecond;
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

}  // namespace desktop
