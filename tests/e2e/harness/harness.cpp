#include "harness/harness.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "resources/resource_ids.h"

namespace e2e {
namespace {

Config g_config;
std::atomic<int> g_fakeCount{0};
constexpr UINT kSendTimeoutMs = 2000;

std::string Hex(UINT_PTR value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(value));
    return buf;
}

std::string Describe(HWND hwnd) { return Hex(reinterpret_cast<UINT_PTR>(hwnd)); }

// Empty parts are kept and the result has at least one part: "a,,b" gives "a", "", "b", and an
// empty string gives one empty part. Callers may therefore read part 0 without a check.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t pos; (pos = s.find(sep, start)) != std::string::npos; start = pos + 1)
        parts.push_back(s.substr(start, pos - start));
    parts.push_back(s.substr(start));
    return parts;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines = Split(text, '\n');
    // Text ending in a newline splits into one empty part too many, which is dropped here.
    // "a\r\nb\r\n" becomes "a" and "b".
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    return lines;
}

using fake_desktop_text::Escape;

HWND ParseHwnd(const std::string& s) {
    // Reads hexadecimal with or without a 0x prefix; std::stoul throws a standard exception, not
    // Failure, when there are no digits.
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoul(s, nullptr, 16)));
}

std::wstring Quote(const std::wstring& arg) {
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

}  // namespace

// Shares reading, writing and deleting, so the file can be read while another process still has it
// open for writing. A file that cannot be opened gives nullopt, while an empty one gives an empty
// string.
std::optional<std::string> ReadShared(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string out;
    char buf[8192];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(f);
    return out;
}

void WriteWhole(const std::wstring& path, const std::string& data) {
    // CREATE_ALWAYS empties an existing file first, and the share mode of 0 keeps others from
    // opening it until the handle is closed.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) throw Failure("cannot write " + Utf8(path));
    DWORD written = 0;
    WriteFile(f, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(f);
}

const Config& GetConfig() { return g_config; }
void SetConfig(Config config) { g_config = std::move(config); }

std::wstring WindowsPath(const std::wstring& path) {
    // Wine maps drive Z: to the Unix root by default, so "/tmp/a" becomes "Z:\tmp\a". Paths that
    // do not start with a slash come back unchanged.
    if (path.empty() || path[0] != L'/') return path;
    std::wstring out = L"Z:" + path;
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}

// Tests pred at least once, even with a zero timeout, and once more after the deadline, so a
// condition that came true during the last sleep still counts. The timeout does not interrupt
// pred: a slow one makes the whole wait longer.
bool WaitUntil(const std::function<bool()>& pred, Ms timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::this_thread::sleep_for(10ms);
    }
}

// ---- Process

void Process::Start(const std::wstring& exe, const std::vector<std::wstring>& args) {
    // Ends a process from an earlier Start, so that its handles are not lost when info_ is
    // overwritten.
    Kill();
    std::wstring cmd = Quote(exe);
    for (const auto& a : args) cmd += L" " + Quote(a);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into the command line, so it gets the mutable buffer of cmd. An
    // empty workDir passes null, and the child inherits the current directory.
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        g_config.workDir.empty() ? nullptr : g_config.workDir.c_str(), &si,
                        &info_)) {
        info_ = {};
        throw Failure("cannot start " + Utf8(exe) + ": error " + std::to_string(GetLastError()));
    }
}

