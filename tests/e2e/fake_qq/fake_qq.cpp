// fake_qq.exe: a scripted stand-in for a QQ desktop, for the end-to-end tests.
//
//   fake_qq.exe SCENARIO HANDLES LOG [PAGELOG]
//
// SCENARIO (UTF-8, one directive per line, fields separated by tabs, '#' starts
// a comment line):
//   window  NAME  CLASS  FLAGS  TITLE   a top-level window; the first one listed
//                                      is the top of the Z-order, the rest follow
//                                      below it in the order given
//   after   MS  ACTION  NAME  [TITLE]  a chat opened, renamed or closed later
//   start   refresh                    (script.h)
//   taskbar HEIGHT                     a topmost Shell_TrayWnd strip along the
//                                      bottom of the screen, HEIGHT pixels high,
//                                      an application bar (taskbar.cpp)
//   page    NAME  MODE  [CONVERSATION] gives the window NAME, listed above, a page
//                                      as the newer client's (see page.cpp): MODE
//                                      header (CONVERSATION is open; the header
//                                      names it), noheader (no conversation open),
//                                      blank (a document with nothing in it),
//                                      deep (the header under 40 nested groups),
//                                      loop (an element that is its own next
//                                      sibling) or noprovider (the page's window
//                                      answers no UI Automation); MODE,calls
//                                      logs every call of its provider too
// FLAGS is a comma-separated list of: visible, hidden, minimized, maximized, hung (the
// window's thread stops pumping messages once it is set up), closed (destroyed
// again before HANDLES is written, so its handle is stale), entersends (an
// input box as the newer QQ client has by default: Ctrl+V pastes into it,
// Ctrl+Enter adds a line, Enter sends what it holds and empties it),
// slowpaste (at the V of a paste its thread is away until another window has
// taken the front, or 1 s, as QQ takes its time over a large picture), later
// (not made until the driver asks, as a chat the user opens; its handle is 0
// till then), ownthread (made by a thread of its own that handles messages as
// the main one does, so it can be busy while the others answer), tool (a tool
// window: WS_EX_TOOLWINDOW), owned (owned by a hidden window of this
// program's), appwindow (WS_EX_APPWINDOW).
// The newer client is played by a copy of this program named QQ.exe, with
// windows of class Chrome_WidgetWin_1; a browser by one named chrome.exe.
// TITLE is the rest of the line; \\ \t \r \n stand for themselves escaped.
//
// HANDLES (UTF-8), written once everything is in place, by an atomic rename:
//   window  NAME  0xHWND
//   taskbar 0xHWND
//   tray    0xHWND  LEFT,TOP,RIGHT,BOTTOM    what FindWindowW(L"Shell_TrayWnd") finds
//   zorder  NAME,NAME,...                    this program's live windows, top first
//   control 0xHWND                           a message-only window that takes
//                                            the driver's kOpenMessage
//   ready
//
// LOG (UTF-8, one event a line, written through at once):
//   key       NAME  keydown|keyup|syskeydown|syskeyup  0xVK
//   clipboard NAME  formats=N,N,...  [dib=WIDTHxHEIGHT]  [text=ESCAPED]
//             (at every key-down of V: what a paste would find)
//   activate  NAME
//   size      NAME  restored|minimized|maximized
//   busy      NAME  MILLISECONDS                 (as a busy spell starts)
//   free      NAME                               (as it ends)
//   asked     NAME                               (WM_NULL: asked whether it answers)
//   sent      NAME  ITEM+ITEM...                 (entersends: what Enter sent;
//             each ITEM is picture=WIDTHxHEIGHT, text=ESCAPED or newline)
//   held      NAME  0xVK,0xVK...                 (it lost the focus with these
//             keys pressed and not released)
//   holds     NAME  [0xVK,0xVK...]               (asked with kHeldMessage: the
//             keys it holds now)
// A window shows what reached it, for a person trying the demo: the picture
// found at the paste, scaled to fit, under "收到截图 W×H", and "已发送" once
// Enter came.
// A page's window (the window's Chrome_RenderWidgetHostHWND child) sent
// WM_SETTEXT shows that conversation from then on, none for an empty text:
//   page      NAME  conversation  ESCAPED          (as it switches)
//   page      NAME  asked                          (WM_GETOBJECT for its tree)
//   page      NAME  call  start|end  THREAD        (each provider call, MODE,calls)
// These page lines go to PAGELOG instead when it is given, so that LOG holds
// only what a person looks for in the demo: the keys and what they pasted.
// A window posted WM_CLOSE closes. A window posted kBusyMessage (WM_APP + 1,
// wParam the milliseconds) keeps its thread busy that long, answering
// nothing, as QQ's one thread does while it loads a history or a file. A
// window posted kCopyMessage puts a text on the clipboard as its owner (then,
// with wParam, is busy that many milliseconds). The control window sent
// kPassClipboardMessage hands the clipboard on at the first question to a
// window (see fake_desktop_text.h). The program ends with the process that
// started it, so a driver that dies leaves no desktop behind; started from a
// shell (no Windows parent) it runs until killed.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/fake_desktop_text.h"
#include "fake_qq/page.h"
#include "fake_qq/held_keys.h"
#include "fake_qq/script.h"
#include "fake_qq/taskbar.h"

