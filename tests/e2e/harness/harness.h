// The end-to-end harness: builds a scripted desktop with fake_qq.exe, starts
// the real 青禾.exe, and drives and reads both from outside, as the user and
// the desktop would.
//
//   e2e::FakeQQ qq;
//   qq.Chat("alice", L"张三").Chat("bob", L"李四", "minimized").Taskbar(40).Start();
//   e2e::Qinghe app;
//   app.Start();
//   app.Click(IDC_COMMAND_REFRESH);
//   auto box = app.WaitForMessageBox();      // title, text, buttons
//   app.CloseMessageBox(box->hwnd);
//   app.Entries();                           // {text, item data} in order
//   qq.Keys("alice");                        // key messages the window received
//
// Both objects end their process when they go out of scope, so every test
// has a desktop of its own. fake_qq.cpp documents the scenario flags and the
// log; every *_test.cpp beside main.cpp is built in, and run_e2e.sh runs
// them all (-- --gtest_filter=... for some; QINGHE_E2E_DPI for another scale).
//
// Setup and read failures throw e2e::Failure, which GoogleTest reports as a
// failed test. Cross-process calls are posted or sent with a timeout, so a
// hung or crashed 青禾 fails a test instead of the run. Nothing here sends a
// fake window a message without a timeout: one of them may be hung on purpose.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fake_desktop_text.h"

namespace e2e {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;
inline constexpr Ms kTimeout = 5000ms;       // for anything that should happen at once
inline constexpr Ms kQuietPeriod = 500ms;    // to be sure something does not happen

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the programs are; set once by main().
struct Config {
    std::wstring qinghe;   // 青禾.exe
    std::wstring fakeQQ;   // fake_qq.exe
    std::wstring workDir;  // scenario and log files
};
const Config& GetConfig();
void SetConfig(Config config);

using fake_desktop_text::Utf8;
using fake_desktop_text::Wide;
// A Linux path (/…) as Wine programs name it (Z:\…); Windows paths unchanged.
std::wstring WindowsPath(const std::wstring& path);

// A file another process may still be writing, whole; none when it is not there.
std::optional<std::string> ReadShared(const std::wstring& path);
// Replaces a file's contents; throws Failure when it cannot be written.
void WriteWhole(const std::wstring& path, const std::string& data);

// Polls every 10 ms until pred holds or the time is up; returns its last value.
bool WaitUntil(const std::function<bool()>& pred, Ms timeout = kTimeout);
// A person's left click at a point of the screen, through the system's mouse
// input: false if the system took not both halves of it.
bool ClickAt(POINT at);

// A child process that is ended (TerminateProcess) when this goes.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Kill(); }

    void Start(const std::wstring& exe, const std::vector<std::wstring>& args = {});
    bool Running() const;
    void Kill();
    DWORD Id() const { return info_.dwProcessId; }
    HANDLE Handle() const { return info_.hProcess; }

private:
    PROCESS_INFORMATION info_{};
};

// One line of the fake's log: kind, window name, then the other fields.
struct LogEvent {
    std::string kind;    // key, clipboard, activate, size
    std::string window;  // the scenario's name for the window
    std::vector<std::string> fields;
    // "formats=1,8" → Field("formats") == "1,8"; empty when absent.
    std::string Field(const std::string& key) const;
};

// One key message a fake window received.
struct KeyMessage {
    std::string window;
    UINT message;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP
    int vk;
    bool operator==(const KeyMessage&) const = default;
};
void PrintTo(const KeyMessage& key, std::ostream* os);

// The scripted desktop: top-level windows in a given Z-order, an optional
// taskbar strip, all owned by one fake_qq.exe. See fake_qq.cpp for the flags.
class FakeQQ {
public:
    FakeQQ();
    FakeQQ(const FakeQQ&) = delete;
    FakeQQ& operator=(const FakeQQ&) = delete;

