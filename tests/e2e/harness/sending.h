// What the capture-and-send tests share: the keys a whole send types, the
// pastes the fake desktop logged, and the steps that set a send up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace e2e {

// Ctrl+V, Alt+S and Ctrl+Enter as the chosen window receives them.
std::vector<KeyMessage> SentTo(const std::string& window);
// Ctrl+V, then Enter alone: the newer client's send.
std::vector<KeyMessage> PasteThenEnter(const std::string& window);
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
// "刷新" with one chat open, titled 张三: it is listed and chosen.
void ListTheOneChat(Qinghe& app, HWND chat);
void CheckHide(Qinghe& app);
// Waits until 青禾's run of "截屏并发送" is over, after which nothing of it
// can follow (no key, no message): the help menu's "使用帮助", which 青禾
// ignores while a run lasts, is posted until it takes effect, and its
// message closed again. False when the run is still on after kTimeout.
bool WaitUntilTheRunIsOver(Qinghe& app);
// True once 青禾 has handled all input posted to it before this call and
// showed no message box for it; the probe's own box is closed again. The
// probe is the help menu's "使用帮助", posted after that input: a box the
// input shows is up before the probe is handled (the probe then opens a
// second box inside its loop) or, after a walk, before the probe 青禾 kept
// for then. While a run lasts, its controls greyed, the probe is dropped
// and posted again. A timer comes only once no input waits: wait first for
// what the timer's handling shows (a list filled, say), then ask this.
bool NoMessageBoxOnceHandled(Qinghe& app);
// Posts input to 青禾 again and again while going() holds, each time waiting
// up to a second for it to take effect (its "刷新" button shown pressed and
// released again): how many were posted, and how many of those came late. A
// thread blocked in a call to another thread still answers sent messages, so
// only posted input tells whether 青禾 keeps answering.
// Whether one posted input took effect within the bound.
bool AnswersPostedInput(const Qinghe& app, Ms bound);
// Waits until 青禾 has taken in the window events that came so far and had
// its turn to follow up on them: input posted after them takes effect (they
// come first), then, once `settle` has passed from there, again (the update
// comes on a timer, which 青禾 handles once it has no input left). An update
// that changes nothing shows nothing outside, so the settle time is the one
// time left in it, counted from the moment the events are known in.
bool WaitUntilFollowedUp(const Qinghe& app, Ms settle);
struct PostedInput {
    int posted = 0, late = 0;
    Ms slowest{0};  // the longest one in time took to take effect, as measured here
};
PostedInput PostInputWhile(const Qinghe& app, const std::function<bool()>& going);
// The same with no bound of time: one comes late when it takes effect only
// once tooLate() holds (say, once the busy thread 青禾 must not wait for is
// free again, or once the step 青禾 must answer during is over), or not at
// all. No machine is too slow for it, and a freeze that lasts until then is
// caught however short.
PostedInput PostInputWhile(const Qinghe& app, const std::function<bool()>& going,
                           const std::function<bool()>& tooLate);

}  // namespace e2e
