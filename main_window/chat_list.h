// The list of QQ chat windows that "刷新" puts into ComboQQ昵称, and the one
// judgement of a window that both the list and the check before each key use.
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
    kNone,     // not a QQ chat window
    kClassic,  // windows of class "TXGuiFoundation"
    kQQNT,     // today's QQ, 9.9 and later, built on Chromium: "Chrome_WidgetWin_1"
               // windows of a QQ.exe process
};

inline constexpr wchar_t kClassicWindowClass[] = L"TXGuiFoundation";
// The class of every Chromium browser and Electron app too: only the
// process's image file tells QQ's windows from theirs.
inline constexpr wchar_t kQQNTWindowClass[] = L"Chrome_WidgetWin_1";

// Where the name a chat is listed under comes from.
enum class NameSource : std::uint8_t {
    kTitle,  // the window's stored caption, as read
    kPage,   // the conversation header on today's client's page
};

// What one window is, as far as the program cares.
struct Judgement {
    Client client = Client::kNone;  // whose kind of window; kNone for any other program's
    bool chat = false;              // one of that client's chats
    std::wstring name;              // the chat's name as listed, untrimmed
    NameSource namedBy = NameSource::kTitle;
    bool operator==(const Judgement&) const = default;
};

// What is read of a window to judge it. The page is read only where
// ReadsPage says so; unread, it is unreadable.
struct Facts {
    Client client = Client::kNone;  // by its class, and where the client says, its process
    std::wstring title;
    bool visible = false;
    bool taskbarButton = false;  // read where the client's rule needs it
    desktop::PageName page;
};

// Whether a window's page is worth reading: a window of a client whose page
// names its chats, which that client's rules let through by its title and
// taskbar button. A browser's windows are never QQ's.
bool ReadsPage(const Facts& facts);

// The judgement from what was read. The client's own windows that are no
// chats (its viewers, tools, a chat's history), by their titles, stay none
// whatever their pages show; of the rest, a page that names a conversation
// names the chat, and elsewhere the title decides.
Judgement Judged(const Facts& facts);

// The conversation a page's header names, as listed and compared: a group's
// header ends in its member count, "(9)", which changes as people join.
std::wstring_view WithoutMemberCount(std::wstring_view headerName);

// How long "刷新" waits for the pages it reads, under one deadline: a first
// read can find today's client's page not built yet, and then reads it once
// more half a second later; under Wine a read of even a small page takes
// about a second. The program handles its events meanwhile, and a click on
// "截屏并发送" then waits for the walk.
inline constexpr double kRefreshPageSeconds = 2.5;

// What a walk learns of the processes: a browser may hold hundreds of windows
// of today's client's class. The first of them are each asked their process,
// and each process its image once; past them the system's process list is read
// once, and with no QQ.exe running no further window is asked at all. So a
// single check asks its window's process alone. Only today's client asks.
struct ProcessAnswers {
    int asked = 0;                          // windows asked their process before the list
    bool listed = false;                    // the process list was read
    std::vector<std::uint32_t> qq, others;  // as asked, then QQ.exe's as listed
};
// The process list costs as much as this many windows asked (under Wine,
// about 3 ms either way), so smaller desktops never read it.
inline constexpr int kWindowsAskedBeforeTheList = 256;

// A window's facts as they are now, all but its page. A walk shares one
// ProcessAnswers over its windows; a single check asks afresh.
Facts ReadFacts(desktop::Window window, ProcessAnswers& processes);
Facts ReadFacts(desktop::Window window);

struct Entry {
    std::wstring text;       // the name as listed
    desktop::Window window;  // 0 for the prompt entry
    NameSource namedBy = NameSource::kTitle;
    bool operator==(const Entry&) const = default;
};

// Before each key of a run: the client whose chat the entry's window still
// is, under the entry's name, as far as its title and state tell; kNone when
// it is no longer one. A closed chat's handle may have been reused by another window (a
// browser's has today's client's class), today's client hides a closed
// chat's window for later, and QQ's merged chat window renames itself to the
// contact whose tab is active. An entry named by its page is checked by its
// page too, with PageStillNames.
Client ChatClientNow(const Entry& entry);

// Right before a key: whether the page of an entry named by it still names
// exactly its conversation. One read of the header found at "刷新", one
// round trip; where that header is gone or names another, one search of the
// page more; both within `seconds`, with the program's events handled, and
// the search only while goesOn() holds. An entry named by its title passes.
bool PageStillNames(const Entry& entry, double seconds, bool (*goesOn)());

// A window the walk judged to be a client's, listed or not, hidden or not,
// as it was read then: a look at these tells whether the list is still true
// without walking the whole desktop again.
struct Candidate {
    desktop::Window window;
    std::wstring title;
    bool visible;
    bool visibilityCounts;   // showing or hiding it can change how it is judged
    desktop::PageName page;  // as the walk read it, for today's client's windows with one
    bool operator==(const Candidate&) const = default;
};

struct Listing {
    std::vector<Entry> entries;         // in display order; the prompt entry is last
    std::vector<Candidate> candidates;  // in the walk's order, topmost first
    int selected = 0;                   // index into entries
    const wchar_t* message = nullptr;   // shown after the list is filled, or none
};

// Walks the desktop's QQ windows and decides what the selector shows,
// reading today's client's pages meanwhile, with the program's events
// handled; the gate holds back what may not happen meanwhile. Given the
// candidates of the walk before, a window's page is read again only where
// the window is new or its title or visibility changed since: a page read is
// a round trip into QQ, and reading one makes QQ's process create windows of
// its own, whose events would start the next walk.
Listing ListChatWindows(const std::vector<Candidate>* known = nullptr);

// Whether a window that another program just created, showed, hid or renamed
// can change the list: one of a client's windows. Wine's UI Automation makes
// a window in the client's process for each page read; it is none of those.
bool MayBeListed(desktop::Window window);

// The entry chosen for the user: the only chat when there is just one,
// otherwise the prompt entry, last.
int ChosenForTheUser(const std::vector<Entry>& entries);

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
// on Ctrl+Enter, whichever its user set; today's client sends on Enter, its
// default, where Ctrl+Enter would only add a line.
std::span<const Chord> SendChords(Client client);

// The selector's background for its current text.
std::uint32_t SelectorColour(std::wstring_view selectedText);

inline constexpr std::uint32_t kPromptColour = 0x000000FF;  // red
inline constexpr std::uint32_t kChosenColour = 0x00FF00FF;  // magenta

}  // namespace chat_list
