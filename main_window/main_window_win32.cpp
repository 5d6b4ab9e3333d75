// Form截屏 on Win32: creates the window and its controls, hands their events
// to the logic, and draws what the logic decided.
#include <windows.h>

#include <optional>
#include <string>

#include "desktop/dpi_win32.h"
#include "desktop/twips.h"
#include "intro_window/intro_window.h"
#include "main_window/capture_send.h"
#include "main_window/focus.h"
#include "main_window/layout.h"
#include "main_window/main_window.h"
#include "main_window/placement.h"
#include "main_window/run_display.h"
#include "main_window/selector.h"
#include "program/gate.h"
#include "program/lifetime.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace main_window {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr int kVisibleListItems = 12;
constexpr int kItemPadding = 60;  // twips above and below a list item's text, together

// The selector's timers, as it orders them.
constexpr UINT_PTR kSettleTimer = 1;
constexpr UINT_PTR kLookTimer = 2;
constexpr UINT_PTR kSentTimer = 3;  // run_display's
constexpr UINT_PTR kShownTimer = 4;  // the strip, shown again, may take the front again
// A window manager offers the front to a window it maps, however it was shown;
// by then it has made its offer.
constexpr UINT kShownMs = 500;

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
    UINT dpi = 96;
    placement::State placement;      // anchored to its corner, or where the user put it
    bool placeWhenRestored = false;  // the desktop changed while it was minimized
    bool placing = false;            // inside a move of this program's own
    RECT beforeMove = {};            // where it was as the system began to move it
    bool iconic = false;             // minimized, as the system last moved it
    selector::Selector selector;     // what ComboQQ昵称 shows, and when that changes
    run_display::State strip;        // what Comman截屏 shows of a run
    focus::State focus;              // where the focus goes
    void (*closed)() = nullptr;
};
Form截屏 g_form;

int Px(int twips) { return twips::ToPixels(twips, static_cast<int>(g_form.dpi)); }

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
    for (HWND control :
         {g_form.ComboQQ昵称, g_form.Command刷新, g_form.Comman截屏, g_form.Check截屏时隐藏}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (g_form.font) DeleteObject(g_form.font);
    g_form.font = font;

    // The selector's closed height is its field's; the rest is the drop-down,
    // whose items (owner-drawn, of one height) are a field high, or more if
    // the font needs it. Set at every DPI: the list keeps what it was given.
    const int fieldHeight = Px(layout::kComboQQ昵称.height);
    SendMessageW(g_form.ComboQQ昵称, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight - 6);
    const int textHeight = TextHeight(font) + Px(kItemPadding);
    const int itemHeight = textHeight > fieldHeight ? textHeight : fieldHeight;
    SendMessageW(g_form.ComboQQ昵称, CB_SETITEMHEIGHT, 0, itemHeight);
    MoveToBox(g_form.ComboQQ昵称, layout::kComboQQ昵称,
              fieldHeight + itemHeight * kVisibleListItems + 2);
    MoveToBox(g_form.Command刷新, layout::kCommand刷新, Px(layout::kCommand刷新.height));
    MoveToBox(g_form.Comman截屏, layout::kComman截屏, Px(layout::kComman截屏.height));
    MoveToBox(g_form.Check截屏时隐藏, layout::kCheck截屏时隐藏,
              Px(layout::kCheck截屏时隐藏.height));
}

SIZE FitClient() {
    return dpi::FitClient(g_form.window, Px(layout::kClientWidth), Px(layout::kClientHeight),
                          kStyle, kExStyle, true, g_form.dpi);
}

constexpr UINT kHelpMenuPosition = 1;  // 帮助, after 致刷手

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
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0,
                           0, g_form.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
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

void Sub卖家QQ聊天窗口列表变色() {
    const COLORREF colour = selector::Colour(g_form.selector);
    if (g_form.selectorBrush && colour == g_form.selectorColour) return;
    if (g_form.selectorBrush) DeleteObject(g_form.selectorBrush);
    g_form.selectorBrush = CreateSolidBrush(colour);
    g_form.selectorColour = colour;
    InvalidateRect(g_form.ComboQQ昵称, nullptr, TRUE);
}

