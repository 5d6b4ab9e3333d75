// What the strip shows of a run, as the user sees it: "截屏并发送" says it is
// sending while "刷新", "截屏时隐藏" and the button itself take no click,
// then that the picture went, then is itself again; the same with the strip
// hidden for the screenshot; no "sent" after a run that stopped. A click or a
// key on them during the run does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kItself = L"截屏并发送";  // byte for byte, as it opened
constexpr int kControls[] = {IDC_COMBO_QQ, IDC_COMMAND_REFRESH, IDC_COMMAN_CAPTURE, IDC_CHECK_HIDE};

// "截屏并发送"'s text, and which of the strip's controls take a click: "1" or
// "0" for each, in the order of kControls.
struct Look {
    std::wstring text;
    std::string taking;
    bool operator==(const Look&) const = default;
};

void PrintTo(const Look& look, std::ostream* os) {
    *os << e2e::Utf8(look.text) << " taking " << look.taking;
}

constexpr const char* kAllTake = "1111";
constexpr const char* kSelectorAlone = "1000";  // while the run holds the rest
Look Ready() { return {kItself, kAllTake}; }
Look Sending() { return {texts::kCaptureSending, kSelectorAlone}; }

// Window text and enabled state are read without a message: 青禾 is busy
// inside its run.
Look LookOf(const e2e::Qinghe& app) {
    Look look{e2e::TitleOf(app.Control(IDC_COMMAN_CAPTURE)), ""};
    for (int id : kControls) look.taking += IsWindowEnabled(app.Control(id)) ? '1' : '0';
    return look;
}

// The strip and the chat sampled on a thread of its own until Stop: each
// change of the look, of whether the strip is visible and in front, and of
// the keys the chat logged, read in this order (the strip shows again after
// its look changed, and that comes after the keys). The text and each of the
// controls change one after another, so a sample may catch some changed and
// others not yet: the text and the controls are followed each on its own,
// and the controls only where all or none of the three take clicks.
class StripWatch {
public:
    struct Sample {
        Look look;
        size_t keys;
        bool visible, inFront;
    };

