#include "desktop/dpi_win32.h"

namespace dpi {
namespace {

template <typename Function>
Function User32Function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // 96 is Windows' DPI at 100 % scaling, and keeps the result usable as a divisor in
    // CreateMessageFont.
    return value > 0 ? static_cast<UINT>(value) : 96;
}

}  // namespace

UINT OfWindow(HWND window) {
    static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT value = getDpiForWindow ? getDpiForWindow(window) : 0;
    return value ? value : SystemDpi();
}

SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu,
               UINT dpiValue) {
    static const auto adjustForDpi =
        User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT rect = {0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&rect, style, hasMenu, exStyle, dpiValue)) {
        AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    }
    // The frame grows outward from the origin, so left and top turn negative: edges of -8 and 408
    // round a 400 wide client give 416.
    return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE FitClient(HWND window, int clientWidth, int clientHeight, DWORD style, DWORD exStyle,
               bool hasMenu, UINT dpiValue) {
    SIZE outer = OuterSize(clientWidth, clientHeight, style, exStyle, hasMenu, dpiValue);
    constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, kSizeOnly);
    RECT client;
    GetClientRect(window, &client);
    outer.cx += clientWidth - client.right;
    outer.cy += clientHeight - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, kSizeOnly);
    return outer;
}

HFONT CreateMessageFont(UINT dpiValue) {
    static const auto parametersForDpi =
        User32Function<BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT)>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (parametersForDpi &&
        parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpiValue)) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    // An lfHeight of -12 at a system DPI of 96 becomes -18 for a window at 144; the sign survives
    // the scaling.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    // Those metrics are at the system DPI; scale them to the window's.
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpiValue), static_cast<int>(SystemDpi()));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace dpi
