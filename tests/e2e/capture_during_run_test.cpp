// What the user does while a capture runs: other commands wait for nothing
// and change nothing, and closing 青禾 calls the sending off.
#include <gtest/gtest.h>

#include <vector>

#include "harness/bystanders.h"
#include "harness/harness.h"
#include "harness/menus.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::KeyMessage;
using namespace std::chrono_literals;

// The moments the tests act at: the picture just put on the clipboard (the
// waits before the paste), and the paste just typed (the wait before the send).
void WaitForCapture(DWORD sequenceBefore) {
    if (!e2e::WaitUntil([&] { return GetClipboardSequenceNumber() != sequenceBefore; }))
        throw e2e::Failure("no capture reached the clipboard");
}
void WaitForPaste(const e2e::FakeQQ& qq) {
    if (!e2e::WaitUntil([&] { return qq.Keys().size() >= 4; }))
        throw e2e::Failure("no paste reached the chat");
}

struct Command {
    const char* what;
    int id;
    bool button;  // a posted click on the control; else a menu command
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.what; }

class CommandDuringARun : public testing::TestWithParam<Command> {};

TEST_P(CommandDuringARun, IsIgnored) {
    const Command& c = GetParam();
    e2e::FakeQQ qq;
    qq.Chat("bob", L"李四").Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, qq.Hwnd("alice"));
    const auto entries = app.Entries();
    const int selection = app.Selection();
    e2e::InFront(app.Window());

    auto issue = [&] {
        if (c.button) app.Click(c.id);
        else PostMessageW(app.Window(), WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    };
    const DWORD sequence = GetClipboardSequenceNumber();
    app.Click(IDC_COMMAN_CAPTURE);
    WaitForCapture(sequence);
    issue();
    WaitForPaste(qq);
    issue();
    bool boxSeen = false;
    EXPECT_TRUE(e2e::WaitUntil([&] {
        boxSeen = boxSeen || !app.MessageBoxes().empty();
        return qq.Keys().size() >= 12 && IsWindowVisible(app.Window());
    })) << testing::PrintToString(qq.Keys());
    EXPECT_FALSE(boxSeen) << "a message box during the run";

    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
    EXPECT_EQ(e2e::Pastes(qq).size(), 1u);
    // Nor was it kept for later.
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
    EXPECT_EQ(app.Entries(), entries);
    EXPECT_EQ(app.Selection(), selection);
}

INSTANTIATE_TEST_SUITE_P(
    Run, CommandDuringARun,
    testing::Values(Command{"refresh_click", IDC_COMMAND_REFRESH, true},
                    Command{"menu_to_sellers", IDM_MAIN_M1, false},
                    Command{"menu_help", IDM_MAIN_M31, false}),
    [](const testing::TestParamInfo<Command>& param) { return std::string(param.param.what); });

struct Closing {
    const char* what;
    bool afterPaste;  // else before it, in the waits after the capture
    bool hide;
};

void PrintTo(const Closing& c, std::ostream* os) { *os << c.what; }

class CloseDuringARun : public testing::TestWithParam<Closing> {};

TEST_P(CloseDuringARun, SendsNothingMoreAndEnds) {
    const Closing& c = GetParam();
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    if (c.hide) e2e::CheckHide(app);
    e2e::InFront(app.Window());

    e2e::KeyWatch everyKey;
    const DWORD sequence = GetClipboardSequenceNumber();
    app.Click(IDC_COMMAN_CAPTURE);
    if (c.afterPaste) WaitForPaste(qq);
    else WaitForCapture(sequence);
    const size_t keysAtClose = everyKey.Keys().size();
    PostMessageW(app.Window(), WM_CLOSE, 0, 0);

    bool boxSeen = false;
    EXPECT_TRUE(e2e::WaitUntil([&] {
        boxSeen = boxSeen || !app.MessageBoxes().empty();
        return !app.Running();
    })) << "still running after the close";
    EXPECT_FALSE(boxSeen);
    // Ended: every key it ever synthesized has passed the hook, and the
    // chat has logged each of those that reached it.
    e2e::WaitUntil([&] { return qq.Keys().size() >= everyKey.Keys().size(); });
    auto expected = e2e::SentTo("alice");
    expected.resize(c.afterPaste ? 4 : 0);
    EXPECT_EQ(qq.Keys(), expected);
    EXPECT_EQ(everyKey.Keys().size(), keysAtClose);
}

INSTANTIATE_TEST_SUITE_P(
    Run, CloseDuringARun,
    testing::Values(Closing{"before_the_paste_hidden", false, true},
                    Closing{"after_the_paste", true, false}),
    [](const testing::TestParamInfo<Closing>& param) { return std::string(param.param.what); });

// Closed while hidden for the screenshot, with a copied text that no program
// owns any more (the one it was copied in has ended): the run is called off
// before the capture, and the text stays on the clipboard. A capture made
// after the close would open the clipboard with no owner window and empty it.
TEST(CloseWhileHiddenForTheScreenshot, LeavesTheClipboardAsItWas) {
    constexpr const wchar_t* kCopied = L"复制过的文字";
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::CheckHide(app);
    e2e::PutTextOnClipboard(kCopied);  // opened with no window: the text has no owner
    ASSERT_EQ(GetClipboardOwner(), nullptr);
    e2e::InFront(app.Window());
    const DWORD sequence = GetClipboardSequenceNumber();

    e2e::KeyWatch everyKey;
    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(app.Window()); })) << "never hid";
    PostMessageW(app.Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !app.Running(); })) << "still running after the close";

    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    EXPECT_EQ(e2e::ClipboardText(), kCopied);
    EXPECT_EQ(qq.Keys(), std::vector<KeyMessage>{});
    EXPECT_TRUE(everyKey.Keys().empty()) << everyKey.Keys().size() << " keys synthesized";
}

}  // namespace
