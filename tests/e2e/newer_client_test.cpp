// The newer, Chromium-based QQ client beside the classic one. Its stand-in is
// fake_qq.exe run as a copy named QQ.exe, with windows of class
// Chrome_WidgetWin_1; a browser is the same program named chrome.exe. Only a
// window of a QQ.exe process counts as the newer client's, and it is sent to
// with Ctrl+V then Enter alone.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/bystanders.h"
#include "harness/harness.h"
#include "harness/sending.h"
#include "harness/stacking.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::KeyMessage;
using namespace std::chrono_literals;

constexpr wchar_t kChromium[] = L"Chrome_WidgetWin_1";

// The programs of a desktop, by the image file name each runs under.
enum class Program { kNewerQQ, kClassic, kBrowser };

const wchar_t* ImageOf(Program program) {
    switch (program) {
        case Program::kNewerQQ: return L"QQ.exe";
        case Program::kBrowser: return L"chrome.exe";
        case Program::kClassic: break;
    }
    return nullptr;  // fake_qq.exe itself
}

struct Win {
    Program program;
    const char* name;
    const wchar_t* className;
    std::wstring title;
    const char* flags = "visible";
};

// Several fake programs whose windows lie in one Z-order.
class Desktop {
public:
    explicit Desktop(const std::vector<Win>& windows) {
        for (const Win& w : windows) {
            auto& fake = fakes_[w.program];
            if (!fake) {
                fake = std::make_unique<e2e::FakeQQ>();
                if (const wchar_t* image = ImageOf(w.program)) fake->Image(image);
            }
            fake->Window(w.name, w.className, w.title, w.flags);
            owner_[w.name] = fake.get();
        }
        for (auto& [program, fake] : fakes_) fake->Start();
        std::vector<HWND> order;
        for (const Win& w : windows) order.push_back(Hwnd(w.name));
        if (fakes_.size() > 1) e2e::Stack(order);
        order_ = order;
    }
    HWND Hwnd(const std::string& name) const { return owner_.at(name)->Hwnd(name); }
    e2e::FakeQQ& Of(const std::string& name) { return *owner_.at(name); }
    bool StillInOrder() const { return e2e::StackedAs(order_); }
    // Every key message any window of the desktop received.
    std::vector<KeyMessage> Keys() const {
        std::vector<KeyMessage> keys;
        for (auto& [program, fake] : fakes_)
            for (const KeyMessage& key : fake->Keys()) keys.push_back(key);
        return keys;
    }

private:
    std::map<Program, std::unique_ptr<e2e::FakeQQ>> fakes_;
    std::map<std::string, e2e::FakeQQ*> owner_;
    std::vector<HWND> order_;
};

enum class Outcome { kNoChat, kOneChat, kSeveral };

struct Listed {
    const char* what;
    std::vector<Win> windows;         // top of the Z-order first
    std::vector<const char*> listed;  // names, in the selector's order
    Outcome outcome;
};

void PrintTo(const Listed& c, std::ostream* os) { *os << c.what; }

std::wstring TitleOf(const Listed& c, const std::string& name) {
    for (const Win& w : c.windows)
        if (name == w.name) return w.title;
    return {};
}

class NewerClientList : public testing::TestWithParam<Listed> {};

