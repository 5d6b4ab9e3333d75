#include "main_window/capture_send.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "program/gate.h"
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
        selector = {};
        runs = 0;
        fake::AddWindow(L"Shell_TrayWnd", L"");
        chat = fake::AddWindow(L"TXGuiFoundation", L"卖家小王");
        fake::State().foreground = fake::kMainWindow;
    }

    // The selector after a refresh that found the chat window and chose it.
    void ChooseChat() {
        selector::Refresh(selector);
        ASSERT_EQ(selector.entries,
                  (std::vector<chat_list::Entry>{{L"卖家小王", chat}, {texts::kPromptEntry, 0}}));
        ASSERT_EQ(selector.selected, 0);
    }

    void Click() {
        if (capture_send::Sub新版QQ聊天(selector) == gate::When::kNow) ++runs;
    }

    // Every run ends in its last key or in one message, never silently,
    // unless 青禾 was closed during it.
    void TearDown() override {
        if (!fake::Form().open) return;
        const std::vector<bool>& shown = fake::Form().shownAfterRun;
        EXPECT_EQ(shown.size(), runs) << "a run ended without a word";
        EXPECT_EQ(static_cast<size_t>(std::count(shown.begin(), shown.end(), false)),
                  fake::State().messages.size())
            << "a run that stopped said nothing, or one that sent said something";
    }

    const Log& log() { return fake::State().log; }

    // The keys that reached any window other than the chat.
    int KeysElsewhere() {
        int count = 0;
        for (const auto& [window, key] : fake::State().keysReceived) count += window != chat;
        return count;
    }

    void ExpectNoChatMessage() { ExpectMessage(texts::kCannotReachChatMessage); }

    void ExpectMessage(const wchar_t* text) {
        ASSERT_EQ(fake::State().messages.size(), 1u);
        EXPECT_EQ(fake::State().messages[0].text, text);
        EXPECT_EQ(fake::State().messages[0].title, texts::kApplicationTitle);
        EXPECT_EQ(fake::State().messages[0].owner, fake::kMainWindow);
        EXPECT_TRUE(fake::Form().visible);
        EXPECT_EQ(fake::Form().shownAfterRun, std::vector<bool>{false}) << "shown as sent";
    }

    desktop::Window chat = 0;
    selector::Selector selector;
    size_t runs = 0;
};

// Asked whether it answers, restored, brought to the front, with three tries
// spread over one step's wait.
Log BringToFront(desktop::Window chat) {
    const std::wstring id = std::to_wstring(chat);
    return {L"ask " + id, L"restore " + id, L"front " + id, L"wait 0.10", L"wait 0.10", L"wait 0.10"};
}

Log Concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(CaptureSendTest, SendsTheScreenshotToTheChosenChat) {
    ChooseChat();
    const double start = fake::State().clock;

    Click();

    EXPECT_EQ(log(), Concat({{L"capture screen", L"events", L"wait 0.30", L"wait 0.30"},
                             BringToFront(chat),
                             {kPaste, L"wait 0.30", kSend, kEnter, L"wait 0.50", L"show"}}));
    EXPECT_EQ(KeysElsewhere(), 0);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_TRUE(fake::State().messages.empty());
    EXPECT_EQ(fake::State().clipboardOwner, fake::kMainWindow);
    EXPECT_NEAR(fake::State().clock - start, 1.7, 0.01);
    EXPECT_EQ(fake::Form().shownAfterRun, std::vector<bool>{true});
}

TEST_F(CaptureSendTest, HidesTheWindowFirstWhenAsked) {
    ChooseChat();
    fake::Form().hideWhileCapturing = true;

    Click();

    EXPECT_EQ(Log(log().begin(), log().begin() + 3), (Log{L"hide", L"wait 0.30", L"capture screen"}));
    EXPECT_EQ(log().back(), L"show");
    EXPECT_TRUE(fake::Form().visible);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_EQ(fake::Form().shownAfterRun, std::vector<bool>{true});
}