void FillSelector() {
    HWND combo = g_form.ComboQQ昵称;
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const chat_list::Entry& entry : g_form.selector.entries) {
        const LRESULT index =
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
        if (index >= 0)
            SendMessageW(combo, CB_SETITEMDATA, index, static_cast<LPARAM>(entry.window));
    }
    SendMessageW(combo, CB_SETCURSEL, g_form.selector.selected, 0);
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(combo, nullptr, TRUE);
}

void SetOrKill(UINT_PTR timer, UINT ms, selector::TimerOrder order) {
    if (order == selector::TimerOrder::kSet) SetTimer(g_form.window, timer, ms, nullptr);
    if (order == selector::TimerOrder::kKill) KillTimer(g_form.window, timer);
}

// Not the thread's focus, which Wine keeps while another program is in front.
bool InFront() { return GetForegroundWindow() == g_form.window; }

HWND WindowOf(focus::Control control) {
    switch (control) {
    case focus::Control::kStrip:
        return g_form.window;
    case focus::Control::kSelector:
        return g_form.ComboQQ昵称;
    case focus::Control::kRefresh:
        return g_form.Command刷新;
    case focus::Control::kCapture:
        return g_form.Comman截屏;
    case focus::Control::kCheckBox:
        return g_form.Check截屏时隐藏;
    case focus::Control::kNone:
        break;
    }
    return nullptr;
}

focus::Control Focused() {
    const HWND focus = GetFocus();
    for (const auto control :
         {focus::Control::kStrip, focus::Control::kSelector, focus::Control::kRefresh,
          focus::Control::kCapture, focus::Control::kCheckBox}) {
        if (focus && focus == WindowOf(control)) return control;
    }
    return focus::Control::kNone;
}

// Where the focus model sent the focus, now.
void SetFocusTo(focus::Control control) {
    if (control != focus::Control::kNone) SetFocus(WindowOf(control));
}

// The controls and the menus a run refuses, greyed or not, in both windows.
void EnableRunControls(bool enable) {
    for (HWND control : {g_form.Command刷新, g_form.Comman截屏, g_form.Check截屏时隐藏}) {
        EnableWindow(control, enable);
    }
    const UINT state = enable ? MF_ENABLED : MF_GRAYED;
    HMENU bar = GetMenu(g_form.window);
    EnableMenuItem(bar, IDM_MAIN_M1, MF_BYCOMMAND | state);
    EnableMenuItem(bar, kHelpMenuPosition, MF_BYPOSITION | state);
    DrawMenuBar(g_form.window);
    intro_window::TakeCommands(enable);
}

// Does what run_display answered: a control about to be greyed has lost the
// focus first.
void ShowRun(const run_display::Answer& answer) {
    if (answer.captureText) {
        SendMessageW(g_form.Comman截屏, WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(answer.captureText));
    }
    if (answer.release) EnableRunControls(true);
    if (answer.hold) EnableRunControls(false);
    if (answer.startTimer) SetTimer(g_form.window, kSentTimer, run_display::kSentMs, nullptr);
}

void OnWindowChange(desktop::WindowChange change);

// Does what the selector answered, in the order it gives.
void Render(const selector::Answer& answer) {
    if (answer.fill) FillSelector();
    if (answer.watchWindows) desktop::WatchWindows(OnWindowChange);
    SetOrKill(kSettleTimer, selector::kSettleMs, answer.settle);
    SetOrKill(kLookTimer, answer.lookMs, answer.look);
    if (answer.chatChosen) SetFocusTo(focus::ChatChosen(g_form.focus));
    if (answer.message) desktop::ShowMessage(Handle(), answer.message, texts::kApplicationTitle);
    if (answer.recolour) Sub卖家QQ聊天窗口列表变色();
}

void OnWindowChange(desktop::WindowChange change) {
    Render(selector::WindowChanged(g_form.selector, change));
}