    // Windows in Z-order, the first added on top. flags: visible, hidden,
    // minimized, maximized, hung, closed, entersends, later, ownthread, tool,
    // owned, appwindow (comma-separated).
    FakeQQ& Chat(const std::string& name, const std::wstring& title,
                 const std::string& flags = "visible");
    FakeQQ& Window(const std::string& name, const std::wstring& className,
                   const std::wstring& title, const std::string& flags = "visible");
    FakeQQ& Taskbar(int heightPixels);
    // A step the fake takes that long after it is ready: action "open",
    // "close" or "rename" (with the new title) of the named window.
    FakeQQ& After(Ms delay, const std::string& action, const std::string& name,
                  const std::wstring& title = {});
    // The steps' clock starts at a click on a "刷新" button instead, and again
    // at one after every step ran, as in the demo.
    FakeQQ& StepsAtRefresh();
    // A chat window of the newer QQ client (class Chrome_WidgetWin_1, Enter
    // sends); the program must run as QQ.exe for it to count as QQ's.
    FakeQQ& NewerChat(const std::string& name, const std::wstring& title,
                      const std::string& flags = "visible");
    // Runs the program as a copy under this file name (QQ.exe, chrome.exe):
    // the image other programs see for its process.
    FakeQQ& Image(const std::wstring& fileName);
    // Gives a window added before a page as the newer client's: mode header
    // (the conversation open), noheader, blank or noprovider.
    FakeQQ& Page(const std::string& name, const std::string& mode,
                 const std::wstring& conversation = {});

    // Starts the program and waits until every window is in place; checks
    // that the Z-order came out as scripted.
    void Start();

    HWND Hwnd(const std::string& name) const;
    HWND TaskbarWindow() const { return taskbar_; }
    HWND TrayFound() const { return trayFound_; }  // FindWindowW(L"Shell_TrayWnd") then
    RECT TrayRect() const { return trayRect_; }
    // The live windows' names as the Z-order holds them now, top first, and
    // whether that is still the scripted order.
    std::vector<std::string> ZOrder() const;
    bool InScriptedOrder() const;
    DWORD ProcessId() const { return process_.Id(); }

    // Posts WM_CLOSE and waits until the window is gone.
    void Close(const std::string& name);
    // Makes a window scripted "later" now, on top, as a chat the user opens.
    void Open(const std::string& name);
    // Hides or shows a window, by its own thread (ShowWindowAsync), and waits
    // until it is so.
    void Hide(const std::string& name);
    void Show(const std::string& name);
    // The thread of the named window (all but hung ones share one) stops
    // answering for that long, from the moment this returns.
    void Busy(const std::string& name, Ms period);
    // Gives the window another title, as QQ does when a chat turns to another
    // person or group.
    void Retitle(const std::string& name, const std::wstring& title);
    // The named window copies a text: from then on it owns the clipboard.
    void CopyText(const std::string& name);
    // At the first question to `from` (as 青禾 asks the clipboard's owner
    // whether it answers), `to`, a window made "ownthread", copies a text and
    // turns busy for that long; `from` answers only then.
    void PassClipboardWhenAsked(const std::string& from, const std::string& to, Ms busy);
    // Whether the window's latest busy spell is over (its "free" log line).
    bool BusySpellOver(const std::string& name) const;
    // The page of the named window shows another conversation (none when
    // empty) from the moment this returns.
    void SwitchConversation(const std::string& name, const std::wstring& conversation);

    std::vector<LogEvent> Log() const;
    // Key messages received, by one window or (empty name) by all, in order.
    std::vector<KeyMessage> Keys(const std::string& window = {}) const;
    // The keys a window holds now as its key messages tell ("0x11,0x56",
    // empty when none), asked after every key message already queued for it.
    std::string Holds(const std::string& window) const;
    // What an entersends window sent, one ITEM+ITEM... line per Enter.
    std::vector<std::string> Sent(const std::string& window) const;

private:
    std::string scenario_;
    std::vector<std::string> names_;
    std::wstring base_;
    std::wstring image_;
    Process process_;
    std::map<std::string, HWND> hwnds_;
    HWND taskbar_ = nullptr;
    HWND control_ = nullptr;
    HWND trayFound_ = nullptr;
    RECT trayRect_{};
};