TEST_F(CaptureSendTest, RestoresAMinimizedChat) {
    ChooseChat();
    fake::Find(chat)->minimized = true;

    Click();

    EXPECT_FALSE(fake::Find(chat)->minimized);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
}

TEST_F(CaptureSendTest, BeforeAnyRefreshOnlyTakesTheScreenshot) {
    Click();

    EXPECT_EQ(log(), (Log{L"capture screen", L"events", L"wait 0.30", L"show", L"message"}));
    ExpectNoChatMessage();
    EXPECT_TRUE(fake::State().clipboardHasBitmap);
}

TEST_F(CaptureSendTest, WithThePromptChosenWaitsThenReports) {
    ChooseChat();
    selector::Pick(selector, 1);

    Click();

    EXPECT_EQ(log(), (Log{L"capture screen", L"events", L"wait 0.30", L"wait 0.30", L"show",
                          L"message"}));
    ExpectNoChatMessage();
}

// The chosen window stops being the person the selector names, or a window
// other than the chat itself is in front: no key from then on.
struct Changed {
    const char* what;
    size_t keysBefore;  // keys sent when it happens; none means before the click
    std::function<void(desktop::Window chat)> change;
    size_t keysSent;
};

void PrintTo(const Changed& c, std::ostream* os) { *os << c.what; }

class ChosenChatChanges : public CaptureSendTest, public testing::WithParamInterface<Changed> {};

TEST_P(ChosenChatChanges, NoKeyGoesToAnyoneElse) {
    const Changed& c = GetParam();
    ChooseChat();
    bool changed = false;
    auto changeOnce = [&] {
        if (!changed && fake::State().keysReceived.size() == c.keysBefore) {
            c.change(chat);
            changed = true;
        }
    };
    fake::State().onEvents = changeOnce;
    if (c.keysBefore == 0) changeOnce();

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), c.keysSent);
    EXPECT_EQ(KeysElsewhere(), 0);
    // Once pasted, the picture waits in the chat's input box.
    if (c.keysSent > 0) {
        ExpectMessage(texts::kScreenshotUnsentInChatMessage);
    } else {
        ExpectNoChatMessage();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenChatChanges,
    testing::Values(
        Changed{"Closed", 0, [](desktop::Window w) { fake::Close(w); }, 0},
        Changed{"HandleReusedByAnotherProgram", 0,
                [](desktop::Window w) { fake::Find(w)->className = L"Notepad"; }, 0},
        // QQ's merged chat window shows the tab the user switched to.
        Changed{"RetitledBeforeTheClick", 0,
                [](desktop::Window w) { fake::Find(w)->title = L"卖家老李"; }, 0},
        Changed{"RetitledAfterThePaste", 4,
                [](desktop::Window w) { fake::Find(w)->title = L"卖家老李"; }, 4},
        Changed{"ItsDialogInFront", 0,
                [](desktop::Window w) {
                    const auto dialog = fake::AddWindow(L"TXGuiFoundation", L"文件传输");
                    fake::State().onEvents = [=] {
                        if (fake::State().foreground == w) fake::State().foreground = dialog;
                    };
                },
                0},
        Changed{"ThreadStopsAnswering", 0,
                [](desktop::Window w) { fake::Find(w)->answers = false; }, 0}),
    [](const testing::TestParamInfo<Changed>& param) { return std::string(param.param.what); });

TEST_F(CaptureSendTest, AHungChatGetsNoKeysAndTheHiddenWindowComesBack) {
    ChooseChat();
    fake::Form().hideWhileCapturing = true;
    fake::Find(chat)->answers = false;

    Click();

    EXPECT_TRUE(fake::State().keysReceived.empty());
    ExpectNoChatMessage();
    EXPECT_TRUE(fake::Form().visible);
}

