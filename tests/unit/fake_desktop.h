// A scripted desktop for the unit tests: windows in Z-order, a foreground
// that can refuse to change, a clipboard, a clock that moves only when the
// program waits, and a log of everything the program did, in order.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace fake {

struct Window {
    desktop::Window handle = 0;
    std::wstring className;
    std::wstring title;          // what a title read yields (empty for hung windows)
    desktop::Rect rect;
    bool minimized = false;
    bool visible = true;
    bool answers = true;         // its thread handles messages
    std::uint32_t process = 1;   // the process it belongs to
    // Its button on the taskbar (with visible), and what its page says.
    bool taskbarButton = true;
    desktop::PageName page;      // unreadable unless a test gives it one
    bool pageBusy = false;       // a read never ends while it is: the reads behind it wait too
    double pageSeconds = 0;      // how long a full read takes; later than its deadline is unread
    double headerSeconds = 0;    // how long a read of the kept header takes
    // The header element the last full read kept is gone from the page: a
    // header read is unreadable until a full read finds the header again.
    bool headerGone = false;
};

// One page read begun, in the order begun: the product reads them one after
// another, each once the one before has ended.
struct PageReadBegun {
    desktop::Window window = 0;
    bool headerOnly = false;
    double begun = 0;
    double ended = -1;  // once known; never while its page is busy
    bool collected = false;
};

struct Message {
    std::wstring text, title;
    desktop::Window owner;
};

struct Desktop {
    std::vector<Window> windows;  // topmost first
    desktop::Size screen{1280, 800};
    desktop::Rect workArea{0, 0, 1280, 800};

    desktop::Window foreground = 0;
    int foregroundRefusals = 0;   // attempts refused before one works; -1 refuses all
    int foregroundNoneReads = 0;  // after a switch, reads of the front that find none
    int noneReadsLeft = 0;

    std::uint32_t clipboardSequence = 1;
    bool clipboardHasBitmap = false;
    std::wstring clipboardText;
    desktop::Window clipboardOwner = 0;
    double clipboardHeldUntil = 0;  // another program holds it open until then
    double captureSeconds = 0;    // how long reading the screen takes
    bool screenUnreadable = false;  // or the picture's memory cannot be had
    bool clipboardRefusesData = false;  // SetClipboardData fails, after the emptying
    int clipboardOpenedWithoutOwner = 0;

    // Each question asked, by its ticket less one: the window, and the
    // waits before it.
    std::vector<std::pair<desktop::Window, int>> asked;

    double clock = 5000.0;
    int waits = 0;                // calls of WaitForEvents
    std::function<void()> onEvents;  // what the user does while the program handles events
    // What other programs do to their windows as one's class name is read.
    std::function<void(desktop::Window)> onClassRead;

    std::vector<std::wstring> log;
    std::vector<Message> messages;
    // Each key event with the window that was in front when it was sent.
    std::vector<std::pair<desktop::Window, desktop::KeyEvent>> keysReceived;
    std::vector<std::wstring> openedLinks;

    // Each process's image file, as the system reports it; a process not
    // listed cannot be opened.
    std::map<std::uint32_t, std::wstring> processImages;
    std::map<std::uint32_t, int> imageQueries;  // how often each was asked
    int processListings = 0;   // reads of the whole process list
    int processQuestions = 0;  // windows asked which process they belong to
    // Reads of each window's caption and of its presence (shown, hidden or gone).
    std::map<desktop::Window, int> titleReads, presenceReads;

    std::map<desktop::Window, int> pageReads;    // full reads asked for, of each window
    std::map<desktop::Window, int> headerReads;  // reads of its kept header
    // Each page read begun, by its ticket less one.
    std::vector<PageReadBegun> pageReadsBegun;
    std::map<desktop::Window, bool> headerKept;  // by the last full read that named someone
};

// The desktop the services act on; each test starts with a fresh one.
Desktop& State();
void Reset();

// Adds a window below the others and returns its handle.
desktop::Window AddWindow(std::wstring className, std::wstring title);
// Adds a window of that process below the others.
desktop::Window AddWindowOf(std::uint32_t process, std::wstring className, std::wstring title);
Window* Find(desktop::Window handle);
void Close(desktop::Window handle);

}  // namespace fake
