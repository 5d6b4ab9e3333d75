// Form截屏 on Win32: creates the window and its controls, turns their events
// into calls of the logic, and draws what the logic decided.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/lifetime.h"
#include "app/single_instance.h"
#include "desktop/dpi_win32.h"
#include "intro_window/intro_window.h"
#include "main_window/capture_send.h"
#include "main_window/chat_list.h"
#include "main_window/layout.h"
#include "main_window/live_list.h"
#include "main_window/main_window.h"
#include "main_window/placement.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace main_window {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr int kVisibleListItems = 12;
constexpr int kItemPadding = 60;  // twips above and below a list item's text, together

// The selector follows the desktop. Window events come in bursts: one update
// a little after the first of them. Where the system tells only of windows
// created (Wine), the windows the last walk judged are looked at often enough
// that any other change shows within a second, and no more often: each look
// costs two reads of each of those windows.
constexpr UINT_PTR kSettleTimer = 1;
constexpr UINT kSettleMs = 50;
constexpr UINT_PTR kLookTimer = 2;
constexpr UINT kLookMs = 750;

struct Form截屏 {
    HWND window = nullptr;
    HWND ComboQQ昵称 = nullptr;
    HWND Command刷新 = nullptr;
    HWND Comman截屏 = nullptr;
    HWND Check截屏时隐藏 = nullptr;
    HFONT font = nullptr;
    HBRUSH checkBoxBrush = nullptr;
    HBRUSH selectorBrush = nullptr;  // none until the first refresh colours it
    COLORREF selectorColour = 0;
    HWND focusWhenInactive = nullptr;  // the control to give the focus back to
    UINT dpi = 96;
    placement::State placement;    // anchored to its corner, or where the user put it
    bool placeWhenRestored = false;  // the desktop changed while it was minimized
    live_list::Shown shown;       // what ComboQQ昵称 holds; its selection as last read
    live_list::Follower follower;
    bool settling = false;        // the settle timer is set
    bool windowCreated = false;   // since the last update
    bool looking = false;         // the look timer is set
};
Form截屏 g_form;

int Px(int twips) { return dpi::Pixels(twips, g_form.dpi); }

void MoveToBox(HWND control, const layout::Box& box, int height) {
    MoveWindow(control, Px(box.left), Px(box.top), Px(box.width), height, TRUE);
}

int TextHeight(HFONT font) {
    HDC dc = GetDC(g_form.window);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(g_form.window, dc);
    return metrics.tmHeight;
}

// Lays the controls out at the window's DPI, with the message font at that DPI.
void LayOut() {
    HFONT font = dpi::CreateMessageFont(g_form.dpi);
    for (HWND control : {g_form.ComboQQ昵称, g_form.Command刷新, g_form.Comman截屏,
                         g_form.Check截屏时隐藏}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (g_form.font) DeleteObject(g_form.font);
    g_form.font = font;

    // The selector's closed height is its field's; the rest is the drop-down,
    // whose items (owner-drawn, of one height) are a field high, or more if
    // the font needs it. Set at every DPI: the list keeps what it was given.
    const int fieldHeight = Px(layout::kComboQQ昵称.height);
    SendMessageW(g_form.ComboQQ昵称, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 fieldHeight - 6);
    const int textHeight = TextHeight(font) + Px(kItemPadding);
    const int itemHeight = textHeight > fieldHeight ? textHeight : fieldHeight;
    SendMessageW(g_form.ComboQQ昵称, CB_SETITEMHEIGHT, 0, itemHeight);
    MoveToBox(g_form.ComboQQ昵称, layout::kComboQQ昵称,
              fieldHeight + itemHeight * kVisibleListItems + 2);
    MoveToBox(g_form.Command刷新, layout::kCommand刷新, Px(layout::kCommand刷新.height));
    MoveToBox(g_form.Comman截屏, layout::kComman截屏, Px(layout::kComman截屏.height));
    MoveToBox(g_form.Check截屏时隐藏, layout::kCheck截屏时隐藏, Px(layout::kCheck截屏时隐藏.height));
}

SIZE OuterSize() {
    return dpi::OuterSize(Px(layout::kClientWidth), Px(layout::kClientHeight), kStyle, kExStyle,
                          true, g_form.dpi);
}

HMENU CreateMenuBar() {
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, IDM_MAIN_M31, texts::kMenu使用帮助);
    AppendMenuW(help, MF_STRING, IDM_MAIN_M32, texts::kMenu完整版功能介绍);
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, IDM_MAIN_M1, texts::kMenu致刷手);
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), texts::kMenu帮助);
    return bar;
}