namespace {

struct ScriptedWindow {
    std::wstring name, className, title;
    bool hidden = false, minimized = false, maximized = false, hung = false, closed = false;
    bool ownThread = false;
    bool later = false;
    bool enterSends = false;
    bool tool = false, owned = false, appWindow = false;
    bool hasPage = false;
    page::Kind pageKind = page::Kind::kHeader;
    bool pageCallsLogged = false;
    std::wstring conversation;
    bool slowPaste = false;
    bool controlDown = false;   // as the key messages it received say
    std::string box;            // entersends: its input box, as ITEM+ITEM...
    HWND hwnd = nullptr;
    std::vector<BYTE> picture;  // the CF_DIB found at the last paste
    std::wstring status;        // what the window says it received
};

std::vector<ScriptedWindow> g_scripted;
int g_taskbarHeight = -1;
HWND g_passFrom = nullptr, g_passTo = nullptr;  // kPassClipboardMessage's windows
DWORD g_passBusyMs = 0;
HANDLE g_log = INVALID_HANDLE_VALUE;
HANDLE g_pageLog = INVALID_HANDLE_VALUE;  // LOG unless PAGELOG is given

using fake_desktop_text::Escape;
using fake_desktop_text::Unescape;
using fake_desktop_text::Utf8;
using fake_desktop_text::Wide;

std::string Hex(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%08lX",
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(p)));
    return buf;
}

std::vector<std::string> SplitTabs(const std::string& line, size_t maxFields) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() + 1 < maxFields) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos) break;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "fake_qq: %s\n", why.c_str());
    ExitProcess(2);
}

bool ReadFile(const std::wstring& path, std::string& out) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(f);
    return true;
}

void ParseScenario(const std::string& text) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto f = SplitTabs(line, 5);
        if (f[0] == "taskbar" && f.size() == 2) {
            g_taskbarHeight = std::atoi(f[1].c_str());
        } else if (f[0] == "window" && f.size() == 5) {
            ScriptedWindow s;
            s.name = Wide(f[1]);
            s.className = Wide(f[2]);
            s.title = Wide(Unescape(f[4]));
            std::string flags = f[3] + ",";
            for (size_t a = 0, b; (b = flags.find(',', a)) != std::string::npos; a = b + 1) {
                std::string flag = flags.substr(a, b - a);
                if (flag == "hidden") s.hidden = true;
                else if (flag == "minimized") s.minimized = true;
                else if (flag == "maximized") s.maximized = true;
                else if (flag == "hung") s.hung = true;
                else if (flag == "ownthread") s.ownThread = true;
                else if (flag == "closed") s.closed = true;
                else if (flag == "entersends") s.enterSends = true;
                else if (flag == "slowpaste") s.slowPaste = true;
                else if (flag == "later") s.later = true;
                else if (flag == "tool") s.tool = true;
                else if (flag == "owned") s.owned = true;
                else if (flag == "appwindow") s.appWindow = true;
                else if (flag != "visible" && !flag.empty()) Fail("unknown flag " + flag);
            }
            g_scripted.push_back(std::move(s));
        } else if (f[0] == "page" && f.size() >= 3) {
            ScriptedWindow* s = nullptr;
            for (ScriptedWindow& w : g_scripted)
                if (w.name == Wide(f[1])) s = &w;
            if (!s) Fail("a page for no window: " + line);
            s->hasPage = true;
            // MODE,calls: every call of the page's provider logged too.
            const size_t comma = f[2].find(',');
            const std::string mode = f[2].substr(0, comma);
            s->pageCallsLogged = comma != std::string::npos && f[2].substr(comma + 1) == "calls";
            s->pageKind = mode == "header"       ? page::Kind::kHeader
                          : mode == "noheader"   ? page::Kind::kNoHeader
                          : mode == "noprovider" ? page::Kind::kNoProvider
                          : mode == "blank"      ? page::Kind::kBlank
                          : mode == "deep"       ? page::Kind::kDeep
                          : mode == "loop"       ? page::Kind::kLoop
                                                 : (Fail("unknown page mode " + f[2]), page::Kind{});
            if (f.size() == 4) s->conversation = Wide(Unescape(f[3]));
        } else if (!script::Parse(f)) {
            Fail("bad scenario line: " + line);
        }
        if (end == text.size()) break;
    }
}

