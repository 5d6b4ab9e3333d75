// The chat chosen in the selector, checked during a run against its window
// as it is now, with the judgement that listed it (chat_judgement.h): a
// closed chat's handle may have been reused by another window (a browser's
// has today's client's class), today's client hides a closed chat's window
// for later, QQ's merged chat window renames itself to the contact whose tab
// is active, and today's client's page shows whichever conversation the user
// switched to.
#pragma once

#include "main_window/chat_judgement.h"
#include "main_window/chat_list.h"

namespace chosen_chat {

// Before the chat is brought up: the client whose chat the entry's window may
// still be under the entry's name, by all it shows but its page; kNone when
// it cannot be. Its page is read only right before a key, after the wait
// before it, so that a switch made during that wait counts.
chat_judgement::Client ClientNow(const chat_list::Entry& entry);

// Right before each key: whether the entry's window is still that client's
// chat under the entry's name, by its title or by its page as it was listed.
// A page is read only where the window may still be the chat: first the
// header found at "刷新", one round trip; where that header is gone or names
// another, one search of the page more; both within pageSeconds, with the
// program's events handled, and the search only while goesOn() holds. The
// window is judged as it is after them; false once goesOn() fails.
bool StillTheChat(const chat_list::Entry& entry, chat_judgement::Client client, double pageSeconds,
                  bool (*goesOn)());

}  // namespace chosen_chat