HWND CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0,
                           0, 0, g_form.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// An item's text as the selector holds it; empty when it has none.
std::wstring ItemText(HWND combo, WPARAM index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length), L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
}

std::wstring SelectedText() {
    const LRESULT index = SendMessageW(g_form.ComboQQ昵称, CB_GETCURSEL, 0, 0);
    if (index < 0) return {};
    return ItemText(g_form.ComboQQ昵称, index);
}

void Sub卖家QQ聊天窗口列表变色() {
    const COLORREF colour = chat_list::SelectorColour(SelectedText());
    if (g_form.selectorBrush && colour == g_form.selectorColour) return;
    if (g_form.selectorBrush) DeleteObject(g_form.selectorBrush);
    g_form.selectorBrush = CreateSolidBrush(colour);
    g_form.selectorColour = colour;
    InvalidateRect(g_form.ComboQQ昵称, nullptr, TRUE);
}

void FillSelector(std::vector<chat_list::Entry> entries, int selected) {
    HWND combo = g_form.ComboQQ昵称;
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const chat_list::Entry& entry : entries) {
        const LRESULT index =
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
        if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, index, static_cast<LPARAM>(entry.window));
    }
    SendMessageW(combo, CB_SETCURSEL, selected, 0);
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(combo, nullptr, TRUE);
    g_form.shown.entries = std::move(entries);
    g_form.shown.selected = selected;
}

const live_list::Shown& ShownNow() {
    g_form.shown.selected =
        static_cast<int>(SendMessageW(g_form.ComboQQ昵称, CB_GETCURSEL, 0, 0));
    return g_form.shown;
}

// The look runs only while there is something to look at.
void KeepLooking() {
    const bool wanted = live_list::HasCandidates(g_form.follower);
    if (wanted == g_form.looking) return;
    g_form.looking = wanted;
    if (wanted) {
        SetTimer(g_form.window, kLookTimer, kLookMs, nullptr);
    } else {
        KillTimer(g_form.window, kLookTimer);
    }
}

// Nothing changes under the user: not while the drop-down is open, nor while
// a capture runs; the change waits for the update after.
void FollowTheDesktop(bool windowCreated) {
    const bool mayChange = !capture_send::IsRunning() &&
                           !SendMessageW(g_form.ComboQQ昵称, CB_GETDROPPEDSTATE, 0, 0);
    std::optional<live_list::Shown> next =
        live_list::Update(g_form.follower, ShownNow(), windowCreated, mayChange);
    if (next) {
        FillSelector(std::move(next->entries), next->selected);
        Sub卖家QQ聊天窗口列表变色();
    }
    KeepLooking();
}

void FollowSoon() {
    if (g_form.settling || !g_form.window) return;
    g_form.settling = SetTimer(g_form.window, kSettleTimer, kSettleMs, nullptr) != 0;
}

void OnWindowChange(desktop::WindowChange change) {
    if (change == desktop::WindowChange::Created) g_form.windowCreated = true;
    FollowSoon();
}

void Form截屏_Timer(WPARAM id) {
    if (id == kSettleTimer) {
        KillTimer(g_form.window, kSettleTimer);
        g_form.settling = false;
        const bool created = g_form.windowCreated;
        g_form.windowCreated = false;
        FollowTheDesktop(created);
    } else if (id == kLookTimer) {
        FollowTheDesktop(false);
    }
}

void Sub刷新并向列表框中添加QQ聊天窗口名() {
    chat_list::Listing listing = chat_list::ListChatWindows();
    const bool chosen = listing.entries[listing.selected].window != 0;
    FillSelector(std::move(listing.entries), listing.selected);
    // From now on the selector follows the desktop by itself.
    if (!g_form.follower.following) desktop::WatchWindows(OnWindowChange);
    live_list::Refreshed(g_form.follower, std::move(listing.candidates));
    KeepLooking();

    // The one chat window chosen for the user is as good as their own pick:
    // "截屏并发送" is the next thing to press.
    if (chosen) SetFocus(g_form.Comman截屏);
    if (listing.message) desktop::ShowMessage(Handle(), listing.message, texts::kApplicationTitle);
    Sub卖家QQ聊天窗口列表变色();
}

void ComboQQ昵称_Click() {
    Sub卖家QQ聊天窗口列表变色();
    SetFocus(g_form.Comman截屏);
}

