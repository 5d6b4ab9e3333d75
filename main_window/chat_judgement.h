// Which windows are QQ chats, whose and under which name: one judgement of a
// window from what is read of it, made for the list at "刷新" and again for
// the chosen chat before each key (chosen_chat.h). The two clients are rows
// of one table, in chat_judgement.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "desktop/desktop.h"
#include "main_window/chat_keys.h"
#include "main_window/process_lookup.h"

namespace chat_judgement {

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
    // No chat, but the main window of a client whose page names its chats,
    // showing no conversation: where nothing is listed, the user is asked to
    // open one there.
    bool mainWindowWithoutChat = false;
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

// A window's facts as they are now, all but its page. A walk shares one
// process_lookup::Answers over its windows; a single check asks afresh.
Facts ReadFacts(desktop::Window window, process_lookup::Answers& processes);
Facts ReadFacts(desktop::Window window);

// Whether a window's page is worth reading: a window of a client whose page
// names its chats, which that client's rules let through by its title and
// taskbar button. A browser's windows are never QQ's.
bool ReadsPage(const Facts& facts);

// The judgement from what was read. The client's own windows that are no
// chats (its viewers, tools, a chat's history), by their titles, stay none
// whatever their pages show; of the rest, a page that names a conversation
// names the chat, and elsewhere the title decides.
Judgement Judged(const Facts& facts);

// The conversation a page names, as listed and compared; empty where it
// names none. A group's header ends in its member count, "(9)", which changes
// as people join: it is no part of the name.
std::wstring_view ConversationOn(const desktop::PageName& page);
std::wstring_view WithoutMemberCount(std::wstring_view headerName);

// Whether the window is one of a client's, chat or not, by its class and
// process: only those can be listed. Wine's UI Automation makes a window in
// the client's process for each page read; it is none of those.
bool IsClientsWindow(desktop::Window window);

// Whether showing or hiding the client's windows can change how they are
// judged: the classic client's rule has no visibility test.
bool VisibilityCounts(Client client);

// The chords that send what the client's input box holds, in order.
std::span<const chat_keys::Chord> SendChords(Client client);

}  // namespace chat_judgement
