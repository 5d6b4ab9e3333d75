// What the capture-and-send tests share: the keys a whole send types, the
// pastes the fake desktop logged, and the steps that set a send up.
#pragma once

#include <string>
#include <vector>

#include "harness/harness.h"

namespace e2e {

// Ctrl+V, Alt+S and Ctrl+Enter as the chosen window receives them.
std::vector<KeyMessage> SentTo(const std::string& window);
// The clipboard lines of the fake's log: what each Ctrl+V found.
std::vector<LogEvent> Pastes(const FakeQQ& qq);
// "WIDTHxHEIGHT" of the primary screen, and of the virtual screen, every
// monitor's: as the fake logs a picture's size.
std::string ScreenSize();
std::string VirtualScreenSize();

// Brings a window to the front; throws Failure when it does not get there.
void InFront(HWND window);
// "刷新" with two or more chats open: closes the message and picks the target.
void ListAndPick(Qinghe& app, HWND target);
void CheckHide(Qinghe& app);
// Whether 青禾 handles a message posted to it within the bound (its "刷新"
// button shown pressed and released again). A thread blocked in a call to
// another thread still answers sent messages, so only posted input tells.
bool AnswersPostedInput(const Qinghe& app, Ms bound);

}  // namespace e2e
