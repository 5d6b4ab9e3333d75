// The chosen chat, checked before every chord: still a QQ window with the
// title of the entry the user picked, in front itself, and answering. Else no
// (further) key, and the user is told.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "harness/bystanders.h"
#include "harness/harness.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::KeyMessage;
using namespace std::chrono_literals;

struct Retitled {
    const char* what;
    const wchar_t* title;  // the chat's title from then on
    bool atPaste;          // once Ctrl+V has arrived; else right after the refresh
};

void PrintTo(const Retitled& c, std::ostream* os) { *os << c.what; }

class ChatRetitled : public testing::TestWithParam<Retitled> {};

TEST_P(ChatRetitled, StopsTypingAndTellsTheUser) {
    const Retitled& c = GetParam();
    e2e::FakeQQ qq;
    qq.Chat("bob", L"李四").Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, qq.Hwnd("alice"));
    if (!c.atPaste) qq.Retitle("alice", c.title);
    e2e::InFront(app.Window());

    e2e::KeyWatch everyKey;
    app.Click(IDC_COMMAN_CAPTURE);
    if (c.atPaste) {
        ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 4; }));
        qq.Retitle("alice", c.title);
    }
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message; keys " << testing::PrintToString(qq.Keys());
    EXPECT_EQ(box->title, texts::kApplicationTitle);
    // Once pasted, the picture waits unsent in the chat's input box.
    EXPECT_EQ(box->text, c.atPaste ? texts::kScreenshotUnsentInChatMessage
                                   : texts::kCannotReachChatMessage);
    app.CloseMessageBox(box->hwnd);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));

    auto expected = e2e::SentTo("alice");
    expected.resize(c.atPaste ? 4 : 0);
    EXPECT_EQ(qq.Keys(), expected);
    EXPECT_EQ(everyKey.Keys().size(), expected.size());
    EXPECT_TRUE(IsWindowVisible(app.Window()));
}

INSTANTIATE_TEST_SUITE_P(
    Target, ChatRetitled,
    testing::Values(Retitled{"to_another_chat_after_the_refresh", L"王五", false},
                    Retitled{"to_a_longer_title_after_the_refresh", L"张三等3人", false},
                    Retitled{"to_another_chat_after_the_paste", L"王五", true}),
    [](const testing::TestParamInfo<Retitled>& param) { return std::string(param.param.what); });

// QQ's one thread busy (loading a history, say) just as the user clicks: 青禾
// gives up on it at once instead of waiting, stays answering, and comes back.
// Under Wine a busy thread's window never takes the front, so this passes
// even without the check that the chat answered; the unit tests
// CaptureSendTest.AHungChatGetsNoKeysAndTheHiddenWindowComesBack and
// ChosenChatChanges/ThreadStopsAnswering hold that check.
TEST(CaptureSendToABusyChat, GivesUpWithoutWaitingOnIt) {
    constexpr auto kBusy = 4000ms;
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Window("notes", L"Notepad", L"无标题 - 记事本").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::CheckHide(app);
    e2e::InFront(app.Window());

    e2e::KeyWatch everyKey;
    qq.Busy("alice", kBusy);
    const auto busySince = std::chrono::steady_clock::now();
    app.Click(IDC_COMMAN_CAPTURE);
    std::optional<e2e::MessageBoxInfo> box;
    const e2e::PostedInput input = e2e::PostInputWhile(app, [&] {
        return !(box = app.WaitForMessageBox(0ms)) &&
               std::chrono::steady_clock::now() - busySince < kBusy;
    });
    ASSERT_TRUE(box) << "no message while the chat was busy";
    EXPECT_GT(input.posted, 0);
    EXPECT_EQ(input.late, 0) << "of " << input.posted << " posted messages";
    EXPECT_EQ(box->text, texts::kCannotReachChatMessage);
    EXPECT_TRUE(IsWindowVisible(app.Window())) << "still hidden at the message";
    app.CloseMessageBox(box->hwnd);

    // The chat's thread free again and past whatever was posted to it before:
    // anything sent to the chat has been logged by now.
    qq.Busy("alice", 0ms);
    EXPECT_EQ(qq.Keys(), std::vector<KeyMessage>{});
    EXPECT_TRUE(everyKey.Keys().empty()) << everyKey.Keys().size() << " keys synthesized";
    EXPECT_TRUE(IsWindowVisible(app.Window()));
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

}  // namespace
