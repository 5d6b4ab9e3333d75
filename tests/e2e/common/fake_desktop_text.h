// The text of the files the driver and fake_qq.exe exchange (the scenario, the
// handles and the key log): UTF-8, one record a line, with backslash, tab, CR
// and LF escaped so a title stays in its field. Both sides use these.
#pragma once

#include <windows.h>

#include <string>

namespace fake_desktop_text {

// Posted to a fake window: its thread is busy for wParam milliseconds.
inline constexpr UINT kBusyMessage = WM_APP + 1;
// Posted to a fake window: it puts kCopiedInQQ on the clipboard as its own,
// as QQ does when the user copies from a chat.
inline constexpr UINT kCopyMessage = WM_APP + 2;
inline constexpr wchar_t kCopiedInQQ[] = L"QQ里复制的文字";
// Sent to fake_qq.exe's control window: it opens the scripted window of that
// index (wParam), one marked "later", and returns its handle.
inline constexpr UINT kOpenMessage = WM_APP + 3;
// Sent to fake_qq.exe's control window: at the first question (WM_NULL) to
// the window of index LOWORD(wParam), the one of index HIWORD(wParam) (made
// on a thread of its own) copies kCopiedInQQ and turns busy for lParam
// milliseconds; only then is the question answered.
inline constexpr UINT kPassClipboardMessage = WM_APP + 12;
// Posted to a fake window: it logs the keys it holds ("holds NAME KEYS").
inline constexpr UINT kHeldMessage = WM_APP + 0x23;
// Sent to a fake window: it makes a part of its own, one that is no chat, and
// returns the handle the part's window events name: wParam kMakeChild, a
// child window shown and renamed; kMakeMessageOnly, a message-only window
// shown and renamed; kMakeCaret, a caret in the window shown and hidden.
inline constexpr UINT kMakeMessage = WM_APP + 0x24;
enum MakeWhat : WPARAM { kMakeChild, kMakeMessageOnly, kMakeCaret };

inline std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

inline std::wstring Wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

inline std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c; break;
        }
    }
    return out;
}

inline std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i]) {
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: out += s[i]; break;
        }
    }
    return out;
}

}  // namespace fake_desktop_text