    StripWatch(const e2e::FakeQQ& qq, const e2e::Qinghe& app)
        : thread_([this, &qq, &app] {
              while (!stop_) {
                  Sample s{LookOf(app), 0, false, false};
                  s.visible = IsWindowVisible(app.Window()) != FALSE;
                  s.inFront = GetForegroundWindow() == app.Window();
                  s.keys = qq.Keys().size();
                  std::lock_guard lock(mutex_);
                  if (samples_.empty() || !(samples_.back().look == s.look) ||
                      samples_.back().keys != s.keys || samples_.back().visible != s.visible ||
                      samples_.back().inFront != s.inFront)
                      samples_.push_back(s);
              }
          }) {
        e2e::WaitUntil([&] { return !Samples().empty(); });
    }
    ~StripWatch() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<Sample> Samples() {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    // What the button said, one after another, each once however long it lasted.
    std::vector<std::wstring> Texts() {
        return Sequence(&Look::text, [](auto&) { return true; });
    }
    std::vector<std::string> Takings() {
        return Sequence(&Look::taking, [](const std::string& taking) {
            return taking == kAllTake || taking == kSelectorAlone;
        });
    }
    bool Said(const std::wstring& text) {
        const auto texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

private:
    template <typename T, typename Settled>
    std::vector<T> Sequence(T Look::*part, Settled settled) {
        std::vector<T> seen;
        for (const Sample& s : Samples()) {
            const T& value = s.look.*part;
            if (!settled(value)) continue;
            if (seen.empty() || seen.back() != value) seen.push_back(value);
        }
        return seen;
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Sample> samples_;
    std::thread thread_;
};

// A whole run as the strip shows it, hidden for the screenshot or not.
const std::vector<std::wstring> kSendingThenSent = {kItself, texts::kCaptureSending,
                                                    texts::kCaptureSent, kItself};
const std::vector<std::string> kHeldThenTaking = {kAllTake, kSelectorAlone, kAllTake};

std::string Printed(StripWatch& watch) {
    return testing::PrintToString(watch.Texts()) + " " + testing::PrintToString(watch.Takings());
}

void PressSpace() {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_SPACE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// The picture went and the button is itself again: the run and its word are over.
bool SentAndBack(const e2e::FakeQQ& qq, const e2e::Qinghe& app, StripWatch& watch) {
    return e2e::WaitUntil(
        [&] {
            return qq.Keys().size() >= 12 && watch.Said(texts::kCaptureSent) &&
                   LookOf(app) == Ready();
        },
        10s);
}

// Back in front, the strip gives the focus to "截屏并发送" again.
void ExpectFocusBackOnTheButton(const e2e::Qinghe& app) {
    e2e::InFront(app.Window());
    EXPECT_TRUE(e2e::WaitUntil([&] { return app.Focus() == app.Control(IDC_COMMAN_CAPTURE); }))
        << "focus is on " << e2e::Utf8(e2e::ClassOf(app.Focus()));
}

// One chat, listed and chosen; "截屏时隐藏" ticked or not.
class RunOnTheStrip : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        qq.Chat("alice", L"张三").Taskbar(40).Start();
        app.Start();
        e2e::ListTheOneChat(app, qq.Hwnd("alice"));
        if (hide) e2e::CheckHide(app);
    }
    const bool hide = GetParam();
    e2e::FakeQQ qq;
    e2e::Qinghe app;
};

TEST_P(RunOnTheStrip, ShowsSendingThenSentThenItself) {
    e2e::InFront(app.Window());
    ASSERT_EQ(LookOf(app), Ready());

    StripWatch watch(qq, app);
    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(SentAndBack(qq, app, watch)) << Printed(watch);
    watch.Stop();

    EXPECT_EQ(watch.Texts(), kSendingThenSent);
    EXPECT_EQ(watch.Takings(), kHeldThenTaking);
    const auto samples = watch.Samples();
    for (const auto& s : samples) {
        // Sending from before the first key to after the last.
        if (s.keys > 0 && s.keys < 12) {
            EXPECT_EQ(s.look, Sending()) << s.keys << " keys";
        }
        if (s.look.text == texts::kCaptureSent) {
            EXPECT_EQ(s.keys, 12u) << "sent before the last key";
        }
    }
    bool sendingBeforeAnyKey = false, hidden = false;
    for (const auto& s : samples) {
        sendingBeforeAnyKey |= s.keys == 0 && s.look == Sending();
        hidden |= !s.visible;
    }
    EXPECT_TRUE(sendingBeforeAnyKey);
    EXPECT_EQ(hidden, hide);
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
    ExpectFocusBackOnTheButton(app);
}

// No last key: the message says why, and the button is itself again before
// it, never saying the picture went.
TEST_P(RunOnTheStrip, AfterARunThatStoppedIsItselfAtOnce) {
    app.Pick(1);  // the prompt: no chat to send to
    ASSERT_TRUE(e2e::WaitUntil([&] { return app.Selection() == 1; }));
    e2e::InFront(app.Window());

    StripWatch watch(qq, app);
    app.Click(IDC_COMMAN_CAPTURE);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message";
    EXPECT_EQ(box->text, texts::kCannotReachChatMessage);
    EXPECT_EQ(LookOf(app), Ready()) << "while the message shows";
    app.CloseMessageBox(box->hwnd);
    // The run is over once "刷新" is taken again.
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    watch.Stop();

    EXPECT_EQ(watch.Texts(), (std::vector<std::wstring>{kItself, texts::kCaptureSending, kItself}));
    EXPECT_EQ(watch.Takings(), kHeldThenTaking);
    bool hidden = false;
    for (const auto& s : watch.Samples()) hidden |= !s.visible;
    EXPECT_EQ(hidden, hide);
    EXPECT_TRUE(qq.Keys().empty());
    ExpectFocusBackOnTheButton(app);
}

INSTANTIATE_TEST_SUITE_P(Strip, RunOnTheStrip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "hidden" : "shown");
                         });

// The user's hand on each of the three while the run holds them: no second
// run, no tick, no "刷新" (which, with two chats, would show a message and
// drop the pick); the run goes on and sends. Had a click waited for the run
// to end, it would change what it clicked then; and the hand is on target:
// the same click on the check box once the run is over ticks it.
TEST(RunOnTheStripClicks, ChangeNothing) {
    e2e::FakeQQ qq;
    qq.Chat("bob", L"李四").Chat("alice", L"张三").Taskbar(40).Start();
    const HWND alice = qq.Hwnd("alice");
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, alice);
    e2e::InFront(app.Window());

    StripWatch watch(qq, app);
    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return LookOf(app).text == texts::kCaptureSending; }));
    for (int id : {IDC_COMMAN_CAPTURE, IDC_CHECK_HIDE, IDC_COMMAND_REFRESH}) app.MouseClick(id);
    bool boxSeen = false;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            boxSeen = boxSeen || !app.MessageBoxes().empty();
            return qq.Keys().size() >= 12 && watch.Said(texts::kCaptureSent) &&
                   LookOf(app) == Ready();
        },
        10s))
        << Printed(watch);
    watch.Stop();

    EXPECT_FALSE(boxSeen);
    EXPECT_EQ(watch.Texts(), kSendingThenSent);
    EXPECT_EQ(watch.Takings(), kHeldThenTaking);
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
    EXPECT_EQ(e2e::Pastes(qq).size(), 1u);
    EXPECT_FALSE(app.Checked(IDC_CHECK_HIDE));
    EXPECT_EQ(app.Entries()[app.Selection()].data, alice);
    EXPECT_EQ(app.Entries().size(), 3u);

    app.MouseClick(IDC_CHECK_HIDE);
    EXPECT_TRUE(e2e::WaitUntil([&] { return app.Checked(IDC_CHECK_HIDE); }));
}