TEST_F(CaptureSendTest, RetriesARefusedForegroundWithinTheStep) {
    ChooseChat();
    fake::State().foregroundRefusals = 2;

    Click();

    // Asked again after each slice of the step but the last, and in front
    // by the paste, with no retry left for later.
    const std::wstring id = std::to_wstring(chat);
    EXPECT_EQ(log(), Concat({{L"capture screen", L"events", L"wait 0.30", L"wait 0.30"},
                             {L"ask " + id, L"restore " + id, L"front " + id, L"wait 0.10",
                              L"front " + id, L"wait 0.10", L"front " + id, L"wait 0.10"},
                             {kPaste, L"wait 0.30", kSend, kEnter, L"wait 0.50", L"show"}}));
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_EQ(KeysElsewhere(), 0);
}

TEST_F(CaptureSendTest, NeverTypesIntoAnotherWindow) {
    ChooseChat();
    fake::State().foregroundRefusals = -1;

    Click();

    EXPECT_TRUE(fake::State().keysReceived.empty());
    ExpectNoChatMessage();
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

    Click();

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

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), 4u) << "only the paste";
    EXPECT_EQ(KeysElsewhere(), 0);
    ExpectMessage(texts::kScreenshotUnsentInChatMessage);
}

TEST_F(CaptureSendTest, TheCaptureTimeComesOutOfTheStepsWait) {
    ChooseChat();
    fake::State().captureSeconds = 0.1;
    const double start = fake::State().clock;

    Click();

    EXPECT_EQ(Log(log().begin(), log().begin() + 3), (Log{L"capture screen", L"events", L"wait 0.20"}));
    EXPECT_NEAR(fake::State().clock - start, 1.7, 0.01);
}

// What the paste would take is the picture the capture put there, or nothing
// is sent: never what was on the clipboard before, nor what came after.
struct Clipboard {
    const char* what;
    double heldFor;                        // by another program, from the click on
    std::function<void()> afterTheCapture;  // another program's doing, during the waits
    size_t keysSent;
};

void PrintTo(const Clipboard& c, std::ostream* os) { *os << c.what; }

class ClipboardAtThePaste : public CaptureSendTest, public testing::WithParamInterface<Clipboard> {};

TEST_P(ClipboardAtThePaste, OnlyTheFreshPictureIsPasted) {
    const Clipboard& c = GetParam();
    ChooseChat();
    fake::State().clipboardText = L"私密的文字";
    fake::State().clipboardHeldUntil = fake::State().clock + c.heldFor;
    bool done = false;
    fake::State().onEvents = [&] {
        if (!done && c.afterTheCapture) c.afterTheCapture();
        done = true;
    };
    const double start = fake::State().clock;

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), c.keysSent);
    EXPECT_EQ(KeysElsewhere(), 0);
    if (c.keysSent == 0) {
        ExpectMessage(texts::kScreenshotNotOnClipboardMessage);
    } else {
        EXPECT_TRUE(fake::State().messages.empty());
        EXPECT_NEAR(fake::State().clock - start, 1.7, 0.01) << "the retries fit in the step";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardAtThePaste,
    testing::Values(Clipboard{"HeldForAMoment", 0.1, nullptr, 12},
                    Clipboard{"HeldAcrossTheStep", 0.5, nullptr, 0},
                    Clipboard{"TextCopiedDuringTheWaits", 0,
                              [] {
                                  ++fake::State().clipboardSequence;
                                  fake::State().clipboardHasBitmap = false;
                              },
                              0},
                    Clipboard{"AnotherPictureCopiedDuringTheWaits", 0,
                              [] { ++fake::State().clipboardSequence; }, 0}),
    [](const testing::TestParamInfo<Clipboard>& param) { return std::string(param.param.what); });

// The usual message would say a screenshot waits on the clipboard.
TEST_F(CaptureSendTest, WithNoChatAndNoPictureTheMessageSaysNothingWasCaptured) {
    fake::State().clipboardHeldUntil = fake::State().clock + 5;

    Click();

    ExpectMessage(texts::kScreenshotNotOnClipboardMessage);
}