// One entry of 青禾's selector.
struct Entry {
    std::wstring text;
    HWND data;
    bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& entry, std::ostream* os);

struct MessageBoxInfo {
    HWND hwnd = nullptr;
    std::wstring title;
    std::wstring text;         // of the static 0xFFFF
    std::vector<int> buttons;  // ids of the visible push buttons
    bool icon = false;         // a visible icon static
};

// The real 青禾.exe.
class Qinghe {
public:
    Qinghe() = default;
    Qinghe(const Qinghe&) = delete;
    Qinghe& operator=(const Qinghe&) = delete;

    // Starts it and waits for its visible main window (class Form截屏).
    void Start();
    HWND Window() const { return window_; }
    DWORD ProcessId() const { return process_.Id(); }
    DWORD ThreadId() const { return thread_; }
    bool Running() const { return process_.Running(); }
    void Kill() { process_.Kill(); }

    HWND Control(int id) const;                  // a child of the main window
    void Click(int id);                          // posted BM_CLICK
    // A left click at the control's centre through the system's input, as a
    // user's hand makes it: it also puts 青禾 in front.
    void MouseClick(int id);
    void Pick(int index);                        // CB_SETCURSEL + posted CBN_SELCHANGE
    bool Checked(int id) const;                  // BM_GETCHECK of a check box
    std::vector<Entry> Entries() const;          // the selector's, in order
    int Selection() const;                       // CB_GETCURSEL
    HWND Focus() const;                          // keyboard focus of 青禾's thread
    // Waits until the selector holds exactly these entries with this selection.
    bool WaitForList(const std::vector<Entry>& entries, int selection, Ms timeout = kTimeout) const;

    // Message boxes (#32770 windows of 青禾's process) open now.
    std::vector<HWND> MessageBoxes() const;
    std::optional<MessageBoxInfo> WaitForMessageBox(Ms timeout = kTimeout) const;
    // True when no message box shows up within the period: for where no
    // later state tells; e2e::NoMessageBoxOnceHandled waits for one.
    bool NoMessageBoxFor(Ms period = kQuietPeriod) const;
    MessageBoxInfo ReadMessageBox(HWND box) const;
    void CloseMessageBox(HWND box);              // posts IDOK, waits until gone

    RECT ClientOnScreen() const;                 // the main window's client area
    RECT ControlInClient(int id) const;          // a control's rectangle in client pixels
    // The colour that covers most of the selector's field on screen.
    COLORREF SelectorColour() const;
    // Waits until the selector shows this colour; returns the last one seen.
    COLORREF WaitForSelectorColour(COLORREF colour, Ms timeout = kTimeout) const;

private:
    LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) const;
    Process process_;
    HWND window_ = nullptr;
    DWORD thread_ = 0;
};

// The screen as a user sees it.
int ScreenDpi();  // the prefix's LogPixels; the pixel figures of the tests are for 96
COLORREF Pixel(int x, int y);
COLORREF DominantColour(const RECT& screenRect);
std::string ColourName(COLORREF colour);  // "RGB(255,0,0)"

// The clipboard as the driver reads it.
void PutTextOnClipboard(const std::wstring& text);
// A CF_DIB picture: its size and, for checks of what it shows, its pixels.
struct Picture {
    int width = 0, height = 0;
    COLORREF At(int x, int y) const;  // CLR_INVALID outside, or for an unread format
    COLORREF Dominant(const RECT& r) const;  // the colour covering most of r

    int bitCount = 0;
    bool bottomUp = true;
    size_t stride = 0;
    std::vector<BYTE> bits;
};
std::optional<Picture> ClipboardPicture();

std::wstring ClassOf(HWND hwnd);
std::wstring TitleOf(HWND hwnd);  // never sends a message: safe on hung windows

}  // namespace e2e