void LogTo(HANDLE log, const std::string& line) {
    std::string l = line + "\n";
    DWORD written = 0;
    WriteFile(log, l.data(), static_cast<DWORD>(l.size()), &written, nullptr);
}

void Log(const std::string& line) { LogTo(g_log, line); }
void LogPage(const std::string& line) { LogTo(g_pageLog, line); }

HANDLE OpenLog(const wchar_t* path) {
    HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) Fail("cannot open the log " + Utf8(path));
    return log;
}

void CreateOnThisThread(ScriptedWindow& s, int index);

ScriptedWindow* ScriptedOf(HWND hwnd) {
    for (ScriptedWindow& s : g_scripted)
        if (s.hwnd == hwnd) return &s;
    return nullptr;
}

std::string NameOf(HWND hwnd) {
    const ScriptedWindow* s = ScriptedOf(hwnd);
    return s ? Utf8(s->name) : Hex(hwnd);
}

// Where the pixels of a packed DIB start: after the header, the three masks
// of a BI_BITFIELDS header, and the colour table.
size_t PixelOffset(const BITMAPINFOHEADER& h) {
    size_t offset = h.biSize;
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) offset += 12;
    const DWORD colours = h.biClrUsed ? h.biClrUsed : h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
    return offset + colours * sizeof(RGBQUAD);
}