// The selector draws itself in the colour that tells whether a chat is chosen.
void ComboQQ昵称_DrawItem(const DRAWITEMSTRUCT& item) {
    const bool inField = item.itemState & ODS_COMBOBOXEDIT;
    const bool highlighted = !inField && (item.itemState & ODS_SELECTED);
    HBRUSH background = highlighted ? GetSysColorBrush(COLOR_HIGHLIGHT)
                        : g_form.selectorBrush ? g_form.selectorBrush
                                               : GetSysColorBrush(COLOR_WINDOW);
    FillRect(item.hDC, &item.rcItem, background);
    if (item.itemID == static_cast<UINT>(-1)) return;

    const std::wstring text = ItemText(item.hwndItem, item.itemID);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT textRect = item.rcItem;
    textRect.left += Px(30);
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (inField && (item.itemState & ODS_FOCUS)) DrawFocusRect(item.hDC, &item.rcItem);
}

LRESULT Form截屏_Command(WPARAM wParam) {
    // A capture in progress handles events while it waits; of the commands,
    // only a pick in the selector counts then (it chooses whom to send to).
    if (capture_send::IsRunning() && LOWORD(wParam) != IDC_COMBO_QQ) return 0;
    switch (LOWORD(wParam)) {
    case IDC_COMMAND_REFRESH:
        Sub刷新并向列表框中添加QQ聊天窗口名();
        break;
    case IDC_COMMAN_CAPTURE:
        capture_send::Sub新版QQ聊天();
        // What changed during the capture shows now.
        if (g_form.follower.walkDue) FollowSoon();
        break;
    case IDC_COMBO_QQ:
        if (HIWORD(wParam) == CBN_SELCHANGE) ComboQQ昵称_Click();
        // After the pick the list closed with, if any.
        if (HIWORD(wParam) == CBN_CLOSEUP && g_form.follower.walkDue) FollowSoon();
        break;
    case IDM_MAIN_M1:
        desktop::ShowMessage(Handle(), texts::k致刷手Message, texts::kFreeSoftwareTitle);
        break;
    case IDM_MAIN_M31:
        desktop::ShowMessage(Handle(), texts::k使用帮助Message, texts::kApplicationTitle);
        break;
    case IDM_MAIN_M32:
        intro_window::Open();
        break;
    }
    return 0;
}

LRESULT Form截屏_CtlColorStatic(HWND control, HDC dc) {
    if (control != g_form.Check截屏时隐藏) return 0;
    SetBkColor(dc, layout::kCheckBoxBackground);
    return reinterpret_cast<LRESULT>(g_form.checkBoxBrush);
}

LRESULT Form截屏_CtlColorListBox(HDC dc) {
    if (!g_form.selectorBrush) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    SetBkColor(dc, g_form.selectorColour);
    return reinterpret_cast<LRESULT>(g_form.selectorBrush);
}

// Like a dialog, the window gives the focus back to the control that had it
// when another window (a message box, say) took it away.
void Form截屏_Activate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(g_form.window, focus)) g_form.focusWhenInactive = focus;
    } else if (!HIWORD(wParam)) {  // not while minimized
        SetFocus(g_form.focusWhenInactive ? g_form.focusWhenInactive : g_form.ComboQQ昵称);
    }
}

desktop::Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

desktop::Rect WindowRectNow() {
    RECT r = {};
    GetWindowRect(g_form.window, &r);
    return FromRECT(r);
}

desktop::Rect NearestWorkArea(const RECT& window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return desktop::WorkArea();
    }
    return FromRECT(monitor.rcWork);
}

