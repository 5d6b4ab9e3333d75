#include "main_window/run_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/texts.h"

namespace {

// "截屏并发送" and its neighbours as the answers alone make them, with the
// one-shot timer the window runs.
struct Strip {
    run_display::State state;
    std::wstring text = texts::kCaptureButton;
    bool takesClicks = true;
    bool timer = false;
    int releases = 0;

    void Do(const run_display::Answer& answer) {
        if (answer.captureText) text = answer.captureText;
        if (answer.hold) takesClicks = false;
        if (answer.release) {
            takesClicks = true;
            ++releases;
        }
        timer = timer || answer.startTimer;
    }
    void Step(char event) {
        switch (event) {
        case 'S':  // the click is taken: a run starts now, or once a walk is over
            Do(run_display::Started(state));
            break;
        case '+':  // it ends, having pressed its last key
            Do(run_display::Ended(state, true));
            break;
        case '-':  // it ends otherwise
            Do(run_display::Ended(state, false));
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
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunDisplay,
    testing::Values(Case{"AtStart", "", texts::kCaptureButton, true, false, 0},
                    Case{"DuringARun", "S", texts::kCaptureSending, false, false, 0},
                    Case{"AfterASend", "S+", texts::kCaptureSent, true, true, 1},
                    Case{"ThenTheTimer", "S+T", texts::kCaptureButton, true, false, 1},
                    Case{"AfterARunThatStopped", "S-", texts::kCaptureButton, true, false, 1},
                    Case{"NoTimerAfterARunThatStopped", "S-T", texts::kCaptureButton, true, false,
                         1},
                    // The next run before the timer fired: the timer does not end it.
                    Case{"TimerDuringTheNextRun", "S+ST", texts::kCaptureSending, false, false, 1},
                    Case{"NextRunSendsToo", "S+ST+", texts::kCaptureSent, true, true, 2},
                    Case{"NextRunStops", "S+ST-T", texts::kCaptureButton, true, false, 2},
                    // A second click while the first has not ended, kept or dropped by
                    // the gate, shows nothing new; the run ends once.
                    Case{"SecondClick", "SS", texts::kCaptureSending, false, false, 0},
                    Case{"SecondClickThenTheEnd", "SS+", texts::kCaptureSent, true, true, 1}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
