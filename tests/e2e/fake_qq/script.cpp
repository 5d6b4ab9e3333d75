#include "fake_qq/script.h"

#include <windows.h>

#include <cstdlib>

#include "common/fake_desktop_text.h"

namespace script {
namespace {

enum class Kind { kOpen, kRename, kClose };

struct Step {
    UINT milliseconds;
    Kind kind;
    std::wstring name, title;
    UINT_PTR timer = 0;
};

std::vector<Step> g_steps;
Actions g_actions{};
bool g_atRefresh = false;
HHOOK g_mouseHook = nullptr, g_keyboardHook = nullptr;

void CALLBACK Run(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    for (Step& step : g_steps) {
        if (step.timer != timer) continue;
        step.timer = 0;
        switch (step.kind) {
        case Kind::kOpen:
            g_actions.open(step.name);
            break;
        case Kind::kRename:
            g_actions.rename(step.name, step.title);
            break;
        case Kind::kClose:
            g_actions.close(step.name);
            break;
        }
    }
}

void StartClock() {
    // USER_TIMER_MINIMUM at the least: a timer of 0 ms would fire at once anyway.
    for (Step& step : g_steps)
        step.timer = SetTimer(nullptr, 0, step.milliseconds ? step.milliseconds : 1, Run);
}

bool Running() {
    for (const Step& step : g_steps)
        if (step.timer) return true;
    return false;
}

bool IsRefreshButton(HWND window) {
    wchar_t className[16] = {}, text[8] = {};
    return window && GetClassNameW(window, className, 16) &&
           lstrcmpiW(className, L"Button") == 0 && InternalGetWindowText(window, text, 8) &&
           lstrcmpW(text, L"刷新") == 0;
}

// A "刷新" button of any program pressed by a person starts the clock unless
// it runs: let go under the mouse, or Space let go while it has the focus
// (as a button takes the keyboard). Low-level hooks see the input of a
// person at the display (and of SendInput) without reaching into the other
// program; they run on this thread and answer at once.
LRESULT CALLBACK Mouse(int code, WPARAM message, LPARAM info) {
    if (code == HC_ACTION && message == WM_LBUTTONUP && !Running() &&
        IsRefreshButton(WindowFromPoint(reinterpret_cast<const MSLLHOOKSTRUCT*>(info)->pt))) {
        StartClock();
    }
    return CallNextHookEx(g_mouseHook, code, message, info);
}

LRESULT CALLBACK Keyboard(int code, WPARAM message, LPARAM info) {
    if (code == HC_ACTION && message == WM_KEYUP && !Running() &&
        reinterpret_cast<const KBDLLHOOKSTRUCT*>(info)->vkCode == VK_SPACE) {
        // The focus of the thread in front: where the key goes.
        GUITHREADINFO front{};
        front.cbSize = sizeof front;
        const HWND window = GetForegroundWindow();
        if (window && GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &front) &&
            IsRefreshButton(front.hwndFocus)) {
            StartClock();
        }
    }
    return CallNextHookEx(g_keyboardHook, code, message, info);
}

}  // namespace

bool Parse(const std::vector<std::string>& f) {
    if (f.size() == 2 && f[0] == "start" && f[1] == "refresh") {
        g_atRefresh = true;
        return true;
    }
    if (f.size() < 4 || f[0] != "after" || f[1].empty() ||
        f[1].find_first_not_of("0123456789") != std::string::npos)
        return false;
    Step step{static_cast<UINT>(std::strtoul(f[1].c_str(), nullptr, 10)),
              Kind::kOpen,
              fake_desktop_text::Wide(f[3]),
              {}};
    if (f[2] == "open" && f.size() == 4)
        step.kind = Kind::kOpen;
    else if (f[2] == "close" && f.size() == 4)
        step.kind = Kind::kClose;
    else if (f[2] == "rename" && f.size() == 5) {
        step.kind = Kind::kRename;
        step.title = fake_desktop_text::Wide(fake_desktop_text::Unescape(f[4]));
    } else {
        return false;
    }
    g_steps.push_back(std::move(step));
    return true;
}

bool Start(const Actions& actions) {
    for (const Step& step : g_steps)
        if (!actions.known(step.name)) return false;
    g_actions = actions;
    if (!g_atRefresh) {
        StartClock();
        return true;
    }
    g_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, Mouse, GetModuleHandleW(nullptr), 0);
    g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, Keyboard, GetModuleHandleW(nullptr), 0);
    return g_mouseHook && g_keyboardHook;
}

}  // namespace script
