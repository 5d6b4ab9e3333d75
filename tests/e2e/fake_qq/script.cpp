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

void CALLBACK Run(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    for (const Step& step : g_steps) {
        if (step.timer != timer) continue;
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

}  // namespace

bool Parse(const std::vector<std::string>& f) {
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
    // USER_TIMER_MINIMUM at the least: a timer of 0 ms would fire at once anyway.
    for (Step& step : g_steps)
        step.timer = SetTimer(nullptr, 0, step.milliseconds ? step.milliseconds : 1, Run);
    return true;
}

}  // namespace script
