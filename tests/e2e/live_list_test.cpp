// After the first "刷新" the selector follows the desktop by itself: chat
// windows that open, close or change their title appear, leave or are renamed
// without a click and without a message box, and the user's choice is kept
// or dropped, never moved to another chat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::ColourName;
using namespace std::chrono_literals;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Longer than 青禾 lets window events settle before it updates, counted from
// the moment they are known to have come in: to be sure an update did not
// come.
constexpr e2e::Ms kLongerThanAnUpdate = 1500ms;

const e2e::Entry kPromptEntry{texts::kPromptEntry, nullptr};

// The entries in any order (the order follows the Z-order, which "刷新"'s own
// tests cover), the prompt entry last, and the selected one.
bool Holds(const e2e::Qinghe& app, std::vector<e2e::Entry> chats, const e2e::Entry& selected) {
    std::vector<e2e::Entry> entries = app.Entries();
    const int index = app.Selection();
    if (entries.empty() || !(entries.back() == kPromptEntry)) return false;
    if (index < 0 || index >= static_cast<int>(entries.size()) || !(entries[index] == selected))
        return false;
    entries.pop_back();
    auto byData = [](const e2e::Entry& a, const e2e::Entry& b) { return a.data < b.data; };
    std::sort(entries.begin(), entries.end(), byData);
    std::sort(chats.begin(), chats.end(), byData);
    return entries == chats;
}

bool WaitToHold(const e2e::Qinghe& app, const std::vector<e2e::Entry>& chats,
                const e2e::Entry& selected) {
    return e2e::WaitUntil([&] { return Holds(app, chats, selected); });
}

std::string Shown(const e2e::Qinghe& app) {
    return testing::PrintToString(app.Entries()) + " selected " + std::to_string(app.Selection());
}

// The first "刷新": on an empty desktop it says so, and that box is closed.
// With the newer client's main window alone, its page unread, it says that.
void FirstRefresh(e2e::Qinghe& app, bool desktopEmpty,
                  const wchar_t* message = texts::kNoChatWindowMessage) {
    app.Click(IDC_COMMAND_REFRESH);
    if (!desktopEmpty) return;
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->text, message);
    app.CloseMessageBox(box->hwnd);
}

void ShowDropDown(const e2e::Qinghe& app, bool show) {
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutW(app.Control(IDC_COMBO_QQ), CB_SHOWDROPDOWN, show, 0,
                                    SMTO_ABORTIFHUNG, 2000, &result));
}

bool DroppedDown(const e2e::Qinghe& app) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(app.Control(IDC_COMBO_QQ), CB_GETDROPPEDSTATE, 0, 0,
                               SMTO_ABORTIFHUNG, 2000, &result) &&
           result;
}

TEST(LiveChatList, NothingFollowsBeforeTheFirstRefresh) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三", "later").Start();
    e2e::Qinghe app;
    app.Start();

    qq.Open("alice");
    ASSERT_TRUE(e2e::WaitUntilFollowedUp(app, kLongerThanAnUpdate));
    EXPECT_TRUE(app.Entries().empty()) << Shown(app);
}

// Opened after an empty "刷新": listed, and chosen while it is the only one;
// a second one is listed and the choice stays.
TEST(LiveChatList, ChatsOpenedLaterAppearAndTheChoiceStays) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三", "later").Chat("bob", L"李四", "later").Start();
    e2e::Qinghe app;
    app.Start();
    FirstRefresh(app, true);
    EXPECT_EQ(app.WaitForSelectorColour(kRed), kRed);

    qq.Open("alice");
    const e2e::Entry alice{L"张三", qq.Hwnd("alice")};
    EXPECT_TRUE(WaitToHold(app, {alice}, alice)) << Shown(app);
    EXPECT_EQ(app.WaitForSelectorColour(kMagenta), kMagenta);

    qq.Open("bob");
    const e2e::Entry bob{L"李四", qq.Hwnd("bob")};
    EXPECT_TRUE(WaitToHold(app, {alice, bob}, alice)) << Shown(app);
    EXPECT_EQ(app.WaitForSelectorColour(kMagenta), kMagenta);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

// The chosen chat closes: back to the prompt entry, red, even with one chat
// left, and a capture then sends nothing anywhere.
TEST(LiveChatList, ChosenChatClosedDropsTheChoice) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Chat("bob", L"李四").Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, qq.Hwnd("alice"));
    const e2e::Entry alice{L"张三", qq.Hwnd("alice")}, bob{L"李四", qq.Hwnd("bob")};
    ASSERT_TRUE(WaitToHold(app, {alice, bob}, alice)) << Shown(app);
    EXPECT_EQ(app.WaitForSelectorColour(kMagenta), kMagenta);

    qq.Close("alice");
    EXPECT_TRUE(WaitToHold(app, {bob}, kPromptEntry)) << Shown(app);
    EXPECT_EQ(app.WaitForSelectorColour(kRed), kRed);
    ASSERT_TRUE(e2e::WaitUntilFollowedUp(app, kLongerThanAnUpdate));
    EXPECT_TRUE(app.MessageBoxes().empty());
    EXPECT_TRUE(Holds(app, {bob}, kPromptEntry))
        << "the single chat left was chosen: " << Shown(app);

    app.Click(IDC_COMMAN_CAPTURE);
    const auto told = app.WaitForMessageBox(10s);
    ASSERT_TRUE(told) << "the capture said nothing";
    EXPECT_TRUE(qq.Keys().empty()) << testing::PrintToString(qq.Keys());
    app.CloseMessageBox(told->hwnd);
}

