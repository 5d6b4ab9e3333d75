// The list of QQ chat windows that "刷新" puts into ComboQQ昵称.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"

namespace chat_list {

// The two generations of the QQ client, told apart by their windows.
enum class Client : std::uint8_t {
    kNone,      // not a QQ chat window
    kClassic,   // windows of class "TXGuiFoundation"
    kChromium,  // QQ 9.9 and later: "Chrome_WidgetWin_1" windows of a QQ.exe process
};

// The class of every Chromium browser and Electron app too: only the
// process's image file tells QQ's windows from theirs.
inline constexpr wchar_t kChromiumWindowClass[] = L"Chrome_WidgetWin_1";
inline constexpr wchar_t kChromiumClientImage[] = L"qq.exe";  // any case

struct Entry {
    std::wstring text;       // the title as read, untrimmed
    desktop::Window window;  // 0 for the prompt entry
    bool operator==(const Entry&) const = default;
};

// A window the walk judged by its title, listed or not, hidden or not, as it
// was read then: a look at these tells whether the list is still true without
// walking the whole desktop again.
struct Candidate {
    desktop::Window window;
    std::wstring title;
    bool visible;
    Client client = Client::kClassic;  // whose kind of window it is
    bool operator==(const Candidate&) const = default;
};

struct Listing {
    std::vector<Entry> entries;       // in display order; the prompt entry is last
    std::vector<Candidate> candidates;  // in the walk's order, topmost first
    int selected = 0;                 // index into entries
    const wchar_t* message = nullptr; // shown after the list is filled, or none
};

// Walks the desktop's QQ windows and decides what the selector shows.
Listing ListChatWindows();

// Whether a title of a "TXGuiFoundation" window names a chat.
bool IsChatTitle(std::wstring_view title);

// Whose kind of window a class is. kChromium only says the class may be the
// newer client's: its windows also belong to a process of IsQQImage.
Client ClientOfClass(std::wstring_view className);
// Whether a process's image file, a full path, is QQ.exe.
bool IsQQImage(std::wstring_view imagePath);
// Whether a window of that client's kind, with this title and visibility, is
// one of its chats. The newer client keeps hidden windows ready for chats to
// come, and its main window, titled "QQ", never names a contact.
bool IsChat(Client client, std::wstring_view title, bool visible);
// All of it at once: which client's chat window this is, or kNone.
Client ChatClient(std::wstring_view className, std::wstring_view processImage,
                  std::wstring_view title, bool visible);
// The same, for a window as it is now.
Client ChatClientOf(desktop::Window window);

// The keys that make each client paste, then send what is in its input box.
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkLeftAlt = 0xA4;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkV = 0x56;
inline constexpr std::uint8_t kVkS = 0x53;

// Modifier down, key down, modifier up, key up; with no modifier (0), the
// key alone, down and up.
struct Chord {
    std::uint8_t modifier;
    std::uint8_t key;
};
inline constexpr Chord kPasteChord{kVkControl, kVkV};
// In order, with nothing between them. The classic client sends on Alt+S or
// on Ctrl+Enter, whichever its user set; the newer one sends on Enter, its
// default, where Ctrl+Enter would only add a line.
std::span<const Chord> SendChords(Client client);

// The selector's background for its current text.
std::uint32_t SelectorColour(std::wstring_view selectedText);

inline constexpr std::uint32_t kPromptColour = 0x000000FF;  // red
inline constexpr std::uint32_t kChosenColour = 0x00FF00FF;  // magenta

}  // namespace chat_list
