// The floor that 青禾 is measured against: its window, menu bar and controls
// made the plainest way, with nothing behind them. Same class name and title,
// so the benchmark finds and reads both alike.
#include <windows.h>

#include <commctrl.h>

namespace {

constexpr wchar_t kClassName[] = L"Form截屏";
// No sizing border or maximize box, so the window keeps its first size. The same styles must go to
// AdjustWindowRectEx and CreateWindowExW, or the client area comes out wrong.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_TOPMOST;

// Closing goes through DefWindowProcW, which destroys the window; WM_DESTROY then ends the message
// loop. Menu picks and button clicks also fall through to it and do nothing.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The bar owns the popup, and the window owns the bar once created with it, so neither is
// destroyed by hand.
HMENU CreateMenuBar() {
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 1031, L"使用帮助");
    AppendMenuW(help, MF_STRING, 1032, L"完整版功能介绍");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1001, L"致刷手");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"帮助");
    return bar;
}

// At 96 DPI, in pixels: the same boxes as 青禾's.
void AddControl(HWND parent, HFONT font, const wchar_t* className, const wchar_t* text,
                DWORD style, int id, int left, int top, int width, int height) {
    // For a child window the menu parameter carries the control's id.
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                                   left, top, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;

    // The client area wanted; the call below grows it by frame, caption and one menu row (TRUE).
    // Its left and top turn negative, hence the subtractions for width and height.
    RECT outer = {0, 0, 197, 54};
    AdjustWindowRectEx(&outer, kStyle, TRUE, kExStyle);
    HWND window = CreateWindowExW(kExStyle, kClassName, L"青禾", kStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, CreateMenuBar(), instance,
                                  nullptr);
    if (!window) return 1;

    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    // A drop-down list's height includes its opened list, so 200 may exceed the 54-pixel client
    // area.
    AddControl(window, font, L"COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL, 101, 3, 3, 148,
               200);
    AddControl(window, font, L"BUTTON", L"刷新", BS_PUSHBUTTON, 102, 153, 3, 40, 19);
    AddControl(window, font, L"BUTTON", L"截屏并发送", BS_PUSHBUTTON, 103, 6, 27, 76, 22);
    // An automatic check box toggles itself, with no handler needed.
    AddControl(window, font, L"BUTTON", L"截屏时隐藏", BS_AUTOCHECKBOX, 104, 105, 30, 82, 16);
    ShowWindow(window, SW_SHOW);

    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and other dialog keys; a message it took must not be dispatched again.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
