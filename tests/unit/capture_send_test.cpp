#include "main_window/capture_send.h"

#include <gtest/gtest.h>

#include "resources/texts.h"
#include "tests/unit/fake_desktop.h"
#include "tests/unit/fake_main_window.h"

namespace {

using Log = std::vector<std::wstring>;

// The chords as the fake desktop logs them.
const std::wstring kPaste = L"keys 11v 56v 11^ 56^";
const std::wstring kSend = L"keys A4v 53v A4^ 53^";
const std::wstring kEnter = L"keys 11v 0Dv 11^ 0D^";

class CaptureSendTest : public testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        fake::Form() = {};
        fake::AddWindow(L"Shell_TrayWnd", L"");
        chat = fake::AddWindow(L"TXGuiFoundation", L"卖家小王");
        fake::State().foreground = fake::kMainWindow;
    }

    // The selector after a refresh that found the chat window.
    void ChooseChat() {
        fake::Form().entries = {{L"卖家小王", chat}, {texts::kPromptEntry, 0}};
        fake::Form().selected = 0;
    }

    const Log& log() { return fake::State().log; }

    // The keys that reached any window other than the chat.
    int KeysElsewhere() {
        int count = 0;
        for (const auto& [window, key] : fake::State().keysReceived) count += window != chat;
        return count;
    }

    void ExpectNoChatMessage() {
        ASSERT_EQ(fake::State().messages.size(), 1u);
        EXPECT_EQ(fake::State().messages[0].text, texts::kCannotReachChatMessage);
        EXPECT_EQ(fake::State().messages[0].title, texts::kApplicationTitle);
        EXPECT_EQ(fake::State().messages[0].owner, fake::kMainWindow);
        EXPECT_TRUE(fake::Form().visible);
    }

    desktop::Window chat = 0;
};

// The front window's three tries spread over one step's wait.
Log BringToFront(desktop::Window chat) {
    const std::wstring id = std::to_wstring(chat);
    return {L"restore " + id, L"front " + id, L"wait 0.10", L"wait 0.10", L"wait 0.10"};
}

Log Concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(CaptureSendTest, SendsTheScreenshotToTheChosenChat) {
    ChooseChat();
    const double start = fake::State().clock;

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(log(), Concat({{L"press 2C", L"events", L"wait 0.30", L"wait 0.30"},
                             BringToFront(chat),
                             {kPaste, L"wait 0.30", kSend, kEnter, L"wait 0.50", L"show"}}));
    EXPECT_EQ(KeysElsewhere(), 0);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_TRUE(fake::State().messages.empty());
    EXPECT_NEAR(fake::State().clock - start, 1.7, 0.01);
}

TEST_F(CaptureSendTest, HidesTheWindowFirstWhenAsked) {
    ChooseChat();
    fake::Form().hideWhileCapturing = true;
    bool hiddenAtPrintScreen = false;
    fake::State().onEvents = [&] {
        if (fake::State().log.back() == L"events") hiddenAtPrintScreen = !fake::Form().visible;
    };

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(Log(log().begin(), log().begin() + 3), (Log{L"hide", L"wait 0.30", L"press 2C"}));
    EXPECT_TRUE(hiddenAtPrintScreen);
    EXPECT_EQ(log().back(), L"show");
    EXPECT_TRUE(fake::Form().visible);
}

TEST_F(CaptureSendTest, RestoresAMinimizedChat) {
    ChooseChat();
    fake::Find(chat)->minimized = true;

    capture_send::Sub新版QQ聊天();

    EXPECT_FALSE(fake::Find(chat)->minimized);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
}

TEST_F(CaptureSendTest, BeforeAnyRefreshOnlyTakesTheScreenshot) {
    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(log(), (Log{L"press 2C", L"events", L"wait 0.30", L"show", L"message"}));
    ExpectNoChatMessage();
    EXPECT_TRUE(fake::State().clipboardHasBitmap);
}

TEST_F(CaptureSendTest, WithThePromptChosenWaitsThenReports) {
    ChooseChat();
    fake::Form().selected = 1;

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(log(), (Log{L"press 2C", L"events", L"wait 0.30", L"wait 0.30", L"show", L"message"}));
    ExpectNoChatMessage();
}

TEST_F(CaptureSendTest, AClosedChatGetsNoKeys) {
    ChooseChat();
    fake::Close(chat);

    capture_send::Sub新版QQ聊天();

    EXPECT_TRUE(fake::State().keysReceived.empty());
    ExpectNoChatMessage();
}

TEST_F(CaptureSendTest, AHandleNowNamingAnotherProgramGetsNoKeys) {
    ChooseChat();
    fake::Find(chat)->className = L"Notepad";  // the chat closed, its handle reused

    capture_send::Sub新版QQ聊天();

    EXPECT_TRUE(fake::State().keysReceived.empty());
    ExpectNoChatMessage();
}

TEST_F(CaptureSendTest, RetriesARefusedForegroundWithinTheStep) {
    ChooseChat();
    fake::State().foregroundRefusals = 2;

    capture_send::Sub新版QQ聊天();

    const std::wstring front = L"front " + std::to_wstring(chat);
    EXPECT_EQ(std::count(log().begin(), log().end(), front), 3);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_EQ(KeysElsewhere(), 0);
}