bool Process::Running() const {
    // A zero wait only asks: WAIT_TIMEOUT means the process handle is not signalled yet, so the
    // process is still alive.
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void Process::Kill() {
    if (!info_.hProcess) return;
    if (Running()) TerminateProcess(info_.hProcess, 1);
    // TerminateProcess returns before the process is gone, so its end is awaited for up to 5
    // seconds before the handles are closed. Clearing info_ afterwards makes a second Kill do
    // nothing.
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    info_ = {};
}

// ---- FakeQQ

std::string LogEvent::Field(const std::string& key) const {
    // The '=' must follow right after the key, so key "a" matches "a=1" but not "ab=1". The first
    // match wins, and a missing key gives the same empty string as an empty value.
    for (const auto& f : fields)
        if (f.size() > key.size() && f.compare(0, key.size(), key) == 0 && f[key.size()] == '=')
            return f.substr(key.size() + 1);
    return {};
}

void PrintTo(const KeyMessage& key, std::ostream* os) {
    const char* kind = key.message == WM_KEYDOWN     ? "keydown"
                       : key.message == WM_KEYUP     ? "keyup"
                       : key.message == WM_SYSKEYDOWN ? "syskeydown"
                                                      : "syskeyup";
    char vk[8];
    std::snprintf(vk, sizeof vk, "0x%02X", static_cast<unsigned>(key.vk));
    *os << key.window << ":" << kind << ":" << vk;
}

FakeQQ::FakeQQ() {
    // The process id keeps test processes running side by side apart, and the counter separates
    // fakes within one process. The first fake of process 4120 uses the stem "fake4120-1" for its
    // files.
    base_ = g_config.workDir + L"\\fake" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++g_fakeCount);
}

FakeQQ& FakeQQ::Chat(const std::string& name, const std::wstring& title,
                     const std::string& flags) {
    return Window(name, L"TXGuiFoundation", title, flags);
}

FakeQQ& FakeQQ::Window(const std::string& name, const std::wstring& className,
                       const std::wstring& title, const std::string& flags) {
    // Title is passed through Escape, while name, class and flags go in raw, so these must not
    // contain a tab or newline.
    scenario_ += "window\t" + name + "\t" + Utf8(className) + "\t" + flags + "\t" +
                 Escape(Utf8(title)) + "\n";
    // The position in names_ is the number by which Open and PassClipboardWhenAsked refer to a
    // window, so each window line needs exactly one entry here, in the same order.
    names_.push_back(name);
    return *this;
}

FakeQQ& FakeQQ::NewerChat(const std::string& name, const std::wstring& title,
                          const std::string& flags) {
    return Window(name, L"Chrome_WidgetWin_1", title, flags + ",entersends");
}

FakeQQ& FakeQQ::Image(const std::wstring& fileName) {
    image_ = fileName;
    return *this;
}

FakeQQ& FakeQQ::Page(const std::string& name, const std::string& mode,
                     const std::wstring& conversation) {
    scenario_ += "page\t" + name + "\t" + mode + "\t" + Escape(Utf8(conversation)) + "\n";
    return *this;
}

FakeQQ& FakeQQ::Taskbar(int heightPixels) {
    scenario_ += "taskbar\t" + std::to_string(heightPixels) + "\n";
    return *this;
}

FakeQQ& FakeQQ::StepsAtRefresh() {
    scenario_ += "start\trefresh\n";
    return *this;
}

FakeQQ& FakeQQ::After(Ms delay, const std::string& action, const std::string& name,
                      const std::wstring& title) {
    // Only "rename" gets the title as a further field; for other actions the argument is ignored.
    scenario_ += "after\t" + std::to_string(delay.count()) + "\t" + action + "\t" + name +
                 (action == "rename" ? "\t" + Escape(Utf8(title)) : "") + "\n";
    return *this;
}

