/*
 * Replaces the desktop functions with a scripted desktop in memory, so the program's logic runs
 * without real windows, keys, clipboard or clock. Everything lives in one global Desktop: tests
 * set its fields through State and Find, the desktop functions act on it, and tests then read its
 * log and counters. Time is a number that waits, screen captures, clipboard holds and page reads
 * move forward. Scripted user actions run where the program would handle events. Page reads take
 * two calls, a begin that gives a ticket and a collect that redeems it. Reset has to run before
 * each test.
 */
#include "tests/unit/fake_desktop.h"

#include <algorithm>
#include <cstdio>

#include "desktop/screenshot_steps.h"
#include "desktop/title_text.h"
#include "program/gate.h"

namespace fake {
namespace {

Desktop g_desktop;
// Handles count up from a nonzero start, because 0 stands for "no window" throughout.
desktop::Window g_nextHandle = 0x100;

// The fixed two decimals let tests compare log entries as text: 0.3 becomes 0.30.
std::wstring Number(double value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.2f", value);
    return text;
}

std::wstring Hex(unsigned value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%02X", value);
    return text;
}

void Log(std::wstring entry) { g_desktop.log.push_back(std::move(entry)); }

void RunUserActions() {
    // The hook is copied before it runs, so an action may replace or clear onEvents without
    // destroying the function being executed.
    if (auto actions = g_desktop.onEvents) actions();
}

}  // namespace

Desktop& State() { return g_desktop; }

// The program's gate too: nothing a test left running or waiting reaches the next.
void Reset() {
    g_desktop = Desktop{};
    g_nextHandle = 0x100;
    gate::End();
    gate::TakeWaiting();
}

desktop::Window AddWindow(std::wstring className, std::wstring title) {
    const desktop::Window handle = g_nextHandle++;
    Window window;
    window.handle = handle;
    window.className = std::move(className);
    window.title = std::move(title);
    g_desktop.windows.push_back(std::move(window));
    return handle;
}

desktop::Window AddWindowOf(std::uint32_t process, std::wstring className, std::wstring title) {
    const desktop::Window handle = AddWindow(std::move(className), std::move(title));
    Find(handle)->process = process;
    return handle;
}

// Returns a pointer into the window list itself, so changes made through it last. Look the window
// up again after AddWindow, Close or Reset, which change that list; null means there is no such
// window.
Window* Find(desktop::Window handle) {
    auto& windows = g_desktop.windows;
    auto it = std::find_if(windows.begin(), windows.end(),
                           [&](const Window& w) { return w.handle == handle; });
    return it == windows.end() ? nullptr : &*it;
}

void Close(desktop::Window handle) {
    std::erase_if(g_desktop.windows, [&](const Window& w) { return w.handle == handle; });
    // A closed window cannot stay in front; the foreground becomes 0 until something else is
    // brought forward.
    if (g_desktop.foreground == handle) g_desktop.foreground = 0;
}

}  // namespace fake