// The screen, the work area or the taskbar changed: placement decides where
// the window goes. A minimized window's rectangle is its icon's; it is placed
// once restored.
void Form截屏_DesktopChanged() {
    if (IsIconic(g_form.window)) {
        g_form.placeWhenRestored = true;
        return;
    }
    g_form.placeWhenRestored = false;
    RECT now = {};
    GetWindowRect(g_form.window, &now);
    const std::optional<placement::Point> to = placement::AfterDesktopChange(
        g_form.placement, FromRECT(now), NearestWorkArea(now), static_cast<int>(g_form.dpi));
    if (to) {
        SetWindowPos(g_form.window, nullptr, to->x, to->y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The new size is Windows' suggestion; where it goes, placement's.
void Form截屏_DpiChanged(WPARAM wParam, const RECT& suggested) {
    g_form.dpi = HIWORD(wParam);
    LayOut();
    const placement::Point to =
        placement::AfterDesktopChange(g_form.placement, FromRECT(suggested),
                                      NearestWorkArea(suggested), static_cast<int>(g_form.dpi))
            .value_or(placement::Point{suggested.left, suggested.top});
    SetWindowPos(g_form.window, nullptr, to.x, to.y, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form截屏_Destroy() {
    desktop::StopWatchingWindows();
    g_form.window = nullptr;
    if (g_form.font) DeleteObject(g_form.font);
    if (g_form.checkBoxBrush) DeleteObject(g_form.checkBoxBrush);
    if (g_form.selectorBrush) DeleteObject(g_form.selectorBrush);
    g_form = {};
    single_instance::Leave();
    lifetime::WindowClosed();
}

LRESULT CALLBACK Form截屏_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        return Form截屏_Command(wParam);
    case WM_TIMER:
        Form截屏_Timer(wParam);
        return 0;
    case WM_DRAWITEM:
        ComboQQ昵称_DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        if (LRESULT brush = Form截屏_CtlColorStatic(reinterpret_cast<HWND>(lParam),
                                                    reinterpret_cast<HDC>(wParam))) {
            return brush;
        }
        break;
    case WM_CTLCOLORLISTBOX:
        return Form截屏_CtlColorListBox(reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
        Form截屏_Activate(wParam);
        return 0;
    case WM_DPICHANGED:
        Form截屏_DpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DISPLAYCHANGE:
        Form截屏_DesktopChanged();
        break;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA) Form截屏_DesktopChanged();
        break;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED && g_form.placeWhenRestored) Form截屏_DesktopChanged();
        break;
    case WM_ENTERSIZEMOVE:
        placement::MoveStarted(g_form.placement, WindowRectNow());
        break;
    case WM_EXITSIZEMOVE:
        placement::MoveEnded(g_form.placement, WindowRectNow());
        break;
    case WM_DESTROY:
        Form截屏_Destroy();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterFormClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Form截屏_WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_QINGHE), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(
        instance, MAKEINTRESOURCEW(IDI_QINGHE), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
        GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(layout::kBackground);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

// Before the window is first shown: into the corner above the taskbar, on top.
void Form截屏_Load() {
    const SIZE outer = OuterSize();
    const placement::Point corner = placement::StartPosition({outer.cx, outer.cy}, g_form.dpi);
    SetWindowPos(g_form.window, nullptr, corner.x, corner.y, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    desktop::KeepOnTop(Handle());
}

}  // namespace

bool Open() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterFormClass(instance)) return false;

    g_form.window = CreateWindowExW(kExStyle, kClassName, texts::kApplicationTitle, kStyle, 0, 0,
                                    0, 0, nullptr, CreateMenuBar(), instance, nullptr);
    if (!g_form.window) return false;
    lifetime::WindowOpened();
    g_form.dpi = dpi::OfWindow(g_form.window);
    g_form.checkBoxBrush = CreateSolidBrush(layout::kCheckBoxBackground);
    g_form.ComboQQ昵称 = CreateControl(L"COMBOBOX", nullptr,
                                      CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                                      IDC_COMBO_QQ);
    g_form.Command刷新 = CreateControl(L"BUTTON", texts::kRefreshButton, BS_PUSHBUTTON, IDC_COMMAND_REFRESH);
    g_form.Comman截屏 = CreateControl(L"BUTTON", texts::kCaptureButton, BS_PUSHBUTTON, IDC_COMMAN_CAPTURE);
    g_form.Check截屏时隐藏 = CreateControl(L"BUTTON", texts::kHideCheckBox, BS_AUTOCHECKBOX, IDC_CHECK_HIDE);
    LayOut();

    Form截屏_Load();
    ShowWindow(g_form.window, SW_SHOW);
    SetFocus(g_form.ComboQQ昵称);
    return true;
}

bool IsOpen() { return g_form.window != nullptr; }

desktop::Window Handle() { return reinterpret_cast<desktop::Window>(g_form.window); }

bool HideWhileCapturing() {
    return SendMessageW(g_form.Check截屏时隐藏, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int EntryCount() {
    const LRESULT count = SendMessageW(g_form.ComboQQ昵称, CB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
}

desktop::Window SelectedChatWindow() {
    const LRESULT index = SendMessageW(g_form.ComboQQ昵称, CB_GETCURSEL, 0, 0);
    if (index < 0) return 0;
    const LRESULT data = SendMessageW(g_form.ComboQQ昵称, CB_GETITEMDATA, index, 0);
    return data == CB_ERR ? 0 : static_cast<desktop::Window>(data);
}

std::wstring SelectedChatTitle() { return SelectedText(); }

void Hide() { ShowWindow(g_form.window, SW_HIDE); }

void ShowWithoutActivating() { ShowWindow(g_form.window, SW_SHOWNA); }

}  // namespace main_window