void MayActivate(bool may) {
    const LONG style = GetWindowLongW(g_form.window, GWL_EXSTYLE);
    SetWindowLongW(g_form.window, GWL_EXSTYLE,
                   may ? style & ~WS_EX_NOACTIVATE : style | WS_EX_NOACTIVATE);
}

void Form截屏_Timer(WPARAM id) {
    if (id == kSettleTimer) Render(selector::TimerFired(g_form.selector, selector::Timer::kSettle));
    if (id == kLookTimer) Render(selector::TimerFired(g_form.selector, selector::Timer::kLook));
    if (id == kSentTimer) {
        KillTimer(g_form.window, kSentTimer);
        ShowRun(run_display::TimerFired(g_form.strip));
    }
    if (id == kShownTimer) {
        KillTimer(g_form.window, kShownTimer);
        MayActivate(true);
    }
}

int SelectionNow() {
    return static_cast<int>(SendMessageW(g_form.ComboQQ昵称, CB_GETCURSEL, 0, 0));
}

// The pages are read with events handled: the window may be closed by then.
void Sub刷新并向列表框中添加QQ聊天窗口名() {
    const selector::Answer answer = selector::Refresh(g_form.selector);
    if (IsOpen()) Render(answer);
}

void ComboQQ昵称_Click() { Render(selector::Pick(g_form.selector, SelectionNow())); }

void ComboQQ昵称_DropDown() { Render(selector::DropDownOpened(g_form.selector)); }

void ComboQQ昵称_CloseUp() { Render(selector::DropDownClosed(g_form.selector, SelectionNow())); }

// The run, now or once a walk is over, to the chat chosen then. It ends in
// its last key or a message, reported by ShowAfterRun, unless the window
// was closed meanwhile.
void RunCapture() { capture_send::Sub新版QQ聊天(g_form.selector); }

// A click taken during a walk shows at once, and runs once the walk is over;
// one during a run is dropped.
void Comman截屏_Click() {
    if (gate::Rule(gate::Input::kCapture, gate::Current()) == gate::When::kNever) return;
    const focus::Control focused = Focused();
    SetFocusTo(focus::RunStarted(g_form.focus, focused, InFront()));
    ShowRun(run_display::Started(g_form.strip));
    RunCapture();
}

// A menu command, unless a walk or a run waits: it would open a message box
// or use the clipboard in the middle of it.
bool CommandNow(WPARAM wParam) {
    return gate::Ask(gate::Input::kCommand, {Handle(), LOWORD(wParam)}) == gate::When::kNow;
}

// What was kept while a walk or a run waited, as this window carries it out.
void WalkDue() { Render(selector::WaitEnded(g_form.selector)); }

// Handled now, before the rest of what was kept: posted, it could come in
// the middle of the run that follows, which would drop it.
void CommandAgain(gate::Command command) {
    SendMessageW(reinterpret_cast<HWND>(command.window), WM_COMMAND, command.id, 0);
}

