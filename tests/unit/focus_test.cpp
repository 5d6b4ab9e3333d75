#include "main_window/focus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using focus::Control;

// The strip's focus as the answers alone make it, with whether the strip is
// in front, which the window tells each event that asks.
struct Strip {
    focus::State state;
    Control focus = Control::kNone;  // the thread's focus among the strip's windows
    bool inFront = true;

    void Do(Control to) {
        if (to != Control::kNone) focus = to;
    }
    void Step(char event) {
        switch (event) {
        case 'O':  // the strip opens
            Do(focus::Opened(state));
            break;
        case 'h':  // the user ticks "截屏时隐藏", which takes the focus as a click does
            focus = Control::kCheckBox;
            break;
        case 'r':  // the user clicks "刷新" with the mouse
            focus = Control::kRefresh;
            break;
        case 'c':  // the user clicks "截屏并发送" and the run starts
            focus = Control::kCapture;
            Do(focus::RunStarted(state, focus, inFront));
            break;
        case 'C':  // a click taken while the focus stays where it is
            Do(focus::RunStarted(state, focus, inFront));
            break;
        case 'P':  // a pick, or "刷新" chose the one chat
            Do(focus::ChatChosen(state));
            break;
        case 'o':  // another window takes the front
            focus::Deactivated(state, focus);
            inFront = false;
            break;
        case 'b':  // the strip comes back to the front
            inFront = true;
            Do(focus::Activated(state));
            break;
        case 'E':  // the run ends; the chat is in front
            inFront = false;
            Do(focus::RunEnded(state, inFront));
            break;
        case 'e':  // the run ends with the strip in front (it stopped before the chat came up)
            Do(focus::RunEnded(state, inFront));
            break;
        }
    }
};

struct Case {
    const char* name;
    const char* events;
    Control focus;  // where the focus is after them
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Focus : public testing::TestWithParam<Case> {};

TEST_P(Focus, GoesWhereTheUserExpects) {
    const Case& c = GetParam();
    Strip strip;
    for (const char* e = c.events; *e; ++e) strip.Step(*e);
    EXPECT_EQ(strip.focus, c.focus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Focus,
    testing::Values(Case{"OpensOnTheSelector", "O", Control::kSelector},
                    Case{"BackToWhereItWasAfterAnotherWindow",
                         "Oho"
                         "b",
                         Control::kCheckBox},
                    Case{"AChosenChatMakesCaptureNext", "OrP", Control::kCapture},
                    // A run holds it on the strip, and gives it back only once the strip
                    // is in front again: never taking the front from the chat.
                    Case{"TheStripHoldsItInARun", "Oc", Control::kStrip},
                    Case{"NotGivenWhileTheChatIsInFront", "OcE", Control::kStrip},
                    Case{"GivenBackOnceInFront", "OcEb", Control::kCapture},
                    Case{"GivenAtOnceWhereTheStripIsInFront", "Oce", Control::kCapture},
                    // The check box ticked, another window in front, then the click: the
                    // button the user pressed gets it back, not the box, where Space
                    // would tick it instead of sending.
                    Case{"ThePressedButtonNotTheBox",
                         "Ohoc"
                         "Eb",
                         Control::kCapture},
                    // A click that left the focus where it was gives it back there.
                    Case{"AClickThatLeftTheFocus",
                         "OhoC"
                         "Eb",
                         Control::kCheckBox},
                    // A pick during a run moves the focus once the run is over, not in the
                    // middle of it; a second click changes nothing.
                    Case{"PickDuringARun", "OrCP", Control::kStrip},
                    Case{"PickDuringARunThenItEnds", "OrCPEb", Control::kCapture},
                    Case{"SecondClickDuringARun", "OrCcEb", Control::kRefresh},
                    // Deactivated during the run with the strip holding it: after the run
                    // the focus goes back where it was at the click.
                    Case{"LeftDuringARun", "OrCoEb", Control::kRefresh}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
