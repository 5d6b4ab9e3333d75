#include "harness/sending.h"

#include <sstream>
#include <utility>

#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace e2e {

std::vector<KeyMessage> SentTo(const std::string& window) {
    std::vector<KeyMessage> keys;
    for (auto [message, vk] : {std::pair{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'V'},
                               {WM_KEYUP, VK_CONTROL}, {WM_KEYUP, 'V'},
                               // Left Alt reaches a window as VK_MENU.
                               {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'S'},
                               {WM_KEYUP, VK_MENU}, {WM_KEYUP, 'S'},
                               {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_RETURN},
                               {WM_KEYUP, VK_CONTROL}, {WM_KEYUP, VK_RETURN}})
        keys.push_back({window, static_cast<UINT>(message), vk});
    return keys;
}

std::vector<KeyMessage> PasteThenEnter(const std::string& window) {
    return {{window, WM_KEYDOWN, VK_CONTROL}, {window, WM_KEYDOWN, 'V'},
            {window, WM_KEYUP, VK_CONTROL},   {window, WM_KEYUP, 'V'},
            {window, WM_KEYDOWN, VK_RETURN},  {window, WM_KEYUP, VK_RETURN}};
}

std::vector<LogEvent> Pastes(const FakeQQ& qq) {
    std::vector<LogEvent> pastes;
    for (const auto& e : qq.Log())
        if (e.kind == "clipboard") pastes.push_back(e);
    return pastes;
}

std::string ScreenSize() {
    return std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
           std::to_string(GetSystemMetrics(SM_CYSCREEN));
}

std::string VirtualScreenSize() {
    return std::to_string(GetSystemMetrics(SM_CXVIRTUALSCREEN)) + "x" +
           std::to_string(GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

void InFront(HWND window) {
    // Asked again while it waits, as a user clicks again: a window may refuse
    // the front for a moment (the strip, right after it is shown again under
    // a window manager).
    int asked = 0;
    if (!WaitUntil([&] {
            if (asked++ % 10 == 0) SetForegroundWindow(window);
            return GetForegroundWindow() == window;
        }))
        throw Failure("could not bring " + Utf8(TitleOf(window)) + " to the front");
}

void ListAndPick(Qinghe& app, HWND target) {
    app.Click(IDC_COMMAND_REFRESH);
    const auto box = app.WaitForMessageBox();
    if (!box || box->text != texts::kSeveralChatWindowsMessage)
        throw Failure("the refresh did not list both chats");
    app.CloseMessageBox(box->hwnd);
    // The selector follows the desktop: an entry may move between the read
    // and the pick. Read again and pick where it is now until it is chosen.
    auto chosen = [&] {
        const auto entries = app.Entries();
        const int selected = app.Selection();
        if (selected >= 0 && selected < static_cast<int>(entries.size()) &&
            entries[selected].data == target)
            return true;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].data == target) app.Pick(static_cast<int>(i));
        return false;
    };
    if (!WaitUntil(chosen)) {
        std::ostringstream shown;
        for (const Entry& entry : app.Entries()) PrintTo(entry, &shown);
        throw Failure("could not pick the target among " + shown.str());
    }
}

void ListTheOneChat(Qinghe& app, HWND chat) {
    app.Click(IDC_COMMAND_REFRESH);
    if (!app.WaitForList({{L"张三", chat}, {texts::kPromptEntry, nullptr}}, 0))
        throw Failure("the refresh did not list and choose the one chat");
}

void CheckHide(Qinghe& app) {
    app.Click(IDC_CHECK_HIDE);
    if (!WaitUntil([&] { return app.Checked(IDC_CHECK_HIDE); }))
        throw Failure("the check box did not check");
}

bool WaitUntilTheRunIsOver(Qinghe& app) {
    // A message box of 青禾's, shown or still about to show.
    auto anyBox = [&] {
        for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"#32770", nullptr));) {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            if (process == app.ProcessId()) return w;
        }
        return HWND{};
    };
    return WaitUntil([&] {
        if (anyBox()) return false;  // the run's own message: the run lasts while it shows
        PostMessageW(app.Window(), WM_COMMAND, MAKEWPARAM(IDM_MAIN_M31, 0), 0);
        // Taken or ignored once input posted after it has taken effect.
        if (!AnswersPostedInput(app, kTimeout) || !anyBox()) return false;
        const auto box = app.WaitForMessageBox();
        if (!box || box->text != texts::k使用帮助Message) return false;
        app.CloseMessageBox(box->hwnd);
        return true;
    });
}

bool NoMessageBoxOnceHandled(Qinghe& app) {
    // Input that posts more in turn has done so once input posted after it
    // took effect: a menu walked by keys posts its command as it reads Enter.
    if (!AnswersPostedInput(app, kTimeout)) return false;
    const HWND refresh = app.Control(IDC_COMMAND_REFRESH);
    bool mayShow = false;  // a probe handled with the controls free after it
    bool taken = false;    // and before it: shown, or kept until a walk ends
    std::vector<HWND> boxes;
    const bool shown = WaitUntil(
        [&] {
            if (!(boxes = app.MessageBoxes()).empty()) return true;
            if (taken) return false;
            const bool freeBefore = IsWindowEnabled(refresh);
            PostMessageW(app.Window(), WM_COMMAND, MAKEWPARAM(IDM_MAIN_M31, 0), 0);
            const bool answered = AnswersPostedInput(app, kTimeout);
            const bool freeAfter = answered && IsWindowEnabled(refresh);
            mayShow = mayShow || freeAfter;
            taken = freeBefore && freeAfter;
            return false;
        },
        2 * kTimeout);
    // The earlier input's box would be up first, or beside the probe's.
    if (!shown || !mayShow || boxes.size() != 1 ||
        app.ReadMessageBox(boxes[0]).text != texts::k使用帮助Message)
        return false;
    app.CloseMessageBox(boxes[0]);
    return true;
}

// A message posted to 青禾 (BM_SETSTATE, which nothing else touches) and
// handled within the bound.
bool AnswersPostedInput(const Qinghe& app, Ms bound) {
    const HWND button = app.Control(IDC_COMMAND_REFRESH);
    auto pushed = [&] {
        DWORD_PTR state = 0;
        SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, 2000, &state);
        return (state & BST_PUSHED) != 0;
    };
    PostMessageW(button, BM_SETSTATE, TRUE, 0);
    const bool down = WaitUntil(pushed, bound);
    PostMessageW(button, BM_SETSTATE, FALSE, 0);
    return down && WaitUntil([&] { return !pushed(); }, bound);
}

bool WaitUntilFollowedUp(const Qinghe& app, Ms settle) {
    if (!AnswersPostedInput(app, kTimeout)) return false;
    Sleep(static_cast<DWORD>(settle.count()));
    return AnswersPostedInput(app, kTimeout);
}

PostedInput PostInputWhile(const Qinghe& app, const std::function<bool()>& going) {
    PostedInput input;
    while (going()) {
        ++input.posted;
        if (!AnswersPostedInput(app, 1000ms)) ++input.late;
    }
    return input;
}

PostedInput PostInputWhile(const Qinghe& app, const std::function<bool()>& going,
                           const std::function<bool()>& tooLate) {
    PostedInput input;
    while (going()) {
        ++input.posted;
        const auto posted = std::chrono::steady_clock::now();
        if (!AnswersPostedInput(app, kTimeout) || tooLate()) {
            ++input.late;
            continue;
        }
        const auto took = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - posted);
        if (took > input.slowest) input.slowest = took;
    }
    return input;
}

}  // namespace e2e