TEST_F(CaptureSendTest, AClickDuringARunIsIgnored) {
    ChooseChat();
    int nestedClicks = 0;
    bool runningInside = false;
    fake::State().onEvents = [&] {
        runningInside = gate::Current() == gate::Activity::kRunning;
        if (nestedClicks++ == 0) Click();
    };

    Click();

    EXPECT_TRUE(runningInside);
    EXPECT_EQ(gate::Current(), gate::Activity::kIdle);
    EXPECT_EQ(std::count(log().begin(), log().end(), L"capture screen"), 1);
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);

    // and the next click, after the run, works again
    fake::State().keysReceived.clear();
    Click();
    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
}

TEST_F(CaptureSendTest, ClosingTheWindowDuringTheWaitsCallsTheSendingOff) {
    // Closed while the screenshot is taken, while the paste settles, or while
    // the chat is being brought back to the front for the send chord.
    for (const size_t keysWhenClosed : {0u, 4u}) {
        for (const bool clickTookTheFront : {false, true}) {
            SetUp();
            ChooseChat();
            bool frontTaken = false;
            fake::State().onEvents = [&] {
                if (fake::State().keysReceived.size() != keysWhenClosed) return;
                if (clickTookTheFront && !frontTaken && fake::State().foreground == chat) {
                    fake::State().foreground = fake::kMainWindow;
                    frontTaken = true;
                    return;
                }
                fake::Form().open = false;
            };

            Click();

            EXPECT_EQ(fake::State().keysReceived.size(), keysWhenClosed);
            EXPECT_TRUE(fake::State().messages.empty()) << "nothing pops up after the window closed";
            EXPECT_TRUE(fake::Form().shownAfterRun.empty());
        }
    }
}

// Picked only as the last wait before the chat is read ends: the selection
// counts as it stands after every wait, not as it stood at the click.
TEST_F(CaptureSendTest, APickDuringTheWaitsCounts) {
    ChooseChat();
    selector::Pick(selector, 1);
    const double start = fake::State().clock;
    fake::State().onEvents = [&] {
        if (fake::State().clock - start >= 0.6) selector::Pick(selector, 0);
    };

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_TRUE(fake::State().messages.empty());
}

// However long the screen takes to read, the clipboard then gets a step's
// time of its own, and the steps after keep their waits. The read outlasts
// the step here, and the fake takes its order of the steps from the
// program's own (desktop/screenshot_steps.h).
TEST_F(CaptureSendTest, ALongCaptureLeavesTheClipboardItsOwnStep) {
    ChooseChat();
    fake::State().captureSeconds = 0.5;
    const double start = fake::State().clock;
    fake::State().clipboardHeldUntil = start + 0.6;  // its owner answers a little later

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_TRUE(fake::State().messages.empty());
    EXPECT_EQ(Log(log().begin(), log().begin() + 4),
              (Log{L"capture screen", L"events", L"wait 0.00", L"wait 0.30"}));
    EXPECT_NEAR(fake::State().clock - start, 0.6 + 1.4, 0.01);
}

// No picture reached the clipboard: no chat is brought up, no key is sent,
// and the message says what happened to the screenshot and the clipboard.
struct NoPicture {
    const char* what;
    std::function<void()> fault;
    const wchar_t* message;
    bool clipboardUntouched;
};

void PrintTo(const NoPicture& c, std::ostream* os) { *os << c.what; }

class NoPictureOnTheClipboard : public CaptureSendTest,
                                public testing::WithParamInterface<NoPicture> {};

