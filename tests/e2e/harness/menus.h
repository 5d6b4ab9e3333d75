// What the help menu and the introduction window's tests need beyond the
// harness: menu bars walked from the keyboard, the clipboard, a stand-in web
// browser, and a few cross-process reads.
//
//   e2e::WalkMenuBar(app.Window(), {VK_RIGHT, VK_DOWN, VK_RETURN});  // 帮助 > 使用帮助
//   e2e::ClipboardText();             // CF_UNICODETEXT, if the clipboard holds it
//   e2e::BrowserStandIn browser;      // until it goes, links open into browser.Calls()
//
// Menus of another process cannot be read under Wine (GetMenuString fails), so
// the tests reach the items as a keyboard user does: the menu key, then arrow
// keys and Enter, which the window's menu loop reads from its message queue.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace e2e {

// Opens the menu bar of a top-level window as Alt does, with its first item
// selected, then presses each key in turn.
void WalkMenuBar(HWND window, std::initializer_list<UINT> keys);

// Visible top-level windows of a class that belong to one process.
std::vector<HWND> WindowsOfClass(DWORD processId, const wchar_t* className);

// A window's text through WM_GETTEXT, for controls (an edit's text is not its
// window title). Throws Failure when the window does not answer.
std::wstring TextOf(HWND hwnd);

// Replaces the characters [start, end) of an edit control as the user's
// typing or pasting would, its length limit included. end -1 is the end of
// the text; start -1 appends.
void ReplaceInEdit(HWND edit, int start, int end, const std::wstring& text);

// The clipboard as another program sees it.
std::optional<std::wstring> ClipboardText();
bool ClipboardHas(UINT format);
// Leaves a small picture on the clipboard, as a screenshot would.
void PutPictureOnClipboard();

// Waits until the process has ended and returns its exit code; nullopt when
// it is still running after the timeout.
std::optional<DWORD> WaitForExit(HANDLE process, Ms timeout = kTimeout);

// Makes Wine's winebrowser, which ShellExecute and "start" hand web links to,
// run a script that logs its arguments instead of a real browser. Undone when
// this goes. Throws Failure when not running under Wine.
class BrowserStandIn {
public:
    BrowserStandIn();
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;
    ~BrowserStandIn();

    // The arguments of each run of the browser so far, oldest first.
    std::vector<std::vector<std::wstring>> Calls() const;
    // Waits until the browser has been run at least this many times.
    bool WaitForCalls(size_t count, Ms timeout = kTimeout) const;

private:
    std::wstring script_, log_;  // Windows paths
    HKEY key_ = nullptr;
    bool createdKey_ = false;
    std::optional<std::vector<BYTE>> previous_;  // Browsers as it was
    DWORD previousType_ = REG_SZ;
};

}  // namespace e2e