TEST_P(NewerClientList, RefreshListsTheChatsOfQQOnly) {
    const Listed& c = GetParam();
    Desktop desktop(c.windows);
    e2e::Qinghe app;
    app.Start();

    std::vector<e2e::Entry> expected;
    for (const char* name : c.listed) expected.push_back({TitleOf(c, name), desktop.Hwnd(name)});
    expected.push_back({texts::kPromptEntry, nullptr});

    app.Click(IDC_COMMAND_REFRESH);
    if (c.outcome == Outcome::kOneChat) {
        EXPECT_TRUE(app.WaitForList(expected, 0)) << testing::PrintToString(app.Entries());
        EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
    } else {
        const auto box = app.WaitForMessageBox();
        ASSERT_TRUE(box) << "no message after the refresh";
        EXPECT_EQ(box->text, c.outcome == Outcome::kNoChat ? texts::kNoChatWindowMessage
                                                           : texts::kSeveralChatWindowsMessage);
        EXPECT_EQ(app.Entries(), expected);
        EXPECT_EQ(app.Selection(), static_cast<int>(expected.size()) - 1);
        app.CloseMessageBox(box->hwnd);
    }
    EXPECT_TRUE(desktop.StillInOrder()) << "the desktop changed under the test";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, NewerClientList,
    testing::Values(
        // Its main window names no contact, its hidden pool windows are no
        // chats, and the browser's tab titled like the seller is not QQ's.
        Listed{"newer_client_beside_a_browser",
               {{Program::kBrowser, "tab", kChromium, L"卖家小王 - 淘宝"},
                {Program::kNewerQQ, "main", kChromium, L"QQ"},
                {Program::kNewerQQ, "pool", kChromium, L"卖家小李", "hidden"},
                {Program::kNewerQQ, "chat", kChromium, L"卖家小王"},
                {Program::kBrowser, "app", kChromium, L"卖家小王"},
                {Program::kNewerQQ, "group", kChromium, L"某某群 (50)", "minimized"},
                {Program::kNewerQQ, "blank", kChromium, L" "}},
               {"group", "chat"},
               Outcome::kSeveral},
        Listed{"only_other_programs_with_its_class",
               {{Program::kBrowser, "tab", kChromium, L"卖家小王 - 淘宝"},
                {Program::kClassic, "electron", kChromium, L"卖家小王"},
                {Program::kBrowser, "hidden", kChromium, L"卖家小李", "hidden"}},
               {},
               Outcome::kNoChat},
        Listed{"one_newer_chat_is_chosen",
               {{Program::kNewerQQ, "main", kChromium, L"QQ"},
                {Program::kBrowser, "tab", kChromium, L"张三"},
                {Program::kNewerQQ, "chat", kChromium, L"张三"}},
               {"chat"},
               Outcome::kOneChat},
        Listed{"both_generations_in_one_z_order",
               {{Program::kClassic, "a", L"TXGuiFoundation", L"甲"},
                {Program::kNewerQQ, "b", kChromium, L"乙"},
                {Program::kBrowser, "tab", kChromium, L"丙"},
                {Program::kClassic, "c", L"TXGuiFoundation", L"丙", "hidden"},
                {Program::kNewerQQ, "main", kChromium, L"QQ"},
                {Program::kClassic, "classic_main", L"TXGuiFoundation", L"QQ"},
                {Program::kNewerQQ, "d", kChromium, L"丁", "minimized"}},
               {"d", "c", "b", "a"},
               Outcome::kSeveral}),
    [](const testing::TestParamInfo<Listed>& param) { return std::string(param.param.what); });

// One desktop with both generations (both run as QQ.exe, as QQ does) and a
// browser: each chat gets its own client's keys, and nothing goes elsewhere.
struct Target {
    const char* what;
    const char* name;
    const char* flags;
    bool hide;
};

void PrintTo(const Target& c, std::ostream* os) { *os << c.what; }

class NewerClientSend : public testing::TestWithParam<Target> {};