TEST_P(NoPictureOnTheClipboard, SaysWhyAndSendsNothing) {
    const NoPicture& c = GetParam();
    ChooseChat();
    fake::Form().hideWhileCapturing = true;
    fake::State().clipboardText = L"私密的文字";
    const std::uint32_t sequence = fake::State().clipboardSequence;
    c.fault();

    Click();

    EXPECT_TRUE(fake::State().keysReceived.empty());
    ExpectMessage(c.message);
    for (const std::wstring& entry : log()) {
        EXPECT_EQ(entry.find(L"front"), std::wstring::npos) << "the chat was brought up";
    }
    if (c.clipboardUntouched) {
        EXPECT_EQ(fake::State().clipboardSequence, sequence);
        EXPECT_EQ(fake::State().clipboardText, L"私密的文字");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoPictureOnTheClipboard,
    testing::Values(
        // Not enough memory for a screen that size, or a locked desktop.
        NoPicture{"ScreenCannotBeRead", [] { fake::State().screenUnreadable = true; },
                  texts::kScreenshotNotTakenMessage, true},
        NoPicture{"ClipboardHeldByAnotherProgram",
                  [] { fake::State().clipboardHeldUntil = fake::State().clock + 5; },
                  texts::kScreenshotNotOnClipboardMessage, true},
        NoPicture{"ClipboardEmptiedThenRefusedThePicture",
                  [] { fake::State().clipboardRefusesData = true; },
                  texts::kClipboardEmptiedMessage, false}),
    [](const testing::TestParamInfo<NoPicture>& param) { return std::string(param.param.what); });

// Right after a switch Windows can name no window in front for a moment: the
// run waits that out with events handled, instead of giving up or blocking.
TEST_F(CaptureSendTest, AFrontThatReadsAsNoneForAMomentIsWaitedOut) {
    ChooseChat();
    fake::State().foregroundNoneReads = 4;

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), 12u);
    EXPECT_EQ(KeysElsewhere(), 0);
    EXPECT_TRUE(fake::State().messages.empty());
}

// Closed at any moment the run handles events, with or without hiding first:
// from then on the run has no effect at all. Every wait is a moment here, so
// a wait added to the run is covered too.
TEST_F(CaptureSendTest, AfterTheWindowClosesNoStepHasAnyEffect) {
    const std::vector<std::wstring> effects = {L"capture", L"keys", L"front", L"restore",
                                               L"ask",     L"show", L"message", L"hide"};
    for (const bool hide : {true, false}) {
        for (int closeAt = 1;; ++closeAt) {
            SetUp();
            ChooseChat();
            fake::Form().hideWhileCapturing = hide;
            fake::State().clipboardText = L"私密的文字";
            int moments = 0;
            size_t logWhenClosed = 0;
            std::uint32_t sequenceWhenClosed = 0;
            fake::State().onEvents = [&] {
                if (++moments != closeAt) return;
                fake::Form().open = false;
                logWhenClosed = log().size();
                sequenceWhenClosed = fake::State().clipboardSequence;
            };

            Click();

            if (moments < closeAt) break;  // the run ended before this moment
            SCOPED_TRACE(testing::Message() << "hide " << hide << ", closed at moment " << closeAt);
            for (size_t i = logWhenClosed; i < log().size(); ++i) {
                for (const std::wstring& effect : effects) {
                    EXPECT_NE(log()[i].rfind(effect, 0), 0u) << "after the close: " << log()[i];
                }
            }
            EXPECT_EQ(fake::State().clipboardSequence, sequenceWhenClosed);
            EXPECT_EQ(fake::State().clipboardOpenedWithoutOwner, 0);
            EXPECT_TRUE(fake::State().messages.empty());
            EXPECT_EQ(gate::Current(), gate::Activity::kIdle);
        }
    }
}

// The newer, Chromium-based client: the same sequence and checks, and its own
// send key, Enter alone; Alt+S is not its key, and Ctrl+Enter would only add a
// line to its input box.
const std::wstring kEnterAlone = L"keys 0Dv 0D^";
constexpr std::uint32_t kQQ = 40, kBrowser = 80;

