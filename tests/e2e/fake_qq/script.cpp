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
HHOOK g_mouseHook = nullptr;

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

// A "刷新" button of any program let go under the mouse starts the clock
// unless it runs. A low-level hook sees the clicks of a person at the display
// (and of SendInput) without reaching into the other program; it runs on
// this thread and answers at once.
LRESULT CALLBACK Mouse(int code, WPARAM message, LPARAM info) {
    if (code == HC_ACTION && message == WM_LBUTTONUP && !Running()) {
        const HWND under = WindowFromPoint(reinterpret_cast<const MSLLHOOKSTRUCT*>(info)->pt);
        wchar_t className[16] = {}, text[8] = {};
        if (under && GetClassNameW(under, className, 16) && lstrcmpiW(className, L"Button") == 0 &&
            InternalGetWindowText(under, text, 8) && lstrcmpW(text, L"刷新") == 0) {
            StartClock();
        }
    }
    return CallNextHookEx(g_mouseHook, code, message, info);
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
    return g_mouseHook != nullptr;
}

}  // namespace script
