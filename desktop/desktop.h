// The desktop services: every effect the program has outside its own windows
// (other programs' windows, keys, clipboard, clock, processes, message boxes)
// goes through these functions. desktop_win32.cpp implements them with user32;
// the unit tests link a scripted, recording fake instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Window lookup. Reads never block on a hung window and never return stale
// text: a window that is gone, hung or slow reads as empty.
Window FirstWindowOfClass(std::wstring_view className);
Window NextWindow(Window window);        // below it in Z-order, any class; 0 after the last
std::wstring ClassName(Window window);
std::wstring WindowTitle(Window window);  // at most kMaxTextLength characters
Rect WindowRect(Window window);           // in pixels; all zero when it fails
bool WindowExists(Window window);
Window Owner(Window window);              // 0 when unowned

// The screen, in pixels of the primary display.
Size ScreenSize();
Rect WorkArea();

// Placement and activation.
void KeepOnTop(Window window);
void Restore(Window window);              // SW_RESTORE
void BringToForeground(Window window);    // one attempt, with the usual fallbacks
Window ForegroundWindow();

// Synthesized input.
void PressKey(std::uint8_t virtualKey);   // a single key-down, no key-up
void SendKeys(const KeyEvent (&events)[4]);

// The clipboard.
std::uint32_t ClipboardSequence();
bool ClipboardHasBitmap();
void CaptureScreenToClipboard();          // the whole primary screen as CF_DIB
void CopyTextToClipboard(std::wstring_view text);
bool PrintScreenOpensSnipping();

// Processes.
void OpenLink(std::wstring_view url);

// Message boxes: modal, OK only, no icon.
void ShowMessage(Window owner, std::wstring_view text, std::wstring_view title);

// Clock and events. Now() is monotonic, in seconds.
double Now();
void ProcessPendingEvents();
// Sleeps until a window event arrives or the time is up, then processes events.
void WaitForEvents(double maxSeconds);

// Titles and class names are read into 512-character buffers, one for the NUL.
inline constexpr int kTextBufferSize = 512;
inline constexpr int kMaxTextLength = kTextBufferSize - 1;

}  // namespace desktop
