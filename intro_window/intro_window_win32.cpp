// Form提示帮助_关于本软件: a sizable, unowned window holding the introduction
// text in Text1, with a menu bar that copies it and opens the group's page.
#include <windows.h>

#include <string>

#include "desktop/dpi_win32.h"
#include "desktop/twips.h"
#include "intro_window/intro_commands.h"
#include "intro_window/intro_texts.h"
#include "intro_window/intro_window.h"
#include "program/gate.h"
#include "program/lifetime.h"
#include "resources/resource_ids.h"

namespace intro_window {
namespace {

constexpr wchar_t kClassName[] = L"Form提示帮助_关于本软件";

constexpr COLORREF kBackColor = 0x00FF00FF;       // magenta
constexpr COLORREF kText1BackColor = 0x0080C0FF;  // red 255, green 192, blue 128

// The client area and Text1 are both this size; Text1 keeps it when the user
// resizes the window, and the magenta background shows around it.
constexpr int kClientWidthTwips = 8430;
constexpr int kClientHeightTwips = 7530;

// Sizable, with a close button only.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
// A window without an icon still gets the default one drawn in its caption;
// WS_EX_DLGMODALFRAME is what leaves the caption bare, sizable or not. Being
// unowned it is in the taskbar anyway; WS_EX_APPWINDOW keeps it there.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;

constexpr DWORD kText1Style =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

// One instance: it belongs to the open window and is reset when it goes.
struct Form提示帮助_关于本软件 {
    HWND window = nullptr;
    HWND text1 = nullptr;
    HFONT text1Font = nullptr;
    HBRUSH text1Brush = nullptr;
};
Form提示帮助_关于本软件 g_form;

int Pixels(int twips, UINT windowDpi) {
    return twips::ToPixels(twips, static_cast<int>(windowDpi));
}

desktop::Window AsDesktopWindow(HWND window) { return reinterpret_cast<desktop::Window>(window); }

// 宋体 10.5 pt at the window's DPI.
HFONT CreateText1Font(UINT windowDpi) {
    return CreateFontW(-MulDiv(105, static_cast<int>(windowDpi), 720), 0, 0, 0, FW_NORMAL, FALSE,
                       FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
}

// Text1's size and font in pixels of the given DPI; run again when it changes.
void Sub布置Text1(UINT windowDpi) {
    HFONT oldFont = g_form.text1Font;
    g_form.text1Font = CreateText1Font(windowDpi);
    SendMessageW(g_form.text1, WM_SETFONT, reinterpret_cast<WPARAM>(g_form.text1Font), TRUE);
    if (oldFont) DeleteObject(oldFont);
    MoveWindow(g_form.text1, 0, 0, Pixels(kClientWidthTwips, windowDpi),
               Pixels(kClientHeightTwips, windowDpi), TRUE);
}

// Gives the window its client size and centres it on the screen.
void Sub居中窗口(HWND form, UINT windowDpi) {
    const SIZE outer = dpi::FitClient(form, Pixels(kClientWidthTwips, windowDpi),
                                      Pixels(kClientHeightTwips, windowDpi), kStyle, kExStyle,
                                      true, windowDpi);
    const int width = outer.cx, height = outer.cy;

    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // Never push the caption off the top, where the window could not be moved back.
    SetWindowPos(form, nullptr, left, top > 0 ? top : 0, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HMENU CreateFormMenu() {
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, IDM_INTRO_M1, intro_texts::kMenuM1);
    AppendMenuW(menu, MF_STRING, IDM_INTRO_M3, intro_texts::kMenuM3);
    AppendMenuW(menu, MF_STRING, IDM_INTRO_M2, intro_texts::kMenuM2.data());
    return menu;
}

LRESULT Form提示帮助_关于本软件_Load(HWND form) {
    g_form.window = form;
    lifetime::WindowOpened();
    SetMenu(form, CreateFormMenu());

    g_form.text1Brush = CreateSolidBrush(kText1BackColor);
    g_form.text1 =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", intro_texts::kIntroduction, kText1Style, 0, 0,
                        0, 0, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TEXT1)),
                        GetModuleHandleW(nullptr), nullptr);
    // The user may paste in more than the edit control's default 32K.
    SendMessageW(g_form.text1, EM_SETLIMITTEXT, 0, 0);

