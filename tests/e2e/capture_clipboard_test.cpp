// The picture on the clipboard, and only the picture: another program holding
// the clipboard across the capture, or copying over it before the paste, must
// never make QQ paste what was there before.
#include <gtest/gtest.h>

#include <optional>
#include <string>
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

constexpr const wchar_t* kOldClipboard = L"复制过的文字";
constexpr const wchar_t* kCopiedMeanwhile = L"刚复制的文字";

struct Interference {
    const char* what;
    int holdMs;              // the clipboard held open from before the click; 0: not held
    bool copyAfterCapture;   // text copied once 青禾 has put its picture there
    bool pictureSent;        // else nothing is typed and the user is told
};

void PrintTo(const Interference& c, std::ostream* os) { *os << c.what; }

class ClipboardInterference : public testing::TestWithParam<Interference> {};

TEST_P(ClipboardInterference, PastesThePictureOrNothing) {
    const Interference& c = GetParam();
    e2e::FakeQQ qq;
    qq.Chat("bob", L"李四").Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, qq.Hwnd("alice"));
    e2e::PutTextOnClipboard(kOldClipboard);
    e2e::InFront(app.Window());

    e2e::KeyWatch everyKey;
    e2e::ClipboardHolder holder;
    if (c.holdMs) holder.Hold();
    const DWORD sequence = GetClipboardSequenceNumber();
    app.Click(IDC_COMMAN_CAPTURE);
    if (c.holdMs) {
        // Let go early when the user has already been told.
        e2e::WaitUntil([&] { return !app.MessageBoxes().empty(); }, e2e::Ms(c.holdMs));
        holder.Release();
    }
    if (c.copyAfterCapture) {
        ASSERT_TRUE(e2e::WaitUntil([&] { return GetClipboardSequenceNumber() != sequence; }))
            << "no capture reached the clipboard";
        e2e::PutTextOnClipboard(kCopiedMeanwhile);
    }

    // The run's outcome: the last key, or the message.
    std::optional<e2e::MessageBoxInfo> box;
    e2e::WaitUntil([&] { return qq.Keys().size() >= 12 || (box = app.WaitForMessageBox(0ms)); });
    // Whatever was pasted, it was never the text from before.
    for (const e2e::LogEvent& paste : e2e::Pastes(qq)) {
        EXPECT_EQ(paste.Field("dib"), e2e::ScreenSize());
        EXPECT_EQ(paste.Field("text"), "");
    }
    if (c.pictureSent) {
        EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
        EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
        EXPECT_EQ(e2e::Pastes(qq).size(), 1u);
    } else {
        ASSERT_TRUE(box) << "no message; keys " << testing::PrintToString(qq.Keys());
        EXPECT_EQ(box->title, texts::kApplicationTitle);
        EXPECT_EQ(box->text, texts::kScreenshotNotOnClipboardMessage);
        EXPECT_TRUE(IsWindowVisible(app.Window()));
        app.CloseMessageBox(box->hwnd);
        EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
        EXPECT_EQ(qq.Keys(), std::vector<KeyMessage>{});
        EXPECT_TRUE(everyKey.Keys().empty()) << everyKey.Keys().size() << " keys synthesized";
    }
    if (c.copyAfterCapture) {
        EXPECT_EQ(e2e::ClipboardText(), kCopiedMeanwhile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Capture, ClipboardInterference,
    testing::Values(Interference{"held_for_100ms", 100, false, true},
                    Interference{"held_across_the_step", 3000, false, false},
                    Interference{"text_copied_after_the_capture", 0, true, false}),
    [](const testing::TestParamInfo<Interference>& param) {
        return std::string(param.param.what);
    });

// A run with a busy thread in the clipboard's way, from the click on: input
// posted while it lasts takes effect while that thread is still busy (input
// that waited for it would take effect only once it is free), and the user is
// told the picture is not on the clipboard, with nothing pasted or typed.
e2e::PostedInput TellsWithoutWaitingFor(e2e::Qinghe& app, const e2e::FakeQQ& chats,
                                        const e2e::FakeQQ& busy, const std::string& window) {
    auto free = [&] { return busy.BusySpellOver(window); };
    std::optional<e2e::MessageBoxInfo> box;
    const e2e::PostedInput input = e2e::PostInputWhile(
        app,
        [&] { return !(box = app.WaitForMessageBox(0ms)) && chats.Keys().size() < 12 && !free(); },
        free);
    EXPECT_EQ(input.late, 0) << "of " << input.posted << " posted messages";
    for (const e2e::LogEvent& paste : e2e::Pastes(chats)) {
        EXPECT_EQ(paste.Field("dib"), e2e::ScreenSize());
        EXPECT_EQ(paste.Field("text"), "");
    }
    EXPECT_TRUE(box) << "no message within the busy spell; keys "
                     << testing::PrintToString(chats.Keys());
    if (!box) return input;
    EXPECT_EQ(box->text, texts::kScreenshotNotOnClipboardMessage);
    EXPECT_EQ(chats.Keys(), std::vector<KeyMessage>{});
    app.CloseMessageBox(box->hwnd);
    return input;
}

// The user copied something in QQ, so QQ's window owns the clipboard, and
// QQ's thread is busy as the user clicks. Opening the clipboard can wait for
// that thread (Wine's does): 青禾 must not, and goes on answering its input.
// The owner here is a second QQ process; the chat itself answers.
TEST(ClipboardOwnedByABusyQQ, NeitherFreezesNorPastesTheCopiedText) {
    constexpr auto kBusy = 4000ms;
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::FakeQQ other;
    other.Window("holder", L"TXGuiFoundation", L"QQ").Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    other.CopyText("holder");
    e2e::InFront(app.Window());

    other.Busy("holder", kBusy);
    app.Click(IDC_COMMAN_CAPTURE);
    EXPECT_GT(TellsWithoutWaitingFor(app, qq, other, "holder").posted, 0);
}

// The clipboard's owner answered the first question and turned busy after it,
// while another program still held the clipboard open: 青禾 asks again before
// every attempt, so it never opens the clipboard on an old answer (which would
// leave it waiting for the busy thread) and gives up at the step's end.
TEST(ClipboardOwnedByAQQThatTurnsBusy, IsAskedBeforeEachAttempt) {
    constexpr auto kBusy = 4000ms;
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::FakeQQ other;
    other.Window("holder", L"TXGuiFoundation", L"QQ").Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    other.CopyText("holder");
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetClipboardOwner() == other.Hwnd("holder"); }));
    e2e::InFront(app.Window());
    auto questions = [&] {
        size_t count = 0;
        for (const e2e::LogEvent& e : other.Log()) count += e.kind == "asked";
        return count;
    };

    e2e::ClipboardHolder holder;
    holder.Hold();
    app.Click(IDC_COMMAN_CAPTURE);
    // Answered, tried while held, and asked again.
    ASSERT_TRUE(e2e::WaitUntil([&] { return questions() >= 2; }))
        << "the owner was asked " << questions() << " time(s)";
    other.Busy("holder", kBusy);
    holder.Release();

    TellsWithoutWaitingFor(app, qq, other, "holder");
}

// The clipboard changed hands between two attempts: its owner answered, and
// meanwhile QQ copied something and turned busy. The owner is read afresh
// before each attempt, so the new one is asked, never answers, and 青禾 gives
// up at the step's end: emptying the clipboard on the old owner's answer
// would wait for QQ's busy thread.
TEST(ClipboardTakenByABusyQQ, TheNewOwnerIsAskedBeforeTheNextAttempt) {
    constexpr auto kBusy = 4000ms;
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三")
        .Window("holder", L"Notepad", L"无标题 - 记事本")
        .Window("copier", L"TXGuiFoundation", L"QQ", "ownthread")
        .Taskbar(40)
        .Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    qq.CopyText("holder");
    qq.PassClipboardWhenAsked("holder", "copier", kBusy);
    e2e::InFront(app.Window());

    app.Click(IDC_COMMAN_CAPTURE);
    EXPECT_GT(TellsWithoutWaitingFor(app, qq, qq, "copier").posted, 0);
    EXPECT_EQ(GetClipboardOwner(), qq.Hwnd("copier")) << "the clipboard did not change hands";
}

}  // namespace