void FakeQQ::Start() {
    const std::wstring scenario = base_ + L".scenario", handles = base_ + L".handles",
                       log = base_ + L".log";
    WriteWhole(scenario, scenario_);
    // A handles file left from an earlier run could already contain "ready" and end the wait below
    // too soon.
    DeleteFileW(handles.c_str());
    std::wstring exe = g_config.fakeQQ;
    // With Image set, the fake runs from a copy under that file name, so its process carries the
    // wanted image name.
    if (!image_.empty()) {
        const std::wstring folder = base_ + L".image";
        CreateDirectoryW(folder.c_str(), nullptr);
        exe = folder + L"\\" + image_;
        if (!CopyFileW(g_config.fakeQQ.c_str(), exe.c_str(), FALSE))
            throw Failure("cannot copy fake_qq.exe to " + Utf8(exe));
    }
    process_.Start(exe, {scenario, handles, log});

    std::optional<std::string> text;
    // The newlines on both sides demand a complete "ready" line, not one half written. A process
    // that has exited ends the wait early too; if it never wrote the file, text is still empty and
    // the check below throws.
    const bool ready = WaitUntil([&] {
        text = ReadShared(handles);
        return (text && text->find("\nready\n") != std::string::npos) || !process_.Running();
    });
    if (!ready || !text) throw Failure("fake_qq did not get ready");

    for (const std::string& line : Lines(*text)) {
        auto f = Split(line, '\t');
        // A line counts only with its expected number of fields; others, the "ready" line among
        // them, are passed over.
        if (f[0] == "window" && f.size() == 3) hwnds_[f[1]] = ParseHwnd(f[2]);
        else if (f[0] == "taskbar" && f.size() == 2) taskbar_ = ParseHwnd(f[1]);
        else if (f[0] == "control" && f.size() == 2) control_ = ParseHwnd(f[1]);
        else if (f[0] == "tray" && f.size() == 3) {
            trayFound_ = ParseHwnd(f[1]);
            auto r = Split(f[2], ',');
            // The rectangle comes as "left,top,right,bottom", the member order of RECT.
            trayRect_ = {std::stol(r[0]), std::stol(r[1]), std::stol(r[2]), std::stol(r[3])};
        }
    }
    // The tests rely on the stacking order, so a start with another order fails here and names the
    // order found.
    if (!InScriptedOrder()) {
        std::string got;
        for (auto& n : ZOrder()) got += n + " ";
        throw Failure("fake_qq's windows lie in the Z-order as [" + got + "], not as scripted");
    }
}

// Walks the top-level windows from the top down and keeps those in hwnds_, so windows of other
// programs lying in between do not matter. Hidden windows are part of the walk as well.
std::vector<std::string> FakeQQ::ZOrder() const {
    std::vector<std::string> order;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        for (const auto& [name, hwnd] : hwnds_)
            if (hwnd == w) order.push_back(name);
    return order;
}

// Windows that no longer exist are left out of the expected order, so the check still holds after
// Close. The first window scripted is expected on top.
bool FakeQQ::InScriptedOrder() const {
    std::vector<std::string> live;
    for (const auto& name : names_)
        if (IsWindow(Hwnd(name))) live.push_back(name);
    return ZOrder() == live;
}

HWND FakeQQ::Hwnd(const std::string& name) const {
    auto it = hwnds_.find(name);
    if (it == hwnds_.end()) throw Failure("no fake window named " + name);
    return it->second;
}

void FakeQQ::Close(const std::string& name) {
    HWND hwnd = Hwnd(name);
    // The handle stays in hwnds_ after the window is gone; Open replaces it when the window comes
    // back.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (!WaitUntil([&] { return !IsWindow(hwnd); }))
        throw Failure("fake window " + name + " did not close");
}

void FakeQQ::Open(const std::string& name) {
    const auto at = std::find(names_.begin(), names_.end(), name);
    DWORD_PTR result = 0;
    // The conditions run in order: the index is computed only for a scripted name, and the reply
    // is examined only if the control window answered in time. That reply is the handle of the new
    // window.
    if (at == names_.end() ||
        !SendMessageTimeoutW(control_, fake_desktop_text::kOpenMessage,
                             static_cast<WPARAM>(at - names_.begin()), 0, SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &result) ||
        !IsWindow(reinterpret_cast<HWND>(result)))
        throw Failure("fake window " + name + " did not open");
    hwnds_[name] = reinterpret_cast<HWND>(result);
}

