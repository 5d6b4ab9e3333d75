#include "main_window/run_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/texts.h"

namespace {

// "截屏并发送" and its neighbours as the answers alone make them, with the
// one-shot timer the window runs.
struct Strip {
    run_display::Look look = run_display::Look::kReady;
    std::wstring text = texts::kCaptureButton;
    bool takesClicks = true;
    bool timer = false;
    int focusGivenBack = 0;

    void Do(const run_display::Answer& answer) {
        if (answer.captureText) text = answer.captureText;
        if (answer.hold) takesClicks = false;
        if (answer.release) {
            takesClicks = true;
            ++focusGivenBack;
        }
        timer = timer || answer.startTimer;
    }
    void Step(char event) {
        switch (event) {
        case 'S':  // the run starts
            Do(run_display::Started(look));
            break;
        case '+':  // it ends, having pressed its last key
            Do(run_display::Ended(look, true));
            break;
        case '-':  // it ends otherwise
            Do(run_display::Ended(look, false));
            break;
        case 'T':  // the timer fires, if it runs
            if (timer) {
                timer = false;
                Do(run_display::TimerFired(look));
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
    int focusGivenBack;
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
    EXPECT_EQ(strip.focusGivenBack, c.focusGivenBack);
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
                    // The window ends every run once more when it returns: that end
                    // changes nothing of the one the run reported.
                    Case{"EndedAgainAfterASend", "S+-", texts::kCaptureSent, true, true, 1},
                    Case{"EndedAgainAfterAStop", "S--", texts::kCaptureButton, true, false, 1},
                    // The next run before the timer fired: the timer does not end it.
                    Case{"TimerDuringTheNextRun", "S+ST", texts::kCaptureSending, false, false, 1},
                    Case{"NextRunSendsToo", "S+ST+", texts::kCaptureSent, true, true, 2},
                    Case{"NextRunStops", "S+ST-T", texts::kCaptureButton, true, false, 2}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
