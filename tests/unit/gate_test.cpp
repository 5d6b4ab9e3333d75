#include "program/gate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using gate::Activity;
using gate::Input;
using gate::When;

void Clear() {
    gate::End();
    gate::DroppedDown(false);
    gate::TakeWaiting();
}

// What each input does while nothing, a walk or a run waits, and with the
// drop-down open while nothing else does.
struct Row {
    const char* name;
    Input input;
    When idle, walking, running, droppedDown;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class GateRule : public testing::TestWithParam<Row> {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
};

TEST_P(GateRule, SaysWhenEachInputActs) {
    const Row& r = GetParam();
    EXPECT_EQ(gate::Rule(r.input, Activity::kIdle), r.idle);
    EXPECT_EQ(gate::Rule(r.input, Activity::kWalking), r.walking);
    EXPECT_EQ(gate::Rule(r.input, Activity::kRunning), r.running);
    EXPECT_EQ(gate::Rule(r.input, Activity::kIdle, true), r.droppedDown);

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
        Row{"Refresh", Input::kRefresh, When::kNow, When::kAfter, When::kNever, When::kNow},
        // "截屏并发送" in a walk runs once it is over; in a run it is greyed.
        Row{"Capture", Input::kCapture, When::kNow, When::kAfter, When::kNever, When::kNow},
        // A message box or the clipboard waits for a walk; in a run the menus are greyed.
        Row{"Command", Input::kCommand, When::kNow, When::kAfter, When::kNever, When::kNow},
        // The walk a timer would make comes once the wait or the drop-down is over.
        Row{"Timer", Input::kTimer, When::kNow, When::kAfter, When::kAfter, When::kAfter},
        // A click on the strip during a run leaves the chat in front.
        Row{"Activate", Input::kActivate, When::kNow, When::kNow, When::kNever, When::kNow}),
    [](const testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

// What a walk kept, each once: the last command of those kept.
TEST(Gate, KeepsWhatCameDuringAWalk) {
    Clear();
    gate::Begin(Activity::kWalking);
    EXPECT_EQ(gate::Current(), Activity::kWalking);
    gate::Ask(Input::kRefresh);
    gate::Ask(Input::kCommand, {0x42, 31});
    gate::Ask(Input::kCommand, {0x43, 2});
    gate::Ask(Input::kCapture);
    gate::Ask(Input::kRefresh);
    gate::End();
    EXPECT_EQ(gate::Current(), Activity::kIdle);

    const gate::Waiting waiting = gate::TakeWaiting();
    EXPECT_TRUE(waiting.refresh);
    EXPECT_TRUE(waiting.capture);
    EXPECT_FALSE(waiting.timer);
    EXPECT_EQ(waiting.command, (gate::Command{0x43, 2}));
}

// The main window as Handle's carriers see it: what each was handed, in order.
std::vector<std::string> g_carried;
bool g_open = true;
std::function<void()> g_onRefresh;  // what "刷新" does when carried out, besides being noted

bool Open() { return g_open; }
void WalkDue() { g_carried.push_back("walk"); }
void CommandAgain(gate::Command command) {
    g_carried.push_back("command " + std::to_string(command.id));
}
void RefreshAgain() {
    g_carried.push_back("refresh");
    if (g_onRefresh) g_onRefresh();
}
void CaptureAgain() { g_carried.push_back("capture"); }
constexpr gate::Carriers kCarriers{Open, WalkDue, CommandAgain, RefreshAgain, CaptureAgain};

class GateHandle : public testing::Test {
protected:
    void SetUp() override {
        Clear();
        g_carried.clear();
        g_open = true;
        g_onRefresh = nullptr;
    }
    void TearDown() override { SetUp(); }

    // One message of the window, its handler doing `inside`.
    static void Message(const std::function<void()>& inside) {
        gate::Handle(kCarriers, [&] {
            inside();
            return 0;
        });
    }
    // A walk that waits, and handles `meanwhile` as messages while it does.
    static void Walk(const std::function<void()>& meanwhile) {
        Message([&] {
            gate::Begin(Activity::kWalking);
            Message(meanwhile);
            EXPECT_TRUE(g_carried.empty()) << "carried out inside the walk";
            gate::End();
        });
    }
};

// Once the outermost message is done, what the walk kept comes in its order,
// a command handed back to the window it went to.
TEST_F(GateHandle, CarriesOutWhatAWalkKept) {
    Walk([] {
        gate::Ask(Input::kCapture);
        gate::Ask(Input::kRefresh);
        gate::Ask(Input::kTimer);
        gate::Ask(Input::kCommand, {0x42, 31});
    });
    EXPECT_EQ(g_carried, (std::vector<std::string>{"walk", "command 31", "refresh", "capture"}));
    EXPECT_FALSE(gate::TakeWaiting().Any());
}

// What is asked for while the kept is carried out comes in the next round.
TEST_F(GateHandle, WhatComesMeanwhileIsTheNextRound) {
    g_onRefresh = [] {
        if (g_carried.size() > 1) return;
        gate::Begin(Activity::kWalking);
        gate::Ask(Input::kTimer);
        gate::End();
    };
    Walk([] { gate::Ask(Input::kRefresh); });
    EXPECT_EQ(g_carried, (std::vector<std::string>{"refresh", "walk"}));
}

// Inside a message box the outermost handler showed, nothing is carried out;
// once it has returned, all is.
TEST_F(GateHandle, NothingInsideANestedMessage) {
    Message([] {
        Walk([] { gate::Ask(Input::kCommand, {0x42, 31}); });
        EXPECT_TRUE(g_carried.empty()) << "carried out inside the outer handler";
    });
    EXPECT_EQ(g_carried, std::vector<std::string>{"command 31"});
}

// A closed window carries out nothing; the open drop-down holds the walk back
// until it closes, and lets the rest through.
TEST_F(GateHandle, NotAfterTheCloseNorAWalkUnderTheDropDown) {
    g_open = false;
    Walk([] { gate::Ask(Input::kRefresh); });
    EXPECT_TRUE(g_carried.empty());

    g_open = true;
    gate::TakeWaiting();
    gate::DroppedDown(true);
    Walk([] {
        gate::Ask(Input::kTimer);
        gate::Ask(Input::kCapture);
    });
    EXPECT_EQ(g_carried, std::vector<std::string>{"capture"});
    Message([] {});
    EXPECT_EQ(g_carried, std::vector<std::string>{"capture"}) << "a walk under the drop-down";
    Message([] { gate::DroppedDown(false); });
    EXPECT_EQ(g_carried, (std::vector<std::string>{"capture", "walk"}));
}

}  // namespace