void FakeQQ::Hide(const std::string& name) {
    const HWND hwnd = Hwnd(name);
    // The request is only queued, so a busy window cannot block the test; the poll below then
    // waits for the effect.
    ShowWindowAsync(hwnd, SW_HIDE);
    if (!WaitUntil([&] { return !IsWindowVisible(hwnd); }))
        throw Failure("fake window " + name + " stayed visible");
}

void FakeQQ::Show(const std::string& name) {
    const HWND hwnd = Hwnd(name);
    ShowWindowAsync(hwnd, SW_SHOWNOACTIVATE);
    if (!WaitUntil([&] { return IsWindowVisible(hwnd) != FALSE; }))
        throw Failure("fake window " + name + " stayed hidden");
}

void FakeQQ::Busy(const std::string& name, Ms period) {
    // Only log entries past this count are examined, so a busy spell from earlier in the test
    // cannot satisfy the wait.
    const size_t before = Log().size();
    PostMessageW(Hwnd(name), fake_desktop_text::kBusyMessage, static_cast<WPARAM>(period.count()), 0);
    // Its log line is written as the busy spell starts.
    if (!WaitUntil([&] {
            const auto log = Log();
            for (size_t i = before; i < log.size(); ++i)
                if (log[i].kind == "busy") return true;
            return false;
        }))
        throw Failure("fake window " + name + " did not turn busy");
}

void FakeQQ::CopyText(const std::string& name) {
    const HWND window = Hwnd(name);
    PostMessageW(window, fake_desktop_text::kCopyMessage, 0, 0);
    if (!WaitUntil([&] { return GetClipboardOwner() == window; }))
        throw Failure("fake window " + name + " did not take the clipboard");
}

void FakeQQ::PassClipboardWhenAsked(const std::string& from, const std::string& to, Ms busy) {
    const auto index = [&](const std::string& name) {
        const auto at = std::find(names_.begin(), names_.end(), name);
        if (at == names_.end()) throw Failure("no fake window named " + name);
        return static_cast<WORD>(at - names_.begin());
    };
    DWORD_PTR result = 0;
    // The two positions share wParam, from in the low word and to in the high word: from 1 and to
    // 2 give 0x00020001.
    if (!SendMessageTimeoutW(control_, fake_desktop_text::kPassClipboardMessage,
                             MAKEWPARAM(index(from), index(to)), static_cast<LPARAM>(busy.count()),
                             SMTO_ABORTIFHUNG, kSendTimeoutMs, &result))
        throw Failure("fake_qq.exe did not take the clipboard's hand-over");
}

bool FakeQQ::BusySpellOver(const std::string& name) const {
    // The last matching line decides: busy, free gives true, and busy, free, busy gives false.
    // With no such line for the window the answer is false.
    bool over = false;
    for (const LogEvent& e : Log()) {
        if (e.window != name) continue;
        if (e.kind == "busy") over = false;
        if (e.kind == "free") over = true;
    }
    return over;
}

void FakeQQ::SwitchConversation(const std::string& name, const std::wstring& conversation) {
    const HWND page = FindWindowExW(Hwnd(name), nullptr, L"Chrome_RenderWidgetHostHWND", nullptr);
    DWORD_PTR result = 0;
    // The system carries the text of WM_SETTEXT across processes, so a pointer into this process
    // will do. A return of 0 from SendMessageTimeoutW means that no answer came.
    if (!page || !SendMessageTimeoutW(page, WM_SETTEXT, 0,
                                      reinterpret_cast<LPARAM>(conversation.c_str()),
                                      SMTO_ABORTIFHUNG, kSendTimeoutMs, &result))
        throw Failure("the page of fake window " + name + " did not switch");
}