TEST_F(CaptureSendTest, NeverTypesIntoAnotherWindow) {
    ChooseChat();
    fake::State().foregroundRefusals = -1;

    capture_send::Sub新版QQ聊天();

    EXPECT_TRUE(fake::State().keysReceived.empty());
    ExpectNoChatMessage();
}

TEST_F(CaptureSendTest, AWindowTheChatOwnsCountsAsTheChat) {
    ChooseChat();
    const auto popup = fake::AddWindow(L"TXGuiFoundation", L"表情");
    fake::Find(popup)->owner = chat;
    fake::State().onEvents = [&] {
        if (fake::State().foreground == chat) fake::State().foreground = popup;
    };

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_TRUE(fake::State().messages.empty());
}

TEST_F(CaptureSendTest, TakesTheFrontBackWhenAClickTookItAfterThePaste) {
    ChooseChat();
    bool clicked = false;  // once, on 青禾's own window
    fake::State().onEvents = [&] {
        if (fake::State().keysReceived.size() == 4 && !clicked) {
            fake::State().foreground = fake::kMainWindow;
            clicked = true;
        }
    };

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_EQ(KeysElsewhere(), 0);
    EXPECT_TRUE(fake::State().messages.empty());
}

TEST_F(CaptureSendTest, StopsWhenTheChatCannotGetTheFrontBackAfterThePaste) {
    ChooseChat();
    fake::State().onEvents = [&] {
        if (fake::State().keysReceived.size() == 4) {
            fake::State().foreground = fake::kMainWindow;
            fake::State().foregroundRefusals = -1;
        }
    };

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(fake::State().keysReceived.size(), 4u) << "only the paste";
    EXPECT_EQ(KeysElsewhere(), 0);
    ExpectNoChatMessage();
}

TEST_F(CaptureSendTest, CapturesTheScreenItselfWhenNoPictureArrives) {
    ChooseChat();
    fake::State().printScreenFillsClipboard = false;

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(Log(log().begin(), log().begin() + 4),
              (Log{L"press 2C", L"events", L"wait 0.30", L"capture screen"}));
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
}

TEST_F(CaptureSendTest, OurOwnCaptureTimeComesOutOfTheNextWait) {
    ChooseChat();
    fake::State().printScreenFillsClipboard = false;
    fake::State().captureSeconds = 0.1;
    const double start = fake::State().clock;

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(Log(log().begin() + 3, log().begin() + 5), (Log{L"capture screen", L"wait 0.20"}));
    EXPECT_NEAR(fake::State().clock - start, 1.7, 0.01) << "as long as with Print Screen";
}

TEST_F(CaptureSendTest, LeavesPrintScreenAloneWhenItOpensTheSnippingTool) {
    ChooseChat();
    fake::State().printScreenOpensSnipping = true;

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(Log(log().begin(), log().begin() + 3), (Log{L"events", L"wait 0.30", L"capture screen"}));
}

TEST_F(CaptureSendTest, AStaleTextOnTheClipboardIsReplacedByAPicture) {
    ChooseChat();
    fake::State().printScreenFillsClipboard = false;
    fake::State().clipboardHasBitmap = false;
    // Print Screen changed the clipboard, but left no picture on it.
    fake::State().onEvents = [&] {
        if (fake::State().log.back() == L"events") ++fake::State().clipboardSequence;
    };

    capture_send::Sub新版QQ聊天();

    EXPECT_NE(std::find(log().begin(), log().end(), L"capture screen"), log().end());
}

TEST_F(CaptureSendTest, AClickDuringARunIsIgnored) {
    ChooseChat();
    int nestedClicks = 0;
    fake::State().onEvents = [&] {
        if (nestedClicks++ == 0) capture_send::Sub新版QQ聊天();
    };

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(std::count(log().begin(), log().end(), L"press 2C"), 1);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);

    // and the next click, after the run, works again
    fake::State().keysReceived.clear();
    capture_send::Sub新版QQ聊天();
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
}

TEST_F(CaptureSendTest, ClosingTheWindowDuringTheWaitsCallsTheSendingOff) {
    // Closed while the screenshot is taken, or while the paste settles.
    for (const size_t keysWhenClosed : {0u, 4u}) {
        SetUp();
        ChooseChat();
        fake::State().onEvents = [&] {
            if (fake::State().keysReceived.size() == keysWhenClosed) fake::Form().open = false;
        };

        capture_send::Sub新版QQ聊天();

        EXPECT_EQ(fake::State().keysReceived.size(), keysWhenClosed);
        EXPECT_TRUE(fake::State().messages.empty()) << "nothing pops up after the window closed";
    }
}

TEST_F(CaptureSendTest, APickDuringTheWaitsCounts) {
    fake::Form().entries = {{L"卖家小王", chat}, {texts::kPromptEntry, 0}};
    fake::Form().selected = 1;
    fake::State().onEvents = [&] { fake::Form().selected = 0; };

    capture_send::Sub新版QQ聊天();

    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_TRUE(fake::State().messages.empty());
}

}  // namespace
