// The desktop services: every effect the program has outside its own windows
// (other programs' windows, keys, clipboard, clock, processes, message boxes)
// goes through these functions. desktop_win32.cpp implements them with user32;
// the unit tests link a scripted, recording fake instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// A top-level window of any process, as the integer value of its HWND; 0 is none.
using Window = std::uintptr_t;

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Size {
    std::int32_t width = 0, height = 0;
};

// One synthesized key event: a virtual key, pressed or released.
struct KeyEvent {
    std::uint8_t virtualKey;
    bool up;
    bool operator==(const KeyEvent&) const = default;
};

// Window lookup. Reads never wait on another program's thread and never
// return stale text: a window that is gone reads as empty.
Window FirstWindowOfClass(std::wstring_view className);
std::wstring ClassName(Window window);
std::wstring WindowTitle(Window window);  // the stored caption, at most kMaxTextLength characters
Rect WindowRect(Window window);           // in pixels; all zero when it fails
bool WindowExists(Window window);
bool IsVisible(Window window);
// Every top-level window, topmost first, as one snapshot: windows reordered
// while the caller goes through it are neither met twice nor missed.
std::vector<Window> TopLevelWindows();

// The screen, in pixels of the primary display.
Size ScreenSize();
Rect WorkArea();

// Whether another program's thread answers, asked without waiting for it:
// AskForAnswer sends the window a message that costs nothing and returns the
// question's ticket, never 0; HasAnswered turns true for it once the window's
// thread has handled the message and the program has handled its own events
// since. A thread that is busy or hung stays silent.
std::uint32_t AskForAnswer(Window window);
bool HasAnswered(std::uint32_t ticket);

// Placement and activation. None of these waits, on the window's thread or
// on any other.
void KeepOnTop(Window window);
void Restore(Window window);              // a minimized or hidden window, asynchronously
void BringToForeground(Window window);    // one attempt, with the usual fallbacks
// The window in front, as Windows has it now: right after a switch that can
// be none for a moment, which the caller waits out with its own waits.
Window ForegroundWindow();

// Synthesized input: one batch of key events, delivered in order: a chord,
// or a key alone, pressed and released.
void SendKeys(const KeyEvent (&events)[4]);
void SendKeys(const KeyEvent (&events)[2]);

// The clipboard. Both writers open it as the owner window's, never without
// one, and keep trying (handling the program's events) until the deadline,
// a Now() time, while another program holds it. Everything that can fail is
// done before the clipboard is emptied.
std::uint32_t ClipboardSequence();
bool ClipboardHasBitmap();

// What became of a screenshot meant for the clipboard.
enum class CaptureOutcome {
    kOnClipboard,       // the picture is the clipboard's whole content
    kNotTaken,          // the screen could not be read or the picture not held; clipboard untouched
    kClipboardBusy,     // another program kept the clipboard, or changed it at once; ours untouched
    kClipboardEmptied,  // emptied, and then the picture could not be placed
};
struct CaptureResult {
    CaptureOutcome outcome = CaptureOutcome::kNotTaken;
    std::uint32_t sequence = 0;  // the clipboard's sequence number the picture produced
};
// The whole virtual screen, every monitor, as one bitmap, whole or not at all.
// However long the screen takes to read, the clipboard is then tried for
// handOverSeconds.
CaptureResult CaptureScreenToClipboard(Window owner, double handOverSeconds);
// True once the text is on the clipboard.
bool CopyTextToClipboard(Window owner, std::wstring_view text, double deadline);

// Processes.
void OpenLink(std::wstring_view url);
// The process a window belongs to; 0 when the window is gone.
std::uint32_t ProcessOf(Window window);
// The full path of the process's image file, asked without waiting on the
// process; empty when it cannot be opened or the system cannot tell.
std::wstring ProcessImage(std::uint32_t processId);
// Every running process with its image file's name (no folder), in one look
// at the system's process list: none of them is opened or asked.
struct RunningProcess {
    std::uint32_t id = 0;
    std::wstring image;
};
std::vector<RunningProcess> RunningProcesses();

// Message boxes: modal, OK only, no icon.
void ShowMessage(Window owner, std::wstring_view text, std::wstring_view title);

// Clock and events. Now() is monotonic, in seconds.
double Now();
void ProcessPendingEvents();
// Sleeps until a window event arrives or the time is up, then processes events.
void WaitForEvents(double maxSeconds);

// Being told when other programs' top-level windows change, instead of
// asking: the handler runs on the program's thread while it handles its
// events, once for each window created, destroyed, shown, hidden or renamed.
// Some systems (Wine) tell only of windows created; the rest must be looked
// at. Message-only windows are not top-level and are never told of. A
// destroyed window can no longer say whose it was: the thread that destroyed
// it tells, where the system says whose that is (Vista and later).
enum class ChangeKind : std::uint8_t { kCreated, kDestroyed, kShownOrHidden, kRenamed };
struct WindowChange {
    ChangeKind kind;
    bool otherProgram;  // the window is known to be another program's
    Window window = 0;  // a destroyed one can no longer be read
};
using WindowChangeHandler = void (*)(WindowChange change);
void WatchWindows(WindowChangeHandler handler);
void StopWatchingWindows();
// Whether a top-level window still exists and is shown, in one read: the
// look at known windows makes it often.
enum class Presence { Gone, Hidden, Shown };
Presence WindowPresence(Window window);

// Titles and class names are read into 512-character buffers, one for the NUL.
inline constexpr int kTextBufferSize = 512;
inline constexpr int kMaxTextLength = kTextBufferSize - 1;

// Whether the window has a button on the taskbar: shown, not cloaked, not a
// tool window, and unowned or an app window. Read without waiting on it.
bool HasTaskbarButton(Window window);

// The conversation a window of the newer QQ client shows, as its page says:
// the UI Automation tree of its Chrome_RenderWidgetHostHWND child.
enum class PageRead {
    kNamed,       // the page's conversation header names someone
    kNoHeader,    // the page was read and shows no conversation header
    kUnreadable,  // no page, no UI Automation, or no answer by the deadline
};
struct PageName {
    PageRead read = PageRead::kUnreadable;
    // kNamed: the header element's Name as the page has it (a group's member
    // count included), never empty, at most kMaxTextLength characters
    std::wstring name;
    bool operator==(const PageName&) const = default;
};
// Reads run off the program's thread, one at a time, whichever window they
// read, while the program handles its events. A ticket is never reused
// within a run; 0 means no read could start, and collects as unreadable.
using PageTicket = std::uint32_t;
// A full read of the window's page: the conversation header is asked for with
// one search, or walked to where the system refuses the search, within
// budgetSeconds. A thin first tree (the page not built yet) is read once more
// after a short wait, within the same budget. The header found is kept for
// that window, for BeginHeaderRead.
PageTicket BeginPageRead(Window topLevel, double budgetSeconds);
// One round trip: the Name of the header the window's last full read found.
// Unreadable where none is kept, the element is no longer there, or no
// answer comes in time.
PageTicket BeginHeaderRead(Window topLevel, double budgetSeconds);
// Waits for the read, handling the program's events, until deadline, a Now()
// time. Every ticket is collected once. A read still out by its deadline is
// unreadable, and is left to finish alone; until it has, reads of that
// window are unreadable at once. Several reads begun together share one
// deadline; once a hung page ends or answers, reads run again.
PageName CollectPageRead(PageTicket ticket, double deadline);

}  // namespace desktop