class CaptureSendToTheNewerClient : public CaptureSendTest {
protected:
    void SetUp() override {
        CaptureSendTest::SetUp();
        fake::State().processImages = {{kQQ, L"C:\\Program Files\\Tencent\\QQNT\\QQ.exe"},
                                       {kBrowser, L"C:\\Chrome\\chrome.exe"}};
        fake::AddWindowOf(kQQ, L"Chrome_WidgetWin_1", L"QQ");
        newer = fake::AddWindowOf(kQQ, L"Chrome_WidgetWin_1", L"卖家小李");
        selector::Refresh(selector);
        EXPECT_EQ(selector.entries, (std::vector<chat_list::Entry>{
                                        {L"卖家小李", newer}, {L"卖家小王", chat}, {texts::kPromptEntry, 0}}));
        selector::Pick(selector, 0);
    }
    int KeysElsewhereThanNewer() {
        int count = 0;
        for (const auto& [window, key] : fake::State().keysReceived) count += window != newer;
        return count;
    }
    desktop::Window newer = 0;
};

TEST_F(CaptureSendToTheNewerClient, PastesThenPressesEnterAlone) {
    const double start = fake::State().clock;

    Click();

    EXPECT_EQ(log(), Concat({{L"capture screen", L"events", L"wait 0.30", L"wait 0.30"},
                             BringToFront(newer),
                             {kPaste, L"wait 0.30", kEnterAlone, L"wait 0.50", L"show"}}));
    EXPECT_EQ(fake::State().keysReceived.size(), 6u);
    EXPECT_EQ(KeysElsewhereThanNewer(), 0);
    EXPECT_TRUE(fake::State().messages.empty());
    EXPECT_NEAR(fake::State().clock - start, 1.7, 0.01);
}

TEST_F(CaptureSendToTheNewerClient, TheClassicKeysStayBesideIt) {
    selector::Pick(selector, 1);

    Click();

    EXPECT_EQ(log(), Concat({{L"capture screen", L"events", L"wait 0.30", L"wait 0.30"},
                             BringToFront(chat),
                             {kPaste, L"wait 0.30", kSend, kEnter, L"wait 0.50", L"show"}}));
    EXPECT_EQ(KeysElsewhere(), 0);
}

TEST_F(CaptureSendToTheNewerClient, RestoresItWhenMinimized) {
    fake::Find(newer)->minimized = true;

    Click();

    EXPECT_FALSE(fake::Find(newer)->minimized);
    EXPECT_EQ(fake::State().keysReceived.size(), 6u);
}

// No longer a chat of the newer client that names the chosen person: no key
// from then on.
class NewerChatChanges : public CaptureSendToTheNewerClient,
                         public testing::WithParamInterface<Changed> {};

TEST_P(NewerChatChanges, NoKeyGoesToAnyoneElse) {
    const Changed& c = GetParam();
    bool changed = false;
    auto changeOnce = [&] {
        if (!changed && fake::State().keysReceived.size() == c.keysBefore) {
            c.change(newer);
            changed = true;
        }
    };
    fake::State().onEvents = changeOnce;
    if (c.keysBefore == 0) changeOnce();

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), c.keysSent);
    EXPECT_EQ(KeysElsewhereThanNewer(), 0);
    // Once pasted, the picture waits in the chat's input box.
    ExpectMessage(c.keysBefore == 0 ? texts::kCannotReachChatMessage
                                    : texts::kScreenshotUnsentInChatMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewerChatChanges,
    testing::Values(
        Changed{"RetitledBeforeTheClick", 0,
                [](desktop::Window w) { fake::Find(w)->title = L"卖家老李"; }, 0},
        Changed{"RetitledAfterThePaste", 4,
                [](desktop::Window w) { fake::Find(w)->title = L"卖家老李"; }, 4},
        // Closed by the user, and kept hidden by QQ for a chat to come.
        Changed{"HiddenBeforeTheClick", 0,
                [](desktop::Window w) { fake::Find(w)->visible = false; }, 0},
        Changed{"HiddenAfterThePaste", 4,
                [](desktop::Window w) { fake::Find(w)->visible = false; }, 4},
        // Closed, and its handle reused by a browser's window of the same
        // class that happens to carry the same title.
        Changed{"HandleReusedByABrowser", 0,
                [](desktop::Window w) { fake::Find(w)->process = kBrowser; }, 0},
        Changed{"HandleReusedByAClassicWindow", 4,
                [](desktop::Window w) { fake::Find(w)->className = L"TXGuiFoundation"; }, 4},
        Changed{"ItsProcessCannotBeOpened", 4,
                [](desktop::Window) { fake::State().processImages.erase(kQQ); }, 4},
        Changed{"Closed", 4, [](desktop::Window w) { fake::Close(w); }, 4}),
    [](const testing::TestParamInfo<Changed>& param) { return std::string(param.param.what); });