    const UINT windowDpi = dpi::OfWindow(form);
    Sub布置Text1(windowDpi);
    Sub居中窗口(form, windowDpi);
    return 0;
}

// Text1 is the first and only stop in the tab order, so it takes the focus
// whenever the window does.
LRESULT Form提示帮助_关于本软件_Activate() {
    SetFocus(g_form.text1);
    return 0;
}

LRESULT Form提示帮助_关于本软件_DpiChanged(HWND form, UINT windowDpi, const RECT* suggested) {
    SetWindowPos(form, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    Sub布置Text1(windowDpi);
    return 0;
}

LRESULT Text1_CtlColor(HDC dc) {
    SetBkColor(dc, kText1BackColor);
    return reinterpret_cast<LRESULT>(g_form.text1Brush);
}

// What Text1 holds now, read into a buffer with room for the terminator.
void M1_Click(HWND form) {
    const int length = GetWindowTextLengthW(g_form.text1);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(g_form.text1, buffer.data(), length + 1);
    Sub复制介绍文字(AsDesktopWindow(form), std::wstring_view(buffer).substr(0, copied));
}

void M2_Click(HWND form) { Sub加入交流群(AsDesktopWindow(form)); }

LRESULT Form提示帮助_关于本软件_Command(HWND form, WORD id) {
    // Both commands use the clipboard and open a message box: not in the
    // middle of a capture, and after a walk.
    if (gate::Ask(gate::Input::kCommand, {AsDesktopWindow(form), id}) != gate::When::kNow) return 0;
    switch (id) {
    case IDM_INTRO_M1:
        M1_Click(form);
        break;
    case IDM_INTRO_M2:
        M2_Click(form);
        break;
    default:
        break;  // M3 "||" only divides the bar
    }
    return 0;
}

LRESULT Form提示帮助_关于本软件_Unload() {
    g_form.window = nullptr;
    lifetime::WindowClosed();
    return 0;
}

// After the children are gone, so Text1 never draws with a deleted font.
LRESULT Form提示帮助_关于本软件_FreeResources() {
    DeleteObject(g_form.text1Font);
    DeleteObject(g_form.text1Brush);
    g_form = {};
    return 0;
}

LRESULT CALLBACK Form提示帮助_关于本软件_Proc(HWND form, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Form提示帮助_关于本软件_Load(form);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            return Form提示帮助_关于本软件_Activate();
        break;
    case WM_SETFOCUS:
        return Form提示帮助_关于本软件_Activate();
    case WM_CTLCOLOREDIT:
        if (reinterpret_cast<HWND>(lParam) == g_form.text1)
            return Text1_CtlColor(reinterpret_cast<HDC>(wParam));
        break;
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0)  // a menu item, not a notification from Text1
            return Form提示帮助_关于本软件_Command(form, LOWORD(wParam));
        break;
    case WM_DPICHANGED:
        return Form提示帮助_关于本软件_DpiChanged(form, HIWORD(wParam),
                                                  reinterpret_cast<const RECT*>(lParam));
    case WM_DESTROY:
        return Form提示帮助_关于本软件_Unload();
    case WM_NCDESTROY:
        return Form提示帮助_关于本软件_FreeResources();
    }
    return DefWindowProcW(form, message, wParam, lParam);
}

bool RegisterFormClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Form提示帮助_关于本软件_Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(kBackColor);  // lives as long as the class
    windowClass.lpszClassName = kClassName;
    // No hIcon or hIconSm: the window has no icon of its own.
    registered = RegisterClassExW(&windowClass) != 0;
    return registered;
}

}  // namespace

void TakeCommands(bool take) {
    if (!g_form.window) return;
    HMENU bar = GetMenu(g_form.window);
    for (UINT item : {IDM_INTRO_M1, IDM_INTRO_M2}) {
        EnableMenuItem(bar, item, MF_BYCOMMAND | (take ? MF_ENABLED : MF_GRAYED));
    }
    DrawMenuBar(g_form.window);
}

void Open() {
    if (g_form.window) {
        ShowWindow(g_form.window, IsIconic(g_form.window) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(g_form.window);
        return;
    }
    if (!RegisterFormClass()) return;
    // Created hidden on the primary screen, whose DPI Load then sizes it for.
    HWND form = CreateWindowExW(kExStyle, kClassName, intro_texts::kCaption, kStyle, 0, 0, 100,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!form) return;
    ShowWindow(form, SW_SHOWNORMAL);
    SetForegroundWindow(form);
}

}  // namespace intro_window
