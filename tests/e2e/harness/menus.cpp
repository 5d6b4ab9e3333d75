#include "harness/menus.h"

#include <algorithm>

namespace e2e {
namespace {

constexpr UINT kSendTimeoutMs = 2000;

LRESULT SendOrThrow(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result))
        throw Failure("no answer to message " + std::to_string(msg));
    return static_cast<LRESULT>(result);
}

// The lParam the system gives a key message: repeat count 1 and scan code,
// plus the flags of the kind of message.
LPARAM KeyData(UINT vk, LPARAM flags) {
    return 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16) | flags;
}
constexpr LPARAM kReleased = static_cast<LPARAM>(0xC0000000u);  // previous state, transition

bool OpenClipboardRetrying() {
    // 青禾 itself may hold the clipboard for a moment.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    return false;
}

// Where a Windows path lies on the Unix side: only Wine can tell.
std::string UnixPath(const std::wstring& windowsPath) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) throw Failure("not running under Wine: no browser stand-in");
    char* unix = toUnix(windowsPath.c_str());
    if (!unix) throw Failure("no Unix path for " + Utf8(windowsPath));
    std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

constexpr wchar_t kWineBrowserKey[] = L"Software\\Wine\\WineBrowser";
constexpr wchar_t kBrowsersValue[] = L"Browsers";

}  // namespace

void WalkMenuBar(HWND window, std::initializer_list<UINT> keys) {
    // What Alt or F10 comes to in the window's default handling. Wine's combo
    // box keeps both keys from it, so they cannot be pressed in Form截屏,
    // whose selector has the focus.
    PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    // The menu loop reads these from the queue in the order they were posted.
    for (UINT vk : keys) {
        PostMessageW(window, WM_KEYDOWN, vk, KeyData(vk, 0));
        PostMessageW(window, WM_KEYUP, vk, KeyData(vk, kReleased));
    }
}

std::vector<HWND> WindowsOfClass(DWORD processId, const wchar_t* className) {
    std::vector<HWND> found;
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, className, nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == processId && IsWindowVisible(w)) found.push_back(w);
    }
    return found;
}

std::wstring TextOf(HWND hwnd) {
    const LRESULT length = SendOrThrow(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got =
        SendOrThrow(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

void ReplaceInEdit(HWND edit, int start, int end, const std::wstring& text) {
    if (start < 0) start = end = static_cast<int>(SendOrThrow(edit, WM_GETTEXTLENGTH, 0, 0));
    SendOrThrow(edit, EM_SETSEL, static_cast<WPARAM>(start), end);
    SendOrThrow(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboardRetrying()) throw Failure("the clipboard stayed busy");
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Up to the NUL, never past the memory block.
            const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
            size_t length = 0;
            while (length < capacity && chars[length]) ++length;
            text.emplace(chars, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool ClipboardHas(UINT format) { return IsClipboardFormatAvailable(format); }

void PutPictureOnClipboard() {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 4;
    header.biHeight = 4;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const SIZE_T pixels = 4 * 4 * 4;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + pixels);
    if (!memory) throw Failure("out of memory for a picture");
    CopyMemory(GlobalLock(memory), &header, sizeof header);
    GlobalUnlock(memory);
    if (!OpenClipboardRetrying()) {
        GlobalFree(memory);
        throw Failure("the clipboard stayed busy");
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_DIB, memory) != nullptr;
    CloseClipboard();
    if (!placed) {
        GlobalFree(memory);
        throw Failure("could not put a picture on the clipboard");
    }
}

std::optional<DWORD> WaitForExit(HANDLE process, Ms timeout) {
    if (WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// ---- BrowserStandIn

BrowserStandIn::BrowserStandIn() {
    static int count = 0;
    const std::wstring base = GetConfig().workDir + L"\\browser" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++count);
    script_ = base + L".sh";
    log_ = base + L".log";
    DeleteFileW(log_.c_str());
    WriteWhole(log_, "");
    const std::string unixLog = UnixPath(log_), unixScript = UnixPath(script_);
    // winebrowser splits its setting at commas and each piece like a command
    // line; the script quotes the log's path.
    if ((unixScript + unixLog).find_first_of(",\"'") != std::string::npos)
        throw Failure("the work folder's path cannot go into the browser stand-in");
    // One line a run: the number of arguments, then each one after a tab.
    WriteWhole(script_, "printf '%s' \"$#\" >>'" + unixLog + "'\n" +
                                "printf '\\t%s' \"$@\" >>'" + unixLog + "'\n" +
                                "printf '\\n' >>'" + unixLog + "'\n");

    const std::wstring command = L"/bin/sh \"" + Wide(unixScript) + L"\"";

    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kWineBrowserKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        &disposition) != ERROR_SUCCESS) {
        throw Failure("cannot open winebrowser's settings");
    }
    createdKey_ = disposition == REG_CREATED_NEW_KEY;
    DWORD size = 0;
    if (RegQueryValueExW(key_, kBrowsersValue, nullptr, &previousType_, nullptr, &size) ==
        ERROR_SUCCESS) {
        previous_.emplace(size);
        RegQueryValueExW(key_, kBrowsersValue, nullptr, &previousType_, previous_->data(), &size);
    }
    RegSetValueExW(key_, kBrowsersValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}

BrowserStandIn::~BrowserStandIn() {
    if (previous_) {
        RegSetValueExW(key_, kBrowsersValue, 0, previousType_, previous_->data(),
                       static_cast<DWORD>(previous_->size()));
    } else {
        RegDeleteValueW(key_, kBrowsersValue);
    }
    RegCloseKey(key_);
    if (createdKey_) RegDeleteKeyW(HKEY_CURRENT_USER, kWineBrowserKey);
    DeleteFileW(script_.c_str());
}

std::vector<std::vector<std::wstring>> BrowserStandIn::Calls() const {
    std::vector<std::vector<std::wstring>> calls;
    const std::string log = ReadShared(log_).value_or("");
    size_t start = 0;
    // Only whole lines: the script may be writing the last one.
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        std::vector<std::wstring> fields;
        size_t from = start;
        for (size_t tab; (tab = log.find('\t', from)) < end; from = tab + 1)
            fields.push_back(Wide(log.substr(from, tab - from)));
        fields.push_back(Wide(log.substr(from, end - from)));
        // The count first: printf prints its format once even with no arguments.
        const size_t count = std::min<size_t>(std::stoul(fields[0]), fields.size() - 1);
        calls.emplace_back(fields.begin() + 1, fields.begin() + 1 + static_cast<ptrdiff_t>(count));
    }
    return calls;
}

bool BrowserStandIn::WaitForCalls(size_t count, Ms timeout) const {
    return WaitUntil([&] { return Calls().size() >= count; }, timeout);
}

}  // namespace e2e
