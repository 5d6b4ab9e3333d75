// "截屏并发送": the screen onto the clipboard, the chosen chat window to the
// front, then Ctrl+V, Alt+S and Ctrl+Enter into it and into nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "harness/bystanders.h"
#include "harness/harness.h"
#include "harness/menus.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::CheckHide;
using e2e::ColourName;
using e2e::InFront;
using e2e::KeyMessage;
using e2e::ListAndPick;
using e2e::Pastes;
using e2e::ScreenSize;
using e2e::SentTo;
using namespace std::chrono_literals;

constexpr int kVkSnapshot = 0x2C;
constexpr COLORREF kBlue = RGB(0, 0, 255);  // the main window's background
constexpr const wchar_t* kOldClipboard = L"复制过的文字";

// The keys typed into the fake desktop.
std::vector<KeyMessage> Typed(const e2e::FakeQQ& qq) { return qq.Keys(); }

// The bare blue strip between "截屏并发送" and the check box, on screen.
RECT BareStrip(const e2e::Qinghe& app) {
    const int dpi = e2e::ScreenDpi();
    auto px = [&](int twips) { return MulDiv(twips, dpi, 1440); };
    const RECT client = app.ClientOnScreen();
    return {client.left + px(1290), client.top + px(405), client.left + px(1515),
            client.top + px(780)};
}

// What the driver sees while a capture runs, sampled on threads of their own
// until Stop: the typed keys logged so far against whether 青禾's window is
// visible, and which key counts 青禾 handled a posted input between. Posted,
// not sent: a thread blocked in a call to another thread still answers a
// sent message.
class Watch {
public:
    struct Sample {
        size_t keys;
        bool visible;
    };
    struct Reply {
        size_t keysBefore, keysAfter;
    };

    Watch(const e2e::FakeQQ& qq, const e2e::Qinghe& app)
        : sampler_([this, &qq, window = app.Window()] {
              while (!stop_) {
                  const Sample s{Typed(qq).size(), IsWindowVisible(window) != FALSE};
                  std::lock_guard lock(mutex_);
                  if (samples_.empty() || samples_.back().keys != s.keys ||
                      samples_.back().visible != s.visible)
                      samples_.push_back(s);
                  Sleep(2);
              }
          }),
          poster_([this, &qq, &app] {
              while (!stop_) {
                  const size_t before = Typed(qq).size();
                  if (e2e::AnswersPostedInput(app, 1000ms)) {
                      const Reply r{before, Typed(qq).size()};
                      std::lock_guard lock(mutex_);
                      replies_.push_back(r);
                  }
              }
          }) {
        // The first sample is the state before whatever the test does next.
        e2e::WaitUntil([&] { return !Samples().empty(); });
    }
    ~Watch() { Stop(); }