void FakeQQ::Retitle(const std::string& name, const std::wstring& title) {
    DWORD_PTR result = 0;
    // An answered WM_SETTEXT does not prove that the title changed, so it is read back and
    // compared.
    if (!SendMessageTimeoutW(Hwnd(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()),
                             SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) ||
        TitleOf(Hwnd(name)) != title)
        throw Failure("fake window " + name + " kept its title");
}

std::string FakeQQ::Holds(const std::string& window) const {
    const size_t before = Log().size();
    PostMessageW(Hwnd(window), fake_desktop_text::kHeldMessage, 0, 0);
    // The optional keeps "no answer yet" apart from an answer that names no keys, which is an
    // empty string. The result of WaitUntil can be ignored because held itself is checked
    // afterwards.
    std::optional<std::string> held;
    WaitUntil([&] {
        const auto log = Log();
        for (size_t i = before; i < log.size() && !held; ++i)
            if (log[i].kind == "holds" && log[i].window == window)
                held = log[i].fields.empty() ? "" : log[i].fields[0];
        return held.has_value();
    });
    if (!held) throw Failure("fake window " + window + " did not tell the keys it holds");
    return *held;
}

// Reads the whole file again on each call, so indexes from one call stay valid in later ones as
// long as the log only grows. The first field is the kind, the second the window and the rest go
// into fields. A log not yet there gives an empty list.
std::vector<LogEvent> FakeQQ::Log() const {
    std::vector<LogEvent> events;
    auto text = ReadShared(base_ + L".log");
    if (!text) return events;
    for (const std::string& line : Lines(*text)) {
        auto f = Split(line, '\t');
        if (f.size() < 2) continue;
        events.push_back({f[0], f[1], {f.begin() + 2, f.end()}});
    }
    return events;
}

std::vector<KeyMessage> FakeQQ::Keys(const std::string& window) const {
    std::vector<KeyMessage> keys;
    for (const LogEvent& e : Log()) {
        if (e.kind != "key" || e.fields.size() != 2) continue;
        // An empty window name selects the keys of all windows.
        if (!window.empty() && e.window != window) continue;
        const std::string& m = e.fields[0];
        UINT message = m == "keydown" ? WM_KEYDOWN
                       : m == "keyup" ? WM_KEYUP
                       : m == "syskeydown" ? WM_SYSKEYDOWN
                                           : WM_SYSKEYUP;
        // The key code is logged in hexadecimal, so "41" becomes 65.
        keys.push_back({e.window, message, static_cast<int>(std::stoul(e.fields[1], nullptr, 16))});
    }
    return keys;
}

std::vector<std::string> FakeQQ::Sent(const std::string& window) const {
    std::vector<std::string> sent;
    for (const LogEvent& e : Log())
        if (e.kind == "sent" && e.window == window && e.fields.size() == 1) sent.push_back(e.fields[0]);
    return sent;
}

// ---- Qinghe

void PrintTo(const Entry& entry, std::ostream* os) {
    *os << "{\"" << Escape(Utf8(entry.text)) << "\", " << Describe(entry.data) << "}";
}

void Qinghe::Start() {
    process_.Start(g_config.qinghe);
    const DWORD pid = process_.Id();
    const bool found = WaitUntil([&] {
        // Passing the last window found continues the search behind it, so a window of the same
        // class that belongs to another process is skipped instead of ending the search.
        for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"Form截屏", nullptr));) {
            DWORD owner = 0;
            const DWORD tid = GetWindowThreadProcessId(w, &owner);
            if (owner == pid && IsWindowVisible(w)) {
                window_ = w;
                thread_ = tid;
                return true;
            }
        }
        // If the process has exited, waiting longer is pointless; window_ is then still null and
        // the check below throws.
        return !process_.Running();
    });
    if (!found || !window_) throw Failure("青禾.exe showed no window of class Form截屏");
    // Done with start-up: shown, painted, waiting for input.
    WaitForInputIdle(process_.Handle(), static_cast<DWORD>(kTimeout.count()));
}