// The selector draws itself in the colour that tells whether a chat is chosen.
void ComboQQ昵称_DrawItem(const DRAWITEMSTRUCT& item) {
    const bool inField = item.itemState & ODS_COMBOBOXEDIT;
    const bool highlighted = !inField && (item.itemState & ODS_SELECTED);
    HBRUSH background = highlighted            ? GetSysColorBrush(COLOR_HIGHLIGHT)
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

// Each command asks the gate whether it may act now.
LRESULT Form截屏_Command(WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDC_COMMAND_REFRESH:
        Sub刷新并向列表框中添加QQ聊天窗口名();
        break;
    case IDC_COMMAN_CAPTURE:
        Comman截屏_Click();
        break;
    case IDC_COMBO_QQ:
        if (HIWORD(wParam) == CBN_SELCHANGE) ComboQQ昵称_Click();
        if (HIWORD(wParam) == CBN_DROPDOWN) ComboQQ昵称_DropDown();
        if (HIWORD(wParam) == CBN_CLOSEUP) ComboQQ昵称_CloseUp();
        break;
    case IDM_MAIN_M1:
        if (CommandNow(wParam)) {
            desktop::ShowMessage(Handle(), texts::k致刷手Message, texts::kFreeSoftwareTitle);
        }
        break;
    case IDM_MAIN_M31:
        if (CommandNow(wParam)) {
            desktop::ShowMessage(Handle(), texts::k使用帮助Message, texts::kApplicationTitle);
        }
        break;
    case IDM_MAIN_M32:
        if (CommandNow(wParam)) intro_window::Open();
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

void Form截屏_Activate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        focus::Deactivated(g_form.focus, Focused());
    } else if (!HIWORD(wParam)) {  // not while minimized
        SetFocusTo(focus::Activated(g_form.focus));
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

// This program's own moves, which are no user's.
void PlaceAt(int x, int y, int width, int height, UINT flags) {
    g_form.placing = true;
    SetWindowPos(g_form.window, nullptr, x, y, width, height, flags | SWP_NOZORDER | SWP_NOACTIVATE);
    g_form.placing = false;
}

void MoveTo(const std::optional<placement::Point>& to) {
    if (to) PlaceAt(to->x, to->y, 0, 0, SWP_NOSIZE);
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
    MoveTo(placement::AfterDesktopChange(g_form.placement, FromRECT(now), NearestWorkArea(now),
                                         static_cast<int>(g_form.dpi)));
}

// The user let go of the window: partly off the screen, it comes back wholly
// onto the monitor it is mostly on.
void Form截屏_MoveEnded() {
    RECT now = {};
    GetWindowRect(g_form.window, &now);
    MoveTo(placement::MoveEnded(g_form.placement, FromRECT(now), NearestWorkArea(now)));
}

// Moved by the system, not by this program nor in a move loop: a window
// manager moves a window by the title bar it draws, and Wine tells only
// where the window ended up, as the user let go.
void Form截屏_PositionChanged(const WINDOWPOS& pos) {
    // Minimized or restored, it moves to or from its icon: no user's move.
    const bool fromIcon = g_form.iconic;
    g_form.iconic = IsIconic(g_form.window);
    if (g_form.placing || g_form.placement.moving || (pos.flags & SWP_NOMOVE) || fromIcon ||
        g_form.iconic || !IsWindowVisible(g_form.window)) {
        return;
    }
    RECT now = {};
    GetWindowRect(g_form.window, &now);
    MoveTo(placement::MovedWithoutLoop(g_form.placement, FromRECT(g_form.beforeMove),
                                       FromRECT(now), NearestWorkArea(now)));
}

// The new size is Windows' suggestion; where it goes, placement's.
void Form截屏_DpiChanged(WPARAM wParam, const RECT& suggested) {
    g_form.dpi = HIWORD(wParam);
    LayOut();
    const placement::Point to =
        placement::AfterDesktopChange(g_form.placement, FromRECT(suggested),
                                      NearestWorkArea(suggested), static_cast<int>(g_form.dpi))
            .value_or(placement::Point{suggested.left, suggested.top});
    PlaceAt(to.x, to.y, suggested.right - suggested.left, suggested.bottom - suggested.top, 0);
}

void Form截屏_Destroy() {
    desktop::StopWatchingWindows();
    // Closed during a run, which stops at once: the introduction window,
    // which lives on, takes its commands again.
    intro_window::TakeCommands(true);
    g_form.window = nullptr;
    if (g_form.font) DeleteObject(g_form.font);
    if (g_form.checkBoxBrush) DeleteObject(g_form.checkBoxBrush);
    if (g_form.selectorBrush) DeleteObject(g_form.selectorBrush);
    void (*closed)() = g_form.closed;
    g_form = {};
    if (closed) closed();
    lifetime::WindowClosed();
}

LRESULT Form截屏_Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_MOUSEACTIVATE:
        if (gate::Ask(gate::Input::kActivate) == gate::When::kNever) return MA_NOACTIVATE;
        break;
    case WM_DPICHANGED:
        Form截屏_DpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        // The strip is smaller than the least a captioned window may be
        // dragged to; a system that applies that least to it (Wine 10 at
        // 200 %, its metrics at one DPI and the window at another) would
        // widen it past the screen's edge.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {0, 0};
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
        Form截屏_MoveEnded();
        break;
    case WM_WINDOWPOSCHANGING:
        GetWindowRect(window, &g_form.beforeMove);
        break;
    case WM_WINDOWPOSCHANGED:
        Form截屏_PositionChanged(*reinterpret_cast<const WINDOWPOS*>(lParam));
        break;
    case WM_DESTROY:
        Form截屏_Destroy();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr gate::Carriers kCarriers = {IsOpen, WalkDue, CommandAgain,
                                      Sub刷新并向列表框中添加QQ聊天窗口名, RunCapture};

LRESULT CALLBACK Form截屏_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return gate::Handle(kCarriers,
                        [&] { return Form截屏_Message(window, message, wParam, lParam); });
}

// Once a process: the class outlives the window.
bool RegisterFormClass(HINSTANCE instance) {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Form截屏_WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_QINGHE), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_QINGHE), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(layout::kBackground);
    windowClass.lpszClassName = kClassName;
    registered = RegisterClassExW(&windowClass) != 0;
    return registered;
}