    void Stop() {
        stop_ = true;
        if (sampler_.joinable()) sampler_.join();
        if (poster_.joinable()) poster_.join();
    }
    std::vector<Sample> Samples() {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    std::vector<Reply> Replies() {
        std::lock_guard lock(mutex_);
        return replies_;
    }
    // How many times the window went from visible to hidden.
    int Hides() {
        int hides = 0;
        const auto samples = Samples();
        for (size_t i = 1; i < samples.size(); ++i)
            hides += samples[i - 1].visible && !samples[i].visible;
        return hides;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Sample> samples_;
    std::vector<Reply> replies_;
    std::thread sampler_, poster_;
};

struct Sending {
    const char* what;
    const char* targetFlags;
    bool hide;          // "截屏时隐藏" checked
    bool notepadFront;  // another program in front at the click; else 青禾, as
                        // the user's click on it leaves it
};

void PrintTo(const Sending& run, std::ostream* os) { *os << run.what; }

class CaptureSend : public testing::TestWithParam<Sending> {};

TEST_P(CaptureSend, SendsTheScreenIntoTheChosenChatAndNowhereElse) {
    const Sending& run = GetParam();
    e2e::FakeQQ qq;
    qq.Chat("bob", L"李四").Chat("alice", L"张三", run.targetFlags)
        .Window("notes", L"Notepad", L"无标题 - 记事本").Taskbar(40).Start();
    const HWND target = qq.Hwnd("alice");
    e2e::Qinghe app;
    app.Start();
    ListAndPick(app, target);
    if (run.hide) CheckHide(app);
    e2e::PutTextOnClipboard(kOldClipboard);
    InFront(run.notepadFront ? qq.Hwnd("notes") : app.Window());

    e2e::KeyWatch everyKey;
    Watch watch(qq, app);
    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Typed(qq).size() >= 12; }))
        << testing::PrintToString(qq.Keys());
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(app.Window()) != FALSE; }));
    // The strip leaves "正在发送…" once the run's last wait is over, and nothing
    // of the run comes after; the chat takes in the keys still queued for it.
    ASSERT_TRUE(e2e::WaitUntil([&] {
        return e2e::TitleOf(app.Control(IDC_COMMAN_CAPTURE)) != texts::kCaptureSending;
    }));
    qq.Holds("alice");
    watch.Stop();

    EXPECT_EQ(Typed(qq), SentTo("alice"));
    // 青禾 takes the picture itself: Print Screen reaches no window, its own
    // included.
    EXPECT_FALSE(everyKey.Saw(kVkSnapshot));

    const auto log = qq.Log();
    const auto firstKey = std::find_if(log.begin(), log.end(), [](auto& e) {
        return e.kind == "key" && e.window == "alice";
    });
    if (std::string(run.targetFlags) == "minimized") {
        const auto restored = std::find_if(log.begin(), log.end(), [](auto& e) {
            return e.kind == "size" && e.window == "alice" && e.fields[0] == "restored";
        });
        EXPECT_LT(restored, firstKey) << "not restored before the paste";
    }
    EXPECT_FALSE(IsIconic(target));
    if (std::string(run.targetFlags) == "maximized") {
        // Brought to the front as it was: a chat the user keeps maximized
        // stays so.
        EXPECT_TRUE(IsZoomed(target));
        EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](auto& e) {
            return e.kind == "size" && e.window == "alice" && e.fields[0] == "restored";
        })) << "restored to its normal size";
    }

    // At the paste: a fresh picture of the whole screen, the copied text gone.
    const auto pastes = Pastes(qq);
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(pastes[0].window, "alice");
    EXPECT_EQ(pastes[0].Field("dib"), ScreenSize());
    EXPECT_EQ(pastes[0].Field("text"), "");
    // Its own window owns the picture, which other programs can read as a
    // bitmap or a DIB, whichever of the two it was handed over as.
    EXPECT_EQ(GetClipboardOwner(), app.Window());
    EXPECT_TRUE(e2e::ClipboardHas(CF_BITMAP));
    EXPECT_TRUE(e2e::ClipboardHas(CF_DIB));

    // The picture shows 青禾 unless it hid for it; by now it is back on top.
    const auto picture = e2e::ClipboardPicture();
    ASSERT_TRUE(picture);
    RECT strip = BareStrip(app);
    const COLORREF pictured = picture->Dominant(strip);
    if (run.hide) {
        EXPECT_NE(pictured, kBlue) << "the main window is in the picture";
    } else {
        EXPECT_EQ(pictured, kBlue) << ColourName(pictured);
    }
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::DominantColour(strip) == kBlue; }))
        << "not on screen: " << ColourName(e2e::DominantColour(strip));
    EXPECT_TRUE(GetWindowLongW(app.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Hidden from before the first key to after the last, and shown again; or
    // never hidden at all.
    const auto samples = watch.Samples();
    ASSERT_FALSE(samples.empty());
    EXPECT_TRUE(samples.front().visible);
    EXPECT_TRUE(samples.back().visible);
    EXPECT_EQ(watch.Hides(), run.hide ? 1 : 0);
    for (const auto& s : samples) {
        if (s.keys > 0 && s.keys < 12) {
            EXPECT_EQ(s.visible, !run.hide) << "at key " << s.keys;
        }
    }
    const auto lastKey =
        std::find_if(samples.begin(), samples.end(), [](auto& s) { return s.keys == 12; });
    ASSERT_NE(lastKey, samples.end());
    EXPECT_EQ(lastKey->visible, !run.hide) << "at the last key";

    // 青禾 handled posted input between the paste and the send: its waits
    // keep it responsive.
    const auto replies = watch.Replies();
    EXPECT_TRUE(std::any_of(replies.begin(), replies.end(), [](auto& r) {
        return r.keysBefore == 4 && r.keysAfter == 4;
    })) << replies.size() << " replies";

    // Back without taking the chat's place in front: the user types on there.
    EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == target; }, 1000ms))
        << "in front: " << e2e::Utf8(e2e::ClassOf(GetForegroundWindow()));
    EXPECT_TRUE(app.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CaptureSend,
    testing::Values(Sending{"visible_target_notepad_in_front", "visible", false, true},
                    Sending{"minimized_target_hiding", "minimized", true, false},
                    Sending{"maximized_target", "maximized", false, false}),
    [](const testing::TestParamInfo<Sending>& param) { return std::string(param.param.what); });