// The merged chat window turns to another contact: renamed in the list, and
// the choice made under the old name is dropped.
TEST(LiveChatList, ChosenChatRetitledDropsTheChoice) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Start();
    e2e::Qinghe app;
    app.Start();
    FirstRefresh(app, false);
    const e2e::Entry alice{L"张三", qq.Hwnd("alice")};
    ASSERT_TRUE(WaitToHold(app, {alice}, alice)) << Shown(app);

    qq.Retitle("alice", L"王五");
    const e2e::Entry renamed{L"王五", qq.Hwnd("alice")};
    EXPECT_TRUE(WaitToHold(app, {renamed}, kPromptEntry)) << Shown(app);
    EXPECT_EQ(app.WaitForSelectorColour(kRed), kRed);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

// A classic chat window hidden and shown again is listed all along, and stays
// chosen.
TEST(LiveChatList, HiddenClassicChatStaysListedAndChosen) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Chat("bob", L"李四", "later").Start();
    e2e::Qinghe app;
    app.Start();
    FirstRefresh(app, false);
    const e2e::Entry alice{L"张三", qq.Hwnd("alice")};
    ASSERT_TRUE(WaitToHold(app, {alice}, alice)) << Shown(app);

    qq.Hide("alice");
    qq.Show("alice");
    qq.Hide("alice");
    qq.Open("bob");  // a change that surely shows, after the others
    const e2e::Entry bob{L"李四", qq.Hwnd("bob")};
    EXPECT_TRUE(WaitToHold(app, {alice, bob}, alice)) << Shown(app);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

// Today's QQ opens a chat by showing a window it kept hidden, and closes it
// by hiding it again; Wine tells another program of neither, so only the look
// at the windows the last walk judged (hidden ones included) finds them. The
// main window, titled "QQ", never shows up.
TEST(LiveChatList, NewerClientsHiddenWindowShownAndHiddenAgain) {
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe")
        .Window("main", L"Chrome_WidgetWin_1", L"QQ")
        .NewerChat("pool", L"张三", "hidden")
        .Start();
    e2e::Qinghe app;
    app.Start();
    FirstRefresh(app, true, texts::kMainWindowShowsNoChatMessage);

    qq.Show("pool");
    const e2e::Entry pool{L"张三", qq.Hwnd("pool")};
    EXPECT_TRUE(WaitToHold(app, {pool}, pool)) << Shown(app);
    EXPECT_EQ(app.WaitForSelectorColour(kMagenta), kMagenta);

    qq.Hide("pool");
    EXPECT_TRUE(WaitToHold(app, {}, kPromptEntry)) << Shown(app);
    EXPECT_EQ(app.WaitForSelectorColour(kRed), kRed);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

// Windows that are no chats stay out: another program's window with a chat's
// title, a hidden classic window with a decoy title.
TEST(LiveChatList, OtherClassesAndDecoysDoNotAppear) {
    e2e::FakeQQ qq;
    qq.Window("notepad", L"Notepad", L"卖家小王", "later")
        .Chat("menu", L"TXMenuWindow", "hidden,later")
        .Chat("float", L"TXFloatingWnd", "later")
        .Chat("carol", L"赵六", "later")
        .Start();
    e2e::Qinghe app;
    app.Start();
    FirstRefresh(app, true);

    qq.Open("notepad");
    qq.Open("menu");
    qq.Open("float");
    qq.Open("carol");  // listed once the others have been judged
    const e2e::Entry carol{L"赵六", qq.Hwnd("carol")};
    EXPECT_TRUE(WaitToHold(app, {carol}, carol)) << Shown(app);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

// An open drop-down is not changed under the user's pointer; the change shows
// once it closes, even with nothing on the desktop to look at again.
TEST(LiveChatList, OpenDropDownWaitsUntilItCloses) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三", "later").Start();
    e2e::Qinghe app;
    app.Start();
    FirstRefresh(app, true);

    ShowDropDown(app, true);
    ASSERT_TRUE(e2e::WaitUntil([&] { return DroppedDown(app); })) << "the drop-down did not open";
    qq.Open("alice");
    const e2e::Entry alice{L"张三", qq.Hwnd("alice")};
    ASSERT_TRUE(e2e::WaitUntilFollowedUp(app, kLongerThanAnUpdate));
    ASSERT_TRUE(DroppedDown(app)) << "the drop-down closed by itself";
    EXPECT_TRUE(Holds(app, {}, kPromptEntry)) << "changed while open: " << Shown(app);

    ShowDropDown(app, false);
    EXPECT_TRUE(WaitToHold(app, {alice}, alice)) << Shown(app);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

// A capture sends to the list it started with: a chat closed meanwhile leaves
// the selector only once the capture is over.
TEST(LiveChatList, CaptureRunsOnTheListItStartedWith) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Chat("bob", L"李四").Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, qq.Hwnd("alice"));
    const e2e::Entry alice{L"张三", qq.Hwnd("alice")}, bob{L"李四", qq.Hwnd("bob")};
    ASSERT_TRUE(WaitToHold(app, {alice, bob}, alice)) << Shown(app);

    app.Click(IDC_COMMAN_CAPTURE);
    qq.Close("bob");
    const e2e::KeyMessage lastKey{"alice", WM_KEYUP, VK_RETURN};
    bool unchanged = true;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            unchanged = unchanged && Holds(app, {alice, bob}, alice);
            const auto keys = qq.Keys("alice");
            return std::find(keys.begin(), keys.end(), lastKey) != keys.end();
        },
        10s))
        << "the capture did not send";
    EXPECT_TRUE(unchanged) << "the list changed during the capture: " << Shown(app);
    EXPECT_TRUE(WaitToHold(app, {alice}, alice)) << Shown(app);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

}  // namespace
