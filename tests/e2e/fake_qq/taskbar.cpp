#include "fake_qq/taskbar.h"

#include <shellapi.h>

// On Windows an application bar takes its edge off the work area, so the
// windows that keep to the work area stay clear of it. Wine 8 keeps a list
// of application bars but takes nothing off the work area for them
// (measured: SPI_GETWORKAREA and the monitor's rcWork stay the whole screen
// with a bar set), and keeps the bars of programs that ended without
// ABM_REMOVE, stacking each new one above them. So the strip stays where it
// was made, along the bottom, whatever ABM_SETPOS answers: that is where 青禾
// looks for a taskbar under Wine too, by the Shell_TrayWnd window's rectangle.

namespace taskbar {
namespace {

constexpr UINT kCallbackMessage = WM_APP + 20;
HWND g_bar = nullptr;

}  // namespace

void Dock(HWND bar, int height) {
    if (height <= 0) return;
    APPBARDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = bar;
    data.uCallbackMessage = kCallbackMessage;
    if (!SHAppBarMessage(ABM_NEW, &data)) return;
    g_bar = bar;
    data.uEdge = ABE_BOTTOM;
    const int width = GetSystemMetrics(SM_CXSCREEN), screen = GetSystemMetrics(SM_CYSCREEN);
    data.rc = {0, screen - height, width, screen};
    SHAppBarMessage(ABM_QUERYPOS, &data);
    data.rc = {0, screen - height, width, screen};
    SHAppBarMessage(ABM_SETPOS, &data);
    // Windows tells every window once the work area changed; Wine, whose work
    // area did not, tells nobody. Sent as explorer sends it, with a timeout
    // (the message cannot be posted), before any window here is hung.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_ABORTIFHUNG, 500,
                        &result);
}

void Undock() {
    if (!g_bar) return;
    APPBARDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = g_bar;
    SHAppBarMessage(ABM_REMOVE, &data);
    g_bar = nullptr;
}

}  // namespace taskbar
