#include "program/gate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gate::Activity;
using gate::Input;
using gate::When;

// What each input does while nothing, a walk or a run waits.
struct Row {
    const char* name;
    Input input;
    When idle, walking, running;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class GateRule : public testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        gate::End();
        gate::TakeWaiting();
    }
    void TearDown() override { SetUp(); }
};

TEST_P(GateRule, SaysWhenEachInputActs) {
    const Row& r = GetParam();
    EXPECT_EQ(gate::Rule(r.input, Activity::kIdle), r.idle);
    EXPECT_EQ(gate::Rule(r.input, Activity::kWalking), r.walking);
    EXPECT_EQ(gate::Rule(r.input, Activity::kRunning), r.running);

    // Asked while each runs: only what must wait is kept, once however often
    // it came, and only until it is taken.
    for (const Activity activity : {Activity::kIdle, Activity::kWalking, Activity::kRunning}) {
        gate::Begin(activity);
        const When when = gate::Ask(r.input, {0x42, 7});
        EXPECT_EQ(gate::Ask(r.input, {0x42, 7}), when);
        gate::End();
        const gate::Waiting waiting = gate::TakeWaiting();
        EXPECT_EQ(waiting.Any(), when == When::kAfter) << static_cast<int>(activity);
        EXPECT_FALSE(gate::TakeWaiting().Any());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GateRule,
    testing::Values(
        // "刷新" in a walk is one walk after it; in a run it is greyed.
        Row{"Refresh", Input::kRefresh, When::kNow, When::kAfter, When::kNever},
        // "截屏并发送" in a walk runs once it is over; in a run it is greyed.
        Row{"Capture", Input::kCapture, When::kNow, When::kAfter, When::kNever},
        // A pick counts at once: a run reads the choice after its waits.
        Row{"Pick", Input::kPick, When::kNow, When::kNow, When::kNow},
        // A message box or the clipboard waits for a walk; not in a run.
        Row{"Command", Input::kCommand, When::kNow, When::kAfter, When::kNever},
        // Noting a change walks nothing.
        Row{"WindowEvent", Input::kWindowEvent, When::kNow, When::kNow, When::kNow},
        // The walk a timer would make comes once the wait is over.
        Row{"Timer", Input::kTimer, When::kNow, When::kAfter, When::kAfter}),
    [](const testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

// What a walk kept, each once: the last command of those kept.
TEST(Gate, KeepsWhatCameDuringAWalk) {
    gate::End();
    gate::TakeWaiting();
    gate::Begin(Activity::kWalking);
    EXPECT_EQ(gate::Current(), Activity::kWalking);
    gate::Ask(Input::kRefresh);
    gate::Ask(Input::kCommand, {0x42, 31});
    gate::Ask(Input::kCommand, {0x43, 2});
    gate::Ask(Input::kCapture);
    gate::Ask(Input::kRefresh);
    gate::Ask(Input::kPick);
    gate::End();
    EXPECT_EQ(gate::Current(), Activity::kIdle);

    const gate::Waiting waiting = gate::TakeWaiting();
    EXPECT_TRUE(waiting.refresh);
    EXPECT_TRUE(waiting.capture);
    EXPECT_FALSE(waiting.timer);
    EXPECT_EQ(waiting.command, (gate::Command{0x43, 2}));
}

}  // namespace