// The timeout keeps a hung program from hanging the test: it becomes a Failure. The message's own
// result comes back separately through result, so a reply of 0 is not taken for a missing answer.
LRESULT Qinghe::Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) const {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result))
        throw Failure("青禾 did not answer message " + Hex(msg) + " to " + Describe(hwnd));
    return static_cast<LRESULT>(result);
}

HWND Qinghe::Control(int id) const {
    HWND control = GetDlgItem(window_, id);
    if (!control) throw Failure("the main window has no control " + std::to_string(id));
    return control;
}

// Posted, because a sent BM_CLICK would not return while the click's handler shows a modal box.
void Qinghe::Click(int id) { PostMessageW(Control(id), BM_CLICK, 0, 0); }

bool ClickAt(POINT at) {
    SetCursorPos(at.x, at.y);
    INPUT click[2] = {};
    for (INPUT& i : click) {
        i.type = INPUT_MOUSE;
        i.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(2, click, sizeof(INPUT)) == 2;
}

void Qinghe::MouseClick(int id) {
    RECT r{};
    GetWindowRect(Control(id), &r);
    ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void Qinghe::Pick(int index) {
    HWND combo = Control(IDC_COMBO_QQ);
    Send(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would
    // cause is posted by hand.
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(IDC_COMBO_QQ, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

std::vector<Entry> Qinghe::Entries() const {
    HWND combo = Control(IDC_COMBO_QQ);
    // 青禾 answers these while a refresh waits on another window's title, so
    // the list may change between two reads: read again until it holds still.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::vector<Entry> entries;
        const LRESULT count = Send(combo, CB_GETCOUNT, 0, 0);
        bool whole = true;
        for (LRESULT i = 0; whole && i < count; ++i) {
            const LRESULT length = Send(combo, CB_GETLBTEXTLEN, i, 0);
            // The entry vanished after the count was read, so this attempt is given up and the
            // list is read from the start.
            if (length == CB_ERR) {
                whole = false;
                break;
            }
            // One extra character holds the terminating null that CB_GETLBTEXT writes; the resize
            // below cuts it off again.
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            const LRESULT got = Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            const LRESULT data = Send(combo, CB_GETITEMDATA, i, 0);
            whole = got != CB_ERR && data != CB_ERR;
            text.resize(whole ? static_cast<size_t>(got) : 0);
            entries.push_back({text, reinterpret_cast<HWND>(data)});
        }
        // A different count now means that entries came or went during the loop, so the collected
        // list is dropped.
        if (whole && Send(combo, CB_GETCOUNT, 0, 0) == count) return entries;
        Sleep(10);
    }
    throw Failure("the selector kept changing while being read");
}

bool Qinghe::Checked(int id) const {
    return Send(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int Qinghe::Selection() const {
    return static_cast<int>(Send(Control(IDC_COMBO_QQ), CB_GETCURSEL, 0, 0));
}

bool Qinghe::WaitForList(const std::vector<Entry>& entries, int selection, Ms timeout) const {
    // List and selection must match within the same poll. A Failure thrown by Entries passes
    // straight through to the caller.
    return WaitUntil([&] { return Entries() == entries && Selection() == selection; }, timeout);
}

HWND Qinghe::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would only know the calling thread's focus, so the state of the other program's
    // window thread is queried by its id.
    if (!GetGUIThreadInfo(thread_, &info)) return nullptr;
    return info.hwndFocus;
}

std::vector<HWND> Qinghe::MessageBoxes() const {
    std::vector<HWND> boxes;
    // "#32770" is the system's class for dialogs in general, so the process id and visibility
    // narrow the result down.
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"#32770", nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process_.Id() && IsWindowVisible(w)) boxes.push_back(w);
    }
    return boxes;
}

std::optional<MessageBoxInfo> Qinghe::WaitForMessageBox(Ms timeout) const {
    std::vector<HWND> boxes;
    // The predicate fills boxes as it tests, so the list that ended the wait is the one read
    // below, without a second search.
    if (!WaitUntil([&] { return !(boxes = MessageBoxes()).empty(); }, timeout))
        return std::nullopt;
    return ReadMessageBox(boxes.front());
}

bool Qinghe::NoMessageBoxFor(Ms period) const {
    // Success takes the whole period, while a box that appears ends the wait at once with false.
    return !WaitUntil([&] { return !MessageBoxes().empty(); }, period);
}

MessageBoxInfo Qinghe::ReadMessageBox(HWND box) const {
    MessageBoxInfo info;
    info.hwnd = box;
    info.title = TitleOf(box);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        const std::wstring cls = ClassOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (id == 0xFFFF && cls == L"Static") {
            const LRESULT length = Send(child, WM_GETTEXTLENGTH, 0, 0);
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            const LRESULT got = Send(child, WM_GETTEXT, text.size(),
                                     reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(got));
            info.text = text;
        }
        // The text above is taken whether or not its control is visible; buttons and icon count
        // only when they can be seen.
        if (!(style & WS_VISIBLE)) continue;
        if (cls == L"Button") info.buttons.push_back(id);
        // Wine keeps the icon static of a box without icon, empty.
        if (cls == L"Static" && (style & SS_TYPEMASK) == SS_ICON && Send(child, STM_GETICON, 0, 0))
            info.icon = true;
    }
    return info;
}

void Qinghe::CloseMessageBox(HWND box) {
    // Sends the box what a press of its OK button would, without needing the mouse or the focus.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    if (!WaitUntil([&] { return !IsWindow(box); }))
        throw Failure("the message box did not close");
}

RECT Qinghe::ClientOnScreen() const {
    RECT r{};
    GetClientRect(window_, &r);
    // The RECT is handed over as its two corner points, hence the count of 2. A null target window
    // stands for screen coordinates; ControlInClient maps the other way.
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT Qinghe::ControlInClient(int id) const {
    RECT r{};
    GetWindowRect(Control(id), &r);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

COLORREF Qinghe::SelectorColour() const {
    RECT r{};
    GetWindowRect(Control(IDC_COMBO_QQ), &r);
    // The field inside its frame, left of the drop-down arrow.
    RECT field{r.left + 3, r.top + 3, r.right - GetSystemMetrics(SM_CXVSCROLL) - 3, r.bottom - 3};
    return DominantColour(field);
}

COLORREF Qinghe::WaitForSelectorColour(COLORREF colour, Ms timeout) const {
    // Returns the last colour read even on timeout, so a test can compare it and report what was
    // there instead.
    COLORREF seen = CLR_INVALID;
    WaitUntil([&] { return (seen = SelectorColour()) == colour; }, timeout);
    return seen;
}

// ---- the screen

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

COLORREF Pixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

COLORREF DominantColour(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return CLR_INVALID;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height asks for rows from the top down. At 32 bits a row needs no padding, so the
    // pixels form one run of w * h values.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    // CAPTUREBLT includes layered windows, which a plain copy may miss.
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    // GDI may batch its drawing calls, so they are flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    std::map<DWORD, int> counts;
    const DWORD* px = static_cast<const DWORD*>(bits);
    // The top byte carries no colour and is masked off, otherwise equal colours could be counted
    // apart.
    for (int i = 0; i < w * h; ++i) ++counts[px[i] & 0xFFFFFF];
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](auto& a, auto& b) { return a.second < b.second; });
    const DWORD bgr = best->first;  // DIB pixels are 0x00RRGGBB
    // COLORREF has red in the lowest byte, so the order is turned round: pixel 0x0000A050 becomes
    // RGB(0, 160, 80), which is 0x0050A000.
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

std::string ColourName(COLORREF c) {
    if (c == CLR_INVALID) return "none";
    return "RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
}

// ---- the clipboard

namespace {

// Whoever filled the clipboard may still hold it open for a moment.
bool OpenClipboardSoon() {
    return WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 1000ms);
}

}  // namespace

void PutTextOnClipboard(const std::wstring& text) {
    if (!OpenClipboardSoon()) throw Failure("cannot open the clipboard");
    EmptyClipboard();
    // Counts the terminating null, which CF_UNICODETEXT requires: "ab" takes 6 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    CopyMemory(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
    // failure.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    CloseClipboard();
}

std::optional<Picture> ClipboardPicture() {
    if (!OpenClipboardSoon()) throw Failure("cannot open the clipboard");
    // Stays empty when the clipboard has no CF_DIB. A picture in a format not handled below is
    // still returned with its size, but with empty bits.
    std::optional<Picture> picture;
    if (HANDLE h = GetClipboardData(CF_DIB)) {
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(h));
        if (header) {
            Picture p;
            p.width = header->biWidth;
            p.height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
            p.bottomUp = header->biHeight > 0;
            p.bitCount = header->biBitCount;
            // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 +
            // 31) / 32 = 4 words, so 16 bytes for 15 bytes of data.
            p.stride = ((static_cast<size_t>(p.width) * p.bitCount + 31) / 32) * 4;
            // Uncompressed true colour only; three masks follow a BI_BITFIELDS header.
            const bool trueColour = (p.bitCount == 24 || p.bitCount == 32) &&
                                    (header->biCompression == BI_RGB ||
                                     header->biCompression == BI_BITFIELDS);
            if (trueColour) {
                // Separate masks follow only the plain 40-byte header; larger header versions
                // contain them and are already covered by biSize.
                const size_t masks = header->biCompression == BI_BITFIELDS &&
                                             header->biSize == sizeof(BITMAPINFOHEADER)
                                         ? 3 * sizeof(DWORD)
                                         : 0;
                const size_t table = header->biClrUsed * sizeof(RGBQUAD);
                const BYTE* bits = reinterpret_cast<const BYTE*>(header) + header->biSize +
                                   masks + table;
                const size_t size = p.stride * p.height;
                // The copy is made only if the memory block really holds header, masks, colour
                // table and all rows, so a short block leaves bits empty instead of being read
                // past its end.
                if (GlobalSize(h) >= header->biSize + masks + table + size)
                    p.bits.assign(bits, bits + size);
            }
            GlobalUnlock(h);
            picture = std::move(p);
        }
    }
    CloseClipboard();
    return picture;
}

COLORREF Picture::At(int x, int y) const {
    if (bits.empty() || x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    // Here y counts from the top, but a bottom-up picture stores its last row first: with height
    // 10, y = 0 is row 9.
    const size_t row = static_cast<size_t>(bottomUp ? height - 1 - y : y);
    const BYTE* px = bits.data() + row * stride + static_cast<size_t>(x) * (bitCount / 8);
    // A pixel is stored as blue, green, red, the reverse of RGB's arguments.
    return RGB(px[2], px[1], px[0]);
}

COLORREF Picture::Dominant(const RECT& r) const {
    std::map<COLORREF, int> counts;
    // Points outside the picture count as CLR_INVALID, so that is the result if they outnumber
    // each single colour. A rectangle without area gives CLR_INVALID too.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ++counts[At(x, y)];
    if (counts.empty()) return CLR_INVALID;
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
               return a.second < b.second;
           })->first;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buf[256];
    const int n = GetClassNameW(hwnd, buf, 256);
    return std::wstring(buf, n > 0 ? n : 0);
}

std::wstring TitleOf(HWND hwnd) {
    wchar_t buf[1024];
    // Reads the title kept by the system without sending the window a message, so a busy or hung
    // window cannot block it. Titles longer than 1023 characters are cut.
    const int n = InternalGetWindowText(hwnd, buf, 1024);
    return std::wstring(buf, n > 0 ? n : 0);
}

}  // namespace e2e