// Space on the focused button starts the run as a click does; pressed again
// during the run it does nothing; after it the button has the focus again,
// for the next one.
TEST(RunOnTheStripKeys, SpaceActsAsTheMouse) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::InFront(app.Window());
    ASSERT_TRUE(e2e::WaitUntil([&] { return app.Focus() == app.Control(IDC_COMMAN_CAPTURE); }));

    StripWatch watch(qq, app);
    PressSpace();
    ASSERT_TRUE(e2e::WaitUntil([&] { return LookOf(app).text == texts::kCaptureSending; }))
        << "Space did not start it";
    ASSERT_EQ(GetForegroundWindow(), app.Window()) << "the chat came up before the second Space";
    PressSpace();
    ASSERT_TRUE(SentAndBack(qq, app, watch)) << Printed(watch);
    watch.Stop();

    EXPECT_EQ(watch.Texts(), kSendingThenSent);
    EXPECT_EQ(watch.Takings(), kHeldThenTaking);
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice")) << "a second run, or a Space that reached the chat";
    EXPECT_EQ(e2e::Pastes(qq).size(), 1u);
    ExpectFocusBackOnTheButton(app);
}

// "截屏时隐藏" ticked, then another window in front, then a click on
// "截屏并发送": after the run the focus comes back to the button, not to the
// box, where Space would tick it instead of sending.
TEST(RunOnTheStripFocus, ComesBackToTheButtonNotTheBox) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::InFront(app.Window());
    app.MouseClick(IDC_CHECK_HIDE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return app.Checked(IDC_CHECK_HIDE); }));
    ASSERT_TRUE(e2e::WaitUntil([&] { return app.Focus() == app.Control(IDC_CHECK_HIDE); }));
    e2e::InFront(qq.Hwnd("alice"));

    app.MouseClick(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 12; }, 10s))
        << testing::PrintToString(qq.Keys());
    ASSERT_TRUE(e2e::WaitUntilTheRunIsOver(app));
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
    ExpectFocusBackOnTheButton(app);
}

// How many pixels of the strip's menu bar, as the screen shows it, are as
// dark as the text of an item that takes a click: few while all are greyed,
// drawn in grey.
// (Another process's menus cannot be read under Wine.)
int MenuTextPixels(HWND window) {
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    if (!GetWindowInfo(window, &info)) throw e2e::Failure("cannot read the strip's frame");
    const RECT& client = info.rcClient;
    const int width = client.right - client.left, height = GetSystemMetrics(SM_CYMENU);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, client.left, client.top - height, SRCCOPY);
    int count = 0;
    for (int i = 0; i < width * height; ++i) {
        const DWORD pixel = static_cast<const DWORD*>(bits)[i];
        count += (pixel & 0xFF) < 0x60 && (pixel >> 8 & 0xFF) < 0x60 && (pixel >> 16 & 0xFF) < 0x60;
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return count;
}

// While a run holds the menu commands, the strip's menu bar shows them greyed,
// and after it again as taking clicks: a command then is refused where the
// user sees it, not dropped unseen.
TEST(RunOnTheStripMenus, AreGreyedWhileTheRunHoldsThem) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::InFront(app.Window());
    int taking = 0;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (taking = MenuTextPixels(app.Window())) > 0; }))
        << "no menu item drawn as taking clicks";

    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return LookOf(app).text == texts::kCaptureSending; }));
    bool greyed = false;
    e2e::WaitUntil([&] {
        greyed = greyed || MenuTextPixels(app.Window()) * 10 < taking;
        return greyed || qq.Keys().size() >= 12;
    });
    EXPECT_TRUE(greyed) << "the menus took clicks during the run";
    ASSERT_TRUE(e2e::WaitUntilTheRunIsOver(app));
    EXPECT_TRUE(e2e::WaitUntil([&] { return MenuTextPixels(app.Window()) > 0; }))
        << "the menus stayed greyed";
}

}  // namespace
