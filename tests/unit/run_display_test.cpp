#include "main_window/run_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/texts.h"

namespace {

// "截屏并发送" and its neighbours as the answers alone make them, with the
// one-shot timer the window runs and the control that has the focus.
struct Strip {
    run_display::State state;
    std::wstring text = texts::kCaptureButton;
    bool takesClicks = true;
    bool timer = false;
    int releases = 0;
    run_display::Control focus = run_display::Control::kRefresh;  // where the user clicked

    void Do(const run_display::Answer& answer) {
        if (answer.captureText) text = answer.captureText;
        // A control is greyed only once the focus has left it.
        if (answer.hold && answer.focus != run_display::Control::kStrip) focus = {};
        if (answer.hold) takesClicks = false;
        if (answer.release) {
            takesClicks = true;
            ++releases;
        }
        if (answer.focus != run_display::Control::kNone) focus = answer.focus;
        timer = timer || answer.startTimer;
    }
    void Step(char event) {
        switch (event) {
        case 'S':  // the click is taken: a run starts now, or once a walk is over
            Do(run_display::Started(state, focus));
            break;
        case '+':  // it ends, having pressed its last key
            Do(run_display::Ended(state, true));
            break;
        case '-':  // it ends otherwise
            Do(run_display::Ended(state, false));
            break;
        case 'F':  // a pick makes "截屏并发送" the next thing to press
            Do(run_display::FocusWanted(state, run_display::Control::kCapture));
            break;
        case 'T':  // the timer fires, if it runs
            if (timer) {
                timer = false;
                Do(run_display::TimerFired(state));
            }
            break;
        }
    }
};

struct Case {
    const char* name;
    const char* events;
    const wchar_t* text;  // what the button says then
    bool takesClicks;
    bool timer;
    int releases;
    run_display::Control focus;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RunDisplay : public testing::TestWithParam<Case> {};

TEST_P(RunDisplay, ShowsTheRun) {
    const Case& c = GetParam();
    Strip strip;
    for (const char* e = c.events; *e; ++e) strip.Step(*e);
    EXPECT_EQ(strip.text, c.text);
    EXPECT_EQ(strip.takesClicks, c.takesClicks);
    EXPECT_EQ(strip.timer, c.timer);
    EXPECT_EQ(strip.releases, c.releases);
    EXPECT_EQ(strip.focus, c.focus);
}

constexpr auto kStrip = run_display::Control::kStrip;
constexpr auto kRefresh = run_display::Control::kRefresh;
constexpr auto kCapture = run_display::Control::kCapture;

INSTANTIATE_TEST_SUITE_P(
    Cases, RunDisplay,
    testing::Values(
        Case{"AtStart", "", texts::kCaptureButton, true, false, 0, kRefresh},
        Case{"DuringARun", "S", texts::kCaptureSending, false, false, 0, kStrip},
        Case{"AfterASend", "S+", texts::kCaptureSent, true, true, 1, kRefresh},
        Case{"ThenTheTimer", "S+T", texts::kCaptureButton, true, false, 1, kRefresh},
        Case{"AfterARunThatStopped", "S-", texts::kCaptureButton, true, false, 1, kRefresh},
        Case{"NoTimerAfterARunThatStopped", "S-T", texts::kCaptureButton, true, false, 1,
             kRefresh},
        // The window ends every run once more when it returns: that end
        // changes nothing of the one the run reported.
        Case{"EndedAgainAfterASend", "S+-", texts::kCaptureSent, true, true, 1, kRefresh},
        Case{"EndedAgainAfterAStop", "S--", texts::kCaptureButton, true, false, 1, kRefresh},
        // The next run before the timer fired: the timer does not end it.
        Case{"TimerDuringTheNextRun", "S+ST", texts::kCaptureSending, false, false, 1, kStrip},
        Case{"NextRunSendsToo", "S+ST+", texts::kCaptureSent, true, true, 2, kRefresh},
        Case{"NextRunStops", "S+ST-T", texts::kCaptureButton, true, false, 2, kRefresh},
        // A click kept while a walk ends shows as a run at once; its run,
        // started when the walk is over, is the same one and ends once.
        Case{"KeptClickThenItsRun", "SS", texts::kCaptureSending, false, false, 0, kStrip},
        Case{"KeptClicksRunEnds", "SS+", texts::kCaptureSent, true, true, 1, kRefresh},
        // A pick during a run moves the focus to "截屏并发送" once it is over,
        // not in the middle of it; outside a run, at once.
        Case{"PickDuringARun", "SF", texts::kCaptureSending, false, false, 0, kStrip},
        Case{"PickDuringARunThenItEnds", "SF-", texts::kCaptureButton, true, false, 1, kCapture},
        Case{"PickOutsideARun", "F", texts::kCaptureButton, true, false, 0, kCapture},
        Case{"PickAfterARun", "S+F", texts::kCaptureSent, true, true, 1, kCapture}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The user just acted in the strip: the focus goes to "截屏并发送" at once,
// even where another window took the front meanwhile. Given back after a
// run, it waits for the strip to come to the front: it never takes the
// front from the chat.
TEST(RunDisplayFocus, AtOnceOnlyForTheUsersOwnAct) {
    run_display::State state;
    EXPECT_TRUE(run_display::FocusWanted(state, kCapture).focusAtOnce);
    EXPECT_FALSE(run_display::Started(state, kRefresh).focusAtOnce);
    EXPECT_FALSE(run_display::FocusWanted(state, kCapture).focusAtOnce);
    const run_display::Answer ended = run_display::Ended(state, true);
    EXPECT_EQ(ended.focus, kCapture);
    EXPECT_FALSE(ended.focusAtOnce);
}

}  // namespace