// A window that is no longer the chosen chat when the run comes to it is not
// brought up at all: restoring a chat window today's client keeps hidden
// would show it, and another program's window is none of 青禾's business.
TEST_F(CaptureSendToTheNewerClient, AWindowNoLongerTheChatIsNotBroughtUp) {
    struct Case {
        const char* what;
        int pick;  // 0: today's client's chat, 1: the classic one
        void (*change)(desktop::Window);
    };
    const Case cases[] = {
        {"newer, hidden", 0, [](desktop::Window w) { fake::Find(w)->visible = false; }},
        {"newer, retitled", 0, [](desktop::Window w) { fake::Find(w)->title = L"卖家老李"; }},
        {"newer, now a browser's", 0, [](desktop::Window w) { fake::Find(w)->process = kBrowser; }},
        {"classic, retitled", 1, [](desktop::Window w) { fake::Find(w)->title = L"卖家老李"; }},
        {"classic, now another program's", 1,
         [](desktop::Window w) { fake::Find(w)->className = L"Notepad"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        selector::Pick(selector, c.pick);
        c.change(c.pick == 0 ? newer : chat);

        Click();

        for (const std::wstring& entry : log()) {
            for (const wchar_t* effect : {L"ask", L"restore", L"front"}) {
                EXPECT_NE(entry.rfind(effect, 0), 0u) << entry;
            }
        }
        ExpectNoChatMessage();
    }
}

// A group's chat in today's client's main window, named by its page: before
// each key the header found at "刷新" is read again, one round trip, and its
// member count is no part of its name.
class PagedGroupChat : public CaptureSendTest {
protected:
    void SetUp() override {
        CaptureSendTest::SetUp();
        fake::Close(chat);
        fake::State().processImages = {{kQQ, L"C:\\Program Files\\Tencent\\QQNT\\QQ.exe"}};
        main = fake::AddWindowOf(kQQ, L"Chrome_WidgetWin_1", L"QQ");
        Page() = {desktop::PageRead::kNamed, L"卖家群(9)"};
        selector::Refresh(selector);
        ASSERT_EQ(selector.entries, (std::vector<chat_list::Entry>{
                                        {L"卖家群", main, chat_judgement::NameSource::kPage},
                                        {texts::kPromptEntry, 0}}));
        ASSERT_EQ(selector.selected, 0);
        fake::State().pageReads.clear();
    }
    desktop::PageName& Page() { return fake::Find(main)->page; }
    // The page says this once the paste has gone.
    void AfterThePaste(std::wstring header) {
        fake::State().onEvents = [this, header] {
            if (fake::State().keysReceived.size() == 4) Page().name = header;
        };
    }
    desktop::Window main = 0;
};

TEST_F(PagedGroupChat, IsCheckedByOneReadBeforeEachKey) {
    AfterThePaste(L"卖家群 (10)");  // someone joined meanwhile

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), 6u);
    EXPECT_TRUE(fake::State().messages.empty());
    EXPECT_EQ(fake::State().headerReads[main], 2) << "one before the paste, one before Enter";
    EXPECT_EQ(fake::State().pageReads[main], 0) << "searched although the header still named it";
}

TEST_F(PagedGroupChat, AHeaderThatNamesAnotherIsSearchedForOnceMore) {
    AfterThePaste(L"别的群(9)");

    Click();

    EXPECT_EQ(fake::State().keysReceived.size(), 4u);
    ExpectMessage(texts::kScreenshotUnsentInChatMessage);
    EXPECT_EQ(fake::State().headerReads[main], 2);
    EXPECT_EQ(fake::State().pageReads[main], 1);
}

}  // namespace