namespace desktop {

using fake::g_desktop;

Window FirstWindowOfClass(std::wstring_view className) {
    for (const fake::Window& w : g_desktop.windows) {
        if (w.className == className) return w.handle;
    }
    return 0;
}

std::wstring ClassName(Window window) {
    // The hook may rearrange or close windows, so it runs before the lookup; a pointer found
    // earlier could be stale.
    if (auto reorder = g_desktop.onClassRead) reorder(window);
    const fake::Window* w = fake::Find(window);
    return w ? w->className : std::wstring();
}

std::wstring WindowTitle(Window window) {
    // The question is counted even for a window that no longer exists.
    ++g_desktop.titleReads[window];
    const fake::Window* w = fake::Find(window);
    return w ? TitleFromRead(w->title) : std::wstring();
}

Rect WindowRect(Window window) {
    const fake::Window* w = fake::Find(window);
    return w ? w->rect : Rect{};
}

bool WindowExists(Window window) { return fake::Find(window) != nullptr; }

bool IsVisible(Window window) {
    const fake::Window* w = fake::Find(window);
    return w && w->visible;
}

Presence WindowPresence(Window window) {
    ++g_desktop.presenceReads[window];
    const fake::Window* w = fake::Find(window);
    return !w ? Presence::Gone : w->visible ? Presence::Shown : Presence::Hidden;
}

std::vector<Window> TopLevelWindows() {
    std::vector<Window> handles;
    for (const fake::Window& w : g_desktop.windows) handles.push_back(w.handle);
    return handles;
}

Size ScreenSize() { return g_desktop.screen; }
Rect WorkArea() { return g_desktop.workArea; }

std::uint32_t AskForAnswer(Window window) {
    fake::Log(L"ask " + std::to_wstring(window));
    // The number of waits so far is stored with the question. The ticket is the position in the
    // list plus one, which leaves 0 free for "no ticket".
    g_desktop.asked.push_back({window, g_desktop.waits});
    return static_cast<std::uint32_t>(g_desktop.asked.size());
}

bool HasAnswered(std::uint32_t ticket) {
    if (ticket == 0 || ticket > g_desktop.asked.size()) return false;
    const auto& [window, waitsBefore] = g_desktop.asked[ticket - 1];
    const fake::Window* w = fake::Find(window);
    // Its answer arrives once the program has handled events after asking.
    return w && w->answers && g_desktop.waits > waitsBefore;
}

void KeepOnTop(Window window) { fake::Log(L"on top " + std::to_wstring(window)); }

void Restore(Window window) {
    fake::Log(L"restore " + std::to_wstring(window));
    if (fake::Window* w = fake::Find(window)) w->minimized = false;
}

void BringToForeground(Window window) {
    fake::Log(L"front " + std::to_wstring(window));
    // A positive count refuses that many calls and then gives in; a negative one is never counted
    // down, so it refuses for good.
    if (g_desktop.foregroundRefusals != 0) {
        if (g_desktop.foregroundRefusals > 0) --g_desktop.foregroundRefusals;
        return;
    }
    // Only a real change of foreground starts the stretch of reads that report no window; bringing
    // the front window forward again does not.
    if (fake::Find(window) && g_desktop.foreground != window) {
        g_desktop.foreground = window;
        g_desktop.noneReadsLeft = g_desktop.foregroundNoneReads;
    }
}

Window ForegroundWindow() {
    // With 2 reads left, two calls return 0 and the third returns the real foreground window.
    if (g_desktop.noneReadsLeft > 0) {
        --g_desktop.noneReadsLeft;
        return 0;
    }
    return g_desktop.foreground;
}

namespace {
template <size_t N>
void LogKeys(const KeyEvent (&events)[N]) {
    std::wstring entry = L"keys";
    for (const KeyEvent& e : events) {
        entry += L' ' + fake::Hex(e.virtualKey) + (e.up ? L"^" : L"v");
        // Events are credited to the stored foreground, not to ForegroundWindow(), so sending keys
        // uses up none of the scripted empty reads.
        g_desktop.keysReceived.push_back({g_desktop.foreground, e});
    }
    fake::Log(entry);
}
}  // namespace

void SendKeys(const KeyEvent (&events)[4]) { LogKeys(events); }
void SendKeys(const KeyEvent (&events)[2]) { LogKeys(events); }

std::uint32_t ClipboardSequence() { return g_desktop.clipboardSequence; }
bool ClipboardHasBitmap() { return g_desktop.clipboardHasBitmap; }

namespace {

// Waits out another program's hold on the clipboard, as the program's retries
// would; false when the hold outlasts the deadline.
bool OpenClipboardBy(double deadline) {
    // With the clock at 5.0 and the clipboard held until 5.4, a deadline of 6.0 succeeds at 5.4,
    // while one of 5.2 fails with the clock at 5.2.
    if (g_desktop.clipboardHeldUntil <= g_desktop.clock) return true;
    if (g_desktop.clipboardHeldUntil > deadline) {
        // The deadline may already have passed, and the clock must not run backwards.
        g_desktop.clock = std::max(g_desktop.clock, deadline);
        return false;
    }
    g_desktop.clock = g_desktop.clipboardHeldUntil;
    return true;
}

// Reading the screen takes the scripted time.
PictureMemory ReadScreen() {
    fake::Log(L"capture screen");
    g_desktop.clock += g_desktop.captureSeconds;
    // Its address only serves as a picture that is not null; HandOverPicture ignores the content.
    static int picture = 0;
    return g_desktop.screenUnreadable ? nullptr : &picture;
}

CaptureResult HandOverPicture(Window owner, PictureMemory, double deadline) {
    // A missing owner is counted so that a test can notice it, and the clipboard stays untouched.
    if (owner == 0) {
        ++g_desktop.clipboardOpenedWithoutOwner;
        return {CaptureOutcome::kClipboardBusy, 0};
    }
    if (!OpenClipboardBy(deadline)) {
        return {CaptureOutcome::kClipboardBusy, 0};
    }
    // Emptying the clipboard already changes the sequence number and loses the old content, so a
    // refusal of the new data below leaves it empty, not as it was.
    ++g_desktop.clipboardSequence;
    g_desktop.clipboardHasBitmap = false;
    g_desktop.clipboardText.clear();
    g_desktop.clipboardOwner = owner;
    if (g_desktop.clipboardRefusesData) return {CaptureOutcome::kClipboardEmptied, 0};
    g_desktop.clipboardHasBitmap = true;
    return {CaptureOutcome::kOnClipboard, g_desktop.clipboardSequence};
}

}  // namespace

// The order of the steps is the program's own.
CaptureResult CaptureScreenToClipboard(Window owner, double handOverSeconds) {
    return ReadThenHandOver({ReadScreen, HandOverPicture}, owner, handOverSeconds);
}

bool CopyTextToClipboard(Window owner, std::wstring_view text, double deadline) {
    fake::Log(L"copy text");
    // If the clipboard cannot be opened in time, its content, owner and sequence number all stay
    // as they were.
    if (!OpenClipboardBy(deadline)) return false;
    ++g_desktop.clipboardSequence;
    g_desktop.clipboardHasBitmap = false;
    g_desktop.clipboardText = text;
    g_desktop.clipboardOwner = owner;
    return true;
}

std::uint32_t ProcessOf(Window window) {
    ++g_desktop.processQuestions;
    const fake::Window* w = fake::Find(window);
    return w ? w->process : 0;
}

std::wstring ProcessImage(std::uint32_t processId) {
    ++g_desktop.imageQueries[processId];
    const auto it = g_desktop.processImages.find(processId);
    return it == g_desktop.processImages.end() ? std::wstring() : it->second;
}

// As the system's list has them: the image's file name, no folder.
std::vector<RunningProcess> RunningProcesses() {
    ++g_desktop.processListings;
    std::vector<RunningProcess> running;
    for (const auto& [id, path] : g_desktop.processImages) {
        // C:\QQNT\QQ.exe becomes QQ.exe. For a path without a separator, npos + 1 wraps to 0 and
        // the whole text is kept.
        running.push_back({id, path.substr(path.find_last_of(L"\\/") + 1)});
    }
    return running;
}

void OpenLink(std::wstring_view url) {
    fake::Log(L"open link");
    g_desktop.openedLinks.emplace_back(url);
}

void ShowMessage(Window owner, std::wstring_view text, std::wstring_view title) {
    fake::Log(L"message");
    g_desktop.messages.push_back({std::wstring(text), std::wstring(title), owner});
}

bool HasTaskbarButton(Window window) {
    const fake::Window* w = fake::Find(window);
    return w && w->visible && w->taskbarButton;
}

namespace {

// Larger than any clock value a test reaches, so comparing it with a deadline always means "too
// late".
constexpr double kNever = 1e300;

// When read i ends: once the one before it has, after its own time; never
// while its page is busy (nor, then, any read behind it).
double EndOf(size_t i) {
    fake::PageReadBegun& r = g_desktop.pageReadsBegun[i];
    // A finished end time is stored and stays fixed even if the window's timings change later.
    // "Never" is not stored, so a read can still finish once its page stops being busy.
    if (r.ended >= 0) return r.ended;
    const double before = i == 0 ? 0 : EndOf(i - 1);
    const fake::Window* w = fake::Find(r.window);
    if (before >= kNever || (w && w->pageBusy)) return kNever;
    const double takes = !w ? 0 : r.headerOnly ? w->headerSeconds : w->pageSeconds;
    // Reads begun together at 0 that take 0.2 each end at 0.2 and 0.4. One begun at 1.0, after
    // both, ends at 1.2. A closed window takes no time.
    r.ended = std::max(before, r.begun) + takes;
    return r.ended;
}

// A window without a page, as most are, has no read to begin; nor has one
// whose last read is not collected, or is still out.
PageTicket Begin(Window topLevel, bool headerOnly) {
    const fake::Window* w = fake::Find(topLevel);
    // An unreadable page still gets a read if it is busy or has a read time, so that slow failures
    // can be scripted.
    if (!w || (w->page.read == PageRead::kUnreadable && !w->pageBusy && w->pageSeconds == 0))
        return 0;
    for (size_t i = 0; i < g_desktop.pageReadsBegun.size(); ++i) {
        const fake::PageReadBegun& r = g_desktop.pageReadsBegun[i];
        // A read given up at its deadline is marked collected but may still be running; until its
        // end time has passed, the window accepts no new one.
        if (r.window == topLevel && (!r.collected || EndOf(i) > g_desktop.clock)) return 0;
    }
    fake::Log((headerOnly ? L"begin header read " : L"begin page read ") +
              std::to_wstring(topLevel));
    g_desktop.pageReadsBegun.push_back({topLevel, headerOnly, g_desktop.clock});
    return static_cast<PageTicket>(g_desktop.pageReadsBegun.size());
}

}  // namespace

PageTicket BeginPageRead(Window topLevel, double) {
    // The request is counted before Begin can refuse it, so the counter shows what the program
    // asked for. The unnamed time argument has no effect here; the deadline given on collecting
    // decides.
    ++g_desktop.pageReads[topLevel];
    return Begin(topLevel, false);
}

PageTicket BeginHeaderRead(Window topLevel, double) {
    ++g_desktop.headerReads[topLevel];
    return Begin(topLevel, true);
}

// What the page says when the read ends, if it ends by the deadline.
PageName CollectPageRead(PageTicket ticket, double deadline) {
    if (ticket == 0 || ticket > g_desktop.pageReadsBegun.size()) return {};
    fake::PageReadBegun& r = g_desktop.pageReadsBegun[ticket - 1];
    if (r.collected) return {};
    // Marked before the user actions run, so an action that tries the same ticket again gets
    // nothing.
    r.collected = true;
    fake::Log(L"collect page read");
    fake::RunUserActions();  // the wait handles the program's events
    // Worked out after the user actions, so a page they switch, close or make busy already counts
    // for this read.
    const double ended = EndOf(ticket - 1);
    const fake::Window* w = fake::Find(r.window);
    if (!w || ended > deadline) {
        // A read that comes too late costs the time up to the deadline and no more; a window
        // closed meanwhile costs only the time until its read ended.
        g_desktop.clock = std::max(g_desktop.clock, std::min(deadline, ended));
        return {};
    }
    g_desktop.clock = std::max(g_desktop.clock, ended);
    fake::Window& page = *fake::Find(r.window);
    if (r.headerOnly) {
        // A header read does not search the page: it answers only if the last full read found a
        // header and that header is still there. Otherwise the result is unreadable, even when the
        // page itself names someone.
        const bool kept = g_desktop.headerKept[r.window] && !page.headerGone;
        return kept && page.page.read == PageRead::kNamed ? page.page : PageName{};
    }
    // A full read searches afresh, so it decides whether later header reads can work and clears an
    // earlier loss of the header.
    g_desktop.headerKept[r.window] = page.page.read == PageRead::kNamed;
    page.headerGone = false;
    return page.page;
}

double Now() { return g_desktop.clock; }

void ProcessPendingEvents() {
    fake::Log(L"events");
    fake::RunUserActions();
}

void WaitForEvents(double maxSeconds) {
    // A quiet wait wakes just after its time, as a timer does.
    fake::Log(L"wait " + fake::Number(maxSeconds));
    // HasAnswered compares against this count; ProcessPendingEvents leaves it alone, so handling
    // events without a wait brings no answer.
    ++g_desktop.waits;
    // Even a wait of zero or less moves the clock a little, so a loop that polls until a deadline
    // comes to an end.
    g_desktop.clock += std::max(0.0, maxSeconds) + 0.001;
    fake::RunUserActions();
}

}  // namespace desktop