// No chat to send to: the user is told, nothing is typed anywhere, and the
// screenshot waits on the clipboard for a paste by hand.
struct Failed {
    const char* what;
    bool refresh;      // else "刷新" was never clicked
    bool pickTarget;   // else the prompt entry stays chosen
    bool closeTarget;  // the picked chat closed again before the click
    bool hide;
};

void PrintTo(const Failed& c, std::ostream* os) { *os << c.what; }

class CaptureSendFails : public testing::TestWithParam<Failed> {};

TEST_P(CaptureSendFails, TellsTheUserAndTypesNothing) {
    const Failed& c = GetParam();
    e2e::FakeQQ qq;
    qq.Chat("bob", L"李四").Chat("alice", L"张三")
        .Window("notes", L"Notepad", L"无标题 - 记事本").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    if (c.refresh) {
        ListAndPick(app, c.pickTarget ? qq.Hwnd("alice") : nullptr);
        if (c.closeTarget) qq.Close("alice");
    }
    if (c.hide) CheckHide(app);
    e2e::PutTextOnClipboard(kOldClipboard);
    // Stray keys would land in the notepad, where the log shows them.
    InFront(qq.Hwnd("notes"));

    e2e::KeyWatch everyKey;
    app.Click(IDC_COMMAN_CAPTURE);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message";
    EXPECT_EQ(box->title, texts::kApplicationTitle);
    EXPECT_EQ(box->text, texts::kCannotReachChatMessage);
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    EXPECT_FALSE(box->icon);
    EXPECT_TRUE(IsWindowVisible(app.Window())) << "still hidden at the message";
    app.CloseMessageBox(box->hwnd);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));

    EXPECT_EQ(Typed(qq), std::vector<KeyMessage>{});
    EXPECT_TRUE(everyKey.Keys().empty()) << everyKey.Keys().size() << " keys synthesized";
    EXPECT_TRUE(Pastes(qq).empty());
    const auto picture = e2e::ClipboardPicture();
    ASSERT_TRUE(picture) << "no picture left on the clipboard";
    EXPECT_EQ(std::to_string(picture->width) + "x" + std::to_string(picture->height), ScreenSize());
    EXPECT_FALSE(e2e::ClipboardHas(CF_UNICODETEXT));
    EXPECT_TRUE(IsWindowVisible(app.Window()));
}

INSTANTIATE_TEST_SUITE_P(
    NoTarget, CaptureSendFails,
    testing::Values(Failed{"before_any_refresh", false, false, false, false},
                    Failed{"prompt_entry_chosen", true, false, false, false},
                    Failed{"chosen_chat_closed_since_the_refresh", true, true, true, true}),
    [](const testing::TestParamInfo<Failed>& param) { return std::string(param.param.what); });

// Clicks on "截屏并发送" while a capture runs start no second one: those
// queued behind the first, and the user's own click in the wait after the
// paste, which leaves the chat in front.
TEST(CaptureSendOnce, ClicksDuringARunAreIgnored) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    InFront(app.Window());

    app.Click(IDC_COMMAN_CAPTURE);
    app.Click(IDC_COMMAN_CAPTURE);
    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Typed(qq).size() >= 4; }));
    app.MouseClick(IDC_COMMAN_CAPTURE);
    EXPECT_TRUE(e2e::WaitUntil([&] { return Typed(qq).size() >= 12; }))
        << testing::PrintToString(qq.Keys());
    // Long enough for a second run, had one started, to type its paste.
    EXPECT_FALSE(e2e::WaitUntil([&] { return Typed(qq).size() > 12; }, 2500ms));

    EXPECT_EQ(Typed(qq), SentTo("alice"));
    EXPECT_EQ(Pastes(qq).size(), 1u);
    const auto box = app.WaitForMessageBox(0ms);
    EXPECT_FALSE(box) << e2e::Utf8(box->text);
}

}  // namespace
