// Whether a window has a button on the taskbar, by the rule the shell
// follows, read from what the system stores for the window.
#include <windows.h>

#include "desktop/desktop.h"
#include "desktop/services_win32.h"

namespace desktop {
namespace {

// Windows 8 and later hide some shown windows (another virtual desktop's, a
// suspended app's) by cloaking them. dwmapi is loaded only when needed; where
// it or the attribute is missing, nothing is cloaked.
bool IsCloaked(HWND window) {
    using GetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
    static const auto getAttribute = [] {
        const HMODULE dwmapi = LoadSystemLibrary(L"dwmapi.dll");
        return dwmapi ? reinterpret_cast<GetAttributeFn>(reinterpret_cast<void*>(
                            GetProcAddress(dwmapi, "DwmGetWindowAttribute")))
                      : nullptr;
    }();
    constexpr DWORD kCloaked = 14;  // DWMWA_CLOAKED
    DWORD cloaked = 0;
    return getAttribute && SUCCEEDED(getAttribute(window, kCloaked, &cloaked, sizeof cloaked)) &&
           cloaked != 0;
}

}  // namespace

bool HasTaskbarButton(Window window) {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (!hwnd || !IsWindowVisible(hwnd)) return false;
    const LONG_PTR extended = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (extended & WS_EX_TOOLWINDOW) return false;
    if (GetWindow(hwnd, GW_OWNER) && !(extended & WS_EX_APPWINDOW)) return false;
    return !IsCloaked(hwnd);
}

}  // namespace desktop