// Before the window is first shown: into the corner above the taskbar, on top.
void Form截屏_Load() {
    const SIZE outer = FitClient();
    const placement::Point corner = placement::StartPosition({outer.cx, outer.cy}, g_form.dpi);
    PlaceAt(corner.x, corner.y, outer.cx, outer.cy, 0);
    desktop::KeepOnTop(Handle());
}

}  // namespace

bool Open(void (*closed)()) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterFormClass(instance)) return false;

    g_form.window = CreateWindowExW(kExStyle, kClassName, texts::kApplicationTitle, kStyle, 0, 0, 0,
                                    0, nullptr, CreateMenuBar(), instance, nullptr);
    if (!g_form.window) return false;
    g_form.closed = closed;
    lifetime::WindowOpened();
    g_form.dpi = dpi::OfWindow(g_form.window);
    g_form.checkBoxBrush = CreateSolidBrush(layout::kCheckBoxBackground);
    g_form.ComboQQ昵称 = CreateControl(
        L"COMBOBOX", nullptr, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
        IDC_COMBO_QQ);
    g_form.Command刷新 =
        CreateControl(L"BUTTON", texts::kRefreshButton, BS_PUSHBUTTON, IDC_COMMAND_REFRESH);
    g_form.Comman截屏 =
        CreateControl(L"BUTTON", texts::kCaptureButton, BS_PUSHBUTTON, IDC_COMMAN_CAPTURE);
    g_form.Check截屏时隐藏 =
        CreateControl(L"BUTTON", texts::kHideCheckBox, BS_AUTOCHECKBOX, IDC_CHECK_HIDE);
    LayOut();

    Form截屏_Load();
    ShowWindow(g_form.window, SW_SHOW);
    SetFocusTo(focus::Opened(g_form.focus));
    return true;
}

bool IsOpen() { return g_form.window != nullptr; }

desktop::Window Handle() { return reinterpret_cast<desktop::Window>(g_form.window); }

bool HideWhileCapturing() {
    return SendMessageW(g_form.Check截屏时隐藏, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Hide() { ShowWindow(g_form.window, SW_HIDE); }

// Shown again, on top, without taking the front. Under Wine a chat brought
// to the front can cover the strip on screen while Wine still has the strip
// above it; out of the topmost windows and back, the strip is put on top anew.
//
// Hidden, it is mapped anew, and a window manager offers the front to the
// window it maps (openbox does); Wine takes that offer for any window that
// may be activated. Until the offer is over, the strip may not.
void ShowAfterRun(bool lastKeyPressed) {
    ShowRun(run_display::Ended(g_form.strip, lastKeyPressed));
    SetFocusTo(focus::RunEnded(g_form.focus, InFront()));
    if (!IsWindowVisible(g_form.window)) {
        MayActivate(false);
        SetTimer(g_form.window, kShownTimer, kShownMs, nullptr);
    }
    constexpr UINT kInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    SetWindowPos(g_form.window, HWND_NOTOPMOST, 0, 0, 0, 0, kInPlace);
    SetWindowPos(g_form.window, HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
}

}  // namespace main_window