TEST_P(NewerClientSend, EachClientGetsItsOwnKeys) {
    const Target& c = GetParam();
    const bool newer = std::string(c.name) == "alice";
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe")
        .Window("main", kChromium, L"QQ")
        .NewerChat("alice", L"张三", newer ? c.flags : "visible")
        .Chat("bob", L"李四", newer ? "visible" : c.flags)
        .Window("notes", L"Notepad", L"无标题 - 记事本")
        .Taskbar(40)
        .Start();
    e2e::FakeQQ browser;
    browser.Image(L"chrome.exe").Window("tab", kChromium, L"张三 - 淘宝").Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, qq.Hwnd(c.name));
    if (c.hide) e2e::CheckHide(app);
    e2e::InFront(qq.Hwnd("notes"));

    e2e::KeyWatch everyKey;
    app.Click(IDC_COMMAN_CAPTURE);
    const size_t keys = newer ? 6 : 12;
    ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= keys; }))
        << testing::PrintToString(qq.Keys());
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(app.Window()) != FALSE; }));
    ASSERT_TRUE(e2e::WaitUntilTheRunIsOver(app));

    EXPECT_EQ(qq.Keys(), newer ? e2e::PasteThenEnter("alice") : e2e::SentTo("bob"));
    EXPECT_EQ(browser.Keys(), std::vector<KeyMessage>{});
    EXPECT_EQ(everyKey.Keys().size(), keys) << "keys synthesized anywhere";
    const auto pastes = e2e::Pastes(qq);
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(pastes[0].window, c.name);
    EXPECT_EQ(pastes[0].Field("dib"), e2e::ScreenSize());
    // Sent as it was pasted: the picture alone, no line break after it.
    const std::vector<std::string> sent{"picture=" + e2e::ScreenSize()};
    EXPECT_EQ(qq.Sent("alice"), newer ? sent : std::vector<std::string>{});
    EXPECT_FALSE(IsIconic(qq.Hwnd(c.name)));
    EXPECT_TRUE(app.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, NewerClientSend,
    testing::Values(Target{"newer_client_chat", "alice", "visible", false},
                    Target{"newer_client_chat_minimized_hiding", "alice", "minimized", true},
                    Target{"classic_chat_beside_it", "bob", "visible", false}),
    [](const testing::TestParamInfo<Target>& param) { return std::string(param.param.what); });

// The newer client's chat no longer shows the person chosen: renamed, or
// closed and kept hidden by QQ for a chat to come. No (further) key, and the
// user is told.
struct Changed {
    const char* what;
    bool atPaste;  // once Ctrl+V has arrived; else right after the refresh
    bool hide;     // else retitled
};

void PrintTo(const Changed& c, std::ostream* os) { *os << c.what; }

class NewerClientChanged : public testing::TestWithParam<Changed> {};

TEST_P(NewerClientChanged, GetsNothingMoreAndTheUserIsTold) {
    const Changed& c = GetParam();
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe")
        .Window("main", kChromium, L"QQ")
        .NewerChat("alice", L"张三")
        .NewerChat("bob", L"李四")
        .Taskbar(40)
        .Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListAndPick(app, qq.Hwnd("alice"));
    auto change = [&] {
        if (c.hide) {
            ShowWindowAsync(qq.Hwnd("alice"), SW_HIDE);
            ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(qq.Hwnd("alice")); }));
        } else {
            qq.Retitle("alice", L"王五");
        }
    };
    if (!c.atPaste) change();
    e2e::InFront(app.Window());

    e2e::KeyWatch everyKey;
    app.Click(IDC_COMMAN_CAPTURE);
    if (c.atPaste) {
        ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 4; }));
        change();
    }
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message; keys " << testing::PrintToString(qq.Keys());
    // Once pasted, the picture waits in the chat's input box.
    EXPECT_EQ(box->text, c.atPaste ? texts::kScreenshotUnsentInChatMessage
                                   : texts::kCannotReachChatMessage);
    app.CloseMessageBox(box->hwnd);

    auto expected = e2e::PasteThenEnter("alice");
    expected.resize(c.atPaste ? 4 : 0);
    EXPECT_EQ(qq.Keys(), expected);
    EXPECT_EQ(everyKey.Keys().size(), expected.size());
    EXPECT_EQ(qq.Sent("alice"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Target, NewerClientChanged,
    testing::Values(Changed{"retitled_after_the_refresh", false, false},
                    Changed{"retitled_after_the_paste", true, false},
                    Changed{"hidden_after_the_refresh", false, true},
                    Changed{"hidden_after_the_paste", true, true}),
    [](const testing::TestParamInfo<Changed>& param) { return std::string(param.param.what); });

}  // namespace