// What a paste at this moment would find, logged and returned as an input
// box item (empty when nothing). The clipboard may be held open by whoever
// just filled it, so try a few times. The picture is kept for show.
std::string LogClipboard(HWND hwnd) {
    bool open = false;
    for (int i = 0; i < 50 && !(open = OpenClipboard(hwnd)); ++i) Sleep(10);
    std::string line = "clipboard\t" + NameOf(hwnd) + "\tformats=";
    if (!open) {
        Log(line + "\terror=cannot open");
        return {};
    }
    std::string item;
    bool first = true;
    for (UINT f = 0; (f = EnumClipboardFormats(f)) != 0;) {
        if (!first) line += ',';
        line += std::to_string(f);
        first = false;
    }
    if (HANDLE h = GetClipboardData(CF_DIB)) {
        if (auto* bih = static_cast<const BITMAPINFOHEADER*>(GlobalLock(h))) {
            const int width = bih->biWidth;
            const int height = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
            line += "\tdib=" + std::to_string(width) + "x" + std::to_string(height);
            item = "picture=" + std::to_string(width) + "x" + std::to_string(height);
            if (ScriptedWindow* s = ScriptedOf(hwnd)) {
                const auto* bytes = reinterpret_cast<const BYTE*>(bih);
                s->picture.assign(bytes, bytes + GlobalSize(h));
                s->status = L"收到截图 " + std::to_wstring(width) + L"×" + std::to_wstring(height);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            GlobalUnlock(h);
        }
    }
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* text = static_cast<const wchar_t*>(GlobalLock(h))) {
            line += "\ttext=" + Escape(Utf8(text));
            if (item.empty()) item = "text=" + Escape(Utf8(text));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    Log(line);
    return item;
}

// A slow paste: the thread handles nothing until another window is in front.
void AwayUntilBehind(HWND hwnd) {
    for (int waited = 0; waited < 1000 && GetForegroundWindow() == hwnd; waited += 10) Sleep(10);
}

// The newer client's input box in its default mode.
void TypeIntoBox(ScriptedWindow& s, UINT msg, WPARAM key, const std::string& pasted) {
    auto add = [&](const std::string& item) { s.box += (s.box.empty() ? "" : "+") + item; };
    if (key == VK_CONTROL) s.controlDown = msg == WM_KEYDOWN;
    if (msg != WM_KEYDOWN) return;
    if (key == 'V' && s.controlDown && !pasted.empty()) add(pasted);
    if (key == VK_RETURN && s.controlDown) add("newline");
    if (key == VK_RETURN && !s.controlDown && !s.box.empty()) {
        Log("sent\t" + Utf8(s.name) + "\t" + s.box);
        s.box.clear();
    }
}

// The status line, and under it the received picture scaled to fit.
void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const ScriptedWindow* s = ScriptedOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    if (s && !s->status.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        RECT line = client;
        line.bottom = line.top + 24;
        InflateRect(&line, -6, 0);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, s->status.c_str(), -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        client.top = line.bottom;
    }
    if (s && s->picture.size() >= sizeof(BITMAPINFOHEADER)) {
        const auto* info = reinterpret_cast<const BITMAPINFO*>(s->picture.data());
        const BITMAPINFOHEADER& h = info->bmiHeader;
        const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        const int roomW = client.right - client.left - 12, roomH = client.bottom - client.top - 6;
        if (width > 0 && height > 0 && roomW > 0 && roomH > 0 &&
            PixelOffset(h) < s->picture.size()) {
            // As large as fits, keeping the screen's proportions.
            int w = roomW, hgt = MulDiv(roomW, height, width);
            if (hgt > roomH) {
                hgt = roomH;
                w = MulDiv(roomH, width, height);
            }
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchDIBits(dc, client.left + 6, client.top, w, hgt, 0, 0, width, height,
                          s->picture.data() + PixelOffset(h), info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
    EndPaint(hwnd, &ps);
}

// The thread answers nothing for that long, as QQ's while it loads a history.
// Its page is busy before the spell is logged and free only after: whoever
// waits for the log line finds the page answering nothing, and whatever the
// page answered after the spell comes after its end in the log.
void BeBusy(HWND hwnd, DWORD ms) {
    page::SetBusy(hwnd, true);
    Log("busy\t" + NameOf(hwnd) + "\t" + std::to_string(ms));
    Sleep(ms);
    Log("free\t" + NameOf(hwnd));
    page::SetBusy(hwnd, false);
}

void CopyAsOwner(HWND hwnd) {
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    const std::wstring text = fake_desktop_text::kCopiedInQQ;
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

// Asked for the first time since kPassClipboardMessage: the other window copies
// and turns busy, and only then does this one answer. Whoever asked finds
// another owner at the next look.
void PassClipboardOn() {
    const HWND to = g_passTo;
    g_passFrom = g_passTo = nullptr;
    PostMessageW(to, fake_desktop_text::kCopyMessage, g_passBusyMs, 0);
    // Emptying the clipboard tells its owner, this window: messages sent
    // here are handled meanwhile.
    for (int i = 0; i < 500 && !(GetClipboardOwner() == to && !GetOpenClipboardWindow()); ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// A part of the window that is no chat: its events are no chat's either.
HWND MakePart(HWND hwnd, WPARAM what) {
    if (what == fake_desktop_text::kMakeCaret) {
        // With the events Windows raises for it; Wine raises none.
        CreateCaret(hwnd, nullptr, 2, 16);
        ShowCaret(hwnd);
        NotifyWinEvent(EVENT_OBJECT_SHOW, hwnd, OBJID_CARET, CHILDID_SELF);
        HideCaret(hwnd);
        NotifyWinEvent(EVENT_OBJECT_HIDE, hwnd, OBJID_CARET, CHILDID_SELF);
        DestroyCaret();
        return hwnd;
    }
    const bool child = what == fake_desktop_text::kMakeChild;
    HWND part = CreateWindowExW(0, L"Static", L"张三", child ? WS_CHILD : 0, 0, 0, 40, 20,
                                child ? hwnd : HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
    ShowWindow(part, SW_SHOWNOACTIVATE);
    SetWindowTextW(part, L"李四");
    return part;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            const char* kind = msg == WM_KEYDOWN ? "keydown"
                               : msg == WM_KEYUP ? "keyup"
                               : msg == WM_SYSKEYDOWN ? "syskeydown"
                                                      : "syskeyup";
            char vk[8];
            std::snprintf(vk, sizeof vk, "0x%02X", static_cast<unsigned>(wp & 0xFF));
            Log("key\t" + NameOf(hwnd) + "\t" + kind + "\t" + vk);
            held_keys::Note(hwnd, msg, wp);
            std::string pasted;
            if (msg == WM_KEYDOWN && wp == 'V' && ScriptedOf(hwnd) && ScriptedOf(hwnd)->slowPaste)
                AwayUntilBehind(hwnd);
            if (msg == WM_KEYDOWN && wp == 'V') pasted = LogClipboard(hwnd);
            ScriptedWindow* typedInto = ScriptedOf(hwnd);
            if (typedInto && typedInto->enterSends) TypeIntoBox(*typedInto, msg, wp, pasted);
            if (msg == WM_KEYDOWN && wp == VK_RETURN) {
                ScriptedWindow* s = ScriptedOf(hwnd);
                if (s && !s->picture.empty() && s->status.find(L"已发送") == std::wstring::npos) {
                    s->status += L"，已发送";
                    InvalidateRect(hwnd, nullptr, TRUE);
                }
            }
            // Keep Alt+key away from the system menu loop, which would eat keys.
            return 0;
        }
        case WM_SYSCHAR:
            // Alt+S is QQ's send key, not a menu's: let through, Windows would
            // start the menu loop, and under Wine 10 its pointer grab resyncs
            // the keys with X's, releasing the Ctrl of the Ctrl+Enter after it.
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case fake_desktop_text::kCopyMessage:
            CopyAsOwner(hwnd);
            if (wp) BeBusy(hwnd, static_cast<DWORD>(wp));
            return 0;
        case WM_NULL:
            Log("asked\t" + NameOf(hwnd));
            if (hwnd == g_passFrom) PassClipboardOn();
            return 0;
        case fake_desktop_text::kPassClipboardMessage:
            if (LOWORD(wp) < g_scripted.size() && HIWORD(wp) < g_scripted.size()) {
                g_passFrom = g_scripted[LOWORD(wp)].hwnd;
                g_passTo = g_scripted[HIWORD(wp)].hwnd;
                g_passBusyMs = static_cast<DWORD>(lp);
            }
            return 0;
        case WM_KILLFOCUS:
            if (const std::string held = held_keys::Of(hwnd); !held.empty())
                Log("held\t" + NameOf(hwnd) + "\t" + held);
            break;
        case fake_desktop_text::kHeldMessage: {
            // After the input already queued, which would otherwise come
            // after this posted message.
            MSG input;
            while (PeekMessageW(&input, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
                TranslateMessage(&input);
                DispatchMessageW(&input);
            }
            Log("holds\t" + NameOf(hwnd) + "\t" + held_keys::Of(hwnd));
            return 0;
        }
        case fake_desktop_text::kMakeMessage:
            return reinterpret_cast<LRESULT>(MakePart(hwnd, wp));
        case fake_desktop_text::kOpenMessage:
            if (wp < g_scripted.size() && g_scripted[wp].later && !g_scripted[wp].hwnd) {
                CreateOnThisThread(g_scripted[wp], static_cast<int>(wp));
                return reinterpret_cast<LRESULT>(g_scripted[wp].hwnd);
            }
            return 0;
        case fake_desktop_text::kBusyMessage:
            BeBusy(hwnd, static_cast<DWORD>(wp));
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) Log("activate\t" + NameOf(hwnd));
            break;
        case WM_SIZE:
            if (ScriptedOf(hwnd)) {
                const char* how = wp == SIZE_MINIMIZED   ? "minimized"
                                  : wp == SIZE_MAXIMIZED ? "maximized"
                                                         : "restored";
                Log("size\t" + NameOf(hwnd) + "\t" + how);
            }
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

DWORD WINAPI WatchParent(void* parent) {
    WaitForSingleObject(parent, INFINITE);
    taskbar::Undock();
    ExitProcess(3);
}

void EndWithParent() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parentId = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == GetCurrentProcessId()) parentId = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    HANDLE parent = parentId ? OpenProcess(SYNCHRONIZE, FALSE, parentId) : nullptr;
    if (parent) CloseHandle(CreateThread(nullptr, 0, WatchParent, parent, 0, nullptr));
}

void RegisterClassOnce(const std::wstring& name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &wc)) return;
    wc.style = CS_HREDRAW | CS_VREDRAW;  // the picture is scaled to the window
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name.c_str();
    if (!RegisterClassExW(&wc)) Fail("RegisterClassEx failed for " + Utf8(name));
}

// Creates the window on the calling thread and puts it on top of the
// non-topmost windows, so creating bottom-first yields the scripted order.
// The hidden window that owns the windows scripted "owned".
HWND Owner() {
    static HWND owner = [] {
        RegisterClassOnce(L"FakeQQOwner");
        return CreateWindowExW(0, L"FakeQQOwner", L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }();
    return owner;
}

void CreateOnThisThread(ScriptedWindow& s, int index) {
    const int offset = 40 + 24 * (index % 12);
    const DWORD extended = (s.tool ? WS_EX_TOOLWINDOW : 0) | (s.appWindow ? WS_EX_APPWINDOW : 0);
    s.hwnd = CreateWindowExW(extended, s.className.c_str(), s.title.c_str(), WS_OVERLAPPEDWINDOW,
                             offset, offset, 420, 300, s.owned ? Owner() : nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!s.hwnd) Fail("CreateWindowEx failed for " + Utf8(s.name));
    if (s.hasPage)
        page::Attach(s.hwnd, Utf8(s.name), s.pageKind, s.conversation, s.pageCallsLogged, LogPage);
    if (s.minimized) ShowWindow(s.hwnd, SW_SHOWMINNOACTIVE);
    else if (s.maximized) ShowWindow(s.hwnd, SW_SHOWMAXIMIZED);
    else if (!s.hidden) ShowWindow(s.hwnd, SW_SHOWNOACTIVATE);
    SetWindowPos(s.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The scenario's steps for later, on this thread.
ScriptedWindow* Named(const std::wstring& name) {
    for (ScriptedWindow& s : g_scripted)
        if (s.name == name) return &s;
    return nullptr;
}

const script::Actions kScriptActions{
    [](const std::wstring& name) { return Named(name) != nullptr; },
    [](const std::wstring& name) {
        ScriptedWindow& s = *Named(name);
        // Closed by an earlier step, it opens again as the demo replays.
        if (s.later && (!s.hwnd || !IsWindow(s.hwnd)))
            CreateOnThisThread(s, static_cast<int>(&s - g_scripted.data()));
    },
    [](const std::wstring& name, const std::wstring& title) {
        ScriptedWindow& s = *Named(name);
        s.title = title;
        if (s.hwnd) SetWindowTextW(s.hwnd, title.c_str());
    },
    [](const std::wstring& name) {
        if (HWND hwnd = Named(name)->hwnd) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    },
};

// Our windows as the Z-order holds them, top first.
std::vector<const ScriptedWindow*> ZOrder() {
    std::vector<const ScriptedWindow*> order;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (const ScriptedWindow* s = ScriptedOf(w)) order.push_back(s);
    return order;
}

bool InScriptedOrder() {
    std::vector<const ScriptedWindow*> scripted;
    for (const ScriptedWindow& s : g_scripted)
        if (!s.later) scripted.push_back(&s);
    return ZOrder() == scripted;
}

// Handles messages until none has come for a while.
void Settle() {
    for (int quiet = 0; quiet < 5;) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT) == WAIT_TIMEOUT) {
            ++quiet;
            continue;
        }
        quiet = 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

struct HungStart {
    ScriptedWindow* scripted;
    int index;
    HANDLE ready;
};

DWORD WINAPI HungThread(void* p) {
    auto* start = static_cast<HungStart*>(p);
    ScriptedWindow& s = *start->scripted;
    CreateOnThisThread(s, start->index);
    SetEvent(start->ready);
    if (!s.ownThread) Sleep(INFINITE);  // never pumps again
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

HWND CreateTaskbar() {
    RegisterClassOnce(L"Shell_TrayWnd");
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HWND bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                               L"Shell_TrayWnd", L"", WS_POPUP, 0, h - g_taskbarHeight, w,
                               g_taskbarHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    if (!bar) Fail("cannot create the taskbar");
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    SetWindowPos(bar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    taskbar::Dock(bar, g_taskbarHeight);
    return bar;
}

void WriteHandles(const std::wstring& path, HWND taskbar, HWND control) {
    std::string out;
    out += "control\t" + Hex(control) + "\n";
    for (const ScriptedWindow& s : g_scripted) out += "window\t" + Utf8(s.name) + "\t" + Hex(s.hwnd) + "\n";
    if (taskbar) out += "taskbar\t" + Hex(taskbar) + "\n";
    if (HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr)) {
        RECT r{};
        GetWindowRect(tray, &r);
        char buf[64];
        std::snprintf(buf, sizeof buf, "\t%ld,%ld,%ld,%ld\n", r.left, r.top, r.right, r.bottom);
        out += "tray\t" + Hex(tray) + buf;
    }
    out += "zorder\t";
    bool first = true;
    for (const ScriptedWindow* s : ZOrder()) {
        if (!first) out += ',';
        out += Utf8(s->name);
        first = false;
    }
    out += "\nready\n";

    const std::wstring temp = path + L".tmp";
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) Fail("cannot write " + Utf8(temp));
    DWORD written = 0;
    WriteFile(f, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    CloseHandle(f);
    if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        Fail("cannot rename " + Utf8(temp));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: fake_qq.exe SCENARIO HANDLES LOG [PAGELOG]\n");
        return 2;
    }
    EndWithParent();
    // Its taskbar stands for the shell's, which is DPI-aware: its pixels are
    // the screen's. Unaware, Wine 10 reports its windows scaled to aware
    // readers (1.5 times at 144 DPI) while it draws them unscaled.
    SetProcessDPIAware();
    std::string scenario;
    if (!ReadFile(argv[1], scenario)) Fail("cannot read the scenario");
    ParseScenario(scenario);

    g_log = OpenLog(argv[3]);
    g_pageLog = argc == 5 ? OpenLog(argv[4]) : g_log;

    for (const ScriptedWindow& s : g_scripted) RegisterClassOnce(s.className);

    for (int i = 0; i < static_cast<int>(g_scripted.size()); ++i)
        if (!g_scripted[i].hung && !g_scripted[i].ownThread && !g_scripted[i].later)
            CreateOnThisThread(g_scripted[i], i);
    HWND taskbar = g_taskbarHeight >= 0 ? CreateTaskbar() : nullptr;

    // Wine raises a window when it handles the X server's news of its mapping,
    // so the Z-order is arranged only once that has happened: bottom first,
    // each window to the top. A hung window is made at its turn by its own
    // thread, which never handles its news and so is never raised.
    Settle();
    for (int i = static_cast<int>(g_scripted.size()) - 1; i >= 0; --i) {
        ScriptedWindow& s = g_scripted[i];
        if (s.later) continue;
        if (!s.hung && !s.ownThread) {
            SetWindowPos(s.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            continue;
        }
        HungStart start{&s, i, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        HANDLE t = CreateThread(nullptr, 0, HungThread, &start, 0, nullptr);
        if (!t || WaitForSingleObject(start.ready, 10000) != WAIT_OBJECT_0)
            Fail("the hung window's thread did not start");
        CloseHandle(t);
        CloseHandle(start.ready);
    }
    // Late news may still raise a window: put the others back in line around
    // it, each right below the one scripted above it.
    for (int attempt = 0;; ++attempt) {
        Settle();
        if (InScriptedOrder() || attempt == 10) break;
        HWND above = HWND_TOP;
        for (ScriptedWindow& s : g_scripted) {
            if (s.later) continue;
            if (!s.hung)
                SetWindowPos(s.hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            above = s.hwnd;
        }
    }
    for (ScriptedWindow& s : g_scripted)
        if (s.closed && !s.hung) DestroyWindow(s.hwnd);

    // Not a top-level window: no walk of the desktop meets it.
    RegisterClassOnce(L"FakeQQControl");
    HWND control = CreateWindowExW(0, L"FakeQQControl", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (!script::Start(kScriptActions)) Fail("a step of the scenario names no window, or no click can start them");
    WriteHandles(argv[2], taskbar, control);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    taskbar::Undock();
    return static_cast<int>(msg.wParam);
}
